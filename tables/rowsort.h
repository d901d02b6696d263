// Stable ordering of a table's rows by one or more columns.
#pragma once

#include "tables/column.h"

#include <cstdint>
#include <span>
#include <vector>

struct TRowSortKey {
    const TColumn* Column;
    bool Descending;
};

// Reorders `rows` (physical row numbers) by the keys, the first key most significant. Rows with equal
// keys keep their order in `rows`. Null comes first ascending and last descending.
void StableSortRows(std::vector<uint32_t>& rows, std::span<const TRowSortKey> keys);
