// The sensor pages in the main window: header sorting, time-gap marks and colours, receiver and GPS
// colours, the pages pop-up menu with the stored page visibility, and the keys written at start-up.
#include "app/columns.h"
#include "app/pagesmenu.h"
#include "tables/tabledefs.h"
#include "windowtest.h"

#include <QAccessible>
#include <QAction>
#include <QBrush>
#include <QFont>
#include <QFontMetrics>
#include <QMenu>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTreeView>

using namespace apptest;
using namespace windowtest;

namespace {

// Kept as a std::string so key paths can be built with + "\\lvGPS" and similar.
const std::string Root(SettingsKey);

// Voltages at the given timestamps (raw, the first one becomes 0) and values in hundredths.
TlmWriter Voltages(const std::string& model, const std::vector<std::pair<uint32_t, uint16_t>>& rows)
{
    // All rows go into one session under the given model, so session 0 holds them in the order
    // given.
    TlmWriter w;
    Begin(w, model);
    for (auto [ts, v] : rows)
        Voltage(w, ts, v);
    return w;
}

class Pages : public Window {
protected:
    // Emits sectionClicked directly, so sorting runs without showing the window or a real mouse
    // click.
    void ClickHeader(int page, int column)
    {
        QHeaderView* header = Page(page).List->horizontalHeader();
        emit header->sectionClicked(column);
    }
    // The pages menu as a right click on the page control pops it up.
    QMenu* PopupPagesMenu()
    {
        // The menu is found by its object name after the signal builds it, and hidden so no popup
        // stays open between checks.
        auto* pageControl = Find<QTabWidget>("PageControl");
        emit pageControl->customContextMenuRequested(QPoint(4, 4));
        auto* menu = Find<QMenu>("pmPages");
        menu->hide();
        return menu;
    }
    // Each item is its caption, then "+" when checked or "-" when not, then " disabled" where it
    // applies.
    QStringList MenuItems()
    {
        QStringList items;
        for (QAction* a : PopupPagesMenu()->actions())
            items << a->text() + (a->isChecked() ? "+" : "-") + (a->isEnabled() ? "" : " disabled");
        return items;
    }
    // Triggers every action with that caption; a caption that is not in the menu does nothing and
    // reports nothing.
    void TriggerMenuItem(const QString& caption)
    {
        for (QAction* a : PopupPagesMenu()->actions())
            if (a->text() == caption)
                a->trigger();
    }
};

}  // namespace

TEST_F(Pages, HeaderClicksSort)
{
    TfmMain& m = Open(Voltages("Mono", {{100, 500}, {110, 300}, {120, 400}, {130, 100}, {140, 200}}));
    SessionsList(m).SelectSession(0);
    // Before any click the list is in time order, so values come out as recorded (500 shows as
    // "5.00").
    ASSERT_EQ(Column(VoltagePage, 1), (QStringList{"5.00", "3.00", "4.00", "1.00", "2.00"}));

    ClickHeader(VoltagePage, 1);
    EXPECT_EQ(Column(VoltagePage, 1), (QStringList{"1.00", "2.00", "3.00", "4.00", "5.00"}));
    // The smallest value, 1.00, was recorded at 130, which is 30 after the first record at 100,
    // and shows as "0:00:00.30".
    EXPECT_EQ(Column(VoltagePage, 0).first(), QStringLiteral("0:00:00.30"));
    // The saDown arrow on column 1 matches the ascending Qt indicator, as the header-click rule
    // gives for a column taking a down arrow.
    EXPECT_EQ(Page(VoltagePage).Model->Sort(), (TListSort{1, saDown})) << "the time column lost its arrow";
    QHeaderView* header = Page(VoltagePage).List->horizontalHeader();
    EXPECT_EQ(header->sortIndicatorSection(), 1);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);

    ClickHeader(VoltagePage, 1);
    EXPECT_EQ(Column(VoltagePage, 1), (QStringList{"5.00", "4.00", "3.00", "2.00", "1.00"}));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

    // A rebuild sorts by time again.
    m.RefreshSession();
    // RefreshSession drops the value sort, so the first record's 5.00 is back on top and the
    // indicator returns to the time column.
    EXPECT_EQ(Column(VoltagePage, 1).first(), QStringLiteral("5.00"));
    EXPECT_EQ(header->sortIndicatorSection(), 0);
}

