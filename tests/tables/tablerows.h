// Reading a built table back as rows of texts, for comparisons in builder tests.
#pragma once

#include "tables/table.h"

#include <string>
#include <vector>

// The table's rows in index order; each cell as TValue::AsString(), Null as "null".
inline std::vector<std::vector<std::string>> TableRows(TTable& t)
{
    std::vector<std::vector<std::string>> rows;
    for (uint32_t pos = 0; pos < t.RecordCount(); ++pos) {
        t.SetRecNo(static_cast<int>(pos) + 1);
        std::vector<std::string> row;
        for (int f = 0; f < t.FieldCount(); ++f) {
            TValue v = t.CurrentValue(f);
            row.push_back(v.IsNull() ? "null" : v.AsString());
        }
        rows.push_back(row);
    }
    return rows;
}

using Rows = std::vector<std::vector<std::string>>;
