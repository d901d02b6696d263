// The graphs from the main window: "Graph Data" opens the active page's graph, or with "Mix Data" the
// field selection and the mixed graph, in a graph window made by the window's factory. Here the factory
// makes windows with a recording scope; what the window shows of the scope is the graph window's own.
#include "app/appsettings.h"
#include "app/fieldselection.h"
#include "app/graphselect.h"
#include "app/graphsettings.h"
#include "app/graphwindow.h"
#include "app/pagedefs.h"
#include "storetestutil.h"
#include "support/recordingscope.h"
#include "windowtest.h"

#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>

using namespace apptest;
using namespace windowtest;
using scopetest::TRecordingScope;

namespace {

// What a graph window was made with and shown as.
struct TGraphRecord {
    // The scope is shared and held by the record, so the test can still read it after the graph
    // window has been destroyed.
    std::shared_ptr<TRecordingScope> Scope = std::make_shared<TRecordingScope>();
    // The widget that was handed to the factory, checked against the main window.
    QWidget* Owner = nullptr;
    QString Caption;
    // How many times ShowModal ran on this window.
    int Shown = 0;
};

class TFakeGraphWindow final : public IGraphWindow {
public:
    // The widget is made as a top-level window with the owner as its parent. The record is held by
    // reference, so it has to outlive the window.
    TFakeGraphWindow(QWidget* owner, TGraphRecord& record, std::function<void(TFakeGraphWindow&)> onShow)
        : FWidget(std::make_unique<QWidget>(owner, Qt::Window)), FRecord(record), FOnShow(std::move(onShow))
    {
        // The main window stores its placement under this object name, as the "\\fmGraph" Width
        // key in the tests shows.
        FWidget->setObjectName(QStringLiteral("fmGraph"));
        FWidget->resize(640, 480);
        FRecord.Owner = owner;
    }
    IGraphScope& Scope() override { return *FRecord.Scope; }
    QWidget* Widget() override { return FWidget.get(); }
    void SetCaption(const QString& caption) override { FRecord.Caption = caption; }
    // Counts the showing and runs the test's hook, then returns at once. The time spent in the
    // hook stands for the time the user has the window open.
    void ShowModal() override
    {
        ++FRecord.Shown;
        if (FOnShow)
            FOnShow(*this);
    }

private:
    std::unique_ptr<QWidget> FWidget;
    TGraphRecord& FRecord;
    std::function<void(TFakeGraphWindow&)> FOnShow;
};

class TFakeGraphWindows final : public IGraphWindowFactory {
public:
    // When Fail is set, the throw happens before any record is added, so Made stays empty.
    std::unique_ptr<IGraphWindow> CreateGraphWindow(QWidget* owner) override
    {
        if (Fail)
            throw std::runtime_error("The graph window could not be made.");
        // Records live in a deque because growing it at the end keeps references to the earlier
        // records valid, and each window holds such a reference.
        Made.emplace_back();
        // Every window gets the OnShow that is current when it is made.
        return std::make_unique<TFakeGraphWindow>(owner, Made.back(), OnShow);
    }
    std::deque<TGraphRecord> Made;
    std::function<void(TFakeGraphWindow&)> OnShow;  // runs while the window is "open"
    bool Fail = false;                              // CreateGraphWindow throws
};

// A log of one session with voltage and current records.
TlmWriter VoltageAndCurrent()
{
    // Voltage rows come at time stamps 100 to 140 with raw values 500 to 504, and current rows
    // come 5 later with 0 to 40. The page graph reads the first voltage as (0.0, 5.0) and the last
    // as (0.4, 5.04).
    TlmWriter w;
    Begin(w, "Glider\\7");
    for (uint32_t i = 0; i < 5; ++i) {
        Voltage(w, 100 + i * 10, static_cast<uint16_t>(500 + i));
        Current(w, 105 + i * 10, static_cast<uint16_t>(10 * i));
    }
    return w;
}

class Graphs : public Window {
protected:
    // The main window is built over the fake factory and opens the written log with session 0
    // selected. Because of that selection, the pages have tables before any graph is asked for.
    TfmMain& OpenWithGraphs(const TlmWriter& log, const QStringList& arguments = {})
    {
        TMainServices services = Services.Main();
        // Graph windows now come from this fixture's factory, so every window made can be counted
        // and inspected.
        services.GraphWindows = &Windows;
        W = std::make_unique<TfmMain>(services, arguments);
        W->Settings().DoNotAsk = true;
        W->OpenFile(Files.Write(QStringLiteral("log.tlm"), log));
        SessionsList(*W).SelectSession(0);
        return *W;
    }
    void ClickGraph() { Click(W.get(), "btGraphData"); }
    // Answers the selection dialog: the items whose "Data Name" is in `check` get a check mark, every other
    // item loses it; then OK (or Cancel).
    std::unique_ptr<TModalAnswer> AnswerSelection(QStringList check, bool ok = true)
    {
        // check and ok are captured by value, because the callback runs only later, once the click
        // opens the dialog.
        return std::make_unique<TModalAnswer>(QStringLiteral("fmGraphSelect"), [this, check, ok](QWidget* dialog) {
            auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("lvSensors"));
            SelectionShown.clear();
            for (int g = 0; g < list->topLevelItemCount(); ++g) {
                QTreeWidgetItem* group = list->topLevelItem(g);
                for (int i = 0; i < group->childCount(); ++i) {
                    QTreeWidgetItem* item = group->child(i);
                    // The state is recorded before the check marks are changed, so SelectionShown
                    // holds the dialog's starting choice.
                    SelectionShown << group->text(0) + QStringLiteral("/") + item->text(1) +
                                          (item->checkState(0) == Qt::Checked ? QStringLiteral(" x") : QString());
                    item->setCheckState(0, check.contains(item->text(1)) ? Qt::Checked : Qt::Unchecked);
                }
            }
            // Both OK and Cancel are expected to exist; a missing button would dereference a null
            // here.
            dialog->findChild<QPushButton*>(QLatin1String(ok ? "btOK" : "btCancel"))->click();
        });
    }
    // The model name as the log's Begin wrote it, which the stored keys are built from.
    std::string Model() const { return "Glider\\7"; }