TEST_F(Pages, TimeGapMarksAndColours)
{
    // Gap 44 under the model's Timegap key: 110 to 200 is a step of 90 and marks the record at
    // 200, while 10-steps do not. The page caption gains " *".
    Put(ModelKeyPath("Mono", "Timegap"), "Enabled", 1);
    Put(ModelKeyPath("Mono", "Timegap"), "Gap", 44);
    TfmMain& m = Open(Voltages("Mono", {{100, 500}, {110, 300}, {200, 400}, {210, 100}}));
    m.Settings().PostProcessing = ppNone;
    SessionsList(m).SelectSession(0);
    EXPECT_EQ(m.Pages().TabCaption(VoltagePage), QStringLiteral("Voltage *"));
    const TSensorListModel& model = *Page(VoltagePage).Model;
    const TCellPaint plain{TCellColour::Black, TCellColour::White};
    const TCellPaint red{TCellColour::White, TCellColour::Red};
    EXPECT_EQ(model.CellColours(0, 1), plain);
    EXPECT_EQ(model.CellColours(1, 1), plain);
    EXPECT_EQ(model.CellColours(2, 0), red) << "the row after the gap, ascending";
    EXPECT_EQ(model.CellColours(2, 1), red);
    EXPECT_EQ(model.CellColours(3, 1), plain);
    // The paint reaches Qt through BackgroundRole as a red brush.
    EXPECT_EQ(model.data(model.index(2, 1), Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::red));

    // Only the time column sorts; descending, the same record is red: now the row before the gap.
    ClickHeader(VoltagePage, 1);
    // With time-gap marks on, a click on column 1 is ignored and the sort stays TimeSort.
    EXPECT_EQ(model.Sort(), TimeSort);
    EXPECT_EQ(Page(VoltagePage).List->horizontalHeader()->sortIndicatorSection(), 0);
    ClickHeader(VoltagePage, 0);
    // Times count from the first record: 210 − 100 = 110 shows as "0:00:01.10". Descending, the
    // record at 200 moves to row 1 and stays the only red one.
    EXPECT_EQ(Column(VoltagePage, 0), (QStringList{"0:00:01.10", "0:00:01.00", "0:00:00.10", "0:00:00.00"}));
    EXPECT_EQ(model.CellColours(1, 1), red);
    EXPECT_EQ(model.CellColours(0, 1), plain);
    EXPECT_EQ(model.CellColours(2, 1), plain);

    // Another post-processing mode: no mark, no colour, any column sorts.
    m.Settings().PostProcessing = ppFilter;
    m.RefreshSession();
    EXPECT_EQ(m.Pages().TabCaption(VoltagePage), QStringLiteral("Voltage"));
    EXPECT_EQ(model.CellColours(2, 1), plain);
    ClickHeader(VoltagePage, 1);
    EXPECT_EQ(model.Sort(), (TListSort{1, saDown}));
}

TEST_F(Pages, ReceiverCellsAtTheirLimits)
{
    // Limits under the model's Warnings key, with Use turning them on. The second record's
    // counters reach the A and Holds limits, and the first record's zeros reach none.
    for (auto [name, value] : {std::pair{"Use", 1}, {"Holds", 1}, {"Frames", 20}, {"Fades", 500}, {"A", 5}})
        Put(ModelKeyPath("Mono", "Warnings"), name, value);
    TlmWriter w;
    Begin(w, "Mono");
    Rx(w, 100, {0, 0, 0, 0, 0, 0});
    Rx(w, 110, {9, 0, 0, 0, 0, 1});
    TfmMain& m = Open(w);
    Services.Messages.Answers = {};
    SessionsList(m).SelectSession(0);
    const TSensorListModel& model = *Page(RXPage).Model;
    const QStringList header = [&] {
        QStringList h;
        for (int c = 0; c < model.columnCount(); ++c)
            h << model.headerData(c, Qt::Horizontal).toString();
        return h;
    }();
    // Columns are found by caption, and each must be past column 0, the time column, for the
    // checks to mean anything.
    const int a = static_cast<int>(header.indexOf("A"));
    const int holds = static_cast<int>(header.indexOf("Holds"));
    const int volt = static_cast<int>(header.indexOf("Voltage (V)"));
    ASSERT_TRUE(a > 0 && holds > 0 && volt > 0);
    EXPECT_EQ(model.CellColours(0, holds).Text, TCellColour::Black);
    EXPECT_EQ(model.CellColours(1, holds).Text, TCellColour::Red);
    EXPECT_EQ(model.CellColours(1, a).Text, TCellColour::Red);
    EXPECT_EQ(model.CellColours(1, volt).Text, TCellColour::Black) << "the rest of the row stays black";
    EXPECT_EQ(model.CellColours(1, 0).Text, TCellColour::Black);
}

