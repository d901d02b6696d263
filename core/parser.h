// Reading .tlm log files into sessions.
#pragma once

#include "core/session.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Progress of a load. The parsers call UpdateProgress before every block and every record, so an
// implementation must be cheap and repaint at most a few dozen times a second.
class IParseProgress {
public:
    virtual ~IParseProgress() = default;
    // The load starts: the progress maximum is the file size; fileName has no folder.
    virtual void Start(uint64_t fileSize, const std::string& fileName) = 0;
    // Answers true when reading is to stop (the user cancelled).
    virtual bool UpdateProgress(uint64_t position) = 0;
};

struct TParseOptions {
    bool UseNewParser = true;  // false: the legacy parser, for old and damaged logs
    bool FixNameReading = true;
};

struct [[nodiscard]] TParseResult {
    bool Ok = true;          // false: the file could not be opened or read (see Error)
    bool Cancelled = false;  // the user stopped the load; the sessions read so far stay
    bool OutOfMemory = false;  // memory ran out: the load stopped and no session of the file is kept
    bool Truncated = false;    // the file ends inside a setup block; the sessions read so far stay
    std::string Error;
};

// The model name of a header: bytes 6..31 when bytes 6 and 7 are both printable, else bytes 8..31,
// up to the first zero byte, converted from the ANSI code page to UTF-8.
std::string GetModelName(const TTelemetrySession::VLMR_TLM_SESSION_HEADER& hdr);

// Moves the name of a header whose name starts two bytes late to where it belongs.
void FixHeaderName(TTelemetrySession::VLMR_TLM_SESSION_HEADER& hdr);

// Stores the identity and limits messages of a smart-battery record in the session. Always answers
// false: such records are also kept as sensor records.
bool ParseSmartBattInfo(const TSensorData::TTelemetryData& rec, TTelemetrySession& session);

// The current parser. Replaces the contents of sessions. Never throws for file contents; memory running
// out passes through as std::bad_alloc. A finished session that PurgeEmptySessions would remove is
// already gone on return.
TParseResult ParseNew(const std::string& fileName, TSessionList& sessions, bool fixNameReading,
                      IParseProgress* progress);

// The legacy parser, for logs of old firmware and damaged files. Replaces the contents of sessions. It
// guesses the size of the header and setup blocks, finds the first record by its pattern, carries the
// setup values and the header over from one session to the next, and starts a new session at a zero
// word or, unless the file is named "parseme.tlm", at a timestamp above $FFFFFF. A read past the end of
// the file or a damaged block ends the reading quietly; only a file that cannot be opened or read is a
// failure; memory running out passes through as std::bad_alloc. A finished session that
// PurgeEmptySessions would remove is already gone on return.
TParseResult ParseOld(const std::string& fileName, TSessionList& sessions, bool fixNameReading,
                      IParseProgress* progress);

// Frees the sessions whose first and last timestamps are equal.
void PurgeEmptySessions(TSessionList& sessions);

// The load entry: checks its arguments (throws std::invalid_argument with "Invalid file name." or
// "Sessions list not inititalized."), runs the chosen parser and purges the empty sessions. When memory
// runs out it frees the sessions read and answers Ok false, OutOfMemory true and the message "There is
// not enough memory to read "<file name without folder>"."
TParseResult ParseLogFile(const std::string& fileName, TSessionList* sessions, const TParseOptions& options,
                          IParseProgress* progress);

// The same load from the bytes of a log in memory (the whole file); fileName names it in the progress
// hook and the messages and tells the legacy parser whether it is "parseme.tlm". Throws
// std::invalid_argument with "Sessions list not inititalized." for a missing list.
TParseResult ParseLogBytes(const uint8_t* data, std::size_t size, const std::string& fileName,
                           TSessionList* sessions, const TParseOptions& options, IParseProgress* progress);

// The file name without its folder.
std::string FileNameWithoutFolder(const std::string& path);

// The message of a load that ran out of memory: "There is not enough memory to read "<name>".", with the
// file name without its folder.
std::string NotEnoughMemoryText(const std::string& fileName);