    TFakeGraphWindows Windows;
    QStringList SelectionShown;  // "group/name" with " x" when checked, as the dialog came up
};

}  // namespace

TEST_F(Graphs, PageGraphOfTheActivePageFromTheButton)
{
    TfmMain& m = OpenWithGraphs(VoltageAndCurrent());
    m.Pages().SetActivePage(VoltagePage);
    bool progressWhileOpen = false;
    // The hook samples the progress display while the window is open; it must be visible then and
    // hidden after.
    Windows.OnShow = [&](TFakeGraphWindow&) { progressWhileOpen = m.Progress().Visible(); };
    ClickGraph();
    ASSERT_EQ(Windows.Made.size(), 1u);
    const TGraphRecord& g = Windows.Made.front();
    EXPECT_EQ(g.Owner, &m);
    EXPECT_EQ(g.Shown, 1);
    const QString label = Find<QLabel>("laFileName")->text();
    EXPECT_EQ(g.Caption, QStringLiteral("Graph Data - ") + label);
    // The scope's title is the file label and the page caption, whereas the window's caption has
    // the "Graph Data - " prefix.
    EXPECT_EQ(g.Scope->Title(), (label + QStringLiteral(" - ") + m.Pages().TabCaption(VoltagePage)).toStdString());
    const TTable& table = *Page(VoltagePage).Table;
    std::vector<std::string> labels;
    // Field 0 is skipped, and channels follow the visible fields from field 1 in table order.
    for (int f = 1; f < table.FieldCount(); ++f)
        if (table.Fields(f).Visible)
            labels.push_back(table.Fields(f).DisplayLabel());
    EXPECT_EQ(g.Scope->Names(), labels);
    EXPECT_EQ(g.Scope->Points(0).size(), 5u);
    EXPECT_EQ(g.Scope->Points(0).front(), (std::pair<double, float>{0.0, 5.0f}));  // times from the session's start
    EXPECT_EQ(g.Scope->Points(0).back(), (std::pair<double, float>{0.4, 5.04f}));
    EXPECT_TRUE(progressWhileOpen);
    EXPECT_FALSE(m.Progress().Visible());
    // The appearance and the placement are stored when the window closes.
    EXPECT_TRUE(Services.Store.KeyExists(TableGraphKeyPath(Model(), "lvVoltage")));
    EXPECT_TRUE(Get(std::string(SettingsKey) + "\\fmGraph", "Width").has_value());
}