// The receiver limits follow the fields: a column the model captions otherwise keeps its colours, and
// A in percent from a Lemon receiver is never measured against the fade limit.
TEST_F(Pages, ReceiverColoursFollowTheFieldsNotTheirCaptions)
{
    // The captions are written before Open so the model's fields carry them when the session
    // loads. The second record reaches the Holds, Frames and A limits.
    for (auto [name, value] : {std::pair{"Use", 1}, {"Holds", 1}, {"Frames", 2}, {"A", 5}})
        Put(ModelKeyPath("Mono", "Warnings"), name, value);
    TlmWriter w;
    Begin(w, "Mono");
    Rx(w, 100, {0, 0, 0, 0, 0, 0});
    Rx(w, 110, {9, 0, 0, 0, 3, 1});
    // A Lemon receiver: A is a percentage, the other counters carry the filler.
    Begin(w, "Mono");
    Rx(w, 100, {50, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000});
    Rx(w, 110, {60, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000});
    // The model's own captions for two receiver columns.
    ASSERT_TRUE(Services.Store.OpenKey(ModelFieldsKey("Mono", "vtRX"), true));
    Services.Store.WriteString("Holds_DisplayName", "Drops");
    Services.Store.WriteString("FrameLoss_DisplayName", "Lost frames");
    Services.Store.CloseKey();
    TfmMain& m = Open(w);
    Services.Messages.Answers = {};
    const TSensorListModel& model = *Page(RXPage).Model;
    // Returns the index of the column with this caption, or -1 when no column has it.
    auto column = [&](const char* caption) {
        for (int c = 0; c < model.columnCount(); ++c)
            if (model.headerData(c, Qt::Horizontal).toString() == QLatin1String(caption))
                return c;
        return -1;
    };

    SessionsList(m).SelectSession(0);
    const int drops = column("Drops");
    const int lost = column("Lost frames");
    const int a = column("A");
    ASSERT_TRUE(drops > 0 && lost > 0 && a > 0);
    // The renamed field keeps its red colour although no column is captioned "Holds" any more.
    EXPECT_EQ(column("Holds"), -1);
    EXPECT_EQ(model.CellColours(1, drops).Text, TCellColour::Red);
    EXPECT_EQ(model.CellColours(1, lost).Text, TCellColour::Red);
    EXPECT_EQ(model.CellColours(1, a).Text, TCellColour::Red);
    EXPECT_EQ(model.CellColours(0, drops).Text, TCellColour::Black);

    // The second session's receiver gives A in percent under the caption "RSSI (%)". Its 60 is far
    // above the A limit of 5 and still stays black.
    SessionsList(m).SelectSession(1);
    const int rssi = column("RSSI (%)");
    ASSERT_GT(rssi, 0);
    EXPECT_EQ(column("A"), -1);
    EXPECT_EQ(model.CellText(1, rssi), QStringLiteral("60"));
    EXPECT_EQ(model.CellColours(1, rssi).Text, TCellColour::Black) << "a percentage is no fade count";
}

