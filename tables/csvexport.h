// CSV text of the tables: the one-table CSV of a page (the scratch copy of its table) and the mixed CSV
// of fields chosen across pages. Every cell is the text the page shows; numbers are written with "."
// whatever the locale, and the list separator is the caller's choice (CsvListSeparator). Lines end with
// CR LF, the last one included. The byte-order mark is the file's (exportfile.h).
#pragma once

#include "tables/csvcell.h"
#include "tables/exportfile.h"
#include "tables/graphtable.h"
#include "tables/progress.h"
#include "tables/table.h"

#include <string>
#include <string_view>

// "," unless the locale's decimal point is "," (then ";").
char CsvListSeparator(std::string_view decimalPoint);

// Appends the field text to line in the form csvcell.h gives it: as it is, in double quotes with inner
// quotes doubled, or, for a text that a spreadsheet would take for a formula, in double quotes after a
// leading apostrophe.
void AppendCsvField(std::string& line, std::string_view text, char separator);

// The line of two blank cells that stands between the blocks of an export of several sessions.
std::string CsvBlockSeparatorLine(char separator);

// The one-table CSV: a header line of the visible fields' display labels in field order, then one line
// per record in the table's current order with the visible fields' display texts; the cell of a numeric
// field whose value is 4294967295 (the 32-bit no-data marker) stays empty. Steps the progress display
// (shown by the caller) once per record, from 0.
void WriteTableCsv(const TTable& table, char separator, IProgressDisplay& progress, ITextSink& out);

// The mixed CSV of fields chosen across tables: a header line "Timestamp", then for each source and
// each of its chosen columns the field's display label followed by the source table's hint suffix; then
// one line per source row, merged in time order (TMixedMerge): the row's time text, then for each chosen
// column the text of its field at the column's latest row whose cell is not Null, that row's own or an
// earlier one of the same table, or "0" before the first. A cell text is what the one-table CSV writes
// for it: the display text, empty for a numeric cell holding 4294967295. Steps the progress display
// (shown by the caller) once per line, from 0.
void WriteMixedCsv(const TMixedTable& mixed, const THintSuffix& hintSuffix, char separator,
                   IProgressDisplay& progress, ITextSink& out);
