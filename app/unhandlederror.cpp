#include "app/unhandlederror.h"

#include "app/services.h"

void ReportUnhandledError(IMessageService& messages, std::exception_ptr error)
{
    if (!error)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        messages.Error(QString::fromUtf8(e.what()));
    } catch (...) {
        messages.Error(QString::fromLatin1(UnexpectedErrorText));
    }
}
