// The sensor lists' pop-up menu as data, the copied text of rows, and deleting rows with the keys the
// ".tlm" export leaves records out by.
#include "app/listmenu.h"
#include "app/listrecords.h"
#include "app/pagedefs.h"
#include "core/writer.h"
#include "support/parsetest.h"
#include "support/tlmwriter.h"
#include "tables/csvexport.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using enum TListMenuCommand;

// An entry as the tests write it: its command, text and enabled state (and the checked state of a
// column item).
struct E {
    // Enabled defaults to true and Checked to false, so a short form such as {TrackInfo, "Track
    // info..."} means an enabled, unchecked entry.
    TListMenuCommand Command;
    const char* Text;
    bool Enabled = true;
    bool Checked = false;
};

// Checkable is not part of E: it is expected exactly on ColumnItem entries. Only CopyRecords
// carries the "Ctrl+C" shortcut, and every other entry has an empty one.
void ExpectMenu(const std::vector<TListMenuEntry>& got, const std::vector<E>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].Command, want[i].Command);
        EXPECT_EQ(got[i].Text, QString::fromLatin1(want[i].Text));
        EXPECT_EQ(got[i].Enabled, want[i].Enabled);
        EXPECT_EQ(got[i].Checked, want[i].Checked);
        EXPECT_EQ(got[i].Checkable, want[i].Command == ColumnItem);
        EXPECT_EQ(got[i].Shortcut, want[i].Command == CopyRecords ? QStringLiteral("Ctrl+C") : QString());
    }
}

// Texts are compared letter for letter with what ListMenuEntries builds.
const E Columns{ChangeVisibleColumns, "Change visible columns..."};
const E Sep{Separator, "-"};
const E Restore{RestoreColumnDefaults, "Restore colum defaults"};

E Copy(bool on) { return {CopyRecords, "Copy selected records", on}; }
E Del(bool on) { return {DeleteRecords, "Delete selected records", on}; }
E Raw(bool on) { return {FileRawData, "File raw data...", on}; }
E AltZero(bool on) { return {SetAltZero, "Set altitude zero offset", on}; }

// Session selection defaults to true and post-processing to ppNone. Other fields keep the
// TListMenuState defaults.
TListMenuState State(int page, int rows, bool session = true, TPostprocessing mode = ppNone)
{
    TListMenuState s;
    s.Page = page;
    s.SelectedRows = rows;
    s.SessionSelected = session;
    s.PostProcessing = mode;
    return s;
}

