// Where the CSV and KML writers put their text, and the export file that takes it: UTF-8 text with a
// byte-order mark, written in the target's folder through TReplacingFile (core/replacefile.h), so the
// target changes only when the whole file is written and a failure leaves an older file as it was.
#pragma once

#include "core/replacefile.h"

#include <stdexcept>
#include <string>
#include <string_view>

// The UTF-8 byte-order mark every export file starts with, and the end of each of its lines.
inline constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
inline constexpr std::string_view ExportLineEnd = "\r\n";

// A file that could not be created, written or put in place; what() names the file and the reason.
class TExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Takes the writers' text in order.
class ITextSink {
public:
    virtual ~ITextSink() = default;
    virtual void Write(std::string_view text) = 0;
};

// Keeps the text in memory.
class TStringSink final : public ITextSink {
public:
    void Write(std::string_view text) override { Text.append(text); }
    std::string Text;
};

// The export file: Open writes the byte-order mark, the text goes to the file a megabyte at a time,
// Commit puts the file in place of the target. Without Commit (an exception on the way) nothing of it
// stays. Every failure throws TExportError.
class TExportFile final : public ITextSink {
public:
    explicit TExportFile(const std::string& target);
    void Write(std::string_view text) override;
    void Commit();

private:
    void Flush();

    TReplacingFile FFile;
    std::string FBuf;
};
