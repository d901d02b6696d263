// What the copy and delete commands of the sensor lists do with the selected rows, without widgets: the
// clipboard text of rows, and deleting rows of a table by their positions with the keys the session's
// ".tlm" export needs.
#pragma once

#include "core/session.h"
#include "tables/table.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// A cell text as it goes into a copied line, by the rule of the CSV exports (tables/csvcell.h) with ","
// between the cells: unchanged, in double quotes (inner quotes doubled) when it holds a ",", a double
// quote or a line break, so that the line still splits into its cells, or, for a text that a spreadsheet
// would take for a formula, in double quotes after a leading apostrophe.
QString CopyCellText(const QString& text);

// The lines of the rows, in the order given: every cell text (the time text first) followed by ",";
// lines joined by CR LF, none after the last. The separator is "," whatever the locale.
using TCellTextFn = std::function<QString(int row, int column)>;
QString CopiedRecordsText(std::span<const int> rows, int columns, const TCellTextFn& cellText);

// The rows a selection covers, from top to bottom, each once; `ranges` are (top, bottom) pairs.
std::vector<int> RowsOfRanges(std::vector<std::pair<int, int>> ranges);
// How many rows they cover, without listing them.
int RowCountOfRanges(std::vector<std::pair<int, int>> ranges);

// Deletes the records at these positions (in the table's current order) from the table, all at once,
// and answers the Timestamps (time field, the first) of which the table holds no row any more: only
// those may be given to the session as deleted rows, since rows are known there by their Timestamp.
std::vector<uint32_t> DeleteTableRows(TTable& table, std::span<const uint32_t> positions);

// Deletes the rows and records their keys in the session: the table's sensor identifier (its Tag) and
// `tableIndex` (1 for the second smart-battery table). Answers the number of rows deleted.
uint32_t DeleteSessionRows(TTable& table, std::span<const uint32_t> positions, TTelemetrySession& session,
                           uint8_t tableIndex);
