#include "app/outofmemory.h"

#include "app/services.h"

#include <cstddef>
#include <cstdio>
#include <exception>
#include <sys/mman.h>

namespace {

// What each command could not do, after "There is not enough memory to ".
struct TCommandText {
    TMemoryCommand Command;
    const char* Action;  // %1: the subject
};
constexpr TCommandText CommandTexts[] = {
    {TMemoryCommand::ListSessions, "list the sessions of \"%1\""},
    {TMemoryCommand::ShowSession, "show session #%1"},
    {TMemoryCommand::LeaveSession, "store the column settings of session #%1"},
    {TMemoryCommand::Export, "export \"%1\""},
    {TMemoryCommand::ExportData, "export the data"},
    {TMemoryCommand::ShowGraph, "show the graph"},
    {TMemoryCommand::CopyRecords, "copy the records to the clipboard"},
    {TMemoryCommand::ShowTrackInfo, "show the GPS track information"},
    {TMemoryCommand::ShowGpsSettings, "show the GPS settings"},
    {TMemoryCommand::ShowBatteryInfo, "show the battery information"},
    {TMemoryCommand::ShowRawData, "show the raw data of the records"},
    {TMemoryCommand::Command, "finish the command"},
};

// Written when not even the text could be made.
constexpr const char* LastResortText = "There is not enough memory to finish the command.";

// Enough for an error box with its window, its texts and its first painting, on a large screen too.
constexpr std::size_t ReserveBytes = std::size_t{8} << 20;

// Held by the GUI thread, the only one that shows boxes. Mapped and touched directly, so that giving it
// back returns the address space and the pages to the system whatever the allocator keeps.
void* Reserve = nullptr;

void ReleaseMemoryReserve() noexcept
{
    if (Reserve) {
        ::munmap(Reserve, ReserveBytes);
        Reserve = nullptr;
    }
}

}  // namespace

QString OutOfMemoryText(TMemoryCommand command, const QString& subject)
{
    QString action;
    for (const TCommandText& t : CommandTexts)
        if (t.Command == command)
            action = QString::fromLatin1(t.Action);
    if (action.contains(QLatin1String("%1")))
        action = action.arg(subject);
    return QStringLiteral("There is not enough memory to %1.").arg(action);
}

bool KeepMemoryReserve() noexcept
{
    if (Reserve)
        return true;
    void* block =
        ::mmap(nullptr, ReserveBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (block == MAP_FAILED)
        return false;
    Reserve = block;
    return true;
}

bool MemoryReserveHeld() noexcept
{
    return Reserve != nullptr;
}

void ReportOutOfMemory(IMessageService& messages, QString (*text)(const void*), const void* context) noexcept
{
    ReleaseMemoryReserve();
    QString shown;
    try {
        shown = text(context);
        messages.Error(shown);
    } catch (...) {
        // No box: the text is written where it can be, and the command ends as it would after the box.
        QByteArray written;
        try {
            written = shown.toLocal8Bit();
        } catch (...) {
        }
        std::fprintf(stderr, "quorlin: %s\n", written.isEmpty() ? LastResortText : written.constData());
    }
    KeepMemoryReserve();
}

void ReportOutOfMemory(IMessageService& messages, TMemoryCommand command, const QString& subject) noexcept
{
    ReportOutOfMemory(messages, [&] { return OutOfMemoryText(command, subject); });
}
