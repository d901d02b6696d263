// The raw-data window offscreen over a page list of hand-made sessions: the texts of each tab for a GPS
// pair, a smart battery and a radio input, Prev and Next at both ends with the buttons and the arrow
// keys wherever the focus is, the copy buttons, the duplicate-time rows and a row without a record.
#include "inspector/rawdata.h"
#include "inspector/rawrecord.h"
#include "tables/buildertest.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace buildertest;
using tlmtest::Payload;

// Texts in test messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// A sensor page: one table of a session's build shown in a list whose rows are the table's, each with
// its time text, and the raw-data window opened on its selected row.
class RawData : public ::testing::Test {
protected:
    // Fill must run before Open, because Open builds the window over Table, which Fill sets, and
    // selects a list row that Fill appended.
    void Build(const char* table, int selectedRow)
    {
        Fill(table);
        Open(selectedRow);
    }
    // The session's build, and the list of the table's rows.
    void Fill(const char* table)
    {
        // Table points into FBuild's tables, so it is valid only while the fixture's FBuild lives,
        // and it is null until this runs.
        FBuild.Run(Session, table);
        Table = &FBuild.Tables[table];
        // There is one list row per table record, in the table's row order, labelled with field 0
        // of that row cut to 32 bits as a time.
        for (uint32_t p = 0; p < Table->RecordCount(); ++p)
            AddListRow(static_cast<uint32_t>(Table->Fields(0).ValueAt(Table->RowAt(p)).AsInt64()));
    }
    void AddListRow(uint32_t timestamp)
    {
        Model.appendRow(new QStandardItem(QString::fromStdString(TimestampToStr(timestamp))));
    }
    void Open(int selectedRow)
    {
        // The selection is set before the window is made, since the tests read the selected row's
        // texts right after Open with no move.
        List.setModel(&Model);
        List.setSelectionBehavior(QAbstractItemView::SelectRows);
        List.selectRow(selectedRow);
        // The last argument receives each text a copy button hands over; gathering them in Copied
        // lets the tests compare them in click order.
        Window = std::make_unique<TfmRawData>(nullptr, &List, *Table, Session.Session(),
                                              [this](const QString& text) { Copied.push_back(text); });
        Window->SetCaption(QStringLiteral("Page Raw Data"));
        Window->show();
        // ASSERT inside a void helper only leaves Open; the calling test goes on after a failure
        // here.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }

    template <class T>
    T* Find(const char* name)
    {
        auto* w = Window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString Text(const char* label) { return Find<QLabel>(label)->text(); }
    // An empty model gives an empty list, which the tests use to check that no layout's fields are
    // shown.
    QStringList Column(const char* list, int column)
    {
        QStringList texts;
        QAbstractItemModel* m = Find<QTableView>(list)->model();
        for (int r = 0; r < m->rowCount(); ++r)
            texts << m->index(r, column).data().toString();
        return texts;
    }
    // The caption of a tab and whether it is shown.
    QString TabCaption(const char* pages, const char* tab)
    {
        auto* p = Find<QTabWidget>(pages);
        const int i = p->indexOf(Find<QWidget>(tab));
        // A hidden tab gets the prefix "hidden ", so one string checks caption and visibility
        // together, e.g. "hidden <UNKNOWN>".
        return (p->isTabVisible(i) ? QString() : QStringLiteral("hidden ")) + p->tabText(i);
    }
    int SelectedRow() const
    {
        const QModelIndexList rows = List.selectionModel()->selectedRows();
        return rows.size() == 1 ? rows[0].row() : -1;
    }
    bool Enabled(const char* button) { return Find<QPushButton>(button)->isEnabled(); }

    TTestSession Session;
    TTable* Table = nullptr;
    // These are the page list's rows; the window moves List's selection over them with Prev and
    // Next.
    QStandardItemModel Model;
    QTableView List;
    // It is declared after List and Model, so it is destroyed before them.
    std::unique_ptr<TfmRawData> Window;
    std::vector<QString> Copied;

private:
    TBuild FBuild{ppNone};
};

}  // namespace

TEST_F(RawData, GpsRowShowsBothRecordsAndCopiesTheirBytes)
{
    // File offsets with letters among their digits, which are shown and copied in upper case.
    Session.SkipTo(0xABCDEF).Add(100, siGpsStats, Payload().u8(6, 0x05).u8(0, 0x12));
    // The status record carries a position record with its own file offset, shown on the second
    // raw-data tab and in the GPS field list.
    static_cast<TGPSSensor&>(Session.Last())
        .SetPosData(tlmtest::MakeRecord(10000, siGpsPosition, Payload().u8(13, 0x09)), 0xC0FFEE);
    Build("vtGPS", 0);
    EXPECT_EQ(Window->windowTitle(), "Page Raw Data");
    // With a position record, the first tab takes the status caption rather than the window
    // caption.
    EXPECT_EQ(TabCaption("pcRawData", "tsRawData"), "GPS Status Raw Data");
    EXPECT_EQ(TabCaption("pcRawData", "tsGpsPosRawData"), "GPS Position Raw Data");
    EXPECT_EQ(TabCaption("pcSensor", "tsSensorFields"), "STRU_TELE_GPS_STAT");
    // There is no second layout for a GPS status record, so the tab is hidden and keeps the
    // unknown caption.
    EXPECT_EQ(TabCaption("pcSensor", "tsSensorFields2"), "hidden <UNKNOWN>");
    EXPECT_EQ(TabCaption("pcGpsSensor", "tsGpsSensorFields"), "STRU_TELE_GPS_LOC");
    EXPECT_EQ(Text("laOffset"), "00ABCDEF");
    // The time 100 is in hundredths, so it shows as 0:00:01.00, and its raw text is 100 as four
    // little-endian bytes.
    EXPECT_EQ(Text("laTimestamp"), "0:00:01.00");
    EXPECT_EQ(Text("laRawTimestamp"), "64 00 00 00");
    EXPECT_EQ(Text("laSensorId"), "17");
    EXPECT_EQ(Text("laRawIds"), "17 00");
    EXPECT_EQ(Text("laRaw"), "12 00 00 00 00 00 05 00 00 00 00 00 00 00 ");
    EXPECT_EQ(Text("laGpsOffset"), "00C0FFEE");
    EXPECT_EQ(Text("laGpsTimestamp"), "0:01:40.00");
    EXPECT_EQ(Text("laGpsRawTimestamp"), "10 27 00 00");
    EXPECT_EQ(Text("laGpsSensorId"), "16");
    // The raw text is the four time bytes, the two id bytes 16 00, then the fourteen data bytes
    // ending in 09.
    EXPECT_EQ(Text("laGpsRawData"), "10 27 00 00 16 00 00 00 00 00 00 00 00 00 00 00 00 00 00 09 ");
    EXPECT_EQ(Column("lvStructure", 0), (QStringList{"identifier", "sID", "speed", "UTC", "numSats", "altitudeHigh"}));
    // Field data is cut from the payload in layout order: speed takes bytes 0 and 1, UTC bytes 2
    // to 5, and numSats byte 6.
    EXPECT_EQ(Column("lvStructure", 2), (QStringList{"17", "00", "12 00 ", "00 00 00 00 ", "05 ", "00 "}));
    EXPECT_EQ(Column("lvStructureGps", 2).last(), "09 ");

    for (const char* button : {"sbCopyOffset", "sbCopyTimestamp", "sbCopySensorData", "sbCopyRaw", "sbGpsCopyOffset",
                               "sbGpsCopyTimestamp", "sbGpsCopySensorData", "sbGpsCopyRaw"})
        QTest::mouseClick(Find<QToolButton>(button), Qt::LeftButton);
    // Each copy is the shown text without blanks. The raw copy joins time, ids and data, e.g.
    // 64000000, 1700 and the fourteen data bytes.
    EXPECT_EQ(Copied, (std::vector<QString>{"00ABCDEF", "64000000", "1200000000000500000000000000",
                                             "6400000017001200000000000500000000000000", "00C0FFEE", "10270000",
                                             "0000000000000000000000000009",
                                             "1027000016000000000000000000000000000009"}));
    EXPECT_EQ(Find<QToolButton>("sbCopyTimestamp")->toolTip(), "Copy raw timestamp to clipboard");
}

TEST_F(RawData, SmartBatteryRowShowsTheSubRecordTab)
{
    // Byte 0 decides which sub-record layout the second tab shows; 0x0E10 is written big-endian at
    // bytes 2 and 3.
    Session.Add(100, siSmartBattery, Payload().u8(0, 0x10).u8(1, 0x19).be16(2, 0x0E10));
    Build("vtSmartBatt1", 0);
    // Without a position record, the first tab keeps the window caption and the position tab is
    // hidden.
    EXPECT_EQ(TabCaption("pcRawData", "tsRawData"), "Page Raw Data");
    EXPECT_EQ(TabCaption("pcRawData", "tsGpsPosRawData"), "hidden GPS Position Raw Data");
    EXPECT_EQ(TabCaption("pcSensor", "tsSensorFields"), "STRU_SMARTBATT_HEADER");
    EXPECT_EQ(TabCaption("pcSensor", "tsSensorFields2"), "STRU_SMARTBATT_CELLS");
    EXPECT_EQ(Column("lvStructure2", 1).mid(0, 4), (QStringList{"UINT8", "INT8", "UINT16", "cellVoltage_mV[0]"}));
    // An array row shows all its bytes, and each element row after it has its bytes without a
    // trailing blank, e.g. element 0 is 0E 10.
    EXPECT_EQ(Column("lvStructure2", 2).mid(0, 4), (QStringList{"10 ", "19 ", "0E 10 00 00 00 00 00 00 00 00 00 00 ",
                                                                "0E 10"}));
    EXPECT_EQ(Find<QTableView>("lvStructure2")->model()->headerData(2, Qt::Horizontal).toString(), "Data");
}

TEST_F(RawData, RadioInputRowsByCaptureAndMoving)
{
    // The value after the payload decides the input layout: 0x00 digital, 0x01 analog, 0x07 none.
    Session.Add(100, siInput, Payload().le64(0, 0x1B), 0x00)
        .Add(110, siInput, Payload().le16(0, 5), 0x01)
        .Add(120, siInput, Payload(), 0x07);
    Build("vtTxInput", 0);
    // The tester checks the field list's model through every move below, and Fatal stops the run
    // at the first inconsistency.
    QAbstractItemModelTester tester(Find<QTableView>("lvStructure")->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(TabCaption("pcSensor", "tsSensorFields"), "STRU_TX_DIGITAL");
    EXPECT_EQ(Column("lvStructure", 2), (QStringList{"7A", "00", "1B 00 00 00 00 00 00 00 "}));
    EXPECT_FALSE(Enabled("bbPrev"));
    EXPECT_TRUE(Enabled("bbNext"));

    QTest::mouseClick(Find<QPushButton>("bbNext"), Qt::LeftButton);
    EXPECT_EQ(SelectedRow(), 1);
    EXPECT_EQ(TabCaption("pcSensor", "tsSensorFields"), "STRU_TX_ANALOG_B");
    EXPECT_EQ(Column("lvStructure", 0).mid(0, 3), (QStringList{"identifier", "sID", "knob_R"}));
    EXPECT_EQ(Text("laTimestamp"), "0:00:01.10");

    // The arrow keys move too, with the focus on a field list or on a tab bar.
    Find<QTableView>("lvStructure")->setFocus();
    // Right acts as Next even with the focus in a field list.
    QTest::keyClick(Find<QTableView>("lvStructure"), Qt::Key_Right);
    EXPECT_EQ(SelectedRow(), 2);
    EXPECT_EQ(TabCaption("pcSensor", "tsSensorFields"), "<UNKNOWN>");
    // With no layout for the row, the field list is emptied rather than left with the previous
    // row's fields.
    EXPECT_TRUE(Column("lvStructure", 0).isEmpty());
    EXPECT_TRUE(Enabled("bbPrev"));
    EXPECT_FALSE(Enabled("bbNext"));
    QTest::keyClick(Find<QTableView>("lvStructure"), Qt::Key_Right);  // the last row: nothing moves
    EXPECT_EQ(SelectedRow(), 2);

    QTabBar* tabs = Find<QTabWidget>("pcSensor")->tabBar();
    tabs->setFocus();
    // Left acts as Prev with the focus on a tab bar; two presses go from row 2 to row 0.
    QTest::keyClick(tabs, Qt::Key_Left);
    QTest::keyClick(tabs, Qt::Key_Left);
    EXPECT_EQ(SelectedRow(), 0);
    EXPECT_FALSE(Enabled("bbPrev"));
    // A click on a disabled button does nothing, so row 0 and its time stay.
    QTest::mouseClick(Find<QPushButton>("bbPrev"), Qt::LeftButton);
    EXPECT_EQ(SelectedRow(), 0);
    EXPECT_EQ(Text("laTimestamp"), "0:00:01.00");
}

// The turbine's engine and fuel records of one time make a row each; each row shows its own record.
TEST_F(RawData, RowsOfOneTimeShowTheirOwnRecords)
{
    // Records are 20 bytes apart, so after the one at 0x1FFFFFFE6 the next two start at
    // 0x1FFFFFFFA and 0x20000000E; the rows shown are those two, both at time 200.
    Session.SkipTo(0x1FFFFFFE6ULL).Add(100, siJetCat).Add(200, siJetCat2).Add(200, siJetCat);
    Build("vtTurbine", 0);
    // ASSERT makes sure the Next click below has a second row to go to.
    ASSERT_EQ(Model.rowCount(), 2);
    EXPECT_EQ(Text("laOffset"), "1FFFFFFFA") << "past 4 GiB: nine digits";
    EXPECT_EQ(TabCaption("pcSensor", "tsSensorFields"), "STRU_TELE_JETCAT2");
    QTest::mouseClick(Find<QPushButton>("bbNext"), Qt::LeftButton);
    EXPECT_EQ(Text("laOffset"), "20000000E");
    EXPECT_EQ(TabCaption("pcSensor", "tsSensorFields"), "STRU_TELE_JETCAT");
}

// A row whose record is not there shows zeros beside its time, not the texts of the row before.
TEST_F(RawData, RowWithoutARecordShowsZeros)
{
    // Fill and Open are split so that a table row at 500, with no record in the session, can be
    // added between them.
    Session.Add(100, siSmartBattery, Payload().u8(0, 0x00));
    Fill("vtSmartBatt1");
    Table->AppendRecord({TValue(500)});
    AddListRow(500);
    Open(0);
    // Byte 0 of 0x00 gives the realtime sub-record on the first row, so the tab is already shown
    // when the move below clears it.
    EXPECT_EQ(TabCaption("pcSensor", "tsSensorFields2"), "STRU_SMARTBATT_REALTIME");
    // Right sent to the window itself moves to the added row.
    QTest::keyClick(Window.get(), Qt::Key_Right);
    EXPECT_EQ(SelectedRow(), 1);
    EXPECT_EQ(Text("laOffset"), "00000000");
    // The time still comes from the row: 500 hundredths is 0:00:05.00.
    EXPECT_EQ(Text("laTimestamp"), "0:00:05.00");
    EXPECT_EQ(Text("laSensorId"), "00");
    EXPECT_EQ(Text("laRawData"), "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(TabCaption("pcSensor", "tsSensorFields"), "<UNKNOWN>");
    EXPECT_EQ(TabCaption("pcSensor", "tsSensorFields2"), "<UNKNOWN>");  // shown once, it stays
    EXPECT_TRUE(Column("lvStructure", 0).isEmpty());
    EXPECT_TRUE(Column("lvStructure2", 0).isEmpty());
}

TEST_F(RawData, EscapeClosesWithOk)
{
    Session.Add(100, siVoltage);
    Build("vtVoltage", 0);
    QTest::keyClick(Window.get(), Qt::Key_Escape);
    EXPECT_FALSE(Window->isVisible());
    // Escape accepts the dialog instead of rejecting it.
    EXPECT_EQ(Window->result(), QDialog::Accepted);
    EXPECT_EQ(Find<QPushButton>("btClose")->text(), "&Close");
}

// Every name and type a layout gives a field list fits its column: the list's own delegate measures each
// text with the list's font and margins, and the grid line takes a pixel.
TEST_F(RawData, FieldListsShowEveryNameAndTypeWhole)
{
    Session.Add(100, siVoltage);
    Build("vtVoltage", 0);
    QStandardItemModel texts;
    const TSensorData::TTelemetryData zeros{};
    // The identifier rows and every row each known layout yields, array elements included, are the
    // texts the columns must hold.
    std::vector<TFieldRow> rows = IdRows(zeros);
    for (const TStructs* structs : {&SensorStructs(), &SmartBattStructs(), &TxStructs()})
        for (const TStruct& layout : *structs)
            for (const TFieldRow& row : FieldRows(layout, zeros))
                rows.push_back(row);
    for (const TFieldRow& row : rows)
        texts.appendRow({new QStandardItem(QString::fromStdString(row.Field)),
                         new QStandardItem(QString::fromStdString(row.Type))});
    const QStringList names = [&] {
        QStringList n;
        for (int r = 0; r < texts.rowCount(); ++r)
            n << texts.index(r, 0).data().toString();
        return n;
    }();
    for (const char* name : {"maxAirspeed", "temperature", "dischargeCurrent_mA"})
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name;

    for (const char* name : {"lvStructure", "lvStructure2", "lvStructureGps"}) {
        auto* list = Find<QTableView>(name);
        // This is the option the view would give its delegate, with the list's own font, so
        // sizeHint measures what the list draws.
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.font = list->font();
        option.fontMetrics = QFontMetrics(option.font);
        for (int c = 0; c < 2; ++c) {
            const int width = list->horizontalHeader()->sectionSize(c);
            // The column must also hold its header's hint, so the heading fits.
            EXPECT_GE(width, list->horizontalHeader()->sectionSizeHint(c)) << name;
            for (int r = 0; r < texts.rowCount(); ++r) {
                const QModelIndex index = texts.index(r, c);
                const int need = list->itemDelegate()->sizeHint(option, index).width() + 1;
                EXPECT_GE(width, need) << name << " " << index.data().toString().toStdString();
            }
        }
    }
}

// The copy buttons show only an icon; their names for a screen reader are their hints.
TEST_F(RawData, CopyButtonsAreNamedByTheirHints)
{
    Session.Add(100, siVoltage);
    Build("vtVoltage", 0);
    const std::pair<const char*, const char*> buttons[] = {
        {"sbCopyOffset", "Copy offset to clipboard"},
        {"sbCopyTimestamp", "Copy raw timestamp to clipboard"},
        {"sbCopySensorData", "Copy sensor data to clipboard"},
        {"sbCopyRaw", "Copy raw data to clipboard"},
        {"sbGpsCopyOffset", "Copy offset to clipboard"},
        {"sbGpsCopyTimestamp", "Copy raw timestamp to clipboard"},
        {"sbGpsCopySensorData", "Copy sensor data to clipboard"},
        {"sbGpsCopyRaw", "Copy raw data to clipboard"},
    };
    // Each hint must be the tooltip, the accessible name, and the name the accessibility interface
    // reports.
    for (const auto& [name, hint] : buttons) {
        auto* button = Find<QToolButton>(name);
        EXPECT_EQ(button->toolTip(), QLatin1String(hint)) << name;
        EXPECT_EQ(button->accessibleName(), QLatin1String(hint)) << name;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        // queryAccessibleInterface may return null, so ASSERT stops before the call on it.
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), QLatin1String(hint)) << name;
    }
}
