/*
 * Reads logs laid out as a marker, a 32-byte header, 36-byte setup blocks and then 20-byte records
 * up to the next marker. ReadNew makes one session per header that is followed by records: it
 * applies the setup values and sets the time span from each record's first word. Each record is
 * then either made into a sensor at once or, for short runs in file-backed bytes, only noted for
 * later. TRecordReader holds a GPS statistics record until the position record that pairs with it.
 * The load entry points check their arguments, hand an opener to RunParser, drop sessions with an
 * empty time span, and turn running out of memory into a result.
 */
#include "core/parser.h"

#include "core/ansi.h"
#include "core/filereader.h"
#include "core/parser_internal.h"
#include "core/sensors.h"

#include <cstring>
#include <new>
#include <stdexcept>

namespace {

using namespace tlmformat;

// Applies one setup block body; answers false when the block is the header of the next session.
bool ApplySetupBlock(const uint8_t* b, TSetupValues& v)
{
    uint8_t b0 = b[0], b1 = b[1];
    // Equal first and second bytes mark a setup block of that kind. Kinds not listed are skipped,
    // but the block is still taken as setup.
    if (b0 == b1) {
        switch (b0) {
        case siGpsPosition: v.Gps(b); break;
        case siEsc: v.Esc(b); break;
        case siRPM:
        case siRPMAlias: v.Rpm(b); break;
        default: break;
        }
        return true;
    }
    // A second byte of siRPMAlias also marks a setup block, but it is applied only when the first
    // byte is siRPM.
    if (b1 == siRPMAlias) {
        if (b0 == siRPM)
            v.Rpm(b);
        return true;
    }
    // Any one of these tests keeps the block as setup and skips it. When none holds, the block is
    // the next session's header.
    bool skip = b[2] == 0xFF || b0 >= 0xFA || b1 == 0x7E || b[2] == 0 || b0 == 0x16 || b1 == 0x27;
    return skip;
}

// Opens a log file: its bytes mapped, for the records to point into.
auto FileOpener(const std::string& fileName)
{
    // The lambda keeps fileName by reference, so it must run while that string lives. Both callers
    // use it within the call that received the name.
    return [&fileName] { return std::make_unique<TFileReader>(fileName); };
}

// Checks the arguments of a load, runs parse (TParseResult ()) and the purge; memory running out frees
// what was read.
template <class Parse>
TParseResult Load(const std::string& fileName, TSessionList* sessions, Parse parse)
{
    // Only bad_alloc is caught here. TLogFileError and the argument errors reach the caller.
    if (!sessions)
        throw std::invalid_argument("Sessions list not inititalized.");
    try {
        TParseResult result = parse();
        PurgeEmptySessions(*sessions);
        return result;
    } catch (const std::bad_alloc&) {
        return OutOfMemoryResult(fileName, *sessions);
    }
}

}  // namespace

