// The legacy parser: reads logs of old firmware and damaged files.
//
// Old logs use setup blocks of 20, 36 or 40 bytes, may have anything between the setup list and the
// records, and mark the start of a new flight by a zero word or by a jump of the timestamps. The reader
// therefore guesses the block size from where the markers stand, looks for the first record by its
// pattern (a timestamp, then an identifier followed by a zero byte), keeps the header and the setup values
// from one session to the next, and splits sessions inside the records. Reading past the end of the file
// ends the parse quietly, whatever step it is in.
#include "core/filereader.h"
#include "core/parser.h"
#include "core/parser_internal.h"
#include "core/sensors.h"

#include <array>
#include <cstring>

namespace {

using namespace tlmformat;

// A read ran past the end of the file: the sessions read so far stay, the parse ends without an error.
struct TEndOfData {};

class TLegacyParser {
public:
    TLegacyParser(TFileReader& file, TSessionList& sessions, bool fixNameReading, bool isParseme,
                  IParseProgress& hook, TFinishedEmpty finishedEmpty)
        : FFile(file),
          FSessions(sessions),
          FFixNameReading(fixNameReading),
          FIsParseme(isParseme),
          FHook(hook),
          FFinishedEmpty(finishedEmpty)
    {
    }

    // Reads the whole file; answers false when the user cancelled.
    bool Run()
    {
        while (!FFile.AtEnd()) {
            TStep step = ReadHeader();
            if (step == TStep::Setup)
                step = ReadSetupBlocks();
            if (step == TStep::Cancelled)
                return false;
            CreateSession();
            step = ReadRecords();
            if (step == TStep::Cancelled)
                return false;
            if (step == TStep::End)
                break;
        }
        return true;
    }

    // Whether the file ended inside a setup block.
    bool CutInSetupBlock() const { return FCutInSetupBlock; }

private:
    enum class TStep { Setup, Session, NextHeader, End, Cancelled };

    bool Cancelled() { return FHook.UpdateProgress(FFile.Position()); }

    // n bytes from the current position, or the end of the parse when the file ends first.
    const uint8_t* Need(std::size_t n)
    {
        const uint8_t* p = FFile.Peek(n);
        if (!p)
            throw TEndOfData{};
        return p;
    }

    // The header block, whose size tells the size of the setup blocks, then forward to the next marker.
    TStep ReadHeader()
    {
        if (Cancelled())
            return TStep::Cancelled;
        std::memcpy(FBlock.data(), Need(36), 36);
        // A marker 36 bytes on: blocks of 36 bytes. Else 40 bytes on: blocks of 40 bytes. Either way the
        // header is taken as 36 bytes, and the reading goes on 40 bytes after the block start.
        std::size_t ahead = 36;
        if (Le32(Need(40) + 36) != Marker) {
            if (Le32(Need(44) + 40) == Marker)
                FStride = 40;
            ahead = 40;
        }
        if (Le32(FBlock.data() + 20) == Marker) {
            // A marker 20 bytes on: blocks of 20 bytes, and this one was no header.
            FStride = 20;
            ahead -= 36;
        } else {
            std::memcpy(FHdr.Bytes.data(), FBlock.data() + 4, 32);
            if (FFixNameReading)
                FixHeaderName(FHdr);
        }
        FFile.Advance(ahead);
        for (;;) {
            if (FFile.AtEnd())
                return TStep::Session;  // a session that stays empty
            if (Cancelled())
                return TStep::Cancelled;
            if (Le32(Need(4)) == Marker)
                return TStep::Setup;
            FFile.Advance(4);
        }
    }

    // Setup blocks of the guessed size up to the end-of-setup block or the first record.
    TStep ReadSetupBlocks()
    {
        while (!FFile.AtEnd()) {
            if (Cancelled())
                return TStep::Cancelled;
            // Blocks of 20 bytes leave the rest of the buffer as the previous block left it.
            const uint8_t* block = FFile.Peek(FStride);
            if (!block) {
                FCutInSetupBlock = true;
                throw TEndOfData{};
            }
            std::memcpy(FBlock.data(), block, FStride);
            FFile.Advance(FStride);
            const uint8_t* body = FBlock.data() + 4;
            if (body[0] == body[1]) {
                switch (body[0]) {
                case siRPM:
                case siRPMAlias: FSetup.Rpm(body); break;
                case siEsc: FSetup.Esc(body); break;
                case siGpsPosition: FSetup.Gps(body); break;
                case siGpsStats: return TStep::Session;  // the end of the setup list: the records follow
                default: break;
                }
            }
            // Look for the next marker or for the first record: a non-zero timestamp followed by a
            // non-zero identifier and a zero secondary identifier. Zero words are skipped.
            while (!FFile.AtEnd()) {
                if (Cancelled())
                    return TStep::Cancelled;
                uint32_t w = Le32(Need(4));
                if (w == Marker)
                    break;
                if (w == 0) {
                    FFile.Advance(4);
                    continue;
                }
                std::memcpy(FBlock.data(), Need(8) + 4, 4);
                if (IsRecordStart())
                    break;
                FFile.Advance(8);
            }
            if (IsRecordStart())
                return TStep::Session;
        }
        return TStep::Session;
    }

    bool IsRecordStart() const { return FBlock[0] != 0 && FBlock[1] == 0; }

