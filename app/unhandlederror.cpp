/*
 * Shows a captured exception as an error box. It rethrows the exception to sort it by type, and it
 * catches failures of the reporting itself, so that nothing escapes this noexcept function.
 */
#include "app/unhandlederror.h"

#include "app/outofmemory.h"
#include "app/services.h"

#include <cstdio>
#include <new>

void ReportUnhandledError(IMessageService& messages, std::exception_ptr error) noexcept
{
    // A null pointer carries no error, so nothing is shown.
    if (!error)
        return;
    try {
        // The outer try catches what the box calls throw.
        try {
            std::rethrow_exception(error);
        } catch (const std::bad_alloc&) {
            ReportOutOfMemory(messages, TMemoryCommand::Command);
        } catch (const std::exception& e) {
            messages.Error(QString::fromUtf8(e.what()));
        } catch (...) {
            messages.Error(QString::fromLatin1(UnexpectedErrorText));
        }
    } catch (const std::bad_alloc&) {
        // The box could not be made.
        ReportOutOfMemory(messages, TMemoryCommand::Command);
    } catch (...) {
        std::fprintf(stderr, "quorlin: %s\n", UnexpectedErrorText);
    }
}
