/*
 * Stores Booleans and doubles through the store's integer and binary primitives, and turns any
 * text into one key name component and back. A Boolean is the integer 0 or 1. A double is 8 bytes,
 * lowest byte first. EncodeKeyName escapes bytes as "%" plus two upper-case hex digits, and its
 * reserved form prefixes texts that match fixed names. DecodeKeyName undoes both and re-encodes
 * its result to reject any other spelling.
 */
#include "platform/settingsstore.h"

#include "platform/settingstree.h"

#include <bit>
#include <cstring>

std::optional<bool> TSettingsStore::ReadBool(std::string_view name) const
{
    std::optional<int32_t> v = ReadInteger(name);
    if (!v)
        return std::nullopt;
    return *v != 0;
}

bool TSettingsStore::WriteBool(std::string_view name, bool value)
{
    return WriteInteger(name, value ? 1 : 0);
}

std::optional<double> TSettingsStore::ReadFloat(std::string_view name) const
{
    std::optional<std::vector<uint8_t>> bytes = ReadBinary(name);
    if (!bytes || bytes->size() != 8)
        return std::nullopt;
    uint64_t bits = 0;
    // Walks from byte 7 down, so byte 0 lands in the lowest bits; 1.0 (bits 0x3FF0000000000000) is
    // stored as 00 00 00 00 00 00 F0 3F.
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | (*bytes)[static_cast<std::size_t>(i)];
    return std::bit_cast<double>(bits);
}

bool TSettingsStore::WriteFloat(std::string_view name, double value)
{
    uint64_t bits = std::bit_cast<uint64_t>(value);
    std::vector<uint8_t> bytes(8);
    for (std::size_t i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    return WriteBinary(name, bytes);
}

namespace {

bool MustEscape(std::string_view text, std::size_t i)
{
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F || c == '\\' || c == '%')
        return true;
    // A blank is escaped only at either end: "a b" keeps it, " a" becomes "%20a".
    return c == ' ' && (i == 0 || i + 1 == text.size());
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string EncodeKeyName(std::string_view text)
{
    if (text.empty())
        return std::string(EmptyKeyNameToken);
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (MustEscape(text, i)) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            out += '%';
            out += Hex[c >> 4];
            out += Hex[c & 0x0F];
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string EncodeKeyName(std::string_view text, std::span<const std::string_view> reserved)
{
    for (std::string_view name : reserved)
        if (NamesEqual(text, name))
            return std::string(ReservedKeyNamePrefix) + EncodeKeyName(text);
    return EncodeKeyName(text);
}

std::optional<std::string> DecodeKeyName(std::string_view component)
{
    if (component == EmptyKeyNameToken)
        return std::string();
    if (component.starts_with(ReservedKeyNamePrefix)) {
        const std::string_view rest = component.substr(ReservedKeyNamePrefix.size());
        std::optional<std::string> text = DecodeKeyName(rest);
        // The rest must decode to non-empty text whose own encoding is exactly the rest. So
        // "%reserved:%empty" and "%reserved:%reserved:x" are both refused.
        if (!text || text->empty() || EncodeKeyName(*text) != rest)
            return std::nullopt;
        return text;
    }
    std::string out;
    out.reserve(component.size());
    for (std::size_t i = 0; i < component.size(); ++i) {
        if (component[i] != '%') {
            out += component[i];
            continue;
        }
        // Two characters must follow the "%"; "a%4" is refused.
        if (i + 2 >= component.size())
            return std::nullopt;
        int hi = HexDigit(component[i + 1]);
        int lo = HexDigit(component[i + 2]);
        // HexDigit accepts only upper-case letters, so "%2f" is refused, which keeps one spelling
        // per byte.
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out += static_cast<char>(hi << 4 | lo);
        i += 2;
    }
    // Only the one spelling EncodeKeyName produces is accepted, so decoding is the exact inverse.
    if (out.empty() || EncodeKeyName(out) != component)
        return std::nullopt;
    return out;
}
