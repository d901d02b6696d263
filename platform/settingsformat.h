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
#pragma once

#include "platform/settingstree.h"

#include <optional>
#include <string>
#include <string_view>

std::string SerializeSettings(const TSettingsKey& root);
// The tree of a text made by SerializeSettings; std::nullopt with a reason in error when any line is
// malformed (a damaged file is taken as a whole or not at all).
std::optional<TSettingsKey> ParseSettings(std::string_view text, std::string& error);
