#include "core/writer.h"

#include "core/replacefile.h"
#include "core/sensors.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t FlushBytes = std::size_t{1} << 20;
constexpr std::size_t BlockBytes = 36;   // marker and body of a setup block
constexpr std::size_t RecordBytes = 20;
// A session's setup blocks and its start and end time records.
constexpr std::size_t SessionFrameBytes = 5 * BlockBytes + 2 * RecordBytes;
// The most the buffer gains between two flush checks: the end of one session, the start of the next and
// one record with its paired position record.
constexpr std::size_t MostBetweenChecks = SessionFrameBytes + 2 * RecordBytes;

// At most what a session takes in the file: every record counted with a paired position record.
std::size_t MostSessionBytes(const TTelemetrySession& s)
{
    return SessionFrameBytes + 2 * RecordBytes * s.Count();
}

void PutLe32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void PutBlock(std::vector<uint8_t>& out, const uint8_t* body)
{
    const uint8_t marker[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    out.insert(out.end(), marker, marker + 4);
    out.insert(out.end(), body, body + 32);
}

// A record of identifier 0 that carries only a timestamp (start and end of a session).
void PutTimeRecord(std::vector<uint8_t>& out, uint32_t timestamp)
{
    uint8_t r[20] = {};
    PutLe32(r, timestamp);
    out.insert(out.end(), r, r + 20);
}

struct TSourceChanged {};

// Collects the blocks and hands them to the file a megabyte at a time. The buffer takes the room of what
// is written, up to that megabyte: a short log is written without a megabyte of heap.
class TTlmFileWriter {
public:
    TTlmFileWriter(const std::string& target, std::size_t mostBytes)
    {
        std::string error;
        if (!FFile.Open(target, {}, error))
            throw TLogWriteError(error);
        FBuf.reserve(std::min(mostBytes, FlushBytes + MostBetweenChecks));
    }

    std::vector<uint8_t>& Buffer() { return FBuf; }
    void MaybeFlush()
    {
        if (FBuf.size() >= FlushBytes)
            Flush();
    }
    // Puts the file in place, unless the bytes the records were read from changed meanwhile: zeros read
    // in place of records are not written as records.
    void Finish(bool sourceChanged)
    {
        if (sourceChanged)
            throw TSourceChanged();
        Flush();
        std::string error;
        if (!FFile.Commit(error))
            throw TLogWriteError(error);
    }

private:
    void Flush()
    {
        std::string error;
        if (!FFile.Write(FBuf.data(), FBuf.size(), error))
            throw TLogWriteError(error);
        FBuf.clear();
    }

    TReplacingFile FFile;
    std::vector<uint8_t> FBuf;
};

template <class F>
TWriteResult Guarded(F&& write)
{
    TWriteResult result;
    try {
        write();
    } catch (const TLogWriteError& e) {
        result.Ok = false;
        result.Error = e.what();
    } catch (const TSourceChanged&) {
        result.Ok = false;
        result.SourceChanged = true;
        result.Error = "The log the records are read from changed while they were written.";
    }
    return result;
}

}  // namespace

void WriteTlmSessionHeader(std::vector<uint8_t>& out, const TTelemetrySession& s)
{
    PutBlock(out, s.Hdr().Bytes.data());

    uint8_t rpm[32] = {siRPM, siRPM, s.Poles()};
    rpm[6] = static_cast<uint8_t>(s.RatioRaw());
    rpm[7] = static_cast<uint8_t>(s.RatioRaw() >> 8);
    PutBlock(out, rpm);

    uint8_t esc[32] = {siEsc, siEsc, s.PolesESC()};
    esc[20] = static_cast<uint8_t>(s.RatioESCRaw());
    esc[21] = static_cast<uint8_t>(s.RatioESCRaw() >> 8);
    PutBlock(out, esc);

    const TGPSSettings& g = s.GpsSettings();
    uint8_t gps[32] = {siGpsPosition, siGpsPosition, static_cast<uint8_t>(g.AltitudeKind == akMSL ? 0 : 1)};
    gps[5] = g.Alarm;
    gps[10] = static_cast<uint8_t>(g.Distance);
    gps[11] = static_cast<uint8_t>(g.Distance >> 8);
    PutBlock(out, gps);

    const uint8_t end[32] = {siGpsStats, siGpsStats};
    PutBlock(out, end);

    PutTimeRecord(out, s.Time().Min);
}

void WriteTlmRecord(std::vector<uint8_t>& out, const TSensorData& record)
{
    const TSensorData::TTelemetryData& raw = record.RawData();
    uint8_t id = record.SensorID();
    uint8_t r[20];
    std::memcpy(r, raw.data(), 4);
    r[4] = id;  // also when the identifier stood in byte 5
    r[5] = id == siInput ? raw[5] : 0;
    std::memcpy(r + 6, raw.data() + 6, 14);
    out.insert(out.end(), r, r + 20);
    if (id == siGpsStats) {
        if (auto* gps = dynamic_cast<const TGPSSensor*>(&record)) {
            const TSensorData::TTelemetryData& pos = gps->PosRawData();
            std::memcpy(r, pos.data(), 4);
            r[4] = siGpsPosition;
            r[5] = 0;
            std::memcpy(r + 6, pos.data() + 6, 14);
            out.insert(out.end(), r, r + 20);
        }
    }
}

void WriteTlmSessionEnd(std::vector<uint8_t>& out, const TTelemetrySession& session)
{
    PutTimeRecord(out, session.Time().Max);
}

TWriteResult ExportAllSessionsToTlm(const std::string& fileName, const TSessionList& sessions,
                                    IWriteProgress* progress)
{
    return Guarded([&] {
        std::size_t most = 0;
        for (std::size_t i = 0; i < sessions.size() && most < FlushBytes; ++i)
            most += MostSessionBytes(*sessions[i]);
        TTlmFileWriter w(fileName, most);
        std::vector<uint8_t>& out = w.Buffer();
        uint64_t last = sessions.empty() ? 0 : sessions.size() - 1;
        for (std::size_t i = 0; i < sessions.size(); ++i) {
            const TTelemetrySession& s = *sessions[i];
            if (progress)
                progress->Step(i, last);
            WriteTlmSessionHeader(out, s);
            for (const TSensorData* r : s.Data()) {
                WriteTlmRecord(out, *r);
                w.MaybeFlush();
            }
            WriteTlmSessionEnd(out, s);
            w.MaybeFlush();
        }
        w.Finish(ChangedLogBytes(sessions) != nullptr);
    });
}

TWriteResult ExportSessionToTlm(const std::string& fileName, const TTelemetrySession& session,
                                IWriteProgress* progress)
{
    return Guarded([&] {
        TTlmFileWriter w(fileName, MostSessionBytes(session));
        std::vector<uint8_t>& out = w.Buffer();
        WriteTlmSessionHeader(out, session);
        const auto& data = session.Data();
        uint64_t last = data.empty() ? 0 : data.size() - 1;
        bool filter = session.HasDeletedRows();
        for (std::size_t i = 0; i < data.size(); ++i) {
            if (progress)
                progress->Step(i, last);
            if (filter && session.InDeletedRow(*data[i]))
                continue;
            WriteTlmRecord(out, *data[i]);
            w.MaybeFlush();
        }
        WriteTlmSessionEnd(out, session);
        w.Finish(session.LogBytes() && session.LogBytes()->Changed());
    });
}