std::string FileNameWithoutFolder(const std::string& path)
{
    // Only '/' counts as a separator: "/logs/a.TLM" gives "a.TLM", and a path with no slash comes
    // back whole.
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string GetModelName(const TTelemetrySession::VLMR_TLM_SESSION_HEADER& hdr)
{
    const auto& h = hdr.Bytes;
    // The name starts at byte 6 when bytes 6 and 7 are both at least 0x20, otherwise at byte 8. It
    // runs to the first zero or to the end of the header.
    std::size_t from = (h[6] >= 0x20 && h[7] >= 0x20) ? 6 : 8;
    std::size_t n = 0;
    while (from + n < h.size() && h[from + n] != 0)
        ++n;
    return AnsiToUtf8(h.data() + from, n);
}

void FixHeaderName(TTelemetrySession::VLMR_TLM_SESSION_HEADER& hdr)
{
    auto& h = hdr.Bytes;
    // When byte 6 is not printable ASCII, bytes 8..31 move down to 6..29 and the two freed bytes
    // become zeros. memmove is needed because the ranges overlap.
    if (h[6] < 32 || h[6] > 126) {
        std::memmove(h.data() + 6, h.data() + 8, 24);
        h[30] = 0;
        h[31] = 0;
    }
}

bool ParseSmartBattInfo(const TSensorData::TTelemetryData& r, TTelemetrySession& session)
{
    if (TSensorData::GetId(r) != siSmartBattery)
        return false;
    // The high nibble gives the page kind and the low nibble the battery, so 0x92 is the limits
    // page of battery 2. Other kinds are left to the record decoders.
    uint8_t k = r[6];
    uint8_t battery = k & 0x0F;
    if ((k & 0xF0) == 0x80) {
        TSmartBatteryId id;
        id.Chemistry = r[7];
        id.Cells = r[8];
        id.Manufacturer = r[9];
        id.Cycles = Le16(&r[10]);
        std::memcpy(id.Id.data(), &r[12], 8);
        session.AddSmartBattInfo(battery, id);
    } else if ((k & 0xF0) == 0x90) {
        TSmartBatteryLimits l;
        l.Rfu = r[7];
        l.FullCapacity = Le16(&r[8]);
        // The rating is kept in tenths of an amp: a raw 250 gives 25.0.
        l.DischargeCurrentRating = static_cast<float>(Le16(&r[10]) * 0.1);
        l.OverDischarge = Le16(&r[12]);
        l.ZeroCapacity = Le16(&r[14]);
        l.FullyCharged = Le16(&r[16]);
        l.MinWorkingTemp = static_cast<int8_t>(r[18]);
        l.MaxWorkingTemp = static_cast<int8_t>(r[19]);
        session.AddSmartBattInfo(battery, l);
    }
    // The answer is always false, and the callers ignore it; the record is still made or noted as
    // usual.
    return false;
}

void tlmformat::ReadNew(TFileReader& f, TSessionList& sessions, bool fixNameReading, IParseProgress& hook,
                        TParseResult& result, TFinishedEmpty finishedEmpty)
{
    TTelemetrySession::VLMR_TLM_SESSION_HEADER hdr;
    TModelNames names;

    while (!f.AtEnd()) {
        // Header, or a file that begins straight with records.
        if (hook.UpdateProgress(f.Position())) {
            result.Cancelled = true;
            return;
        }
        if (f.BytesLeft() < 20)
            break;
        const uint8_t* p = f.Peek(4);
        if (!p)
            break;
        // Only at the start of the file can there be no marker, because every record run ends at a
        // marker or ends the parse. Such a file gets an empty header with update rate 10000.
        bool marker = Le32(p) == Marker;
        if (marker) {
            // A header cut short by the end of the file ends the parse without a session.
            if (f.BytesLeft() < 36 || !(p = f.Peek(36)))
                break;
            std::memcpy(hdr.Bytes.data(), p + 4, 32);
            f.Advance(36);
            if (fixNameReading)
                FixHeaderName(hdr);
        } else {
            hdr = {};
            hdr.SetUpdateRate(10000);
        }

        // Setup blocks, up to the first record or the header of the next session.
        TSetupValues setup;
        bool cutShort = false;
        // The loop stops at the first non-marker word (records begin), at a block ApplySetupBlock
        // rejects (marker stays true), or near the end.
        while (marker) {
            if (hook.UpdateProgress(f.Position())) {
                result.Cancelled = true;
                return;
            }
            if (f.BytesLeft() < 20)
                break;
            p = f.Peek(4);
            if (!p)
                break;
            if (Le32(p) != Marker) {
                marker = false;
                break;
            }
            if (f.BytesLeft() < 36 || !(p = f.Peek(36))) {
                cutShort = true;  // a block cut short by the end of the file ends the parse
                result.Truncated = true;
                break;
            }
            // The position is not advanced, so the outer loop reads this block again as a header.
            if (!ApplySetupBlock(p + 4, setup))
                break;  // the header of the next session; read again as such
            f.Advance(36);
        }
        if (cutShort || f.BytesLeft() < 20)
            break;
        // A header with no records gives no session. The setup values read after it are dropped
        // with it.
        if (marker)
            continue;  // a header followed by another header gives no session

        if (hook.UpdateProgress(f.Position())) {
            result.Cancelled = true;
            return;
        }
        auto owned = std::make_unique<TTelemetrySession>(names.Of(hdr), hdr.BindType(), hdr.ModelNumber(),
                                                         hdr.ModelType(), hdr.UpdateRate());
        TTelemetrySession& session = *owned;
        // The session joins the list before its records are read, so a later bad_alloc frees it
        // with the others.
        sessions.push_back(std::move(owned));
        session.SetEscPolesAndRatio(setup.EscPoles, setup.EscRatio);
        session.SetGpsSettings(setup.GpsAltKind, setup.GpsDistance, setup.GpsAlarm);
        session.SetPolesAndRatio(setup.RpmPoles, setup.RpmRatio);

        // Records up to the next marker.
        session.SetLogBytes(f.Bytes());
        // The records up to the next marker, counted first: a few read from the file are left to be made
        // when they are asked for; for more, room in one step, so that neither the list nor the arena
        // grows step by step (a GPS pair gives one record: at most one too many per pair).
        const uint64_t first = f.Position();
        bool pending = false;
        {
            // The scan steps 20 bytes at a time while a whole record fits and no marker is found.
            // For example, 100 bytes before a marker gives n = 5.
            uint64_t end = f.Position();
            while (f.Size() - end >= 20 && Le32(f.At(end)) != Marker)
                end += 20;
            const auto n = static_cast<std::size_t>((end - f.Position()) / 20);
            // Runs are noted only when the bytes belong to a TLogBytes, so caller-held bytes are
            // always read at once.
            if (f.Bytes() && n <= PendingRecordsAtMost) {
                pending = true;
            } else {
                session.Reserve(n);
                session.ReserveArena(n * RecordBytes(f));
            }
        }
        // min and max are the smallest and largest nonzero first words; zero words are ignored.
        // The words 500, 0, 300 give {300, 500}. The span is set after each record, so a cancelled
        // parse keeps the span read so far.
        uint32_t min = 0, max = 0, read = 0;
        TRecordReader records(TRecordReader::TGpsPairBy::Identifier);
        bool stop = false;
        while (!f.AtEnd()) {
            if (hook.UpdateProgress(f.Position())) {
                result.Cancelled = true;
                break;
            }
            // Fewer than 20 trailing bytes are dropped, and the whole parse ends once this session
            // is finished.
            if (f.BytesLeft() < 20) {
                stop = true;
                break;
            }
            const uint64_t pos = f.Position();
            const uint8_t* rec = f.At(pos);
            uint32_t w = Le32(rec);
            // The marker is left in place for the outer loop to read as the next header.
            if (w == Marker)
                break;
            if (w != 0) {
                if (min == 0 || w < min)
                    min = w;
                if (max == 0 || w > max)
                    max = w;
                session.SetTime({min, max});
            }
            f.Advance(20);
            if (pending)
                records.Note(session, rec, pos);
            else
                records.Read(session, rec, pos);
            // Every 20-byte slot is counted, held GPS records included, so read matches the
            // scanned positions.
            ++read;
        }
        // A cancelled run still hands its noted records to the session before returning, but it
        // skips FinishSession.
        if (pending)
            session.SetPendingRecords(first, read, false);
        if (result.Cancelled)
            return;
        session.SetTime({min, max});
        FinishSession(sessions, finishedEmpty);
        if (stop)
            break;
    }
    // The progress reaches the full size only on a parse that was not cancelled.
    hook.UpdateProgress(f.Size());
}

TParseResult ParseNew(const std::string& fileName, TSessionList& sessions, bool fixNameReading,
                      IParseProgress* progress)
{
    return RunParser(fileName, FileOpener(fileName), sessions, true, fixNameReading, progress);
}


tlmformat::TRecordReader::TStep tlmformat::TRecordReader::Pair(const uint8_t* raw, uint64_t offset)
{
    // A GPS statistics record is held with its offset and nothing is made for it yet. A second one
    // before any position record replaces the first. A position record with nothing held is taken
    // on its own.
    const uint8_t kind = FPairBy == TGpsPairBy::Byte4 ? raw[4] : TSensorData::GetId(raw);
    if (kind == siGpsStats) {
        FGps = raw;
        FGpsOffset = offset;
        return TStep::Held;
    }
    return kind == siGpsPosition && FGps ? TStep::Paired : TStep::Single;
}

void tlmformat::TRecordReader::Note(TTelemetrySession& session, const uint8_t* raw, uint64_t offset)
{
    const auto& rec = *reinterpret_cast<const TSensorData::TTelemetryData*>(raw);
    switch (Pair(raw, offset)) {
    case TStep::Held:
        return;
    // Only the held record is noted for a pair; the position record itself is not.
    case TStep::Paired: {
        const auto& held = *reinterpret_cast<const TSensorData::TTelemetryData*>(FGps);
        FGps = nullptr;
        TSensorData::NoteRecord(session, held);
        return;
    }
    case TStep::Single:
        // Battery identity and limits reach the session now, even though the record is only noted.
        ParseSmartBattInfo(rec, session);
        TSensorData::NoteRecord(session, rec);
        return;
    }
}

void tlmformat::ReadRecordRun(TTelemetrySession& session, const uint8_t* first, uint64_t offset, uint32_t count,
                              TRecordReader::TGpsPairBy pairBy)
{
    // A new reader per run means pairing never crosses runs, and a statistics record held at the
    // end of a run is dropped.
    TRecordReader records(pairBy);
    for (uint32_t i = 0; i < count; ++i)
        records.Read(session, first + std::size_t{i} * 20, offset + uint64_t{i} * 20);
}

void tlmformat::TRecordReader::Read(TTelemetrySession& session, const uint8_t* raw, uint64_t offset)
{
    const auto& rec = *reinterpret_cast<const TSensorData::TTelemetryData*>(raw);
    const TStep step = Pair(raw, offset);
    if (step == TStep::Held)
        return;
    TSensorData* sensor = nullptr;
    if (step == TStep::Paired) {
        const auto& held = *reinterpret_cast<const TSensorData::TTelemetryData*>(FGps);
        FGps = nullptr;
        // The sensor takes the offset of the held statistics record; the position data keeps its
        // own.
        sensor = TSensorData::CreateSensor(session, FGpsOffset, held);
        // A held record whose byte 5 names another kind makes a record of that kind, without position.
        if (sensor && TSensorData::GetId(held) == siGpsStats)
            static_cast<TGPSSensor*>(sensor)->SetPosData(rec, offset);
    } else {
        ParseSmartBattInfo(rec, session);
        sensor = TSensorData::CreateSensor(session, offset, rec);
    }
    if (sensor) {
        // A record that fails validation goes back to the session's free list instead of being
        // added.
        if (sensor->Validate())
            session.Add(sensor);
        else
            session.FreeRecord(sensor);
    }
}

TParseResult tlmformat::OutOfMemoryResult(const std::string& fileName, TSessionList& sessions)
{
    // Whatever was read goes first, so that the message has memory again.
    TSessionList().swap(sessions);
    TParseResult result;
    result.Ok = false;
    result.OutOfMemory = true;
    result.Error = NotEnoughMemoryText(fileName);
    return result;
}

std::string NotEnoughMemoryText(const std::string& fileName)
{
    return "There is not enough memory to read \"" + FileNameWithoutFolder(fileName) + "\".";
}

void PurgeEmptySessions(TSessionList& sessions)
{
    std::erase_if(sessions, [](const std::unique_ptr<TTelemetrySession>& s) {
        // A span with min equal to max covers sessions with no nonzero first words (0, 0) and
        // those whose words all match.
        return s->Time().Min == s->Time().Max;
    });
}

TParseResult ParseLogFile(const std::string& fileName, TSessionList* sessions, const TParseOptions& options,
                          IParseProgress* progress)
{
    // An empty name throws before the sessions pointer is checked.
    if (fileName.empty())
        throw std::invalid_argument("Invalid file name.");
    return Load(fileName, sessions, [&] {
        return RunParser(fileName, FileOpener(fileName), *sessions, options.UseNewParser, options.FixNameReading,
                         progress);
    });
}

TParseResult ParseLogBytes(const uint8_t* data, std::size_t size, const std::string& fileName,
                           TSessionList* sessions, const TParseOptions& options, IParseProgress* progress)
{
    // The bytes are not copied and must outlive the parse. With no TLogBytes behind them, every
    // record is made at once.
    auto open = [data, size] { return std::make_unique<TFileReader>(data, size); };
    return Load(fileName, sessions, [&] {
        return RunParser(fileName, open, *sessions, options.UseNewParser, options.FixNameReading, progress);
    });
}
