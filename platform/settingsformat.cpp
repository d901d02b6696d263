/*
 * Turns a settings tree into the line format described in its header and back. SerializeSettings
 * writes the format line and then, through SerializeKey, each key's values followed by a "[path]"
 * line and the contents of every child, with one path buffer that grows and shrinks along the
 * recursion. ParseSettings walks the text line by line with a current key that each "[path]" line
 * resets, so a value belongs to the last header above it. AppendEscaped and Unescape serve names,
 * paths and string data alike; ParseSettings records only the first problem, and the file store
 * treats any problem as damage.
 */
#include "platform/settingsformat.h"

#include <charconv>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view MagicStem = "# quorlin settings ";
constexpr std::string_view Magic = "# quorlin settings 1";
constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
constexpr char Hex[] = "0123456789ABCDEF";

// Example: "a=b" becomes "a%3Db" and a line feed "%0A"; bytes from 0x80 up pass unchanged, so
// UTF-8 text stays readable.
void AppendEscaped(std::string& out, std::string_view text)
{
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || c == '%' || c == '=' || c == '[' || c == ']' || c == '\\') {
            out += '%';
            out += Hex[c >> 4];
            out += Hex[c & 0x0F];
        } else {
            out += ch;
        }
    }
}

// Lower-case digits are accepted too, though the writer only emits upper case.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The bytes of an escaped field; std::nullopt for a bad escape or a byte that should have been escaped.
std::optional<std::string> Unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            // Needs two characters after the "%": "%4" at the end fails (0 + 2 >= 2), while "%41"
            // gives "A".
            if (i + 2 >= text.size())
                return std::nullopt;
            int hi = HexDigit(text[i + 1]);
            int lo = HexDigit(text[i + 2]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            out += static_cast<char>(hi << 4 | lo);
            i += 2;
        } else if (c < 0x20 || c == 0x7F || c == '=' || c == '[' || c == ']' || c == '\\') {
            return std::nullopt;
        } else {
            out += text[i];
        }
    }
    return out;
}

void SerializeKey(std::string& out, const TSettingsKey& key, std::string& path)
{
    // Values come before the child keys, because a value line belongs to the last header above it;
    // children written first would take the parent's values.
    for (const auto& [name, value] : key.Values) {
        switch (value.Kind) {
        case TSettingsValueKind::Integer:
            out += "i ";
            AppendEscaped(out, name);
            out += '=';
            out += std::to_string(value.Integer);
            break;
        case TSettingsValueKind::String:
            out += "s ";
            AppendEscaped(out, name);
            out += '=';
            AppendEscaped(out, value.Text);
            break;
        case TSettingsValueKind::Binary:
            out += "b ";
            AppendEscaped(out, name);
            out += '=';
            for (uint8_t b : value.Bytes) {
                out += Hex[b >> 4];
                out += Hex[b & 0x0F];
            }
            break;
        }
        out += '\n';
    }
    for (const auto& [name, child] : key.Keys) {
        // path holds the escaped path of the key being written; resize(mark) restores it after
        // each child, so root child "A" with child "B" gives "[A]" and then "[A\B]".
        std::size_t mark = path.size();
        if (!path.empty())
            path += '\\';
        AppendEscaped(path, name);
        out += '[';
        out += path;
        out += "]\n";
        SerializeKey(out, *child, path);
        path.resize(mark);
    }
}

