#include "logdigest.h"

#include "core/parser.h"
#include "core/writer.h"
#include "loggen.h"
#include "tables/tablebuilders.h"

#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace logdigest {

namespace {

// 64-bit FNV-1a over typed pieces, each with its length, so that shifted contents never collide.
class THash {
public:
    void Bytes(const void* data, std::size_t n)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            FValue ^= p[i];
            FValue *= 0x100000001B3ull;
        }
    }
    void U64(uint64_t v) { Bytes(&v, sizeof v); }
    void Text(const std::string& s)
    {
        U64(s.size());
        Bytes(s.data(), s.size());
    }
    uint64_t Value() const { return FValue; }

private:
    uint64_t FValue = 0xCBF29CE484222325ull;
};

class TNoProgress final : public IProgressDisplay {
public:
    void ShowProgress(const std::string&, int32_t) override {}
    void StepProgress(int32_t) override {}
    void HideProgress() override {}
};

void HashValue(THash& h, const TValue& v)
{
    h.U64(v.Kind());
    switch (v.Kind()) {
    case TValue::vkNull: break;
    case TValue::vkInteger: h.U64(static_cast<uint64_t>(v.Integer())); break;
    case TValue::vkFloat: h.U64(std::bit_cast<uint64_t>(v.Float())); break;
    case TValue::vkText: h.Text(v.Text()); break;
    }
}

// Every table in list order: its name, fields, index, and every cell of every row in index order, with
// the cell's display text.
void HashTables(THash& h, const TSensorTables& tables, const TFillResult& fill)
{
    h.U64(fill.StandardAPercent);
    h.U64(fill.StandardBPercent);
    h.U64(fill.LemonRx);
    for (const auto& t : tables.All()) {
        h.Text(t->Name());
        h.Text(t->IndexFieldNames());
        h.U64(t->FieldCount());
        for (int f = 0; f < t->FieldCount(); ++f) {
            h.Text(t->Fields(f).FieldName());
            h.U64(t->Fields(f).Class());
        }
        const uint32_t rows = t->RecordCount();
        h.U64(rows);
        for (uint32_t pos = 0; pos < rows; ++pos) {
            const uint32_t row = t->RowAt(pos);
            for (int f = 0; f < t->FieldCount(); ++f) {
                const TField& field = t->Fields(f);
                HashValue(h, field.ValueAt(row));
                h.Text(field.DisplayTextAt(row));
            }
        }
    }
}

void HashSession(THash& h, const TTelemetrySession& s)
{
    h.Bytes(s.Hdr().Bytes.data(), s.Hdr().Bytes.size());
    h.Text(s.ModelName());
    h.U64(s.Time().Min);
    h.U64(s.Time().Max);
    h.U64(s.UpdateRate());
    h.Text(s.DurationStr());
    h.U64(s.Count());
    h.U64(s.Rtc());
    h.U64(s.RtcTimestamp());
    h.U64(s.SmartBatts().size());
    for (const TSensorData* r : s.Data()) {
        h.U64(r->Offset());
        h.U64(r->SensorID());
        h.U64(r->Timestamp());
        h.Bytes(r->RawData().data(), r->RawData().size());
    }
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void ApplyOtherSettings(TBuildSettings& s)
{
    s.LengthUnits = luImperial;
    s.TempUnits = tuFahrenheit;
    s.EnableRxFiltering = true;
    s.AltZeroProcessing = azVirtual;
    s.GpsAltZeroProcessing = azVirtual;
    s.VarioAltZeroProcessing = azMessage;
    s.TimeGap = {true, 44};
}

}  // namespace

std::vector<uint8_t> DigestLog()
{
    TLogGenOptions opt;
    opt.TargetBytes = 3u << 20;
    opt.FlightSeconds = 300;
    opt.AllKinds = true;
    opt.Seed = 7;
    return GenerateLog(opt);
}

std::vector<TDigest> DigestsOf(const std::vector<uint8_t>& log, const std::string& tempDir, TLoadFrom from)
{
    const std::string tag = "quorlin-digest-" + std::to_string(::getpid());
    const std::string logPath = (std::filesystem::path(tempDir) / (tag + "-log.tlm")).string();
    if (from == TLoadFrom::File) {
        std::ofstream f(logPath, std::ios::binary);
        f.write(reinterpret_cast<const char*>(log.data()), static_cast<std::streamsize>(log.size()));
        if (!f)
            throw std::runtime_error("cannot write " + logPath);
    }
    std::vector<TDigest> out;
    for (bool current : {true, false}) {
        const std::string parser = current ? "current" : "legacy";
        TSessionList sessions;
        TParseOptions options;
        options.UseNewParser = current;
        TParseResult r = from == TLoadFrom::File
                             ? ParseLogFile(logPath, &sessions, options, nullptr)
                             : ParseLogBytes(log.data(), log.size(), "digest.tlm", &sessions, options, nullptr);
        if (!r.Ok)
            throw std::runtime_error(r.Error);

        THash sessionHash;
        sessionHash.U64(sessions.size());
        for (const auto& s : sessions)
            HashSession(sessionHash, *s);
        out.push_back({parser + " sessions", sessionHash.Value()});

        for (bool other : {false, true}) {
            for (TPostprocessing mode : {ppNone, ppFilter, ppPeak, ppSmooth}) {
                TSensorTables tables;
                TNoProgress progress;
                TTableBuilders builders(tables, progress);
                builders.Context().Settings.PostProcessing = mode;
                if (other)
                    ApplyOtherSettings(builders.Context().Settings);
                THash h;
                for (const auto& s : sessions) {
                    for (const auto& t : tables.All()) {
                        t->Clear();
                        t->Close();
                    }
                    TFillResult fill = builders.FillSessionTables(*s);
                    HashTables(h, tables, fill);
                }
                out.push_back({parser + (other ? " other " : " ") + PostprocessingName(mode), h.Value()});
            }
        }

        THash tlm;
        const std::string path = (std::filesystem::path(tempDir) / (tag + "-export.tlm")).string();
        for (const auto& s : sessions) {
            TWriteResult w = ExportSessionToTlm(path, *s);
            if (!w.Ok)
                throw std::runtime_error(w.Error);
            std::vector<uint8_t> bytes = ReadFile(path);
            tlm.U64(bytes.size());
            tlm.Bytes(bytes.data(), bytes.size());
        }
        std::filesystem::remove(path);
        out.push_back({parser + " tlm", tlm.Value()});
    }
    if (from == TLoadFrom::File)
        std::filesystem::remove(logPath);
    return out;
}

std::string Format(const std::vector<TDigest>& digests)
{
    std::string text;
    for (const TDigest& d : digests) {
        char hex[24];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(d.Value));
        text += d.Name + " " + hex + "\n";
    }
    return text;
}

}  // namespace logdigest
