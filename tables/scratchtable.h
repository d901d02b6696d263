// The scratch table: a copy of one sensor table that exports and graphs read, and its stripping.
#pragma once

#include "tables/progress.h"
#include "tables/table.h"

// Gives the scratch table the source's structure (field definitions) and opens it; each field takes the
// source field's visibility, display format (numeric fields) and text handler, and field 0 shows time
// texts when its source field has no handler. TTableError when the scratch table is open.
void PrepareTempTable(TTable& temp, const TTable& source);

// After PrepareTempTable with the same source: copies the captions and every row of the source in its
// current order, stepping the progress display (shown by the caller) once per row, then indexes the copy
// by its field 0 ascending. Rows with equal field 0 keep the source's order. The source's current record
// moves to its end.
void CopyToTempTable(TTable& temp, TTable& source, IProgressDisplay& progress);

// Strips the scratch table after use: no rows, no fields, no index, no field definitions.
void DropTempTable(TTable& temp);
