/*
 * Tests how a sensor table is copied into the scratch table that a one-table export works on.
 * PrepareTempTable gives the scratch table the source's field definitions, display settings and
 * index. CopyToTempTable copies the rows in the source's current order and steps the progress once
 * per row, and DropTempTable strips it all again. The helper follows the export's call order: show
 * the progress with the record count minus one, arm a TProgressHider, prepare, then copy.
 */
#include "progressrecorder.h"

#include "tables/scratchtable.h"
#include "tables/sensortables.h"

#include <gtest/gtest.h>

namespace {

// Opens the table only when it is closed, so a table the test already opened is appended to as it
// is. Each row goes through AppendRecord, so its values must fit the field classes.
void Fill(TTable& t, std::initializer_list<std::vector<TValue>> rows)
{
    if (!t.Active())
        t.Open();
    for (const auto& r : rows)
        t.AppendRecord(r);
}

// Prepare and copy as the one-table export does, with the progress shown by the caller.
void CopyAsExportDoes(TTable& temp, TTable& source, TProgressRecorder& progress)
{
    // The maximum is the last position, count minus one; an empty source gives -1, as the
    // empty-source test records.
    progress.ShowProgress("Preparing data...", static_cast<int32_t>(source.RecordCount()) - 1);
    // Armed before prepare and copy, so the hide is recorded even when either of them throws.
    TProgressHider hider(progress);
    PrepareTempTable(temp, source);
    CopyToTempTable(temp, source, progress);
}

}  // namespace

TEST(ScratchTable, CopyHasTheSourceStructureAndRows)
{
    TSensorTables tables;
    TTable& gps = tables["vtGPS"];
    Fill(gps, {
        {300u, 4500000u, 12.5, 100.25, 90.0, 47.5, 8.25, 10.0, 9, 2},
        {100u, 4500100u, Null, Null, Null, Null, Null, Null, Null, 1},
        {200u, Null, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7, 0},
    });
    // The index is set on the source so the test can check that the copy carries the same
    // IndexFieldNames.
    gps.SetIndexFieldNames("Timestamp ASC");
    gps.FieldByName("Speed").Caption = "Speed (mph)";  // a unit caption
    gps.FieldByName("Distance").Visible = false;       // hidden by the user
    gps.FieldByName("Sats").DisplayWidth = 33;
    gps.FieldByName("Sats").EditMask = "-";

    TTable& temp = tables.Temp();
    TProgressRecorder progress;
    CopyAsExportDoes(temp, gps, progress);

    // Three rows give a maximum of 2 and one step per row at positions 0 to 2, then the hider's
    // hide.
    EXPECT_EQ(progress.Calls, (std::vector<std::string>{"show Preparing data... 2", "step 0", "step 1", "step 2", "hide"}));
    ASSERT_EQ(temp.FieldCount(), gps.FieldCount());
    EXPECT_EQ(temp.FieldDefs(), gps.FieldDefs());
    EXPECT_EQ(temp.IndexFieldNames(), "Timestamp ASC");
    for (int i = 0; i < temp.FieldCount(); ++i) {
        const TField& c = temp.Fields(i);
        const TField& s = gps.Fields(i);
        SCOPED_TRACE(s.FieldName());
        EXPECT_EQ(c.FieldName(), s.FieldName());
        EXPECT_EQ(c.Class(), s.Class());
        EXPECT_EQ(c.DisplayLabel(), s.DisplayLabel());
        EXPECT_EQ(c.Visible, s.Visible);
        EXPECT_EQ(c.DisplayFormat, s.DisplayFormat);
        // The copy's first field, the timestamp, always gets thTimestamp; every other field keeps
        // the source field's text handler.
        EXPECT_EQ(c.OnGetText, i == 0 ? thTimestamp : s.OnGetText);
        EXPECT_EQ(c.EditMask, "");         // not copied
        EXPECT_EQ(c.DisplayWidth, 10);     // not copied
    }
    EXPECT_EQ(temp.FieldByName("Speed").DisplayLabel(), "Speed (mph)");
    EXPECT_FALSE(temp.FieldByName("Distance").Visible);

    ASSERT_EQ(temp.RecordCount(), 3u);
    // Rows are compared position by position through RowAt, so the copy must keep the source's
    // index order as well as its values.
    for (uint32_t p = 0; p < 3; ++p)
        for (int i = 0; i < temp.FieldCount(); ++i)
            EXPECT_EQ(temp.Fields(i).ValueAt(temp.RowAt(p)), gps.Fields(i).ValueAt(gps.RowAt(p))) << p << " " << i;
    temp.First();
    // The first row in Timestamp ASC order has timestamp 100, which shows as 0:00:01.00, so
    // thTimestamp reads timestamps as hundredths of a second.
    EXPECT_EQ(temp.Fields(0).DisplayText(), "0:00:01.00");
    EXPECT_EQ(temp.FieldByName("Heading").DisplayText(), "");       // Null stays Null
    EXPECT_EQ(temp.FieldByName("Fix").DisplayText(), "Fix");
    EXPECT_EQ(temp.FieldByName("Latitude").DisplayText(), "");

    // The copy does not follow the source.
    gps.Clear();
    EXPECT_EQ(temp.RecordCount(), 3u);
}

