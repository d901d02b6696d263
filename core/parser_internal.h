// Pieces of the .tlm block structure shared by the two parsers.
#pragma once

#include "core/filereader.h"
#include "core/parser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace tlmformat {

// A 4-byte word of this value starts a header or setup block; a record never carries it as timestamp.
inline constexpr uint32_t Marker = 0xFFFFFFFFu;

inline uint32_t Le32(const uint8_t* p)
{
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

inline uint16_t Le16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// The values of the setup blocks; a type without a block leaves its values at 0. The methods take the
// 32-byte block body (after the marker).
struct TSetupValues {
    uint8_t RpmPoles = 0;
    uint16_t RpmRatio = 0;
    uint8_t EscPoles = 0;
    uint16_t EscRatio = 0;
    uint8_t GpsAltKind = 0;
    uint16_t GpsDistance = 0;
    uint8_t GpsAlarm = 0;

    void Gps(const uint8_t* body)
    {
        GpsAltKind = body[2];
        GpsAlarm = body[5];
        GpsDistance = Le16(body + 10);
    }
    void Esc(const uint8_t* body)
    {
        EscPoles = body[2];
        EscRatio = Le16(body + 20);
    }
    void Rpm(const uint8_t* body)
    {
        RpmPoles = body[2];
        RpmRatio = Le16(body + 6);
    }
};

// The arena bytes a record read takes: its object, and a copy of its raw bytes when the reader's bytes
// are the caller's. Every record class but the GPS one is a bare TSensorData; a GPS record, a little
// larger, is made of two records read.
inline std::size_t RecordBytes(const TFileReader& f)
{
    return sizeof(TSensorData) + (f.Bytes() ? 0 : 24);
}

// The headers met with their model names, made once for the sessions of one header. A log of many short
// flights takes turns through a few models: the last headers are kept in a few slots chosen by the
// header's bytes.
class TModelNames {
public:
    TTelemetrySession::THeaderRef Of(const TTelemetrySession::VLMR_TLM_SESSION_HEADER& hdr)
    {
        uint32_t h = 2166136261u;
        for (uint8_t b : hdr.Bytes)
            h = (h ^ b) * 16777619u;
        TTelemetrySession::THeaderRef& slot = FSlots[h % FSlots.size()];
        if (!slot || slot->Hdr.Bytes != hdr.Bytes)
            slot = TTelemetrySession::THeaderRef(hdr, GetModelName(hdr));
        return slot;
    }

private:
    std::array<TTelemetrySession::THeaderRef, 61> FSlots;
};

// A session of at most this many records read from mapped log bytes leaves them to be made when they
// are first asked for (TTelemetrySession::SetPendingRecords).
inline constexpr uint32_t PendingRecordsAtMost = 16;

// The records of a session as both parsers take them: a GPS statistics record is held until the position
// record that completes it (a second one replaces it), the smart-battery messages go to the session, and
// every record of a known kind is created, validated and added or dropped.
class TRecordReader {
public:
    // How the GPS records are told: by their identifier (the current parser) or by byte 4 alone (the
    // legacy parser, where a statistics record whose identifier stands in byte 5 is not held).
    enum class TGpsPairBy { Identifier, Byte4 };
    explicit TRecordReader(TGpsPairBy pairBy) : FPairBy(pairBy) {}

    // rec: the 20 bytes at offset in the session's log bytes, where the record keeps pointing.
    void Read(TTelemetrySession& session, const uint8_t* rec, uint64_t offset);
    // The same without making the record: the GPS pairing goes on and the session gets what the record
    // would give it (TSensorData::NoteRecord), so that the records can be made later by Read.
    void Note(TTelemetrySession& session, const uint8_t* rec, uint64_t offset);
    // Forgets a held GPS record.
    void DropHeld() { FGps = nullptr; }
    bool Holds() const { return FGps != nullptr; }

private:
    // The pairing Read and Note share: a statistics record is held; a position record after a held one
    // pairs with it; any other record stands alone.
    enum class TStep { Held, Paired, Single };
    TStep Pair(const uint8_t* rec, uint64_t offset);

    TGpsPairBy FPairBy;
    const uint8_t* FGps = nullptr;  // the held GPS record, in the same log bytes
    uint64_t FGpsOffset = 0;
};

// Reads `count` records from `first` (at file offset `offset`, in the session's log bytes) into the
// session, as TRecordReader::Read does, starting with no GPS record held.
void ReadRecordRun(TTelemetrySession& session, const uint8_t* first, uint64_t offset, uint32_t count,
                   TRecordReader::TGpsPairBy pairBy);

// What becomes of a finished session that PurgeEmptySessions would remove: the load drops it at once,
// so that a file of millions of such sessions never holds more than one of them.
enum class TFinishedEmpty { Drop, Keep };

// The last session of the list is complete: it goes when it has no time range (and finishedEmpty says
// so), else a short record list gives back its spare room.
inline void FinishSession(TSessionList& sessions, TFinishedEmpty finishedEmpty)
{
    TTelemetrySession& s = *sessions.back();
    if (s.Time().Min == s.Time().Max) {
        if (finishedEmpty == TFinishedEmpty::Drop)
            sessions.pop_back();
    } else {
        s.TrimRecordList();
    }
}

// The two parsers over an open reader; they append to sessions and set the result's flags. A read error
// passes through as TLogFileError, memory running out as std::bad_alloc.
void ReadNew(TFileReader& f, TSessionList& sessions, bool fixNameReading, IParseProgress& hook,
             TParseResult& result, TFinishedEmpty finishedEmpty);
void ReadOld(TFileReader& f, bool isParseme, TSessionList& sessions, bool fixNameReading, IParseProgress& hook,
             TParseResult& result, TFinishedEmpty finishedEmpty);

// The answer of a load that ran out of memory: the sessions read are freed and the message names the file.
TParseResult OutOfMemoryResult(const std::string& fileName, TSessionList& sessions);

// Whether the legacy parser takes the file for one whose large timestamps do not start sessions.
bool IsParsemeFile(const std::string& fileName);

class TNullProgress final : public IParseProgress {
public:
    void Start(uint64_t, const std::string&) override {}
    bool UpdateProgress(uint64_t) override { return false; }
};

// The frame of both parsers: empties the list, opens the reader (open () answers a
// std::unique_ptr<TFileReader>), announces the file to the progress hook and runs the chosen parser; a
// file that cannot be opened or read ends as a failure with its message, the sessions read so far
// staying in the list. fileName names the log (its folder is left out where it is shown); memory
// running out passes through.
template <class Open>
TParseResult RunParser(const std::string& fileName, Open open, TSessionList& sessions, bool useNewParser,
                       bool fixNameReading, IParseProgress* progress)
{
    TNullProgress noProgress;
    IParseProgress& hook = progress ? *progress : noProgress;
    TParseResult result;
    sessions.clear();
    try {
        std::unique_ptr<TFileReader> f = open();
        hook.Start(f->Size(), FileNameWithoutFolder(fileName));
        if (useNewParser)
            ReadNew(*f, sessions, fixNameReading, hook, result, TFinishedEmpty::Drop);
        else
            ReadOld(*f, IsParsemeFile(fileName), sessions, fixNameReading, hook, result, TFinishedEmpty::Drop);
        ReleasePendingPages(sessions);
    } catch (const TLogFileError& e) {
        result.Ok = false;
        result.Error = e.what();
    }
    return result;
}

}  // namespace tlmformat
