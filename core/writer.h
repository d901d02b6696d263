// Writing sessions back as .tlm log files.
//
// A written file holds, per session: the header block as held by the session, the RPM, speed-controller
// and GPS setup blocks (also when their values are 0), the end-of-setup block, a start record with the
// session's first timestamp, the records, and an end record with its last timestamp. Both parsers read it
// back. The file is written in the target's folder through TReplacingFile (core/replacefile.h) and replaces
// the target only once it is complete, so a failed or killed write leaves the old file as it was and
// nothing else behind.
#pragma once

#include "core/session.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Caption of the progress display while a .tlm file is written.
inline constexpr const char* ExportTlmCaption = "Export to TLM...";

// Progress of a write: the position moves from 0 to maximum (sessions, or records of one session).
class IWriteProgress {
public:
    virtual ~IWriteProgress() = default;
    virtual void Step(uint64_t position, uint64_t maximum) = 0;
};

struct [[nodiscard]] TWriteResult {
    bool Ok = true;
    std::string Error;  // what failed, with the file name and the system's reason
    // The log the records are read from changed while they were written (TLogBytes::Changed): nothing
    // was put in place of the target, which stays as it was.
    bool SourceChanged = false;
};

// A file that could not be created, written or put in place.
class TLogWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The block writers; each appends its bytes to out.
// Header block, RPM, speed-controller and GPS setup blocks, end-of-setup block and the start record.
void WriteTlmSessionHeader(std::vector<uint8_t>& out, const TTelemetrySession& session);
// One record; a GPS record is followed by its position record.
void WriteTlmRecord(std::vector<uint8_t>& out, const TSensorData& record);
// The end record.
void WriteTlmSessionEnd(std::vector<uint8_t>& out, const TTelemetrySession& session);

// Every session with all its records, in list order. Progress moves once per session.
TWriteResult ExportAllSessionsToTlm(const std::string& fileName, const TSessionList& sessions,
                                    IWriteProgress* progress = nullptr);

// One session without the records of the rows the user deleted (TTelemetrySession::AddDeletedRow).
// Progress moves once per record.
TWriteResult ExportSessionToTlm(const std::string& fileName, const TTelemetrySession& session,
                                IWriteProgress* progress = nullptr);
