/*
 * Exercises TTable, the in-memory table behind the sensor tables. It covers typed appends with
 * range checks and conversions, Null handling, text cut to the field size in whole UTF-8
 * characters, navigation by a RecNo counted from 1, indexes given as field lists with ASC or DESC,
 * Locate, single and bulk deletes, insert/post/cancel editing, and opening and closing from field
 * definitions. Rows are reached two ways: by walking First and Next, which follow the index, or by
 * RowAt, which maps a 0-based position in index order to a stored row number.
 */
#include "tables/table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One field per class the tests need; the 20 on Text is its size, which the text-cutting test
// relies on.
std::unique_ptr<TTable> MakeTable()
{
    auto t = std::make_unique<TTable>("vtTest");
    t->AddField({"Timestamp", fcLongWord});
    t->AddField({"Value", fcSingle});
    t->AddField({"RF Mode", fcByte});
    t->AddField({"Level", fcShortint});
    t->AddField({"Text", fcString, 20});
    t->Open();
    return t;
}

// Timestamps of the records in record-number order, read by moving through the table.
std::vector<uint32_t> TimestampsInOrder(TTable& t)
{
    std::vector<uint32_t> out;
    for (t.First(); !t.Eof(); t.Next())
        out.push_back(t.Fields(0).AsLongWord());
    return out;
}

std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

std::vector<std::string> TextsInOrder(TTable& t, int field)
{
    std::vector<std::string> out;
    // Reads through RowAt and ValueAt instead of walking First and Next, so it gives the index
    // order from positions alone.
    for (uint32_t p = 0; p < t.RecordCount(); ++p) {
        TValue v = t.Fields(field).ValueAt(t.RowAt(p));
        out.push_back(v.IsNull() ? "null" : v.AsString());
    }
    return out;
}

}  // namespace

TEST(Table, AppendRecordStoresTypedValuesAndNulls)
{
    auto t = MakeTable();
    t->AppendRecord({100u, 1.5f, 7, -90, "abc"});
    t->AppendRecord({200u, Null, Null, 127});  // missing last value: Null
    ASSERT_EQ(t->RecordCount(), 2u);
    // RecNo counts from 1, so 2 is the second row.
    EXPECT_EQ(t->RecNo(), 2);  // the appended row is current

    t->First();
    EXPECT_EQ(t->Fields(0).AsLongWord(), 100u);
    EXPECT_FLOAT_EQ(t->Fields(1).AsSingle(), 1.5f);
    EXPECT_EQ(t->Fields(2).AsInteger(), 7);
    EXPECT_EQ(t->Fields(3).AsInteger(), -90);
    EXPECT_EQ(t->Fields(4).AsString(), "abc");
    EXPECT_FALSE(t->Fields(1).IsNull());

    t->Next();
    EXPECT_TRUE(t->Fields(1).IsNull());
    EXPECT_TRUE(t->Fields(2).IsNull());
    EXPECT_TRUE(t->Fields(4).IsNull());
    EXPECT_EQ(t->Fields(1).AsSingle(), 0.0f);  // Null reads as 0
    EXPECT_EQ(t->Fields(4).AsString(), "");
    EXPECT_TRUE(t->Fields(1).AsVariant().IsNull());
    EXPECT_EQ(t->Fields(3).AsVariant(), TValue(127));
}

TEST(Table, FullRangeOfEveryIntegerClass)
{
    // Each integer class is tried at both bounds and one step past each. Using int64_t lets min-1
    // and max+1 be formed without wrapping.
    struct Case { TFieldClass cls; int64_t min, max; } cases[] = {
        {fcLongWord, 0, 4294967295}, {fcInteger, INT32_MIN, INT32_MAX}, {fcWord, 0, 65535},
        {fcSmallint, -32768, 32767}, {fcByte, 0, 255}, {fcShortint, -128, 127},
    };
    for (auto c : cases) {
        SCOPED_TRACE(FieldClassName(c.cls));
        TTable t("vtRange");
        t.AddField({"F", c.cls});
        t.Open();
        t.AppendRecord({c.min});
        t.AppendRecord({c.max});
        EXPECT_EQ(t.Fields(0).ValueAt(0), TValue(c.min));
        EXPECT_EQ(t.Fields(0).ValueAt(1), TValue(c.max));
        EXPECT_THROW(t.AppendRecord({c.max + 1}), TTableError);
        EXPECT_THROW(t.AppendRecord({c.min - 1}), TTableError);
        // The two refused appends leave the count at 2, so an out-of-range value adds no row.
        EXPECT_EQ(t.RecordCount(), 2u);
    }
}