// An alarm cell on a row after a time gap was drawn red on red.
TEST_F(Pages, AlarmCellOnAGapRowIsWhiteBold)
{
    // With gap 44 only the record at 200 follows a gap (step 90). The records at 110 and 200 both
    // reach the Holds limit of 1.
    Put(ModelKeyPath("Mono", "Timegap"), "Enabled", 1);
    Put(ModelKeyPath("Mono", "Timegap"), "Gap", 44);
    for (auto [name, value] : {std::pair{"Use", 1}, {"Holds", 1}})
        Put(ModelKeyPath("Mono", "Warnings"), name, value);
    TlmWriter w;
    Begin(w, "Mono");
    Rx(w, 100, {});
    Rx(w, 110, {0, 0, 0, 0, 0, 1});
    Rx(w, 200, {0, 0, 0, 0, 0, 1});
    TfmMain& m = Open(w);
    m.Settings().PostProcessing = ppNone;
    SessionsList(m).SelectSession(0);
    const TSensorListModel& model = *Page(RXPage).Model;
    int holds = -1;
    for (int c = 0; c < model.columnCount(); ++c)
        if (model.headerData(c, Qt::Horizontal).toString() == QStringLiteral("Holds"))
            holds = c;
    ASSERT_GT(holds, 0);
    auto colour = [&](int row, int role) { return model.data(model.index(row, holds), role).value<QBrush>().color(); };
    // A cell with no font set returns an invalid QVariant, which counts as not bold.
    auto bold = [&](int row) {
        const QVariant font = model.data(model.index(row, holds), Qt::FontRole);
        return font.isValid() && font.value<QFont>().bold();
    };
    EXPECT_EQ(colour(1, Qt::ForegroundRole), QColor(Qt::red)) << "an alarm on a plain row stays red";
    EXPECT_FALSE(bold(1));
    EXPECT_EQ(colour(2, Qt::BackgroundRole), QColor(Qt::red)) << "the row after the gap";
    EXPECT_EQ(colour(2, Qt::ForegroundRole), QColor(Qt::white));
    EXPECT_TRUE(bold(2));
    EXPECT_FALSE(bold(0));
}

// A session selected after another one that was scrolled down showed its rows from the same place.
TEST_F(Pages, NewlySelectedSessionStartsAtTheTopRow)
{
    TlmWriter w;
    // 400 rows per session make the list scroll. Showing and resizing the window gives the
    // viewport a real height, and processEvents lets the layout settle before and after scrolling.
    for (const char* model : {"Mono", "Other"}) {
        Begin(w, model);
        for (uint32_t r = 0; r < 400; ++r)
            Voltage(w, 100 + r * 10, static_cast<uint16_t>(1000 + r));
    }
    TfmMain& m = Open(w);
    m.resize(900, 700);
    m.show();
    SessionsList(m).SelectSession(0);
    QTableView* list = Page(VoltagePage).List;
    QCoreApplication::processEvents();
    list->scrollToBottom();
    QCoreApplication::processEvents();
    // These asserts make sure the list really scrolled, so the later check of the top row tests
    // something.
    ASSERT_GT(list->verticalScrollBar()->value(), 0);
    ASSERT_GT(list->rowAt(0), 0);

    SessionsList(m).SelectSession(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
    EXPECT_EQ(list->rowAt(0), 0);
}

namespace {

QColor GridColour(QAbstractItemView* view)
{
    // Asks the view's style for the grid line colour the way a view would, passing a style option
    // taken from the view. styleHint returns an int, which is read back as a QRgb.
    QStyleOptionViewItem option;
    option.initFrom(view);
    return QColor::fromRgba(static_cast<QRgb>(view->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, view)));
}

}  // namespace

