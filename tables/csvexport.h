// CSV text of the tables: the one-table CSV of a page (the scratch copy of its table) and the mixed CSV
// of fields chosen across pages. Every cell is the text the page shows; numbers are written with "."
// whatever the locale, and the list separator is the caller's choice (CsvListSeparator). Lines end with
// CR LF, the last one included. The byte-order mark is the file's (exportfile.h).
#pragma once

#include "tables/exportfile.h"
#include "tables/progress.h"
#include "tables/table.h"

#include <span>
#include <string>
#include <string_view>

// "," unless the locale's decimal point is "," (then ";").
char CsvListSeparator(std::string_view decimalPoint);

// Whether a field text goes into double quotes: it holds the separator, a double quote, CR or LF, or
// it begins with "=", "+", "-" or "@" and is no number (so a spreadsheet does not take it for a formula).
bool CsvNeedsQuotes(std::string_view text, char separator);
// Appends the field text to line, quoted with inner quotes doubled when CsvNeedsQuotes says so.
void AppendCsvField(std::string& line, std::string_view text, char separator);

// The line of two blank cells that stands between the blocks of an export of several sessions.
std::string CsvBlockSeparatorLine(char separator);

// The one-table CSV: a header line of the visible fields' display labels in field order, then one line
// per record in the table's current order with the visible fields' display texts; the cell of a numeric
// field whose value is 4294967295 (the 32-bit no-data marker) stays empty. Steps the progress display
// (shown by the caller) once per record, from 0.
void WriteTableCsv(const TTable& table, char separator, IProgressDisplay& progress, ITextSink& out);

// A mixed table holds one row per source row and chosen field: `Timestamp` (unsigned 32-bit),
// `ChannelID` (0, 1, ... without gaps), `ChannelName` (the column caption), `DataValue` (single, Null
// when the cell has no value) and `Prec` (decimals of the field, -1 for a field that is no number).
// Its rows may stand in any order; rows of one channel with equal timestamps keep the order they were
// appended in.
inline constexpr std::string_view MixedTimestampField = "Timestamp";
inline constexpr std::string_view MixedChannelIdField = "ChannelID";
inline constexpr std::string_view MixedChannelNameField = "ChannelName";
inline constexpr std::string_view MixedDataValueField = "DataValue";
inline constexpr std::string_view MixedPrecField = "Prec";
// Gives the (closed, empty) table the five fields of a mixed table and opens it.
void PrepareMixedTable(TTable& mixed);

// What the mixed CSV knows of a channel beyond the mixed table: the source table it comes from (channels
// of one table change together, from one source row) and the source field, whose display text its
// values take. A channel without a source field shows its values with its `Prec` decimals.
struct TMixedChannel {
    const TTable* Table = nullptr;
    const TField* Field = nullptr;
};

// The channels of tables marked by the field selection, numbered as the mixed table numbers them: for
// each table in order that has rows, each field after the first (`Timestamp`) whose Tag is 1, in field
// order.
std::vector<TMixedChannel> MixedChannelsOf(std::span<TTable* const> tables);

// The mixed CSV: a header line "Timestamp" and the channel names, then one line per source row, ordered
// by time (rows of equal time by the source's first channel, then in their own order): its time text,
// then for each channel the text of that row's value, or, for channels of other tables and cells without
// a value, the channel's last text ("0" before its first). `channels` may be shorter than the mixed
// table's channel count; a channel beyond it counts as a table of its own. Steps the progress display
// once per line, from 0.
void WriteMixedCsv(const TTable& mixed, std::span<const TMixedChannel> channels, char separator,
                   IProgressDisplay& progress, ITextSink& out);