TEST(Table, RejectedRecordLeavesNoPartialRow)
{
    auto t = MakeTable();
    t->AppendRecord({1u, 2.0f, 3});
    EXPECT_THROW(t->AppendRecord({2u, 2.0f, 300}), TTableError);     // 300 does not fit a byte
    EXPECT_THROW(t->AppendRecord({2u, 2.0f, 3, 4, "x", 6}), TTableError);  // more values than fields
    EXPECT_THROW(t->AppendRecord({2u, "not a number"}), TTableError);
    ASSERT_EQ(t->RecordCount(), 1u);
    t->AppendRecord({5u, 6.0f});
    EXPECT_EQ(TimestampsInOrder(*t), (std::vector<uint32_t>{1, 5}));
    // Every column still holds exactly two cells, so no column kept a value from a refused row.
    for (int i = 0; i < t->FieldCount(); ++i)
        EXPECT_EQ(t->Fields(i).Column().Count(), 2u);
}

TEST(Table, ValuesAreConvertedToTheFieldClass)
{
    auto t = MakeTable();
    // First row: 2.5 into the LongWord becomes 2, 7 into the Single becomes 7.0, 2.5 into the Byte
    // becomes 2, the text "-3" parses into the Shortint, and 12345 becomes text. In the second
    // row, 3.5 into the Byte becomes 4.
    t->AppendRecord({2.5, 7, 2.5, "-3", 12345});  // float into integer fields rounds halves to even
    t->AppendRecord({"17", "1.25", 3.5, "", -1.5});
    EXPECT_EQ(t->Fields(0).ValueAt(0), TValue(2));
    EXPECT_EQ(t->Fields(1).ValueAt(0), TValue(7.0));
    EXPECT_EQ(t->Fields(2).ValueAt(0), TValue(2));
    EXPECT_EQ(t->Fields(3).ValueAt(0), TValue(-3));
    EXPECT_EQ(t->Fields(4).ValueAt(0), TValue("12345"));
    EXPECT_EQ(t->Fields(0).ValueAt(1), TValue(17));
    EXPECT_EQ(t->Fields(1).ValueAt(1), TValue(1.25));
    EXPECT_EQ(t->Fields(2).ValueAt(1), TValue(4));
    EXPECT_TRUE(t->Fields(3).IsNullAt(1));  // an empty text makes a numeric cell Null
    EXPECT_EQ(t->Fields(4).ValueAt(1), TValue("-1.5"));
}

TEST(Table, SensorValuesGiveNullWhenNotValid)
{
    auto t = MakeTable();
    // Each sensor value carries a validity flag: true stores the value, and false stores Null
    // whatever the value is.
    t->AppendRecord({TCardinalSensorValue{9, true}, TSingleSensorValue{1.0f, false},
                     TByteSensorValue{4, true}, TShortIntSensorValue{-5, false}});
    EXPECT_EQ(t->Fields(0).ValueAt(0), TValue(9));
    EXPECT_TRUE(t->Fields(1).IsNullAt(0));
    EXPECT_EQ(t->Fields(2).ValueAt(0), TValue(4));
    EXPECT_TRUE(t->Fields(3).IsNullAt(0));
}

