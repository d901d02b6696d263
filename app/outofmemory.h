// Memory running out in a command: the command ends, a box says in plain words what could not be done,
// and the program goes on. A block of memory is kept in reserve from start-up on and given back just
// before the box is made, so that the box can be made and shown even when the command took the last of
// the memory; it is taken again afterwards.
#pragma once

#include <QString>

#include <new>

class IMessageService;

// What a command that ran out of memory could not do.
enum class TMemoryCommand {
    ListSessions,  // subject: the file's name
    ShowSession,   // subject: the session's number
    LeaveSession,  // subject: the session's number
    Export,        // subject: the name of the file written
    ExportData,    // an export whose file is not chosen yet
    ShowGraph,
    CopyRecords,
    ShowTrackInfo,
    ShowGpsSettings,
    ShowBatteryInfo,
    ShowRawData,
    Command,  // any other command
};

// "There is not enough memory to export \"GPS.csv\"." and the like; `subject` fills in what the command
// worked on, where its text names it.
QString OutOfMemoryText(TMemoryCommand command, const QString& subject = {});

// Takes the reserve when it is not held; answers whether it is held now.
bool KeepMemoryReserve() noexcept;
bool MemoryReserveHeld() noexcept;

// Shows the error box with the text `text()` makes: the reserve is given back first, so that the text and
// the box find memory, and taken again afterwards. Never throws: when the box cannot be made after all,
// the text (or, when even that could not be made, the generic one) goes to the standard error output.
template <class F>
void ReportOutOfMemory(IMessageService& messages, const F& text) noexcept;
void ReportOutOfMemory(IMessageService& messages, TMemoryCommand command, const QString& subject = {}) noexcept;

// Runs a command; when memory runs out in it, the box says what could not be done.
template <class F>
void RunCommand(IMessageService& messages, TMemoryCommand command, F&& run)
{
    try {
        run();
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory(messages, command);
    }
}

// --- Implementation --------------------------------------------------------------------------------

void ReportOutOfMemory(IMessageService& messages, QString (*text)(const void*), const void* context) noexcept;

template <class F>
void ReportOutOfMemory(IMessageService& messages, const F& text) noexcept
{
    ReportOutOfMemory(
        messages, [](const void* f) { return (*static_cast<const F*>(f))(); }, &text);
}
