// The sensor pages in the main window: header sorting, time-gap marks and colours, receiver and GPS
// colours, the pages pop-up menu with the stored page visibility, and the keys written at start-up.
#include "app/pagesmenu.h"
#include "windowtest.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

using namespace apptest;
using namespace windowtest;

namespace {

const std::string Root(SettingsKey);

// Voltages at the given timestamps (raw, the first one becomes 0) and values in hundredths.
TlmWriter Voltages(const std::string& model, const std::vector<std::pair<uint32_t, uint16_t>>& rows)
{
    TlmWriter w;
    Begin(w, model);
    for (auto [ts, v] : rows)
        Voltage(w, ts, v);
    return w;
}

class Pages : public Window {
protected:
    void ClickHeader(int page, int column)
    {
        QHeaderView* header = Page(page).List->horizontalHeader();
        emit header->sectionClicked(column);
    }
    QStringList MenuItems()
    {
        W->Pages().pmPagesPopup();
        QStringList items;
        for (QAction* a : W->Pages().PagesMenu()->actions())
            items << a->text() + (a->isChecked() ? "+" : "-") + (a->isEnabled() ? "" : " disabled");
        return items;
    }
    void TriggerMenuItem(const QString& caption)
    {
        W->Pages().pmPagesPopup();
        for (QAction* a : W->Pages().PagesMenu()->actions())
            if (a->text() == caption)
                a->trigger();
    }
};

}  // namespace

TEST_F(Pages, HeaderClicksSort)
{
    TfmMain& m = Open(Voltages("Mono", {{100, 500}, {110, 300}, {120, 400}, {130, 100}, {140, 200}}));
    m.SelectSessionRow(0);
    ASSERT_EQ(Column(VoltagePage, 1), (QStringList{"5.00", "3.00", "4.00", "1.00", "2.00"}));

    ClickHeader(VoltagePage, 1);
    EXPECT_EQ(Column(VoltagePage, 1), (QStringList{"1.00", "2.00", "3.00", "4.00", "5.00"}));
    EXPECT_EQ(Column(VoltagePage, 0).first(), QStringLiteral("0:00:00.30"));
    EXPECT_EQ(Page(VoltagePage).Model->Sort(), (TListSort{1, saDown})) << "the time column lost its arrow";
    QHeaderView* header = Page(VoltagePage).List->horizontalHeader();
    EXPECT_EQ(header->sortIndicatorSection(), 1);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);

    ClickHeader(VoltagePage, 1);
    EXPECT_EQ(Column(VoltagePage, 1), (QStringList{"5.00", "4.00", "3.00", "2.00", "1.00"}));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

    // A rebuild sorts by time again.
    m.RefreshSession();
    EXPECT_EQ(Column(VoltagePage, 1).first(), QStringLiteral("5.00"));
    EXPECT_EQ(header->sortIndicatorSection(), 0);
}

