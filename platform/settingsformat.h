// The text form of a settings tree, as the file store keeps it.
//
//   # quorlin settings 1
//   [SOFTWARE\Dunmarrow]
//   i NoStore=1
//   s Caption=Cell 1
//   b Zoom=000000000000F03F
//   [SOFTWARE\Dunmarrow\fmMain]
//
// The first line names the format. A line "[path]" starts a key (every key is listed, empty ones
// too; "[]" is the root); the lines after it are its values: kind ("i" integer in decimal, "s" string,
// "b" binary in hexadecimal), a blank, the name, "=", the data. In key names, value names and string
// data every byte below 0x20, 0x7F and each of  % = [ ] \  is written as "%" and two hexadecimal digits,
// so a line never holds a line break and its separators are never ambiguous. Other bytes stand as they
// are. Empty lines and lines starting with "#" are skipped. Every line ends with a line feed.
//
// The reader takes what text editors leave behind: a byte order mark, carriage returns before the line
// feeds, a last line without its line feed. It keeps every line it understands and leaves out the others,
// with the values below a key line it does not understand.
#pragma once

#include "platform/settingstree.h"

#include <optional>
#include <string>
#include <string_view>

std::string SerializeSettings(const TSettingsKey& root);
struct TParsedSettings {
    TSettingsKey Root;             // what was understood
    std::size_t DroppedLines = 0;  // lines left out (a text of another format version: all of them)
    std::string Problem;           // the first thing wrong ("line 3: malformed value"); empty when sound
};

// The tree of a text made by SerializeSettings, or as much of it as can be understood.
TParsedSettings ParseSettings(std::string_view text);
