#include "tables/table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// One field of every class.
std::unique_ptr<TTable> AllClasses()
{
    auto t = std::make_unique<TTable>("vtNumbers");
    for (TFieldClass cls : {fcLongWord, fcInteger, fcWord, fcSmallint, fcByte, fcShortint, fcSingle})
        t->AddField({std::string(FieldClassName(cls)), cls});
    t->AddField({"Text", fcString, 20});
    t->Open();
    return t;
}

// The error text of appending a row, or "" when the row went in.
template <class F>
std::string ErrorOf(F append)
{
    try {
        append();
    } catch (const TTableError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

// A row of numbers is stored as AppendRecord stores the same numbers as float values: every class,
// rounding halves to even, the edges of each range, Null, and a missing value at the end.
TEST(NumberRows, SameCellsAsFloatValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::vector<TNumber>> rows = {
        {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
        {4294967295.0, 2147483647.0, 65535.0, 32767.0, 255.0, 127.0, 3.4e38, 1.5},
        {0.0, -2147483648.0, 0.0, -32768.0, 0.0, -128.0, -3.4e38, -2.5},
        {2.5, -2.5, 3.5, -0.5, 254.5, -127.5, 1.0 / 3, 1e20},
        {-0.4, -0.0, 0.49, -0.0, 0.5, 1.5, -0.0, 123456.0},
        {std::nullopt, 7.0, std::nullopt, std::nullopt, 1.0, std::nullopt, nan, std::nullopt},
        {4000000000.0, 12.0},  // fields left out are Null
    };
    auto byNumbers = AllClasses();
    auto byValues = AllClasses();
    for (const auto& row : rows) {
        byNumbers->AppendNumbers(row);
        std::vector<TValue> values;
        for (const TNumber& n : row)
            values.push_back(n ? TValue(*n) : Null);
        byValues->AppendRecord(values);
    }
    ASSERT_EQ(byNumbers->RecordCount(), rows.size());
    ASSERT_EQ(byValues->RecordCount(), rows.size());
    for (uint32_t r = 0; r < rows.size(); ++r) {
        for (int f = 0; f < byNumbers->FieldCount(); ++f) {
            SCOPED_TRACE("row " + std::to_string(r) + ", field " + byNumbers->Fields(f).FieldName());
            const TValue a = byNumbers->Fields(f).ValueAt(r);
            const TValue b = byValues->Fields(f).ValueAt(r);
            ASSERT_EQ(a.Kind(), b.Kind());
            if (!a.IsFloat()) {
                EXPECT_EQ(a, b);
            } else {
                EXPECT_EQ(std::isnan(a.Float()), std::isnan(b.Float()));
                EXPECT_EQ(std::signbit(a.Float()), std::signbit(b.Float()));
                if (!std::isnan(a.Float())) {
                    EXPECT_EQ(a, b);
                }
            }
        }
    }
    EXPECT_EQ(byNumbers->Fields(0).ValueAt(3), TValue(2));   // 2.5 rounds to the even 2
    EXPECT_EQ(byNumbers->Fields(4).ValueAt(3), TValue(254));  // 254.5 too
    EXPECT_TRUE(byNumbers->Fields(2).IsNullAt(6));
    EXPECT_EQ(byNumbers->RecNo(), static_cast<int>(rows.size()));  // the last row is current
}

// A number that does not fit its field fails as AppendRecord fails, with the same text, and leaves no
// part of the row behind.
TEST(NumberRows, RejectedRowLeavesNothing)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { std::vector<TNumber> row; } cases[] = {
        {{-1.0}},                                  // below a LongWord
        {{4294967296.0}},                          // above it
        {{4294967295.5}},                          // rounds above it
        {{1.0, 2147483648.0}},                     // above an Integer
        {{1.0, 2.0, 65536.0}},
        {{1.0, 2.0, 3.0, -32768.6}},
        {{1.0, 2.0, 3.0, 4.0, 255.5}},             // rounds to 256
        {{1.0, 2.0, 3.0, 4.0, 5.0, -128.51}},
        {{1.0, nan}},                              // NaN is no integer
        {{1.0, 2.0, inf}},
        {{1e300}},
        {{1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0}},  // more numbers than fields
    };
    for (const auto& c : cases) {
        auto byNumbers = AllClasses();
        auto byValues = AllClasses();
        byNumbers->AppendNumbers(std::vector<TNumber>{1.0, 2.0});
        std::vector<TValue> values;
        for (const TNumber& n : c.row)
            values.push_back(n ? TValue(*n) : Null);
        const std::string expected = ErrorOf([&] { byValues->AppendRecord(values); });
        ASSERT_NE(expected, "");
        EXPECT_EQ(ErrorOf([&] { byNumbers->AppendNumbers(c.row); }), expected);
        EXPECT_EQ(byNumbers->RecordCount(), 1u);
        for (int f = 0; f < byNumbers->FieldCount(); ++f)
            EXPECT_EQ(byNumbers->Fields(f).Column().Count(), 1u) << expected;
    }
}

TEST(NumberRows, RefusedWhenClosedOrInserting)
{
    auto t = AllClasses();
    t->Insert();
    EXPECT_THROW(t->AppendNumbers(std::vector<TNumber>{1.0}), TTableError);
    t->Cancel();
    t->Close();
    EXPECT_THROW(t->AppendNumbers(std::vector<TNumber>{1.0}), TTableError);
}

TEST(NumberRows, TextFieldTakesTheNumberText)
{
    auto t = AllClasses();
    t->AppendNumbers(std::vector<TNumber>{1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 1.25});
    t->AppendNumbers(std::vector<TNumber>{1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, std::nullopt});
    EXPECT_EQ(t->Fields(7).ValueAt(0), TValue("1.25"));
    EXPECT_TRUE(t->Fields(7).IsNullAt(1));
}

// Reserve makes room for more rows at once: they then go in without the columns growing, and what
// the table holds does not change.
TEST(NumberRows, ReserveMakesRoomForMoreRows)
{
    auto t = AllClasses();
    t->AppendNumbers(std::vector<TNumber>{1.0, 1.0});
    t->Reserve(1000);
    const size_t reserved = t->MemoryBytes();
    // Room for 1,001 rows: seven numeric cells of 1 to 4 bytes (17 in all) and a text each.
    EXPECT_GE(reserved, 1001 * (17 + sizeof(std::string)));
    EXPECT_EQ(t->RecordCount(), 1u);
    for (int i = 0; i < 1000; ++i)
        t->AppendNumbers(std::vector<TNumber>{double(i), 2.0, 3.0, 4.0, 5.0, 6.0, 7.0});
    EXPECT_EQ(t->MemoryBytes(), reserved);
    EXPECT_EQ(t->RecordCount(), 1001u);
    EXPECT_EQ(t->Fields(0).ValueAt(1000), TValue(999));
    t->Clear();
    t->Reserve(1001);  // held already: nothing changes
    EXPECT_EQ(t->MemoryBytes(), reserved);
}