// The sessions list drew no grid lines at all.
TEST_F(Pages, SessionsListAndPagesDrawGridLines)
{
    TfmMain& m = Open(Voltages("Mono", {{100, 1}, {110, 2}, {120, 3}}));
    m.resize(900, 700);
    m.show();
    SessionsList(m).SelectSession(0);
    QCoreApplication::processEvents();

    auto* sessions = Find<QTreeView>("lvSessions");
    const QImage shot = sessions->viewport()->grab().toImage();
    const QAbstractItemModel* model = sessions->model();
    // The first child row under the first group, in the model-name column.
    const QRect cell = sessions->visualRect(model->index(0, scModelName, model->index(0, 0)));
    ASSERT_FALSE(cell.isEmpty());
    const QColor grid = GridColour(sessions);
    // If the grid colour matched the background, the pixel checks below would pass without any
    // line drawn.
    EXPECT_NE(grid, sessions->palette().color(QPalette::Base));
    // In the sessions tree the line sits on the cell's last pixel row and column. In the table
    // below it is one pixel past the visual rect.
    EXPECT_EQ(shot.pixelColor(cell.center().x(), cell.bottom()), grid) << "a line below the row";
    EXPECT_EQ(shot.pixelColor(cell.right(), cell.center().y()), grid) << "a line right of the cell";
    const QRect header = sessions->visualRect(model->index(0, 0));
    EXPECT_EQ(shot.pixelColor(header.center().x(), header.bottom()), grid) << "below the group's header too";

    QTableView* list = Page(VoltagePage).List;
    EXPECT_TRUE(list->showGrid());
    EXPECT_EQ(list->gridStyle(), Qt::SolidLine);
    const QImage page = list->viewport()->grab().toImage();
    const QRect value = list->visualRect(list->model()->index(1, 1));
    ASSERT_FALSE(value.isEmpty());
    EXPECT_EQ(page.pixelColor(value.center().x(), value.bottom() + 1), GridColour(list));
    EXPECT_EQ(page.pixelColor(value.right() + 1, value.center().y()), GridColour(list));
}

// The lists carried no accessible names, and the tab bar reported hidden pages as visible tabs.
TEST_F(Pages, ListsAreNamedAndHiddenTabsAreNotReportedVisible)
{
    TfmMain& m = Open(Voltages("Mono", {{100, 1}, {110, 2}}));
    m.show();
    SessionsList(m).SelectSession(0);
    EXPECT_EQ(Find<QTreeView>("lvSessions")->accessibleName(), QStringLiteral("Sessions"));
    // Each list's accessible name is the Page name of the table definition at the same index.
    const auto defs = SensorTableDefs();
    for (int i = 0; i < m.Pages().Count(); ++i)
        EXPECT_EQ(Page(i).List->accessibleName(), QString::fromLatin1(defs[static_cast<size_t>(i)].Page)) << i;

    auto* pages = Find<QTabWidget>("PageControl");
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(pages->tabBar());
    ASSERT_NE(bar, nullptr);
    QStringList reported;
    int tabs = 0;
    // Only children in the PageTab role count as tabs. A hidden tab must report itself invisible
    // and have an empty rect, and the visible names must match the shown pages, here only Voltage
    // since the log holds only voltage records.
    for (int i = 0; i < bar->childCount(); ++i) {
        QAccessibleInterface* child = bar->child(i);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(bar->indexOfChild(child), i);
        if (child->role() != QAccessible::PageTab)
            continue;
        ++tabs;
        if (!child->state().invisible)
            reported << child->text(QAccessible::Name);
        else
            EXPECT_TRUE(child->rect().isEmpty());
    }
    EXPECT_EQ(tabs, m.Pages().Count());
    EXPECT_EQ(reported, ShownPages());
    ASSERT_EQ(reported, QStringList{"Voltage"});
    EXPECT_TRUE(bar->child(VoltagePage)->state().selected);
    EXPECT_FALSE(bar->child(VoltagePage)->rect().isEmpty());
}