// Per these cases, copy and delete need a session and at least one row. File raw data also needs
// ppNone, so smoothing and the peak filter disable it. Set altitude zero needs exactly one row:
// two rows on the altimeter disable it. Track info needs a session only. Battery information needs
// both a session and HasSmartBattInfos. User-defined and radio input pages add Rename.
TEST(ListMenu, EntriesPerPageAndState)
{
    struct Case {
        const char* What;
        TListMenuState State;
        std::vector<E> Menu;
    };
    TListMenuState batt1 = State(SmartBatt1Page, 1);
    TListMenuState batt2Infos = State(SmartBatt2Page, 1);
    batt2Infos.HasSmartBattInfos = true;
    TListMenuState battNoSession = State(SmartBatt1Page, 0, false);
    battNoSession.HasSmartBattInfos = true;
    const Case cases[] = {
        {"Voltage, one row", State(VoltagePage, 1), {Columns, Copy(true), Del(true), Sep, Raw(true), Restore}},
        {"Voltage, no row", State(VoltagePage, 0), {Columns, Copy(false), Del(false), Sep, Raw(false), Restore}},
        {"no session", State(VoltagePage, 3, false), {Columns, Copy(false), Del(false), Sep, Raw(false), Restore}},
        {"smoothing", State(CurrentPage, 2, true, ppSmooth),
         {Columns, Copy(true), Del(true), Sep, Raw(false), Restore}},
        {"peak filter", State(CurrentPage, 2, true, ppPeak),
         {Columns, Copy(true), Del(true), Sep, Raw(false), Restore}},
        {"GPS", State(GPSPage, 1),
         {Columns, Sep, {TrackInfo, "Track info..."}, AltZero(true), Copy(true), Del(true), Sep, Raw(true), Restore}},
        {"GPS without a row", State(GPSPage, 0),
         {Columns, Sep, {TrackInfo, "Track info..."}, AltZero(false), Copy(false), Del(false), Sep, Raw(false),
          Restore}},
        {"GPS without a session", State(GPSPage, 1, false),
         {Columns, Sep, {TrackInfo, "Track info...", false}, AltZero(false), Copy(false), Del(false), Sep,
          Raw(false), Restore}},
        {"Altimeter", State(AltPage, 1), {Columns, Sep, AltZero(true), Copy(true), Del(true), Sep, Raw(true), Restore}},
        {"Altimeter, two rows", State(AltPage, 2),
         {Columns, Sep, AltZero(false), Copy(true), Del(true), Sep, Raw(true), Restore}},
        {"Variometer", State(VarioPage, 1),
         {Columns, Sep, AltZero(true), Copy(true), Del(true), Sep, Raw(true), Restore}},
        {"User Defined 1", State(UserDefined1Page, 1),
         {Columns, Sep, {Rename, "Rename..."}, Copy(true), Del(true), Sep, Raw(true), Restore}},
        {"User Defined 4", State(UserDefined4Page, 0),
         {Columns, Sep, {Rename, "Rename..."}, Copy(false), Del(false), Sep, Raw(false), Restore}},
        {"Radio Input", State(TxInputPage, 1),
         {Columns, Sep, {Rename, "Rename..."}, Copy(true), Del(true), Sep, Raw(true), Restore}},
        {"Smart Battery without infos", batt1,
         {Columns, Sep, {BatteryInfo, "Battery information...", false}, Copy(true), Del(true), Sep, Raw(true),
          Restore}},
        {"Smart Battery 2 with infos", batt2Infos,
         {Columns, Sep, {BatteryInfo, "Battery information...", true}, Copy(true), Del(true), Sep, Raw(true),
          Restore}},
        {"Smart Battery with infos, no session", battNoSession,
         {Columns, Sep, {BatteryInfo, "Battery information...", false}, Copy(false), Del(false), Sep, Raw(false),
          Restore}},
        {"Text Generator", State(TextGenPage, 1), {Columns, Copy(true), Del(true), Sep, Raw(true), Restore}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ExpectMenu(ListMenuEntries(c.State), c.Menu);
    }
}

// In menu mode the column items replace "Change visible columns..." at the top. Each is checkable,
// checked as given and carries its field number.
TEST(ListMenu, MenuModeListsTheColumnItemsFirst)
{
    TListMenuState s = State(AltPage, 1);
    s.UseMenuForColumns = true;
    s.ColumnItems = {{1, QStringLiteral("Altitude (m)"), true}, {2, QStringLiteral("Max Altitude (m)"), false}};
    const std::vector<TListMenuEntry> menu = ListMenuEntries(s);
    ExpectMenu(menu, {{ColumnItem, "Altitude (m)", true, true},
                      {ColumnItem, "Max Altitude (m)", true, false},
                      Sep,
                      AltZero(true),
                      Copy(true),
                      Del(true),
                      Sep,
                      Raw(true),
                      Restore});
    EXPECT_EQ(menu[0].Field, 1);
    EXPECT_EQ(menu[1].Field, 2);

    // Menu mode on a table whose items are all left out still leaves the other entries.
    s.ColumnItems.clear();
    // With no column items the menu opens with the separator.
    ExpectMenu(ListMenuEntries(s), {Sep, AltZero(true), Copy(true), Del(true), Sep, Raw(true), Restore});
}

// Cells of a small list: row r, column c.
QStringList Row(std::initializer_list<const char*> cells)
{
    QStringList out;
    for (const char* c : cells)
        out << QString::fromUtf8(c);
    return out;
}

// The column count comes from the first row, or 0 for an empty list. Every index in rows must be a
// row of list.
QString CopyOf(const std::vector<QStringList>& list, std::vector<int> rows)
{
    const int columns = list.empty() ? 0 : static_cast<int>(list[0].size());
    return CopiedRecordsText(rows, columns, [&](int r, int c) { return list[static_cast<size_t>(r)][c]; });
}

// Every cell, the last one too, is followed by a comma. Lines are joined by "\r\n" with nothing
// after the last. Rows keep the order given, and no rows give an empty text.
TEST(CopyRecords, LinesOfCellsEachFollowedByAComma)
{
    const std::vector<QStringList> voltage = {Row({"0:00:00.00", "12.2"}), Row({"0:00:01.00", "12.3"}),
                                              Row({"0:00:02.00", "12.4"}), Row({"0:00:03.00", "n/a"})};
    struct Case {
        const char* What;
        std::vector<int> Rows;
        const char* Text;
    };
    const Case cases[] = {
        {"two rows", {1, 2}, "0:00:01.00,12.3,\r\n0:00:02.00,12.4,"},
        {"one row", {0}, "0:00:00.00,12.2,"},
        {"no data", {3}, "0:00:03.00,n/a,"},
        {"rows in the order given", {3, 0}, "0:00:03.00,n/a,\r\n0:00:00.00,12.2,"},
        {"none", {}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CopyOf(voltage, c.Rows), QString::fromLatin1(c.Text)) << c.What;
}

// Cells holding a comma, quote, LF or CR are quoted, with inner quotes doubled. A cell starting
// with "=", "@", "+", "-", tab or CR is quoted with a leading apostrophe unless it reads as a
// number. So "=a,"b"" becomes "'=a,""b""" in quotes, while "-12.5" stays bare. Semicolons,
// apostrophes and UTF-8 letters pass unchanged.
TEST(CopyRecords, CellsThatWouldSplitOrReadAsFormulasAreQuoted)
{
    struct Case {
        const char* Cell;
        const char* Copied;
    };
    const Case cases[] = {
        {"12.5", "12.5"},
        {"", ""},
        {"Low, check", "\"Low, check\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\rhere", "\"cr\rhere\""},
        {"'single' ; fine", "'single' ; fine"},
        // A text a spreadsheet would take for a formula is pasted as text, numbers stay numbers.
        {"=1+1", "\"'=1+1\""},
        {"@SUM(1)", "\"'@SUM(1)\""},
        {"+x", "\"'+x\""},
        {"-", "\"'-\""},
        {"\tTab", "\"'\tTab\""},
        {"\rCR", "\"'\rCR\""},
        {"=a,\"b\"", "\"'=a,\"\"b\"\"\""},
        {"-12.5", "-12.5"},
        {"+47.5000000", "+47.5000000"},
        {"Fl\xC3\xBCgel", "Fl\xC3\xBCgel"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CopyCellText(QString::fromUtf8(c.Cell)), QString::fromUtf8(c.Copied)) << c.Cell;
        // The same form as a CSV export with "," between the cells writes.
        std::string csv;
        AppendCsvField(csv, c.Cell, ',');
        EXPECT_EQ(csv, c.Copied) << c.Cell;
    }
    // A quoted cell in a row is still followed by its comma.
    EXPECT_EQ(CopyOf({Row({"0:00:01.00", "a,b", "3"})}, {0}), QStringLiteral("0:00:01.00,\"a,b\",3,"));
}

// Ranges are inclusive first and last rows. The result is ascending with overlaps counted once:
// {0,3},{2,5},{4,4} gives 0 to 5. RowCountOfRanges must agree with that count for every set.
TEST(CopyRecords, RowsOfASelection)
{
    EXPECT_EQ(RowsOfRanges({}), std::vector<int>{});
    EXPECT_EQ(RowsOfRanges({{5, 6}, {1, 2}}), (std::vector<int>{1, 2, 5, 6}));
    EXPECT_EQ(RowsOfRanges({{0, 3}, {2, 5}, {4, 4}}), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(RowsOfRanges({{0, 9}, {2, 3}, {12, 12}}), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12}));
    for (const auto& ranges : std::vector<std::vector<std::pair<int, int>>>{
             {}, {{5, 6}, {1, 2}}, {{0, 3}, {2, 5}, {4, 4}}, {{0, 9}, {2, 3}, {12, 12}}, {{3, 3}}})
        EXPECT_EQ(RowCountOfRanges(ranges), static_cast<int>(RowsOfRanges(ranges).size()));
}

// A table like the PowerBox table: Timestamp, then a value telling the rows apart.
std::unique_ptr<TTable> AlarmTable(const std::vector<std::pair<uint32_t, float>>& rows)
{
    // Tag 0x0A matches the PowerBox sensor ID the session records carry.
    auto t = std::make_unique<TTable>("vtPowerBox");
    t->AddField({"Timestamp", fcLongWord});
    t->AddField({"Alarm", fcSingle});
    t->Open();
    t->Tag = 0x0A;
    for (const auto& [ts, v] : rows)
        t->AppendRecord({ts, v});
    // The index sorts by Timestamp. Rows with equal times stay in append order, which is what the
    // positions in the delete tests count by.
    t->SetIndexFieldNames("Timestamp ASC");
    return t;
}

// Walks the table in its current index order and collects the value column.
std::vector<float> Values(TTable& t)
{
    std::vector<float> out;
    for (t.First(); !t.Eof(); t.Next())
        out.push_back(t.Fields(1).AsSingle());
    return out;
}

// Positions count the indexed order and may come in any order. DeleteTableRows returns only the
// timestamps left with no row. Deleting positions 3, 1 and 2 removes every row at 20, so 20 is
// returned. Deleting position 2 alone leaves rows at 20 and returns nothing.
TEST(DeleteRecords, ExactRowsGoAndOnlyTimestampsWithoutRowsAreKeys)
{
    struct Case {
        const char* What;
        std::vector<uint32_t> Positions;
        std::vector<float> Left;
        std::vector<uint32_t> Gone;
    };
    // Rows in time order: 10 (a), 20 (b), 20 (c), 20 (d), 30 (e).
    const Case cases[] = {
        {"one of three at one time", {2}, {1, 2, 4, 5}, {}},
        {"the second and third of three", {2, 3}, {1, 2, 5}, {}},
        {"all three", {3, 1, 2}, {1, 5}, {20}},
        {"single rows", {0, 4}, {2, 3, 4}, {10, 30}},
        {"everything", {0, 1, 2, 3, 4}, {}, {10, 20, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // A fresh table per case, since each deletion changes it.
        auto t = AlarmTable({{20, 2}, {10, 1}, {20, 3}, {30, 5}, {20, 4}});
        EXPECT_EQ(DeleteTableRows(*t, c.Positions), c.Gone);
        EXPECT_EQ(Values(*t), c.Left);
    }
}

// A session with PowerBox records whose alarm byte makes two rows at each of its times, and one voltage
// record.
tlmtest::TlmWriter PowerBoxLog()
{
    // Three PowerBox records (ID 0x0A) at 100, 200 and 300, then one voltage record (ID 0x01) at
    // 400.
    tlmtest::TlmWriter w;
    w.header().endSetup();
    for (uint32_t ts : {100u, 200u, 300u})
        w.record(ts, 0x0A, tlmtest::Payload().be16(0, 800).be16(2, 810).u8(13, 0x03));
    w.record(400, 0x01, tlmtest::Payload().be16(0, 500));
    return w;
}

// Counts the session's records whose sensor ID equals id.
size_t RecordsOf(const TTelemetrySession& s, uint8_t id)
{
    size_t n = 0;
    for (const TSensorData* d : s.Data())
        n += d->SensorID() == id;
    return n;
}

TEST(DeleteRecords, TheExportKeepsTheRecordsOfTheRowsLeft)
{
    tlmtest::Loaded loaded = tlmtest::LoadBytes(PowerBoxLog(), {});
    ASSERT_TRUE(loaded.result.Ok);
    ASSERT_EQ(loaded.sessions.size(), 1u);
    TTelemetrySession& session = *loaded.sessions[0];
    ASSERT_EQ(RecordsOf(session, 0x0A), 3u);

    // Two rows per time: one row at the first time, both at the second.
    const uint32_t t1 = session.Data()[0]->Timestamp();
    const uint32_t t2 = session.Data()[1]->Timestamp();
    auto t = AlarmTable({{t1, 1}, {t1, 2}, {t2, 1}, {t2, 2}, {t2 + 100, 1}});
    const uint32_t selected[] = {1, 2, 3};
    // Positions 1 to 3 remove one row at t1 and both rows at t2, so 3 rows go. Only t2 is left
    // without rows, so it becomes the one deleted-row key, tagged with the table's sensor ID.
    EXPECT_EQ(DeleteSessionRows(*t, selected, session, 0), 3u);
    ASSERT_EQ(session.DeletedRows().size(), 1u);
    EXPECT_EQ(session.DeletedRows()[0].Timestamp, t2);
    EXPECT_EQ(session.DeletedRows()[0].TableSensorId, 0x0A);

    tlmtest::TempFile file;
    ASSERT_TRUE(ExportSessionToTlm(file.path(), session).Ok);
    TSessionList back;
    ASSERT_TRUE(ParseLogFile(file.path(), &back, {}, nullptr).Ok);
    ASSERT_EQ(back.size(), 1u);
    // The re-read file keeps the voltage record and drops only the PowerBox record at t2.
    EXPECT_EQ(RecordsOf(*back[0], 0x0A), 2u);  // the record of the row left at the first time stays
    EXPECT_EQ(RecordsOf(*back[0], 0x01), 1u);
}

}  // namespace