TEST(Table, TextIsCutToTwentyCharactersWithoutSplittingOne)
{
    // The cut counts UTF-8 characters, not bytes, against Text's size of 20, and a multi-byte
    // character that would pass the limit is dropped whole rather than split.
    struct Case { std::string in, out; } cases[] = {
        {"12345678901234567890", "12345678901234567890"},
        {"123456789012345678901", "12345678901234567890"},
        {"", ""},
        // 19 ASCII characters, then two of two bytes each: 20 characters are 21 bytes
        {"1234567890123456789\xC3\xA9\xC3\xA9", "1234567890123456789\xC3\xA9"},
        {Repeat("\xE2\x82\xAC", 21), Repeat("\xE2\x82\xAC", 20)},  // three-byte characters
        {Repeat("\xF0\x9F\x9A\x81", 25), Repeat("\xF0\x9F\x9A\x81", 20)},
    };
    for (const auto& c : cases) {
        auto t = MakeTable();
        t->AppendRecord({1u, Null, Null, Null, c.in});
        EXPECT_EQ(t->Fields(4).ValueAt(0).AsString(), c.out) << c.in;
    }
}

TEST(Table, NavigationInRecordOrder)
{
    auto t = MakeTable();
    // On an empty table, First leaves both Bof and Eof true and RecNo at 0.
    t->First();
    EXPECT_TRUE(t->Bof());
    EXPECT_TRUE(t->Eof());
    EXPECT_EQ(t->RecNo(), 0);
    for (uint32_t ts : {10u, 20u, 30u})
        t->AppendRecord({ts});

    t->First();
    EXPECT_TRUE(t->Bof());
    EXPECT_FALSE(t->Eof());
    EXPECT_EQ(t->RecNo(), 1);
    // Prior on the first record stays there and sets Bof.
    t->Prior();
    EXPECT_TRUE(t->Bof());
    EXPECT_EQ(t->RecNo(), 1);
    t->Next();
    t->Next();
    EXPECT_EQ(t->RecNo(), 3);
    EXPECT_FALSE(t->Eof());
    // Next past the last record sets Eof but keeps the last record current.
    t->Next();
    EXPECT_TRUE(t->Eof());
    EXPECT_EQ(t->Fields(0).AsLongWord(), 30u);  // stays on the last record
    t->Prior();
    EXPECT_EQ(t->Fields(0).AsLongWord(), 20u);
    t->Last();
    EXPECT_TRUE(t->Eof());
    EXPECT_EQ(t->RecNo(), 3);

    t->SetRecNo(2);
    EXPECT_EQ(t->Fields(0).AsLongWord(), 20u);
    // Out-of-range RecNo values are clamped: 99 goes to the last record, 3, and -4 goes to the
    // first.
    t->SetRecNo(99);
    EXPECT_EQ(t->RecNo(), 3);
    t->SetRecNo(-4);
    EXPECT_EQ(t->RecNo(), 1);
}

TEST(Table, IndexOrdersRecordsAndKeepsEqualKeysInAppendOrder)
{
    auto t = MakeTable();
    // Timestamp, Value, RF Mode, Level, Text
    t->AppendRecord({30u, 1.0f, 2, 0, "a"});
    t->AppendRecord({10u, -1.0f, 1, 0, "b"});
    t->AppendRecord({20u, Null, 2, 0, "c"});
    t->AppendRecord({10u, 5.0f, Null, 0, "d"});
    t->AppendRecord({20u, -0.0f, 1, 0, "e"});

    // The cases cover ASC as the default, field names in any case, several keys split by comma or
    // semicolon, Null before values ascending and after them descending, and -0.0 sorting as 0.
    // Equal keys keep append order in either direction: b before d for the two 10s, and c before e
    // for the two 20s, even under DESC.
    struct Case { const char* index; std::vector<std::string> texts; } cases[] = {
        {"", {"a", "b", "c", "d", "e"}},
        {"Timestamp ASC", {"b", "d", "c", "e", "a"}},
        {"Timestamp DESC", {"a", "c", "e", "b", "d"}},
        {"RF Mode ASC", {"d", "b", "e", "a", "c"}},               // Null first ascending
        {"RF Mode DESC", {"a", "c", "b", "e", "d"}},              // Null last descending
        {"rf mode desc, Timestamp DESC", {"a", "c", "e", "b", "d"}},
        {"RF Mode ASC, Timestamp ASC", {"d", "b", "e", "c", "a"}},
        {"Value", {"c", "b", "e", "a", "d"}},                     // ASC when left out; -0 sorts as 0
        {"Text DESC", {"e", "d", "c", "b", "a"}},
        {"Level ASC; Timestamp ASC", {"b", "d", "c", "e", "a"}},
    };
    for (const auto& c : cases) {
        t->SetIndexFieldNames(c.index);
        // The index text reads back exactly as given, with its own case and separators.
        EXPECT_EQ(t->IndexFieldNames(), c.index);
        EXPECT_EQ(TextsInOrder(*t, 4), c.texts) << c.index;
        std::vector<std::string> walked;
        for (t->First(); !t->Eof(); t->Next())
            walked.push_back(t->Fields(4).AsString());
        EXPECT_EQ(walked, c.texts) << c.index;
    }
}