// The widths, made for a small font, cut the coordinates, the fix and boot texts and long captions.
TEST_F(Pages, ColumnsAreNotNarrowerThanTheirCaptionsAndValues)
{
    TlmWriter w;
    Begin(w, "Mono");
    Gps(w, 100, 100, 9999);
    Gps(w, 110, 100, 9999);
    // The window is built without Open so the GPS list's font can be doubled before the file
    // loads. That way the widths are measured with the big font.
    W = std::make_unique<TfmMain>(Services.Main(), QStringList());
    W->Settings().DoNotAsk = true;
    QTableView* list = Page(GPSPage).List;
    QFont big = list->font();
    big.setPointSize(big.pointSize() * 2);
    list->setFont(big);
    list->horizontalHeader()->setFont(big);
    W->OpenFile(Files.Write(QStringLiteral("log.tlm"), w));
    SessionsList(*W).SelectSession(0);
    const TSensorListModel& model = *Page(GPSPage).Model;
    ASSERT_GT(model.rowCount(), 0);
    const QFontMetrics metrics(big);
    QHeaderView* header = list->horizontalHeader();
    // Each column must be wider than its caption and its first row's text in that font, and at
    // least DefaultColumnWidth of its field.
    for (int c = 0; c < model.columnCount(); ++c) {
        const QString caption = model.headerData(c, Qt::Horizontal).toString();
        SCOPED_TRACE(caption.toStdString());
        EXPECT_GT(header->sectionSize(c), metrics.horizontalAdvance(caption));
        EXPECT_GT(header->sectionSize(c), metrics.horizontalAdvance(model.CellText(0, c)));
        EXPECT_GE(header->sectionSize(c), DefaultColumnWidth(*model.Columns()[static_cast<size_t>(c)].Field));
    }
    // The widest texts a cell can show, not only those of this session: "None" and "3D fix" for the fix.
    const TField& fix = Page(GPSPage).Table->FieldByName("Fix");
    // WidestValueTexts lists the texts a field can show, not only those of the loaded session.
    const std::vector<std::string> fixTexts = WidestValueTexts(fix);
    for (const char* text : {"None", "Fix", "3D fix"})
        EXPECT_NE(std::find(fixTexts.begin(), fixTexts.end(), text), fixTexts.end()) << text;
    const std::vector<std::string> latitude = WidestValueTexts(Page(GPSPage).Table->FieldByName("Latitude"));
    EXPECT_NE(std::find(latitude.begin(), latitude.end(), "-179.9999999"), latitude.end());
    const std::vector<std::string> boot =
        WidestValueTexts(W->Pages().Page(5).Table->FieldByName("Fastbooted"));
    EXPECT_NE(std::find(boot.begin(), boot.end(), "False"), boot.end());
}

// A width the user set is stored and used, narrower or not.
TEST_F(Pages, StoredWidthsStillWinOverTheMeasuredOnes)
{
    // A stored width of 30 is narrower than Latitude's caption would need and still takes
    // precedence over the measured width. The column is found by field name, not by caption.
    Put(Root + "\\lvGPS", "Latitude", 30);
    TlmWriter w;
    Begin(w, "Mono");
    Gps(w, 100, 100, 9999);
    Gps(w, 110, 100, 9999);
    TfmMain& m = Open(w);
    SessionsList(m).SelectSession(0);
    const TSensorListModel& model = *Page(GPSPage).Model;
    int latitude = -1;
    for (int c = 0; c < model.columnCount(); ++c)
        if (model.Columns()[static_cast<size_t>(c)].Field->FieldName() == "Latitude")
            latitude = c;
    ASSERT_GT(latitude, 0);
    EXPECT_EQ(Page(GPSPage).List->horizontalHeader()->sectionSize(latitude), 30);
}

