// Whatever the current parser reads, the writer writes so that the current parser reads it back the same:
// headers, settings, time ranges, clock, smart-battery information and every record with its raw bytes.
#include "fuzzfile.h"

#include "core/sensors.h"
#include "core/writer.h"

#include <cstring>

namespace {

// Aborts through TFuzzFile::Fail and names the first value that differs, so a crash report shows
// which field broke the round trip.
void Check(bool ok, const char* what)
{
    if (!ok)
        TFuzzFile::Fail("round trip differs:", what);
}

void CompareRecords(const TSensorData& a, const TSensorData& b)
{
    Check(a.SensorID() == b.SensorID(), "identifier");
    Check(a.TimestampRaw() == b.TimestampRaw(), "timestamp");
    Check(a.Data() == b.Data(), "payload");
    // Each pair of casts checks that both records are, or both are not, of the class. A GPS record
    // also carries a position record with its own timestamp and payload, which is compared too.
    auto* ga = dynamic_cast<const TGPSSensor*>(&a);
    auto* gb = dynamic_cast<const TGPSSensor*>(&b);
    Check(!ga == !gb, "record class");
    if (ga) {
        Check(ga->PosTimestampRaw() == gb->PosTimestampRaw(), "position timestamp");
        Check(ga->PosData() == gb->PosData(), "position payload");
    }
    auto* ia = dynamic_cast<const TInputSensor*>(&a);
    auto* ib = dynamic_cast<const TInputSensor*>(&b);
    Check(!ia == !ib, "record class");
    if (ia)
        Check(ia->CaptureId() == ib->CaptureId(), "capture id");
}

void CompareSessions(const TTelemetrySession& a, const TTelemetrySession& b)
{
    Check(a.Hdr().Bytes == b.Hdr().Bytes, "header");
    Check(a.ModelName() == b.ModelName(), "model name");
    Check(a.UpdateRate() == b.UpdateRate(), "update rate");
    Check(a.Poles() == b.Poles() && a.RatioRaw() == b.RatioRaw(), "RPM settings");
    Check(a.PolesESC() == b.PolesESC() && a.RatioESCRaw() == b.RatioESCRaw(), "speed-controller settings");
    Check(a.GpsSettings().AltitudeKind == b.GpsSettings().AltitudeKind &&
              a.GpsSettings().Distance == b.GpsSettings().Distance && a.GpsSettings().Alarm == b.GpsSettings().Alarm,
          "GPS settings");
    Check(a.Time().Min == b.Time().Min && a.Time().Max == b.Time().Max, "time range");
    Check(a.RtcSet() == b.RtcSet() && a.Rtc() == b.Rtc() && a.RtcTimestamp() == b.RtcTimestamp(), "clock");
    Check(a.SmartBatts().size() == b.SmartBatts().size(), "smart batteries");
    for (std::size_t i = 0; i < a.SmartBatts().size(); ++i) {
        const TSmartBatteryInfo& x = a.SmartBatts()[i];
        const TSmartBatteryInfo& y = b.SmartBatts()[i];
        Check(x.Index == y.Index && x.IdSet == y.IdSet && x.LimitsSet == y.LimitsSet, "smart battery entry");
        Check(x.Id.Cycles == y.Id.Cycles && x.Id.Id == y.Id.Id && x.Limits.FullCapacity == y.Limits.FullCapacity,
              "smart battery values");
    }
    // The counts are checked first, so the loop below never indexes past the end of b's records.
    Check(a.Count() == b.Count(), "record count");
    for (std::size_t i = 0; i < a.Count(); ++i)
        CompareRecords(*a.Data()[i], *b.Data()[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // One file is reused for every input and every write in a run. Being static, it is unlinked
    // only when the process exits.
    static TFuzzFile output("output.tlm");
    TSessionList sessions;
    TParseOptions options;  // the current parser with the name fix
    TParseResult r = ParseLogBytes(data, size, "input.tlm", &sessions, options, nullptr);
    // The parser must accept any bytes, so every failure aborts the run.
    if (!r.Ok)
        TFuzzFile::Fail("parse failed:", r.Error);

    TWriteResult w = ExportAllSessionsToTlm(output.Path(), sessions);
    if (!w.Ok)
        TFuzzFile::Fail("write failed:", w.Error);

    // The header is written as held, after the name fix: read it back without fixing it again.
    TSessionList again;
    options.FixNameReading = false;
    r = ParseLogFile(output.Path(), &again, options, nullptr);
    if (!r.Ok)
        TFuzzFile::Fail("parse of the written file failed:", r.Error);
    // Sessions are compared pairwise in list order, which the writer keeps.
    Check(sessions.size() == again.size(), "session count");
    for (std::size_t i = 0; i < sessions.size(); ++i)
        CompareSessions(*sessions[i], *again[i]);

    // One session with every row deleted that a record could name: the file still reads back.
    if (!sessions.empty()) {
        // The input size picks the session, so different inputs exercise different sessions.
        TTelemetrySession& s = *sessions[size % sessions.size()];
        // Every second record, at indices 0, 2, 4 and so on, gets a deleted row. The third
        // argument comes from the low bit of the first input byte, so both values are tried.
        for (std::size_t i = 0; i < s.Count(); i += 2)
            s.AddDeletedRow(s.Data()[i]->SensorID(), s.Data()[i]->Timestamp(), data[0] & 1);
        w = ExportSessionToTlm(output.Path(), s);
        if (!w.Ok)
            TFuzzFile::Fail("write of one session failed:", w.Error);
        TSessionList one;
        r = ParseLogFile(output.Path(), &one, options, nullptr);
        // Deleted rows can drop records, so only "no more records than the source" is required,
        // not equality.
        Check(r.Ok && one.size() == 1 && one[0]->Count() <= s.Count(), "one session");
    }
    return 0;
}
