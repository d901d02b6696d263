// The sensor lists' pop-up menu in the main window: built for the active page when it opens (with the
// list's widths stored first), copying rows to the clipboard from the menu and with Ctrl+C, and deleting
// rows from the menu and with the Delete key; the altitude-zero mark, the GPS track summary and the column
// commands reached from the menu.
#include "app/columns.h"
#include "app/pagedefs.h"
#include "core/altzero.h"
#include "core/parser.h"
#include "core/writer.h"
#include "windowtest.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace apptest;
using namespace windowtest;

namespace {

const QString DeleteQuestion = QStringLiteral("Delete selected records?");

class PageCommands : public Window {
protected:
    // Opens the log with post-processing None and selects its first session.
    TfmMain& OpenSession(const TlmWriter& log)
    {
        TfmMain& m = Open(log);
        m.Settings().PostProcessing = ppNone;
        SessionsList(m).SelectSession(0);
        return m;
    }
    QTableView* List(int page) { return Page(page).List; }
    // Selects these rows of the page's list, which becomes the active page.
    void SelectRows(int page, std::initializer_list<int> rows)
    {
        W->Pages().SetActivePage(page);
        ASSERT_EQ(W->Pages().ActivePage(), page);
        QItemSelectionModel* selection = List(page)->selectionModel();
        selection->clearSelection();
        for (int r : rows)
            selection->select(Page(page).Model->index(r, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The list menu as a right click on the page's list pops it up.
    QMenu* PopupListMenu(int page)
    {
        emit List(page)->customContextMenuRequested(QPoint(4, 4));
        auto* menu = Find<QMenu>("pmListView");
        if (menu)
            menu->hide();
        return menu;
    }
    // The items as "text" with " disabled" and the shortcut where there is one; separators as "-".
    QStringList MenuItems(int page)
    {
        QStringList items;
        for (QAction* a : PopupListMenu(page)->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text()) + (a->isEnabled() ? "" : " disabled") +
                         (a->shortcut().isEmpty() ? QString() : " " + a->shortcut().toString());
        return items;
    }
    void TriggerMenuItem(int page, const QString& text)
    {
        for (QAction* a : PopupListMenu(page)->actions())
            if (a->text() == text) {
                a->trigger();
                return;
            }
        ADD_FAILURE() << "no item " << text.toStdString();
    }
    // Every row's cells joined by "|".
    QStringList Rows(int page)
    {
        QStringList rows;
        const TSensorListModel& model = *Page(page).Model;
        for (int r = 0; r < model.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model.columnCount(); ++c)
                cells << model.CellText(r, c);
            rows << cells.join(u'|');
        }
        return rows;
    }
    size_t Questions()
    {
        size_t n = 0;
        for (const TMessage& m : Services.Messages.Log)
            n += m.Kind == "question" && m.Text == DeleteQuestion;
        return n;
    }
};

TlmWriter VoltageLog()
{
    TlmWriter w;
    Begin(w, "Mono");
    Voltage(w, 100, 1220);
    Voltage(w, 200, 1230);
    Voltage(w, 300, 1240);
    return w;
}

// PowerBox records whose alarm byte makes two rows at each of their times.
TlmWriter PowerBoxLog()
{
    TlmWriter w;
    Begin(w, "Mono");
    for (uint32_t ts : {100u, 200u, 300u})
        w.record(ts, 0x0A, Payload().be16(0, 800).be16(2, 810).u8(13, 0x03));
    return w;
}

constexpr int PowerBoxPage = 4;

size_t RecordsOf(const TTelemetrySession& s, uint8_t id)
{
    size_t n = 0;
    for (const TSensorData* d : s.Data())
        n += d->SensorID() == id;
    return n;
}

}  // namespace

TEST_F(PageCommands, CopyTwoRowsFromTheMenuOfTheWindow)
{
    OpenSession(VoltageLog());
    ASSERT_EQ(Page(VoltagePage).Model->RowCount(), 3u);
    SelectRows(VoltagePage, {1, 2});
    EXPECT_EQ(MenuItems(VoltagePage),
              (QStringList{"Change visible columns...", "Copy selected records Ctrl+C", "Delete selected records", "-",
                           "File raw data...", "Restore colum defaults"}));

    // The texts come out with "." in the numbers and "," between them under a comma-decimal locale too.
    {
        const TLocaleOverride german(QLocale(QLocale::German, QLocale::Germany));
        TriggerMenuItem(VoltagePage, QStringLiteral("Copy selected records"));
    }
    ASSERT_EQ(Services.Clipboard.Texts.size(), 1u);
    EXPECT_EQ(Services.Clipboard.Texts.back(), QStringLiteral("0:00:01.00,12.30,\r\n0:00:02.00,12.40,"));
}

TEST_F(PageCommands, CtrlCCopiesTheSelectedRowsInTheListsOrder)
{
    OpenSession(VoltageLog());
    SelectRows(VoltagePage, {0, 2});
    emit List(VoltagePage)->horizontalHeader()->sectionClicked(0);  // time descending
    QTest::keyClick(List(VoltagePage), Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(Services.Clipboard.Texts.size(), 1u);
    EXPECT_EQ(Services.Clipboard.Texts.back(), QStringLiteral("0:00:02.00,12.40,\r\n0:00:00.00,12.20,"))
        << "from top to bottom as the list shows them";

    List(VoltagePage)->clearSelection();
    QTest::keyClick(List(VoltagePage), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Services.Clipboard.Texts.size(), 1u) << "nothing selected, nothing copied";
}

TEST_F(PageCommands, OpeningTheMenuStoresTheListsWidths)
{
    OpenSession(VoltageLog());
    W->Pages().SetActivePage(VoltagePage);
    EXPECT_FALSE(Get(ColumnWidthsKey("lvVoltage", false), "Timestamp").has_value());
    List(VoltagePage)->horizontalHeader()->resizeSection(1, 137);
    PopupListMenu(VoltagePage);
    const std::string field = Page(VoltagePage).Model->Columns().at(1).Field->FieldName();
    EXPECT_EQ(Get(ColumnWidthsKey("lvVoltage", false), field), 137);
}

TEST_F(PageCommands, MenuOfTheGpsPageAndWithoutASelection)
{
    TlmWriter w;
    Begin(w, "Mono");
    Gps(w, 100, 50);
    Gps(w, 200, 60);
    OpenSession(w);
    SelectRows(GPSPage, {});
    EXPECT_EQ(MenuItems(GPSPage),
              (QStringList{"Change visible columns...", "-", "Track info...", "Set altitude zero offset disabled",
                           "Copy selected records disabled Ctrl+C", "Delete selected records disabled", "-",
                           "File raw data... disabled", "Restore colum defaults"}));
    SelectRows(GPSPage, {0, 1});
    EXPECT_EQ(MenuItems(GPSPage),
              (QStringList{"Change visible columns...", "-", "Track info...", "Set altitude zero offset disabled",
                           "Copy selected records Ctrl+C", "Delete selected records", "-", "File raw data...",
                           "Restore colum defaults"}));
}

TEST_F(PageCommands, DeleteKeyAsksOnceAndRemovesExactlyTheSelectedRows)
{
    TfmMain& m = OpenSession(PowerBoxLog());
    ASSERT_EQ(Page(PowerBoxPage).Model->RowCount(), 6u);
    const QStringList before = Rows(PowerBoxPage);
    ASSERT_NE(before[0], before[1]) << "the rows of one time differ";

    // No: nothing changes.
    SelectRows(PowerBoxPage, {1, 2});
    QTest::keyClick(List(PowerBoxPage), Qt::Key_Delete);
    EXPECT_EQ(Questions(), 1u);
    EXPECT_EQ(Page(PowerBoxPage).Model->RowCount(), 6u);
    EXPECT_FALSE(m.SessionChanged());

    // Yes, with a modifier held: the second row of the first time and the first of the second time go.
    Services.Messages.Answers = {true};
    QTest::keyClick(List(PowerBoxPage), Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(Questions(), 2u) << "asked once";
    EXPECT_EQ(Page(PowerBoxPage).Model->RowCount(), 4u);
    EXPECT_EQ(Rows(PowerBoxPage), (QStringList{before[0], before[3], before[4], before[5]}));
    EXPECT_TRUE(List(PowerBoxPage)->selectionModel()->selectedRows().isEmpty());
    EXPECT_TRUE(m.SessionChanged());
    EXPECT_TRUE(m.Sessions()[0]->DeletedRows().empty()) << "each time still has a row";

    // Both rows of the last time, from the menu: that time's records leave the export.
    SelectRows(PowerBoxPage, {2, 3});
    Services.Messages.Answers = {true};
    TriggerMenuItem(PowerBoxPage, QStringLiteral("Delete selected records"));
    EXPECT_EQ(Page(PowerBoxPage).Model->RowCount(), 2u);
    ASSERT_EQ(m.Sessions()[0]->DeletedRows().size(), 1u);

    tlmtest::TempFile file;
    ASSERT_TRUE(ExportSessionToTlm(file.path(), *m.Sessions()[0]).Ok);
    TSessionList back;
    ASSERT_TRUE(ParseLogFile(file.path(), &back, {}, nullptr).Ok);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(RecordsOf(*back[0], 0x0A), 2u) << "the records of the rows left stay";
}

namespace {

// Altimeter records: altitudes in tenths of a metre (big-endian, $7FFF for no data).
TlmWriter AltLog(std::initializer_list<std::pair<uint32_t, uint16_t>> rows)
{
    TlmWriter w;
    Begin(w, "Mono");
    for (auto [ts, alt] : rows)
        w.record(ts, 0x12, Payload().be16(0, alt));
    return w;
}

}  // namespace

TEST_F(PageCommands, SetAltitudeZeroMarksTheRowsRecordAndRebuilds)
{
    TfmMain& m = OpenSession(AltLog({{100, 100}, {200, 123}, {300, 150}}));
    const TTelemetrySession& session = *m.Sessions()[0];
    ASSERT_EQ(session.Data().size(), 3u);
    SelectRows(AltPage, {1});
    TriggerMenuItem(AltPage, QStringLiteral("Set altitude zero offset"));

    ASSERT_EQ(session.Data().size(), 4u);
    const TSensorData& mark = *session.Data()[1];
    EXPECT_EQ(mark.SensorID(), 0x7B);
    EXPECT_EQ(session.Data()[2]->SensorID(), 0x12) << "directly before the row's record";
    EXPECT_EQ(mark.RawData()[8] | mark.RawData()[9] << 8, 123) << "the altitude in tenths";
    EXPECT_TRUE(m.SessionChanged()) << "the mark is a record an export writes";
    EXPECT_TRUE(Services.Messages.Log.empty());
    EXPECT_EQ(Page(AltPage).Model->RowCount(), 3u) << "the tables were built again";
    EXPECT_TRUE(List(AltPage)->selectionModel()->selectedRows().isEmpty());
}

TEST_F(PageCommands, SetAltitudeZeroRefusesARowWithoutAltitude)
{
    TfmMain& m = OpenSession(AltLog({{100, 100}, {200, 0x7FFF}, {300, 150}}));
    const TTelemetrySession& session = *m.Sessions()[0];
    // The row whose altitude shows "n/a".
    int row = -1;
    for (int r = 0; r < static_cast<int>(Page(AltPage).Model->RowCount()); ++r)
        if (Cell(AltPage, r, 1) == QStringLiteral("n/a"))
            row = r;
    ASSERT_GE(row, 0);
    SelectRows(AltPage, {row});
    TriggerMenuItem(AltPage, QStringLiteral("Set altitude zero offset"));
    EXPECT_EQ(session.Data().size(), 3u);
    EXPECT_EQ(Services.Messages.Log,
              (std::vector<TMessage>{{"warning", QString::fromLatin1(AltZeroNoAltitudeText)}}));
}

TEST_F(PageCommands, TrackInfoFromTheMenuShowsTheSummaryOverTheWindow)
{
    TlmWriter w;
    Begin(w, "Mono");
    Gps(w, 100, 50);
    Gps(w, 200, 60, 10);
    OpenSession(w);
    SelectRows(GPSPage, {});
    TModalAnswer answer(QStringLiteral("fmGpsTrackInfo"), [](QWidget* dialog) { dialog->close(); });
    TriggerMenuItem(GPSPage, QStringLiteral("Track info..."));
    EXPECT_TRUE(answer.Seen());
    EXPECT_EQ(answer.Parent(), W.get());
}

TEST_F(PageCommands, ColumnItemsInMenuModeAndRestoringTheDefaults)
{
    TfmMain& m = OpenSession(VoltageLog());
    m.Settings().UseMenuForColumns = true;
    W->Pages().SetActivePage(VoltagePage);
    const TTable& table = *Page(VoltagePage).Table;
    QStringList items;
    for (int i = 1; i < table.FieldCount(); ++i)
        items << QString::fromStdString(table.Fields(i).DisplayLabel());
    items << QStringLiteral("Copy selected records disabled Ctrl+C") << QStringLiteral("Delete selected records disabled")
          << QStringLiteral("-") << QStringLiteral("File raw data... disabled")
          << QStringLiteral("Restore colum defaults");
    EXPECT_EQ(MenuItems(VoltagePage), items);

    const int columns = Page(VoltagePage).Model->columnCount();
    const QString first = QString::fromStdString(table.Fields(1).DisplayLabel());
    TriggerMenuItem(VoltagePage, first);
    EXPECT_EQ(Page(VoltagePage).Model->columnCount(), columns - 1);
    EXPECT_FALSE(table.Fields(1).Visible);
    const QAction* item = PopupListMenu(VoltagePage)->actions().at(0);
    EXPECT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isChecked());

    TriggerMenuItem(VoltagePage, QStringLiteral("Restore colum defaults"));
    EXPECT_EQ(Page(VoltagePage).Model->columnCount(), columns);
    EXPECT_TRUE(table.Fields(1).Visible);
}

// "File raw data..." opens the raw-data window over the main window for the selected row, captioned
// after the page; its Next button moves the page list's selection, which stays there after it closes,
// and its copy buttons reach the program's clipboard.
TEST_F(PageCommands, FileRawDataShowsTheRowsRecordAndMovesTheListSelection)
{
    OpenSession(PowerBoxLog());
    SelectRows(PowerBoxPage, {1});
    const QString caption = W->Pages().TabCaption(PowerBoxPage) + QStringLiteral(" Raw Data");
    QString timestamp;
    QString nextTimestamp;
    TModalAnswer answer(QStringLiteral("TfmRawData"), [&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), caption);
        const auto text = [dialog](const char* name) {
            return dialog->findChild<QLabel*>(QString::fromLatin1(name))->text();
        };
        timestamp = text("laTimestamp");
        EXPECT_EQ(text("laSensorId"), "0A");
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("bbNext")), Qt::LeftButton);
        nextTimestamp = text("laTimestamp");
        QTest::mouseClick(dialog->findChild<QToolButton*>(QStringLiteral("sbCopyTimestamp")), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btClose")), Qt::LeftButton);
    });
    TriggerMenuItem(PowerBoxPage, QStringLiteral("File raw data..."));
    ASSERT_TRUE(answer.Seen());
    EXPECT_EQ(answer.Parent(), W.get());
    // Rows 1 and 2 are the second alarm row of the first record and the first of the second, 1 s later.
    EXPECT_EQ(timestamp, "0:00:00.00");
    EXPECT_EQ(nextTimestamp, "0:00:01.00");
    EXPECT_EQ(Services.Clipboard.Texts, (std::vector<QString>{"C8000000"}));
    const QModelIndexList selected = List(PowerBoxPage)->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].row(), 2);
}
