/*
 * Turns selections into clipboard text and deletes table rows while working out which Timestamps
 * vanished. Copying quotes cells by the CSV rule. Deleting reads each chosen row's Timestamp,
 * deletes all rows in one call, then scans what remains. Only the Timestamps that no row still
 * carries are reported, and DeleteSessionRows hands exactly those to the session.
 */
#include "app/listrecords.h"

#include "tables/csvcell.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

const QString Separator = QStringLiteral(",");
const QString LineBreak = QStringLiteral("\r\n");

uint32_t TimestampOf(const TTable& table, uint32_t row)
{
    // An integer value of the time field is taken as it is, any other through AsInt64; both are
    // narrowed to 32 bits.
    const TValue v = table.Fields(0).ValueAt(row);
    return v.IsInteger() ? static_cast<uint32_t>(v.Integer()) : static_cast<uint32_t>(v.AsInt64());
}

}  // namespace

QString CopyCellText(const QString& text)
{
    // The QString's UTF-16 units are viewed without a copy; a plain cell is answered unchanged, so
    // only cells that need quoting are rebuilt.
    const std::u16string_view units(QStringView(text).utf16(), static_cast<size_t>(text.size()));
    if (CsvCellForm(units, u',') == TCsvCellForm::Plain)
        return text;
    std::u16string cell;
    AppendCsvCell(cell, units, u',');
    return QString::fromUtf16(cell.data(), static_cast<qsizetype>(cell.size()));
}

QString CopiedRecordsText(std::span<const int> rows, int columns, const TCellTextFn& cellText)
{
    QString text;
    // Reserves an estimate of 8 characters per cell plus a line break per row; the text may still
    // grow beyond it.
    text.reserve(static_cast<qsizetype>(rows.size()) * (columns * 8 + 2));
    bool first = true;
    for (int row : rows) {
        if (!first)
            text += LineBreak;
        first = false;
        for (int column = 0; column < columns; ++column) {
            text += CopyCellText(cellText(row, column));
            // Every cell, including the last, is followed by the separator, so a two-column row
            // reads "a,b,".
            text += Separator;
        }
    }
    return text;
}

std::vector<int> RowsOfRanges(std::vector<std::pair<int, int>> ranges)
{
    // Sorting by top lets each range start after the last row taken: (5,8) and (3,6) become (3,6)
    // then (5,8), giving rows 3 to 6, then 7 to 8.
    std::sort(ranges.begin(), ranges.end());
    std::vector<int> rows;
    for (const auto& [top, bottom] : ranges) {
        // Ranges overlap only where a row was selected twice; such rows are taken once.
        int from = rows.empty() ? top : std::max(top, rows.back() + 1);
        for (int r = from; r <= bottom; ++r)
            rows.push_back(r);
    }
    return rows;
}

int RowCountOfRanges(std::vector<std::pair<int, int>> ranges)
{
    std::sort(ranges.begin(), ranges.end());
    int count = 0;
    int next = 0;  // the first row not counted yet, once a range was taken
    bool any = false;
    for (const auto& [top, bottom] : ranges) {
        // This is the same walk without storing rows: with (3,6) and (5,8), the first adds 4 and
        // the second starts at 7 and adds 2, for 6. A range inside an earlier one adds nothing,
        // and next keeps the larger end.
        const int from = any ? std::max(top, next) : top;
        if (bottom >= from)
            count += bottom - from + 1;
        next = any ? std::max(next, bottom + 1) : bottom + 1;
        any = true;
    }
    return count;
}

std::vector<uint32_t> DeleteTableRows(TTable& table, std::span<const uint32_t> positions)
{
    const uint32_t count = table.RecordCount();
    std::vector<uint32_t> gone;
    gone.reserve(positions.size());
    for (uint32_t p : positions)
        if (p < count)
            gone.push_back(TimestampOf(table, table.RowAt(p)));
    // When nothing was deleted, no Timestamp is reported.
    if (table.DeletePositions(positions) == 0)
        return {};
    std::sort(gone.begin(), gone.end());
    // Sorting and removing duplicates reports each Timestamp once and allows the binary search
    // below.
    gone.erase(std::unique(gone.begin(), gone.end()), gone.end());

    // A Timestamp is gone when no remaining row carries it.
    std::vector<bool> left(gone.size(), false);
    const uint32_t remaining = table.RecordCount();
    for (uint32_t p = 0; p < remaining; ++p) {
        const uint32_t ts = TimestampOf(table, table.RowAt(p));
        auto it = std::lower_bound(gone.begin(), gone.end(), ts);
        if (it != gone.end() && *it == ts)
            left[static_cast<size_t>(it - gone.begin())] = true;
    }
    std::vector<uint32_t> out;
    for (size_t i = 0; i < gone.size(); ++i)
        if (!left[i])
            out.push_back(gone[i]);
    return out;
}

uint32_t DeleteSessionRows(TTable& table, std::span<const uint32_t> positions, TTelemetrySession& session,
                           uint8_t tableIndex)
{
    const uint32_t before = table.RecordCount();
    for (uint32_t ts : DeleteTableRows(table, positions))
        session.AddDeletedRow(static_cast<uint8_t>(table.Tag), ts, tableIndex);
    // The count comes from the record counts before and after the delete, not from the reported
    // Timestamps, which are fewer when deleted rows shared one.
    return before - table.RecordCount();
}