TEST(ScratchTable, TimestampAndTxInputTextsInTheCopy)
{
    TSensorTables tables;
    TTable& tx = tables["vtTxInput"];
    Fill(tx, {{12345u, 2, Null}});
    TProgressRecorder progress;
    CopyAsExportDoes(tables.Temp(), tx, progress);
    TTable& temp = tables.Temp();
    tx.First();
    temp.First();
    EXPECT_EQ(tx.Fields(0).DisplayText(), "12345");
    // 12345 hundredths are 123.45 seconds, shown as 0:02:03.45, while the source table shows the
    // raw number.
    EXPECT_EQ(temp.Fields(0).DisplayText(), "0:02:03.45");
    EXPECT_EQ(tx.FieldByName("A").DisplayText(), "Pos 2");
    EXPECT_EQ(temp.FieldByName("A").DisplayText(), "2");  // no longer the radio-input table
    // The Null in B shows as n/a in the copy.
    EXPECT_EQ(temp.FieldByName("B").DisplayText(), "n/a");
}

TEST(ScratchTable, EqualTimestampsKeepTheSourceOrder)
{
    TSensorTables tables;
    TTable& pb = tables["vtPowerBox"];
    Fill(pb, {{5u, Null, Null, Null, Null, 1}, {5u, Null, Null, Null, Null, 2}, {3u, Null, Null, Null, Null, 4},
              {5u, Null, Null, Null, Null, 8}});
    pb.SetIndexFieldNames("Alarms DESC");  // the user sorted the page
    TProgressRecorder progress;
    CopyAsExportDoes(tables.Temp(), pb, progress);
    TTable& temp = tables.Temp();
    std::vector<std::string> alarms;
    for (temp.First(); !temp.Eof(); temp.Next())
        alarms.push_back(temp.FieldByName("Alarms").DisplayText());
    // The copy is in timestamp order. The three rows at timestamp 5 keep the order the Alarms DESC
    // sort gave them in the source, not their append order, as the expected texts show.
    EXPECT_EQ(alarms, (std::vector<std::string>{"CAPACITY 1", "CAPACITY 2", "VOLTAGE 2", "VOLTAGE 1"}));
}

TEST(ScratchTable, EmptySourceGivesStructureWithoutRows)
{
    TSensorTables tables;
    TTable& alt = tables["vtAlt"];
    alt.Open();
    TProgressRecorder progress;
    CopyAsExportDoes(tables.Temp(), alt, progress);
    TTable& temp = tables.Temp();
    // An empty source records only the show with maximum -1 and the hide; no step is made.
    EXPECT_EQ(progress.Calls, (std::vector<std::string>{"show Preparing data... -1", "hide"}));
    EXPECT_EQ(temp.FieldCount(), 3);
    EXPECT_EQ(temp.RecordCount(), 0u);
    // The empty copy still takes the source's index, captions and text handlers.
    EXPECT_EQ(temp.IndexFieldNames(), "Timestamp ASC");
    EXPECT_EQ(temp.Fields(1).DisplayLabel(), "Alttitude (m)");
    EXPECT_EQ(temp.Fields(1).OnGetText, thNullable);
}

