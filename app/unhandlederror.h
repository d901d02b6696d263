// What the user sees of an error that nobody handled: an error box, after which the program goes on.
#pragma once

#include <exception>

class IMessageService;

// The box's text for an error that carries no text of its own.
inline constexpr const char* UnexpectedErrorText = "An unexpected error occurred.";

// Shows the error box for `error`: the error's own text, or UnexpectedErrorText; memory that ran out is
// told in plain words (outofmemory.h). Never throws: a box that cannot be made becomes a line on the
// standard error output.
void ReportUnhandledError(IMessageService& messages, std::exception_ptr error) noexcept;