std::optional<TSettingsValue> ParseData(char kind, std::string_view data)
{
    TSettingsValue v;
    switch (kind) {
    case 'i': {
        v.Kind = TSettingsValueKind::Integer;
        // from_chars takes no leading blank or "+", so "-5" reads as -5 while " 5", "+5", "5x", ""
        // and a number outside int32_t fail.
        auto [end, ec] = std::from_chars(data.data(), data.data() + data.size(), v.Integer);
        if (data.empty() || ec != std::errc() || end != data.data() + data.size())
            return std::nullopt;
        return v;
    }
    case 's': {
        v.Kind = TSettingsValueKind::String;
        std::optional<std::string> text = Unescape(data);
        if (!text)
            return std::nullopt;
        v.Text = std::move(*text);
        return v;
    }
    case 'b':
        v.Kind = TSettingsValueKind::Binary;
        // Two digits per byte: "F03F" gives 0xF0 0x3F, and an odd length such as "F03" fails.
        if (data.size() % 2 != 0)
            return std::nullopt;
        for (std::size_t i = 0; i < data.size(); i += 2) {
            int hi = HexDigit(data[i]);
            int lo = HexDigit(data[i + 1]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            v.Bytes.push_back(static_cast<uint8_t>(hi << 4 | lo));
        }
        return v;
    default:
        return std::nullopt;
    }
}

// The key a "[path]" line names, created in root when missing; nullptr when the path is malformed.
TSettingsKey* ParseHeader(TSettingsKey& root, std::string_view inner)
{
    if (inner.empty())
        return &root;
    std::vector<std::string> names;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = inner.find('\\', start);
        std::string_view part = inner.substr(start, end == std::string_view::npos ? end : end - start);
        std::optional<std::string> name = Unescape(part);
        // An empty component ("A\\B" with two backslashes, or a trailing backslash) is malformed,
        // and so is a path deeper than SettingsMaxKeyDepth, checked before each push.
        if (!name || name->empty() || names.size() == SettingsMaxKeyDepth)
            return nullptr;
        names.push_back(std::move(*name));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    std::vector<std::string_view> parts(names.begin(), names.end());
    return &MakeKey(root, parts);
}

}  // namespace

std::string SerializeSettings(const TSettingsKey& root)
{
    std::string out(Magic);
    out += '\n';
    // Only when the root holds values: a value line must follow some header, or ParseSettings
    // drops it as outside a key.
    if (!root.Values.empty())
        out += "[]\n";
    std::string path;
    SerializeKey(out, root, path);
    return out;
}

TParsedSettings ParseSettings(std::string_view text)
{
    TParsedSettings result;
    // Stripped before the first line is read, so the format line still matches.
    if (text.starts_with(Utf8Bom))
        text.remove_prefix(Utf8Bom.size());
    TSettingsKey* current = nullptr;
    std::size_t lineNo = 0;
    // Only the first problem is kept; drop also counts the line, while "no format line" counts
    // nothing.
    auto note = [&](const char* what) {
        if (result.Problem.empty())
            result.Problem = "line " + std::to_string(lineNo) + ": " + what;
    };
    auto drop = [&](const char* what) {
        ++result.DroppedLines;
        note(what);
    };
    while (!text.empty()) {
        ++lineNo;
        // The last line may lack its line feed, and every line may end in a carriage return as well.
        std::size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (lineNo == 1) {
            if (line == Magic)
                continue;
            if (line.starts_with(MagicStem)) {
                // Another version of the format: nothing of it is taken for what it may mean here.
                result.Root = TSettingsKey();
                // One for the format line plus one for each line feed after it; the whole tree is
                // discarded.
                result.DroppedLines = 1;
                for (char c : text)
                    result.DroppedLines += c == '\n';
                note("another version of the settings format");
                return result;
            }
            // The line is still parsed below as an ordinary line; only the problem is recorded.
            note("no format line");
        }
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // The values that follow a key line that is not understood are left out with it.
            current = nullptr;
            if (line.back() != ']' || line.size() < 2) {
                drop("malformed key");
                continue;
            }
            current = ParseHeader(result.Root, line.substr(1, line.size() - 2));
            if (!current)
                drop("malformed key");
            continue;
        }
        std::size_t eq = line.find('=');
        // Layout: kind character, a blank, then name and data around the first "="; in "s
        // Caption=Cell 1" eq is 9, the name "Caption" and the data "Cell 1". Splitting at the
        // first "=" is sound because names escape every "=".
        if (line.size() < 2 || line[1] != ' ' || eq == std::string_view::npos) {
            drop("malformed value");
            continue;
        }
        // Before any header, or after a header that was not understood.
        if (!current) {
            drop("value outside a key");
            continue;
        }
        std::optional<std::string> name = Unescape(line.substr(2, eq - 2));
        std::optional<TSettingsValue> value = ParseData(line[0], line.substr(eq + 1));
        if (!name || !value) {
            drop("malformed value");
            continue;
        }
        // A later line with the same name in the same key replaces the earlier one.
        current->Values.insert_or_assign(std::move(*name), std::move(*value));
    }
    return result;
}