TEST_F(Graphs, StoredAppearanceOfAPageGraphIsAppliedByPosition)
{
    TfmMain& m = OpenWithGraphs(VoltageAndCurrent());
    // The colour and the visibility flag for channel 0 are stored before the click, so the window
    // must apply them when it opens.
    Put(TableGraphKeyPath(Model(), "lvCurrent"), "chclr_0", 0x123456);
    Put(TableGraphKeyPath(Model(), "lvCurrent"), "0", 0);
    m.Pages().SetActivePage(CurrentPage);
    TScopeColor colourWhileOpen = 0;
    bool visibleWhileOpen = true;
    Windows.OnShow = [&](TFakeGraphWindow& w) {
        colourWhileOpen = w.Scope().ChannelColor(0);
        visibleWhileOpen = w.Scope().ChannelVisible(0);
        // The width is changed while the window is "open", so the stored chwidth_0 of 4 below
        // shows that the window's state is written back when it closes.
        w.Scope().SetChannelWidth(0, 4);  // the user's change in the window
    };
    ClickGraph();
    ASSERT_EQ(Windows.Made.size(), 1u);
    EXPECT_EQ(colourWhileOpen, 0x123456u);
    EXPECT_FALSE(visibleWhileOpen);
    // The stored colour reaches the axis as well as the channel.
    EXPECT_EQ(Windows.Made.front().Scope->Axes[0].Color, 0x123456u);
    EXPECT_EQ(Get(TableGraphKeyPath(Model(), "lvCurrent"), "chwidth_0"), 4);
}

TEST_F(Graphs, PageWithoutVisibleColumnsWarnsAndMakesNoWindow)
{
    TfmMain& m = OpenWithGraphs(VoltageAndCurrent());
    m.Pages().SetActivePage(VoltagePage);
    TTable& table = *Page(VoltagePage).Table;
    // With every data field hidden, nothing is left to plot on the page.
    for (int f = 1; f < table.FieldCount(); ++f)
        table.Fields(f).Visible = false;
    ClickGraph();
    EXPECT_TRUE(Windows.Made.empty());
    ASSERT_FALSE(Services.Messages.Log.empty());
    EXPECT_EQ(Services.Messages.Log.back(), (TMessage{"warning", QStringLiteral("No data for graph")}));
    // The refusal happens before anything is read or written, so no graph key and no placement key
    // exist.
    EXPECT_FALSE(Services.Store.KeyExists(TableGraphKeyPath(Model(), "lvVoltage")));
    EXPECT_FALSE(Services.Store.KeyExists(std::string(SettingsKey) + "\\fmGraph"));
    EXPECT_FALSE(m.Progress().Visible());
}

TEST_F(Graphs, MixedGraphOfFieldsChosenInTheSelectionDialog)
{
    TfmMain& m = OpenWithGraphs(VoltageAndCurrent());
    m.Pages().SetActivePage(CurrentPage);
    // Checking cbCombine makes the same button go through the field selection and the mixed graph
    // instead of the page graph.
    Find<QCheckBox>("cbCombine")->click();
    ASSERT_TRUE(Find<QCheckBox>("cbCombine")->isChecked());
    // Field 1 of each table is the one chosen, so each table adds one channel.
    const std::string voltage = Page(VoltagePage).Table->Fields(1).DisplayLabel();
    const std::string current = Page(CurrentPage).Table->Fields(1).DisplayLabel();
    auto answer = AnswerSelection({QString::fromStdString(voltage), QString::fromStdString(current)});
    ClickGraph();
    ASSERT_TRUE(answer->Seen());
    EXPECT_EQ(answer->Parent(), &m);
    // The dialog offered both pages, the active page's visible fields checked.
    EXPECT_TRUE(SelectionShown.contains(m.Pages().TabCaption(CurrentPage) + "/" + QString::fromStdString(current) + " x"));
    EXPECT_TRUE(SelectionShown.contains(m.Pages().TabCaption(VoltagePage) + "/" + QString::fromStdString(voltage)));

    ASSERT_EQ(Windows.Made.size(), 1u);
    const TGraphRecord& g = Windows.Made.front();
    const QString label = Find<QLabel>("laFileName")->text();
    EXPECT_EQ(g.Scope->Title(), (label + QStringLiteral(" - Mixed Graph")).toStdString());
    // Tables in the order of their first chosen field in the list, which follows the page order.
    EXPECT_EQ(g.Scope->Names(), (std::vector<std::string>{current + " (Cur)", voltage + " (Volt)"}));
    EXPECT_EQ(g.Scope->Points(1).size(), 5u);
    EXPECT_EQ(g.Scope->TimeBases.size(), 2u);
    // The stored choice is keyed by field label and page caption, under the key path whose flag is
    // false, and the path with the flag true is never made.
    EXPECT_EQ(Get(MixSelectionKeyPath(Model(), false), voltage + "_" + m.Pages().TabCaption(VoltagePage).toStdString()), 1);
    EXPECT_FALSE(Services.Store.KeyExists(MixSelectionKeyPath(Model(), true)));
    // The colour of each mixed channel is stored under its suffixed name with "_clr" appended.
    EXPECT_TRUE(Get(MixedGraphKeyPath(Model()), voltage + " (Volt)_clr").has_value());
    EXPECT_FALSE(m.Progress().Visible());
}