TEST(Table, IndexOverEveryNumericClassAndSign)
{
    // Values at and near each class's limits check the key order over its whole range. For
    // example, 2147483648 and 4294967295 in a LongWord must sort above 0 and 1.
    struct Case { TFieldClass cls; std::vector<TValue> in; std::vector<double> sorted; } cases[] = {
        {fcLongWord, {4294967295u, 0u, 2147483648u, 1u}, {0, 1, 2147483648.0, 4294967295.0}},
        {fcInteger, {5, INT32_MIN, -1, INT32_MAX, 0}, {INT32_MIN, -1, 0, 5, INT32_MAX}},
        {fcSmallint, {-2, 3, -32768, 32767}, {-32768, -2, 3, 32767}},
        {fcShortint, {-128, 127, 0, -1}, {-128, -1, 0, 127}},
        {fcWord, {65535, 0, 256}, {0, 256, 65535}},
        {fcByte, {255, 0, 128}, {0, 128, 255}},
        {fcSingle, {1.5, -2.25, 1e30, -1e30, 0.0}, {-1e30f, -2.25, 0, 1.5, 1e30f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(FieldClassName(c.cls));
        TTable t("vtKeys");
        t.AddField({"F", c.cls});
        t.Open();
        for (const auto& v : c.in)
            t.AppendRecord({v});
        t.SetIndexFieldNames("F ASC");
        std::vector<double> got;
        for (uint32_t p = 0; p < t.RecordCount(); ++p)
            got.push_back(t.Fields(0).ValueAt(t.RowAt(p)).AsDouble());
        EXPECT_EQ(got, c.sorted);
    }
}

TEST(Table, RowsAppendedUnderAnIndexAreSortedIn)
{
    auto t = MakeTable();
    t->SetIndexFieldNames("Timestamp ASC");
    for (uint32_t ts : {50u, 10u, 40u})
        t->AppendRecord({ts});
    // With an index, an appended row takes its sorted place: 40 lands between 10 and 50, so RecNo
    // is 2.
    EXPECT_EQ(t->RecNo(), 2);  // the new row (40) is current, at its place in index order
    EXPECT_EQ(t->Fields(0).AsLongWord(), 40u);
    t->Clear();
    // Clear removes the rows but keeps the index, so the next appends are sorted in.
    EXPECT_EQ(t->IndexFieldNames(), "Timestamp ASC");
    for (uint32_t ts : {3u, 1u, 2u})
        t->AppendRecord({ts});
    EXPECT_EQ(TimestampsInOrder(*t), (std::vector<uint32_t>{1, 2, 3}));
    t->SetIndexFieldNames("");
    // Dropping the index goes back to append order.
    EXPECT_EQ(TimestampsInOrder(*t), (std::vector<uint32_t>{3, 1, 2}));
}

TEST(Table, UnknownIndexFieldIsRefusedAndTheOldIndexStays)
{
    auto t = MakeTable();
    t->AppendRecord({2u});
    t->AppendRecord({1u});
    t->SetIndexFieldNames("Timestamp ASC");
    // "RFMode" matches no field, since the field is named with a space, so the call throws and
    // neither IndexFieldNames nor the order changes.
    EXPECT_THROW(t->SetIndexFieldNames("RFMode ASC"), TTableError);
    EXPECT_EQ(t->IndexFieldNames(), "Timestamp ASC");
    EXPECT_EQ(TimestampsInOrder(*t), (std::vector<uint32_t>{1, 2}));
}

TEST(Table, LocateFindsTheFirstRecordInIndexOrder)
{
    auto t = MakeTable();
    t->AppendRecord({30u, Null, Null, Null, "first 30"});
    t->AppendRecord({10u, Null, Null, Null, "ten"});
    t->AppendRecord({30u, Null, Null, Null, "second 30"});
    t->SetIndexFieldNames("Timestamp ASC");

    // Two rows hold 30. Locate lands on the first of them in index order, which follows the 10 at
    // RecNo 2 and is the one appended first.
    ASSERT_TRUE(t->Locate("Timestamp", 30u));
    EXPECT_EQ(t->RecNo(), 2);
    EXPECT_EQ(t->Fields(4).AsString(), "first 30");
    t->First();
    EXPECT_FALSE(t->Locate("Timestamp", 20u));
    EXPECT_EQ(t->RecNo(), 1);  // no move
    // -1 fits no LongWord cell, so Locate reports no match instead of throwing.
    EXPECT_FALSE(t->Locate("Timestamp", -1));  // no cell of the field can hold it
    // Null can be searched for; every row here has Null in Value.
    EXPECT_TRUE(t->Locate("Value", Null));
    EXPECT_THROW(t->Locate("Nope", 1), TTableError);
}

TEST(Table, DeleteRemovesTheCurrentRecord)
{
    for (const char* index : {"", "Timestamp DESC"}) {
        SCOPED_TRACE(index);
        auto t = MakeTable();
        for (uint32_t ts : {1u, 2u, 3u, 4u})
            t->AppendRecord({ts});
        t->SetIndexFieldNames(index);
        // desc is true only for the "Timestamp DESC" pass, where the index text is not empty.
        bool desc = *index != 0;

        t->SetRecNo(2);
        t->Delete();  // 2 (ascending) or 3 (descending)
        EXPECT_EQ(t->RecordCount(), 3u);
        EXPECT_EQ(t->RecNo(), 2);
        EXPECT_EQ(t->Fields(0).AsLongWord(), desc ? 2u : 3u);  // the next record moved in
        t->Last();
        t->Delete();
        // Deleting the last record makes the new last one current, RecNo 2 of 2.
        EXPECT_EQ(t->RecNo(), 2);  // the new last record
        EXPECT_EQ(TimestampsInOrder(*t), desc ? (std::vector<uint32_t>{4, 2}) : (std::vector<uint32_t>{1, 3}));

        // 0 ends up last both ways: append order puts it last, and it is the smallest key under
        // DESC.
        t->AppendRecord({0u});
        EXPECT_EQ(TimestampsInOrder(*t), desc ? (std::vector<uint32_t>{4, 2, 0}) : (std::vector<uint32_t>{1, 3, 0}));
        t->SetIndexFieldNames("Timestamp ASC");
        EXPECT_EQ(TimestampsInOrder(*t), desc ? (std::vector<uint32_t>{0, 2, 4}) : (std::vector<uint32_t>{0, 1, 3}));
        t->SetIndexFieldNames("");  // the deleted rows stay out
        EXPECT_EQ(TimestampsInOrder(*t), desc ? (std::vector<uint32_t>{2, 4, 0}) : (std::vector<uint32_t>{1, 3, 0}));

        while (t->RecordCount() > 0)
            t->Delete();
        EXPECT_TRUE(t->Eof());
        // Delete on an empty table throws.
        EXPECT_THROW(t->Delete(), TTableError);
    }
}

TEST(Table, DeletePositionsRemovesExactlyThoseRecords)
{
    struct Case {
        const char* Index;
        std::vector<uint32_t> Positions;
        std::vector<uint32_t> Left;   // timestamps in record order
        uint32_t Deleted;
        uint32_t Current;             // timestamp of the current record afterwards
    };
    // Rows appended 5, 3, 3, 1, 3, 2: equal timestamps at several positions.
    const Case cases[] = {
        {"", {1, 4}, {5, 3, 1, 2}, 2, 3},
        {"", {4, 1, 1, 99}, {5, 3, 1, 2}, 2, 3},           // any order, repeats and strays skipped
        {"Timestamp ASC", {2, 3}, {1, 2, 3, 5}, 2, 3},     // 1 2 [3 3] 3 5: the middle duplicates only
        {"Timestamp DESC", {5, 4}, {5, 3, 3, 3}, 2, 3},    // the current one is the new last
        {"Timestamp ASC", {0, 1, 2, 3, 4, 5}, {}, 6, 0},
        {"Timestamp ASC", {}, {1, 2, 3, 3, 3, 5}, 0, 1},
    };
    // Positions are 0-based places in the current index order, and the return value counts only
    // rows really removed. Repeated and out-of-range positions add nothing. The cursor is put on
    // the first record before each delete.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Index) + " " + ::testing::PrintToString(c.Positions));
        auto t = MakeTable();
        int tag = 0;
        for (uint32_t ts : {5u, 3u, 3u, 1u, 3u, 2u})
            t->AppendRecord({ts, static_cast<float>(++tag)});
        t->SetIndexFieldNames(c.Index);
        t->First();
        EXPECT_EQ(t->DeletePositions(c.Positions), c.Deleted);
        EXPECT_EQ(t->RecordCount(), c.Left.size());
        if (!c.Left.empty()) {
            // Checked only when rows are left; with none, Current is unused.
            EXPECT_EQ(t->Fields(0).AsLongWord(), c.Current);
        }
        EXPECT_EQ(TimestampsInOrder(*t), c.Left);
    }

    // Which of three equal rows went is told by their other cells.
    auto t = MakeTable();
    for (float v : {1.0f, 2.0f, 3.0f})
        t->AppendRecord({7u, v});
    t->SetIndexFieldNames("Timestamp ASC");
    // Position 1 among three equal timestamps is the row appended second, value 2.0, since equal
    // keys keep append order.
    const uint32_t middle[] = {1};
    t->DeletePositions(middle);
    std::vector<float> values;
    for (t->First(); !t->Eof(); t->Next())
        values.push_back(t->Fields(1).AsSingle());
    EXPECT_EQ(values, (std::vector<float>{1.0f, 3.0f}));
    // Rows appended after a bulk delete are sorted in; the deleted ones stay out.
    t->AppendRecord({6u, 9.0f});
    EXPECT_EQ(TimestampsInOrder(*t), (std::vector<uint32_t>{6, 7, 7}));
    t->SetIndexFieldNames("");
    EXPECT_EQ(TimestampsInOrder(*t), (std::vector<uint32_t>{7, 7, 6}));
}

TEST(Table, InsertPostAndCancel)
{
    auto t = MakeTable();
    // SetValue outside an insert and Post with no open edit both throw.
    EXPECT_THROW(t->Fields(0).SetValue(1u), TTableError);  // not inserting
    EXPECT_THROW(t->Post(), TTableError);

    t->Insert();
    EXPECT_EQ(t->State(), dsInsert);
    t->Fields(0).SetValue(7u);
    t->Fields(4).SetValue("new");
    EXPECT_EQ(t->Fields(0).AsLongWord(), 7u);  // reads the new row
    EXPECT_TRUE(t->Fields(1).IsNull());
    EXPECT_THROW(t->Fields(2).SetValue(256), TTableError);
    // AppendRecord is refused while a row is being inserted.
    EXPECT_THROW(t->AppendRecord({1u}), TTableError);
    t->Post();
    EXPECT_EQ(t->State(), dsBrowse);
    ASSERT_EQ(t->RecordCount(), 1u);

    t->Append();
    t->Fields(0).SetValue(8u);
    // Cancel drops the appended row, so the one posted row with text "new" is again the only and
    // current record.
    t->Cancel();
    EXPECT_EQ(t->RecordCount(), 1u);
    EXPECT_EQ(t->Fields(4).AsString(), "new");
}

TEST(Table, OpenMakesFieldsFromDefinitionsAndCloseRemovesThem)
{
    TTable t("vtTemp");
    t.AddFieldDef({"Timestamp", fcLongWord});
    t.AddFieldDef({"ChannelName", fcString, 266});
    // Field definitions make no fields until Open.
    EXPECT_EQ(t.FieldCount(), 0);
    EXPECT_THROW(t.AppendRecord({1u}), TTableError);  // closed
    t.SetIndexFieldNames("Timestamp DESC");           // applied when the fields exist
    t.Open();
    ASSERT_EQ(t.FieldCount(), 2);
    // The string size 266 becomes the DisplayWidth; a field given no size gets 10.
    EXPECT_EQ(t.Fields(1).DisplayWidth, 266);
    EXPECT_EQ(t.Fields(0).DisplayWidth, 10);
    // Definitions cannot be cleared while the table is open.
    EXPECT_THROW(t.ClearFieldDefs(), TTableError);
    t.AppendRecord({1u, std::string(300, 'x')});
    t.AppendRecord({2u});
    // The 300-character text is cut to the field's 266.
    EXPECT_EQ(t.Fields(1).ValueAt(0).AsString().size(), 266u);
    // Under Timestamp DESC, position 0 is stored row 1, the row with timestamp 2.
    EXPECT_EQ(t.RowAt(0), 1u);
    // Closing a table whose fields came from definitions removes the fields and their rows, so
    // reopening gives the two fields again with no rows.
    t.Close();
    EXPECT_EQ(t.FieldCount(), 0);
    EXPECT_EQ(t.RecordCount(), 0u);
    t.Open();
    EXPECT_EQ(t.RecordCount(), 0u);
    EXPECT_EQ(t.FieldCount(), 2);
}

TEST(Table, PersistentFieldsKeepTheirRowsOverClose)
{
    // Fields added with AddField outlive Close: their rows read as none while the table is closed
    // and come back on Open, and only Clear removes them.
    auto t = MakeTable();
    t->AppendRecord({1u});
    t->Close();
    EXPECT_EQ(t->RecordCount(), 0u);
    // Navigating a closed table throws.
    EXPECT_THROW(t->First(), TTableError);
    t->Open();
    EXPECT_EQ(t->RecordCount(), 1u);
    t->Clear();
    EXPECT_EQ(t->RecordCount(), 0u);
    EXPECT_EQ(t->FieldCount(), 5);
}

TEST(Table, FieldsFoundByNameIgnoringCase)
{
    auto t = MakeTable();
    // Lookup ignores case but not spaces; FindField returns null where FieldByName throws.
    EXPECT_EQ(&t->FieldByName("rf mode"), &t->Fields(2));
    EXPECT_EQ(t->FindField("RFMode"), nullptr);
    EXPECT_THROW(t->FieldByName("Missing"), TTableError);
    // An empty Caption makes DisplayLabel fall back to the field name.
    t->Fields(1).Caption = "";
    EXPECT_EQ(t->Fields(1).DisplayLabel(), "Value");
    t->Fields(1).Caption = "Value (V)";
    EXPECT_EQ(t->Fields(1).DisplayLabel(), "Value (V)");
}

TEST(Table, LargeTableIndexAndPositions)
{
    TTable t("vtBig");
    t.AddField({"Timestamp", fcLongWord});
    t.AddField({"V", fcSmallint});
    t.Open();
    const uint32_t n = 100000;
    // 7919 shares no factor with 100000, so i*7919 mod 100000 gives each of the 100000 timestamps
    // exactly once, in scattered order; the largest product, about 7.9e8, stays within uint32_t.
    for (uint32_t i = 0; i < n; ++i)
        t.AppendRecord({(i * 7919u) % n, static_cast<int>(i % 3)});
    t.SetIndexFieldNames("V DESC, Timestamp ASC");
    uint32_t prevTs = 0;
    // prevV starts above the largest V, 2, so the first row passes the check.
    int prevV = 3;
    for (uint32_t p = 0; p < n; ++p) {
        uint32_t row = t.RowAt(p);
        int v = static_cast<int>(t.Fields(1).ValueAt(row).Integer());
        auto ts = static_cast<uint32_t>(t.Fields(0).ValueAt(row).Integer());
        // V must fall, or stay equal with the timestamp strictly rising; strict works because
        // every timestamp is distinct.
        ASSERT_TRUE(v < prevV || (v == prevV && ts > prevTs)) << p;
        prevV = v;
        prevTs = ts;
    }
    t.SetRecNo(12345);
    // RecNo 12345 is position 12344, since RecNo counts from 1 and RowAt from 0.
    EXPECT_EQ(t.CurrentRow(), t.RowAt(12344));
}