TEST_F(Pages, PagesMenuAndStoredVisibility)
{
    TlmWriter w;
    // Three sessions, two under Mono and one under Other, each with voltage and current records.
    // The gap of 5 applies to Mono only, and the voltage step of 10 marks its Voltage page.
    for (const char* model : {"Mono", "Mono", "Other"}) {
        Begin(w, model);
        Voltage(w, 100, 1200);
        Current(w, 100, 50);
        Voltage(w, 110, 1200);
    }
    Put(ModelKeyPath("Mono", "Timegap"), "Enabled", 1);
    Put(ModelKeyPath("Mono", "Timegap"), "Gap", 5);
    TfmMain& m = Open(w);
    m.Settings().PostProcessing = ppNone;
    SessionsList(m).SelectSession(0);
    EXPECT_EQ(ShownPages(), (QStringList{"Current", "Voltage *"}));
    // Only pages with rows get an item; all of them start shown and checked.
    EXPECT_EQ(MenuItems(), (QStringList{"Current+", "Voltage *+"})) << "only pages with rows";

    TriggerMenuItem(QStringLiteral("Voltage *"));
    EXPECT_EQ(ShownPages(), QStringList{"Current"});
    // Hiding stores visibility per model under the caption without its mark, and the remaining
    // page as 1.
    EXPECT_EQ(Get(ModelKeyPath("Mono", "pages"), "Voltage"), 0) << "stored under the caption without its mark";
    EXPECT_EQ(Get(ModelKeyPath("Mono", "pages"), "Current"), 1);
    // Current is now the only page shown, so its item is disabled and triggering it changes
    // nothing.
    EXPECT_EQ(MenuItems(), (QStringList{"Current+ disabled", "Voltage *-"}));
    TriggerMenuItem(QStringLiteral("Current"));
    EXPECT_EQ(ShownPages(), QStringList{"Current"}) << "the last page stays";

    // Visibility is per model: session 1 shares Mono's hidden Voltage, while Other shows both
    // without a mark because it has no Timegap keys.
    SessionsList(m).SelectSession(1);
    EXPECT_EQ(ShownPages(), QStringList{"Current"}) << "the same model";
    SessionsList(m).SelectSession(2);
    EXPECT_EQ(ShownPages(), (QStringList{"Current", "Voltage"})) << "another model";
    SessionsList(m).SelectSession(0);
    TriggerMenuItem(QStringLiteral("Voltage *"));
    EXPECT_EQ(ShownPages(), (QStringList{"Current", "Voltage *"}));
    EXPECT_EQ(Get(ModelKeyPath("Mono", "pages"), "Voltage"), 1);
}

TEST_F(Pages, VisibilityIsNotStoredWithStorageOff)
{
    TlmWriter w;
    Begin(w, "Mono");
    Voltage(w, 100, 1200);
    Current(w, 100, 50);
    Voltage(w, 110, 1200);
    // /nostore still lets the menu hide a page, but no pages key is written for the model.
    TfmMain& m = Open(w, {QStringLiteral("/nostore")});
    SessionsList(m).SelectSession(0);
    TriggerMenuItem(QStringLiteral("Current"));
    EXPECT_EQ(ShownPages(), QStringList{"Voltage"});
    EXPECT_FALSE(Services.Store.KeyExists(ModelKeyPath("Mono", "pages")));
}

TEST_F(Pages, StartUpStoresDefaultCaptionsAndAnEmptyDefaultWidthSet)
{
    // Even with /nostore, start-up writes the default field captions and creates an empty default
    // width set for the GPS list.
    Open(Voltages("Mono", {{100, 1}}), {QStringLiteral("/nostore")});
    ASSERT_TRUE(Services.Store.OpenKey(Root + "\\default\\fields\\vtGPS", false));
    EXPECT_EQ(Services.Store.ReadString("Speed"), "Speed (km/h)");
    ASSERT_TRUE(Services.Store.OpenKey(Root + "\\lvGPS\\Default", false));
    EXPECT_TRUE(Services.Store.GetValueNames().empty());
    Services.Store.CloseKey();
}

TEST_F(Pages, StoredWidthsAreUsedAndWrittenAtShutDown)
{
    // A stored width of 150 for the Voltage field is used for column 1, while the time column
    // starts at 100.
    Put(Root + "\\lvVoltage", "Voltage", 150);
    TfmMain& m = Open(Voltages("Mono", {{100, 1}, {110, 2}}));
    SessionsList(m).SelectSession(0);
    QHeaderView* header = Page(VoltagePage).List->horizontalHeader();
    EXPECT_EQ(header->sectionSize(1), 150);
    EXPECT_EQ(header->sectionSize(0), 100);
    header->resizeSection(0, 90);
    // Destroying the window writes the changed width, the page visibility and the model's fields.
    W.reset();
    EXPECT_EQ(Get(Root + "\\lvVoltage", "Timestamp"), 90);
    EXPECT_EQ(Get(ModelKeyPath("Mono", "pages"), "Voltage"), 1);
    ASSERT_TRUE(Services.Store.OpenKey(ModelFieldsKey("Mono", "vtVoltage"), false)) << "closing the file stores the fields";
    Services.Store.CloseKey();
}