TEST(ScratchTable, DropStripsEverythingAndTheNextCopyHasOnlyItsOwnStructure)
{
    TSensorTables tables;
    TTable& temp = tables.Temp();
    TProgressRecorder progress;
    Fill(tables["vtESC"], {{1u, 1.0}});
    CopyAsExportDoes(temp, tables["vtESC"], progress);
    EXPECT_EQ(temp.FieldCount(), 12);

    // After the drop, the scratch table is closed and has no fields, definitions or index, so the
    // next prepare starts from nothing.
    DropTempTable(temp);
    EXPECT_FALSE(temp.Active());
    EXPECT_EQ(temp.FieldCount(), 0);
    EXPECT_TRUE(temp.FieldDefs().empty());
    EXPECT_EQ(temp.IndexFieldNames(), "");

    Fill(tables["vtVoltage"], {{2u, 11.5}, {1u, 11.0}});
    CopyAsExportDoes(temp, tables["vtVoltage"], progress);
    // Only the voltage table's two fields are present; none of the twelve ESC fields from the
    // first copy are left.
    ASSERT_EQ(temp.FieldCount(), 2);
    EXPECT_EQ(temp.Fields(1).FieldName(), "Voltage");
    EXPECT_EQ(temp.RecordCount(), 2u);
    temp.First();
    EXPECT_EQ(temp.Fields(1).DisplayText(), "11.00");
    DropTempTable(temp);
    DropTempTable(temp);  // harmless twice
    EXPECT_EQ(temp.FieldCount(), 0);
}

TEST(ScratchTable, PrepareRefusesAnOpenScratchTable)
{
    TSensorTables tables;
    TProgressRecorder progress;
    tables["vtAlt"].Open();
    CopyAsExportDoes(tables.Temp(), tables["vtAlt"], progress);
    // The first copy leaves the scratch table open with no DropTempTable after it, and preparing
    // it again throws TTableError.
    EXPECT_THROW(PrepareTempTable(tables.Temp(), tables["vtVario"]), TTableError);
}

TEST(ScratchTable, AValueThatCannotBeTakenEndsTheCopy)
{
    // The scratch table prepared from one table and filled from another whose values do not fit.
    TTable bytes("vtBytes"), words("vtWords");
    bytes.AddField({"Timestamp", fcLongWord});
    bytes.AddField({"V", fcByte});
    words.AddField({"Timestamp", fcLongWord});
    words.AddField({"V", fcWord});
    Fill(words, {{1u, 10}, {2u, 300}, {3u, 20}});
    bytes.Open();
    TTable temp("vtTemp");
    TProgressRecorder progress;
    // Prepared from the byte table, so V in the scratch table is a byte field, and the word
    // table's 300 cannot be stored in it.
    PrepareTempTable(temp, bytes);
    EXPECT_THROW(CopyToTempTable(temp, words, progress), TTableError);
    // After the throw the scratch table is back in browse state, not left mid-insert.
    EXPECT_EQ(temp.State(), dsBrowse);
    ASSERT_EQ(temp.RecordCount(), 2u);  // the row being built is stored, without the failed value
    EXPECT_EQ(temp.Fields(1).ValueAt(0), TValue(10));
    EXPECT_TRUE(temp.Fields(1).IsNullAt(1));
    // There is no show or hide because CopyToTempTable is called directly; a step is recorded for
    // each row reached, the failing second row included.
    EXPECT_EQ(progress.Calls, (std::vector<std::string>{"step 0", "step 1"}));
}