TEST_F(Graphs, AnErrorEndsInTheErrorBoxAfterTheCleanUp)
{
    TfmMain& m = OpenWithGraphs(VoltageAndCurrent());
    m.Pages().SetActivePage(VoltagePage);
    // The factory throws on the next request, and the error has to reach the message box with the
    // exception's own text.
    Windows.Fail = true;
    ClickGraph();
    ASSERT_EQ(Services.Messages.Log.size(), 1u);
    EXPECT_EQ(Services.Messages.Log[0], (TMessage{"error", QStringLiteral("The graph window could not be made.")}));
    // The progress display is hidden and nothing is stored even though the graph was never made.
    EXPECT_FALSE(m.Progress().Visible());
    EXPECT_FALSE(Services.Store.KeyExists(TableGraphKeyPath(Model(), "lvVoltage")));
}

TEST_F(Graphs, HintSuffixOfTheFirstPageThatShowsTheTable)
{
    TfmMain& m = OpenWithGraphs(VoltageAndCurrent());
    // The suffix comes from the page that shows the table; a table on no page gets an empty
    // suffix.
    EXPECT_EQ(GetTableHintSuffix(*Page(TxInputPage).Table, m.Pages()), " (Input)");
    EXPECT_EQ(GetTableHintSuffix(*Page(GPSPage).Table, m.Pages()), " (GPS)");
    TTable other("vtOther");
    EXPECT_EQ(GetTableHintSuffix(other, m.Pages()), "");
}

TEST_F(Graphs, MixedGraphCancelledOrEmptyMakesNoWindow)
{
    TfmMain& m = OpenWithGraphs(VoltageAndCurrent());
    Find<QCheckBox>("cbCombine")->click();
    {
        // Cancel ends it quietly: no window, no message and no stored choice.
        auto answer = AnswerSelection({}, false);
        ClickGraph();
        ASSERT_TRUE(answer->Seen());
    }
    EXPECT_TRUE(Windows.Made.empty());
    EXPECT_TRUE(Services.Messages.Log.empty());
    EXPECT_FALSE(Services.Store.KeyExists(MixSelectionKeyPath(Model(), false)));
    {
        // OK with nothing checked warns, and still stores the empty choice.
        auto answer = AnswerSelection({});
        ClickGraph();
        ASSERT_TRUE(answer->Seen());
    }
    EXPECT_TRUE(Windows.Made.empty());
    ASSERT_EQ(Services.Messages.Log.size(), 1u);
    EXPECT_EQ(Services.Messages.Log[0], (TMessage{"warning", QStringLiteral("No data was selected.")}));
    EXPECT_TRUE(Services.Store.KeyExists(MixSelectionKeyPath(Model(), false)));  // the choice was stored
    EXPECT_FALSE(m.Progress().Visible());
}

TEST_F(Graphs, SelectionDialogLayout)
{
    OpenWithGraphs(VoltageAndCurrent());
    Find<QCheckBox>("cbCombine")->click();
    QString caption;
    QSize size;
    QStringList header;
    int groups = 0;
    TModalAnswer answer(QStringLiteral("fmGraphSelect"), [&](QWidget* dialog) {
        caption = dialog->windowTitle();
        size = dialog->size();
        auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("lvSensors"));
        header << list->headerItem()->text(0) << list->headerItem()->text(1);
        groups = list->topLevelItemCount();
        EXPECT_TRUE(dialog->findChild<QPushButton*>(QStringLiteral("btOK"))->isDefault());
        EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("btCancel"))->text(), QStringLiteral("&Cancel"));
        // Rejecting the dialog directly ends it without any checks being changed.
        static_cast<QDialog*>(dialog)->reject();
    });
    ClickGraph();
    ASSERT_TRUE(answer.Seen());
    EXPECT_EQ(caption, QStringLiteral("Select Data for Graph"));
    // The dialog comes up at a fixed 564 by 438 pixels.
    EXPECT_EQ(size, QSize(564, 438));
    EXPECT_EQ(header, (QStringList{QString(), QStringLiteral("Data Name")}));
    // One group per page that has data, and this log fills two pages.
    EXPECT_EQ(groups, 2);
}

