// Tables of builder cases: the records of one identifier in, the rows of one table out, per mode.
#pragma once

#include "buildertest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace channelcases {

// A float cell as the table gives it back.
inline std::string F(float v) { return TValue(v).AsString(); }
inline std::string F(long double v) { return F(static_cast<float>(v)); }

inline long double Fahrenheit(long double c) { return c * 9 / 5 + 32; }

struct Rec {
    uint32_t t;
    tlmtest::Payload p;
    uint8_t id = 0;  // 0: the identifier of the cases
};

struct Case {
    const char* what;
    TPostprocessing mode;
    std::vector<Rec> recs;
    Rows rows;
    TTempUnits units = tuCelcius;
    std::vector<int> columns = {};  // the columns compared; empty: all
};

inline Rows Pick(const Rows& rows, const std::vector<int>& columns)
{
    if (columns.empty())
        return rows;
    Rows out;
    for (const auto& row : rows) {
        std::vector<std::string> r;
        for (int c : columns)
            r.push_back(row.at(static_cast<size_t>(c)));
        out.push_back(r);
    }
    return out;
}

// Builds each case's session (median half-width 1) and compares the table's rows.
inline void RunCases(uint8_t id, std::string_view table, const std::vector<Case>& cases,
                     const std::function<void(buildertest::TTestSession&)>& setup = {})
{
    for (const Case& c : cases) {
        buildertest::TTestSession s;
        if (setup)
            setup(s);
        for (const Rec& r : c.recs)
            s.Add(r.t, r.id ? r.id : id, r.p);
        buildertest::TBuild b(c.mode);
        b.Settings().TempUnits = c.units;
        b.Settings().Apperture = 1;
        EXPECT_EQ(Pick(b.Run(s, table), c.columns), c.rows)
            << table << " " << PostprocessingName(c.mode) << ": " << c.what;
    }
}

}  // namespace channelcases