TEST_F(Pages, TimeGapMarksAndColours)
{
    Put(ModelKeyPath("Mono", "Timegap"), "Enabled", 1);
    Put(ModelKeyPath("Mono", "Timegap"), "Gap", 44);
    TfmMain& m = Open(Voltages("Mono", {{100, 500}, {110, 300}, {200, 400}, {210, 100}}));
    m.Settings().PostProcessing = ppNone;
    m.SelectSessionRow(0);
    EXPECT_EQ(m.Pages().TabCaption(VoltagePage), QStringLiteral("Voltage *"));
    const TSensorListModel& model = *Page(VoltagePage).Model;
    const TCellPaint plain{TCellColour::Black, TCellColour::White};
    const TCellPaint red{TCellColour::White, TCellColour::Red};
    EXPECT_EQ(model.CellColours(0, 1), plain);
    EXPECT_EQ(model.CellColours(1, 1), plain);
    EXPECT_EQ(model.CellColours(2, 0), red) << "the row after the gap, ascending";
    EXPECT_EQ(model.CellColours(2, 1), red);
    EXPECT_EQ(model.CellColours(3, 1), plain);
    EXPECT_EQ(model.data(model.index(2, 1), Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::red));

    // Only the time column sorts; descending, the same record is red: now the row before the gap.
    ClickHeader(VoltagePage, 1);
    EXPECT_EQ(model.Sort(), TimeSort);
    EXPECT_EQ(Page(VoltagePage).List->horizontalHeader()->sortIndicatorSection(), 0);
    ClickHeader(VoltagePage, 0);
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
    for (auto [name, value] : {std::pair{"Use", 1}, {"Holds", 1}, {"Frames", 20}, {"Fades", 500}, {"A", 5}})
        Put(ModelKeyPath("Mono", "Warnings"), name, value);
    TlmWriter w;
    Begin(w, "Mono");
    Rx(w, 100, {0, 0, 0, 0, 0, 0});
    Rx(w, 110, {9, 0, 0, 0, 0, 1});
    TfmMain& m = Open(w);
    Services.Messages.Answers = {};
    m.SelectSessionRow(0);
    const TSensorListModel& model = *Page(RXPage).Model;
    const QStringList header = [&] {
        QStringList h;
        for (int c = 0; c < model.columnCount(); ++c)
            h << model.headerData(c, Qt::Horizontal).toString();
        return h;
    }();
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

TEST_F(Pages, PagesMenuAndStoredVisibility)
{
    TlmWriter w;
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
    m.SelectSessionRow(0);
    EXPECT_EQ(ShownPages(), (QStringList{"Current", "Voltage *"}));
    EXPECT_EQ(MenuItems(), (QStringList{"Current+", "Voltage *+"})) << "only pages with rows";

    TriggerMenuItem(QStringLiteral("Voltage *"));
    EXPECT_EQ(ShownPages(), QStringList{"Current"});
    EXPECT_EQ(Get(ModelKeyPath("Mono", "pages"), "Voltage"), 0) << "stored under the caption without its mark";
    EXPECT_EQ(Get(ModelKeyPath("Mono", "pages"), "Current"), 1);
    EXPECT_EQ(MenuItems(), (QStringList{"Current+ disabled", "Voltage *-"}));
    TriggerMenuItem(QStringLiteral("Current"));
    EXPECT_EQ(ShownPages(), QStringList{"Current"}) << "the last page stays";

    m.SelectSessionRow(1);
    EXPECT_EQ(ShownPages(), QStringList{"Current"}) << "the same model";
    m.SelectSessionRow(2);
    EXPECT_EQ(ShownPages(), (QStringList{"Current", "Voltage"})) << "another model";
    m.SelectSessionRow(0);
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
    TfmMain& m = Open(w, {QStringLiteral("/nostore")});
    m.SelectSessionRow(0);
    TriggerMenuItem(QStringLiteral("Current"));
    EXPECT_EQ(ShownPages(), QStringList{"Voltage"});
    EXPECT_FALSE(Services.Store.KeyExists(ModelKeyPath("Mono", "pages")));
}

TEST_F(Pages, StartUpStoresDefaultCaptionsAndAnEmptyDefaultWidthSet)
{
    Open(Voltages("Mono", {{100, 1}}), {QStringLiteral("/nostore")});
    ASSERT_TRUE(Services.Store.OpenKey(Root + "\\default\\fields\\vtGPS", false));
    EXPECT_EQ(Services.Store.ReadString("Speed"), "Speed (km/h)");
    ASSERT_TRUE(Services.Store.OpenKey(Root + "\\lvGPS\\Default", false));
    EXPECT_TRUE(Services.Store.GetValueNames().empty());
    Services.Store.CloseKey();
}

TEST_F(Pages, StoredWidthsAreUsedAndWrittenAtShutDown)
{
    Put(Root + "\\lvVoltage", "Voltage", 150);
    TfmMain& m = Open(Voltages("Mono", {{100, 1}, {110, 2}}));
    m.SelectSessionRow(0);
    QHeaderView* header = Page(VoltagePage).List->horizontalHeader();
    EXPECT_EQ(header->sectionSize(1), 150);
    EXPECT_EQ(header->sectionSize(0), 100);
    header->resizeSection(0, 90);
    W.reset();
    EXPECT_EQ(Get(Root + "\\lvVoltage", "Timestamp"), 90);
    EXPECT_EQ(Get(ModelKeyPath("Mono", "pages"), "Voltage"), 1);
    ASSERT_TRUE(Services.Store.OpenKey(ModelFieldsKey("Mono", "vtVoltage"), false)) << "closing the file stores the fields";
    Services.Store.CloseKey();
}
