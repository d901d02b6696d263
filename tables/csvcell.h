// How one cell text goes into a line of cells: the rule the CSV exports and the clipboard copy of
// records both follow. It is written for texts of any code unit, so the exports use it on UTF-8 bytes
// and the copy on the UTF-16 units of the list's texts; every character it looks at is ASCII.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum class TCsvCellForm : uint8_t {
    // Written as it is.
    Plain,
    // In double quotes, inner quotes doubled: the text holds the separator, a double quote, CR or LF.
    Quoted,
    // In double quotes after a leading apostrophe, inner quotes doubled: a text, never a number, that
    // begins with "=", "+", "-", "@", a tab or CR, which a spreadsheet would otherwise read as a formula.
    // The apostrophe tells the spreadsheet to take the rest as text.
    AsText,
};

// The apostrophe that leads a cell of the form AsText.
inline constexpr char CsvTextMark = '\'';

// A whole text of the form [sign] digits [. digits] [E|e [sign] digits], with at least one digit before
// the exponent: what a spreadsheet reads as a number.
template <class Char>
bool IsCsvNumberText(std::basic_string_view<Char> s)
{
    auto digit = [](Char c) { return c >= Char('0') && c <= Char('9'); };
    std::size_t i = 0;
    if (i < s.size() && (s[i] == Char('+') || s[i] == Char('-')))
        ++i;
    std::size_t digits = 0;
    while (i < s.size() && digit(s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == Char('.')) {
        ++i;
        while (i < s.size() && digit(s[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == Char('E') || s[i] == Char('e'))) {
        ++i;
        if (i < s.size() && (s[i] == Char('+') || s[i] == Char('-')))
            ++i;
        std::size_t exponent = 0;
        while (i < s.size() && digit(s[i]))
            ++i, ++exponent;
        if (exponent == 0)
            return false;
    }
    return i == s.size();
}

template <class Char>
TCsvCellForm CsvCellForm(std::basic_string_view<Char> text, Char separator)
{
    if (!text.empty()) {
        const Char first = text.front();
        if ((first == Char('=') || first == Char('+') || first == Char('-') || first == Char('@') ||
             first == Char('\t') || first == Char('\r')) &&
            !IsCsvNumberText(text))
            return TCsvCellForm::AsText;
    }
    for (Char c : text)
        if (c == separator || c == Char('"') || c == Char('\r') || c == Char('\n'))
            return TCsvCellForm::Quoted;
    return TCsvCellForm::Plain;
}

// Appends the cell text to line in its form.
template <class Char>
void AppendCsvCell(std::basic_string<Char>& line, std::basic_string_view<Char> text, Char separator)
{
    const TCsvCellForm form = CsvCellForm(text, separator);
    if (form == TCsvCellForm::Plain) {
        line.append(text);
        return;
    }
    line.push_back(Char('"'));
    if (form == TCsvCellForm::AsText)
        line.push_back(Char(CsvTextMark));
    for (Char c : text) {
        if (c == Char('"'))
            line.push_back(Char('"'));
        line.push_back(c);
    }
    line.push_back(Char('"'));
}