TEST_F(Graphs, WithStorageOffNothingIsReadOrWritten)
{
    // With /nostore, a stored colour is ignored and the window's placement is not saved.
    TfmMain& m = OpenWithGraphs(VoltageAndCurrent(), {QStringLiteral("/nostore")});
    Put(TableGraphKeyPath(Model(), "lvVoltage"), "chclr_0", 0x00FF00);
    m.Pages().SetActivePage(VoltagePage);
    ClickGraph();
    ASSERT_EQ(Windows.Made.size(), 1u);
    EXPECT_EQ(Windows.Made.front().Scope->Channels[0].Color, scopetest::DefaultChannelColor);
    // The store holds only the value that the test itself put in, so the graph wrote nothing next
    // to it.
    EXPECT_EQ(ValueNames(Services.Store, TableGraphKeyPath(Model(), "lvVoltage")), (std::vector<std::string>{"chclr_0"}));
    EXPECT_FALSE(Services.Store.KeyExists(std::string(SettingsKey) + "\\fmGraph"));
}

// Each row's check box and text stand whole inside the row with a pixel to spare above and below, over the
// line that closes the row, also with a font so small that the box is the tallest thing in the row.
TEST(GraphSelectDialog, CheckBoxesAndTextsAreWholeInTheirRows)
{
    // Two groups of 12 items each, enough rows that some of them scroll out of sight.
    TFieldSelection selection;
    for (const char* page : {"Voltage", "GPS"}) {
        TSelectionGroup group{page, {}};
        for (int i = 0; i < 12; ++i)
            group.Items.push_back({nullptr, i, "Field " + std::to_string(i), page, i % 2 == 0});
        selection.Groups.push_back(group);
    }
    // 0 keeps the dialog's own font, and 8 pixels makes the text shorter than the check box.
    for (int pixels : {0, 8}) {
        SCOPED_TRACE(pixels);
        TfmGraphSelect dialog(selection, nullptr);
        if (pixels > 0) {
            QFont small = dialog.font();
            small.setPixelSize(pixels);
            dialog.setFont(small);
        }
        // The rows have their real geometry only once the dialog has been exposed.
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("lvSensors"));
        ASSERT_NE(list, nullptr);
        QStyle* style = list->style();
        int rows = 0;
        for (int g = 0; g < list->topLevelItemCount(); ++g)
            for (int i = 0; i < list->topLevelItem(g)->childCount(); ++i) {
                QTreeWidgetItem* item = list->topLevelItem(g)->child(i);
                const QModelIndex index = list->indexFromItem(item, 0);
                const QRect cell = list->visualRect(index);
                // Rows outside the viewport are skipped, because their rectangles say nothing
                // about what is drawn.
                if (!list->viewport()->rect().contains(cell))
                    continue;  // scrolled out of sight
                ++rows;
                SCOPED_TRACE(item->text(1).toStdString());
                // The option is filled the way an item view would fill it for this cell, so the
                // style places the check indicator as it would when painting it.
                QStyleOptionViewItem option;
                option.initFrom(list);
                option.widget = list;
                option.index = index;
                option.rect = cell;
                option.font = list->font();
                option.fontMetrics = QFontMetrics(option.font);
                option.features = QStyleOptionViewItem::HasCheckIndicator;
                option.checkState = item->checkState(0);
                const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
                ASSERT_FALSE(box.isEmpty());
                // The row's last pixel is its closing line.
                const QRect inside = cell.adjusted(0, 1, 0, -2);
                EXPECT_TRUE(inside.contains(box)) << "row " << inside.top() << ".." << inside.bottom() << ", box "
                                                  << box.top() << ".." << box.bottom();
                const QRect textCell = list->visualRect(list->indexFromItem(item, 1));
                // The text cell must fit the font's height plus the same three pixels: the top
                // spare, the bottom spare and the line.
                EXPECT_GE(textCell.height() - 3, QFontMetrics(list->font()).height());
                EXPECT_EQ(textCell.top(), cell.top());
            }
        // At least six rows have to be measured, or the checks above would prove little.
        EXPECT_GT(rows, 5);
    }
}