    // A session from the current header, with the setup values read so far in the file.
    void CreateSession()
    {
        if (FPrevHdr.UpdateRate() == 0)
            FPrevHdr = FHdr;
        if (FHdr.UpdateRate() == 0)
            FHdr = FPrevHdr;  // a header without a rate takes the last good one whole
        TTelemetrySession& s = AppendSession();
        FPrevHdr = FHdr;
        s.SetEscPolesAndRatio(FSetup.EscPoles, FSetup.EscRatio);
        s.SetPolesAndRatio(FSetup.RpmPoles, FSetup.RpmRatio);
        s.SetGpsSettings(FSetup.GpsAltKind, FSetup.GpsDistance, FSetup.GpsAlarm);
        FRecords.DropHeld();
        FPending = static_cast<bool>(FFile.Bytes());
    }

    // A new session inside the records: same header, no setup values; a held GPS record stays held.
    void StartNewSession()
    {
        FSession->SetTime({FMin, FMax});
        AppendSession();
    }

    TTelemetrySession& AppendSession()
    {
        // The session before is finished; a damaged file can split into millions of sessions that the
        // purge would remove.
        if (FSession)
            FinishSession(FSessions, FFinishedEmpty);
        FSessions.push_back(std::make_unique<TTelemetrySession>(FNames.Of(FHdr), FHdr.BindType(), FHdr.ModelNumber(),
                                                                FHdr.ModelType(), FHdr.UpdateRate()));
        FSession = FSessions.back().get();
        FSession->SetLogBytes(FFile.Bytes());
        FMin = 0;
        FMax = 0;
        // The first records of a session read from mapped bytes are left to be made when they are asked
        // for, unless a held GPS record from the session before is to pair with one of them.
        FPending = FFile.Bytes() && !FRecords.Holds();
        return *FSession;
    }

    // A record of the current session: noted while the session is short, made once it is not.
    void ReadRecord(const uint8_t* rec, uint64_t pos)
    {
        if (FPending) {
            const uint32_t count = FSession->PendingRecords();
            if (count < PendingRecordsAtMost) {
                if (count == 0)
                    FPendingFirst = pos;
                FRecords.Note(*FSession, rec, pos);
                FSession->SetPendingRecords(FPendingFirst, count + 1, true);
                return;
            }
            FSession->MakeRecords();
            FPending = false;
        }
        FRecords.Read(*FSession, rec, pos);
    }

    TStep ReadRecords()
    {
        while (!FFile.AtEnd()) {
            if (Cancelled())
                return TStep::Cancelled;
            uint32_t w = Le32(Need(4));
            if (w == 0) {
                FFile.Advance(4);  // a separator, not part of a record
                StartNewSession();
                continue;
            }
            if (w == Marker) {
                FSession->SetTime({FMin, FMax});
                return TStep::NextHeader;
            }
            if (w > 0xFFFFFF && !FIsParseme)
                StartNewSession();
            if (FMin == 0 || w < FMin)
                FMin = w;
            if (FMax == 0 || w > FMax)
                FMax = w;
            FSession->SetTime({FMin, FMax});

            uint64_t pos = FFile.Position();
            const uint8_t* rec = Need(20);
            FFile.Advance(20);
            ReadRecord(rec, pos);
        }
        return TStep::End;
    }

    TFileReader& FFile;
    TSessionList& FSessions;
    const bool FFixNameReading;
    const bool FIsParseme;
    IParseProgress& FHook;
    const TFinishedEmpty FFinishedEmpty;

    // Kept for the whole file.
    std::array<uint8_t, 40> FBlock{};  // the block buffer; reads of fewer bytes keep its tail
    std::size_t FStride = 36;
    TSetupValues FSetup;
    TTelemetrySession::VLMR_TLM_SESSION_HEADER FPrevHdr;
    TTelemetrySession::VLMR_TLM_SESSION_HEADER FHdr;
    TModelNames FNames;
    bool FCutInSetupBlock = false;

    // Per session.
    TTelemetrySession* FSession = nullptr;
    bool FPending = false;      // the session's records are noted, to be made when asked for
    uint64_t FPendingFirst = 0;  // the offset of its first record
    uint32_t FMin = 0;
    uint32_t FMax = 0;
    // The GPS pairing looks at byte 4 itself, not at the identifier the record class is chosen by; a
    // held record stays held across a split inside the records.
    TRecordReader FRecords{TRecordReader::TGpsPairBy::Byte4};
};

}  // namespace

bool tlmformat::IsParsemeFile(const std::string& fileName)
{
    std::string name = FileNameWithoutFolder(fileName);
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return name == "parseme.tlm";
}

void tlmformat::ReadOld(TFileReader& f, bool isParseme, TSessionList& sessions, bool fixNameReading,
                        IParseProgress& hook, TParseResult& result, TFinishedEmpty finishedEmpty)
{
    TLegacyParser parser(f, sessions, fixNameReading, isParseme, hook, finishedEmpty);
    try {
        result.Cancelled = !parser.Run();
    } catch (const TEndOfData&) {
        // The file ended inside a block or record: what was read stays.
        result.Truncated = parser.CutInSetupBlock();
    }
}

TParseResult ParseOld(const std::string& fileName, TSessionList& sessions, bool fixNameReading,
                      IParseProgress* progress)
{
    auto open = [&fileName] { return std::make_unique<TFileReader>(fileName); };
    return RunParser(fileName, open, sessions, false, fixNameReading, progress);
}
