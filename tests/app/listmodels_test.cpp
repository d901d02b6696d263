// The window's item models under Qt's model tester while the user works with them: the sessions list
// through loading, grouping, deleting and refilling, a sensor list through builds and header clicks. A
// re-sort tells the views before the table's order changes and moves the kept indexes (selection,
// current row) with their records. Equal values keep the order in which their rows were appended, also
// on lists far longer than a sorting network's few rows.
#include "tables/tabledefs.h"
#include "windowtest.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QTreeView>

using namespace apptest;
using namespace windowtest;

namespace {

// Collects what Qt's model tester reports; a test fails on any report.
class TTesterReports {
public:
    TTesterReports() : FOld(qInstallMessageHandler(&Handler)) { Seen().clear(); }
    ~TTesterReports() { qInstallMessageHandler(FOld); }
    static QStringList& Seen()
    {
        static QStringList seen;
        return seen;
    }
    static std::string Text() { return Seen().join(QLatin1Char('\n')).toStdString(); }

private:
    static void Handler(QtMsgType, const QMessageLogContext& context, const QString& text)
    {
        if (context.category && QByteArray(context.category).startsWith("qt.modeltest"))
            Seen() << text;
    }
    QtMessageHandler FOld;
};

// One voltage session per model name, ten records each.
TlmWriter SessionsOf(const std::vector<std::string>& models)
{
    TlmWriter w;
    for (const std::string& model : models) {
        Begin(w, model);
        for (uint32_t i = 0; i < 10; ++i)
            Voltage(w, 100 + i * 10, static_cast<uint16_t>(100 + i));
    }
    return w;
}

// Voltages (hundredths) at timestamps 100, 110, ...
TlmWriter VoltagesOf(const std::string& model, const std::vector<uint16_t>& values)
{
    TlmWriter w;
    Begin(w, model);
    uint32_t ts = 100;
    for (uint16_t v : values) {
        Voltage(w, ts, v);
        ts += 10;
    }
    return w;
}

class ListModels : public Window {
protected:
    void ClickHeader(int page, int column) { emit Page(page).List->horizontalHeader()->sectionClicked(column); }
    // Selects a sensor list's row as a click on it does.
    void SelectListRow(int page, int row)
    {
        QTableView* list = Page(page).List;
        list->selectionModel()->setCurrentIndex(list->model()->index(row, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
};

}  // namespace

TEST_F(ListModels, SessionsListPassesTheModelTesterThroughLoadDeleteAndRefill)
{
    TTesterReports reports;
    TfmMain& m = Open(SessionsOf({"Ext", "Heli", "Ext", "Glider", "Ext", "Heli"}));
    QAbstractItemModel* model = Find<QTreeView>("lvSessions")->model();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_EQ(model->rowCount(), 3) << "three groups";

    // Deleting sessions regroups the rest; the last of a group takes its group with it.
    SessionsList(m).SelectSession(3);
    Services.Messages.Answers = {true};
    Trigger("miSessionsDeleteSession");
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(SessionsList(m).SessionCount(), 5);
    SessionsList(m).SelectSession(0);
    Services.Messages.Answers = {true};
    Trigger("miSessionsDeleteSession");
    EXPECT_EQ(SessionsList(m).SessionRowTexts(0).value(1), QStringLiteral("Heli"));

    // Changing poles and ratio of all sessions fills the list again.
    TModalAnswer all(QStringLiteral("fmChangePolesAndRatio"), [](QWidget* d) {
        d->findChild<QLineEdit*>(QStringLiteral("edStdPoles"))->setText(QStringLiteral("12"));
        Click(d, "btAll");
    });
    Trigger("miSessionsChangePolesandRatio");
    ASSERT_TRUE(all.Seen());
    EXPECT_EQ(SessionsList(m).SessionRowTexts(3).value(3), QStringLiteral("12 / 0.00"));

    // Another file replaces the list; one without sessions empties it.
    m.OpenFile(Files.Write(QStringLiteral("other.tlm"), SessionsOf({"Alpha", "Alpha"})));
    EXPECT_EQ(model->rowCount(), 1);
    m.OpenFile(Files.Write(QStringLiteral("empty.tlm"), TlmWriter()));
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_TRUE(reports.Seen().isEmpty()) << TTesterReports::Text();
}

TEST_F(ListModels, SensorListPassesTheModelTesterThroughBuildsAndHeaderClicks)
{
    TTesterReports reports;
    TfmMain& m = Open(VoltagesOf("Mono", {500, 300, 400, 100, 200}));
    QAbstractItemModel* model = Page(VoltagePage).List->model();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Warning);
    SessionsList(m).SelectSession(0);
    SelectListRow(VoltagePage, 2);
    for (int column : {1, 1, 0, 0, 1})
        ClickHeader(VoltagePage, column);
    m.RefreshSession();
    SessionsList(m).SelectSession(-1);
    SessionsList(m).SelectSession(0);
    m.OpenFile(Files.Write(QStringLiteral("empty.tlm"), TlmWriter()));
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_TRUE(reports.Seen().isEmpty()) << TTesterReports::Text();
}

// The views were told of a re-sort only after the table had been put into its new order, so what they
// kept while being told (selection, current row) already stood on other records, and stayed there.
TEST_F(ListModels, AResortIsAnnouncedBeforeTheTableChangesAndKeptIndexesFollowTheirRecords)
{
    TfmMain& m = Open(VoltagesOf("Mono", {500, 300, 400, 100, 200}));
    SessionsList(m).SelectSession(0);
    QAbstractItemModel* model = Page(VoltagePage).List->model();
    QStringList events;
    QStringList seenBefore;
    QObject listening;  // the connections end with the test, before the window goes
    QObject::connect(model, &QAbstractItemModel::layoutAboutToBeChanged, &listening,
                     [&](const QList<QPersistentModelIndex>&, QAbstractItemModel::LayoutChangeHint hint) {
                         events << QStringLiteral("about to change");
                         EXPECT_EQ(hint, QAbstractItemModel::VerticalSortHint);
                         seenBefore = Column(VoltagePage, 1);
                     });
    QObject::connect(model, &QAbstractItemModel::layoutChanged, &listening,
                     [&](const QList<QPersistentModelIndex>&, QAbstractItemModel::LayoutChangeHint hint) {
                         events << QStringLiteral("changed");
                         EXPECT_EQ(hint, QAbstractItemModel::VerticalSortHint);
                     });
    QObject::connect(model, &QAbstractItemModel::modelReset, &listening, [&] { events << QStringLiteral("reset"); });

    // The row of 4.00 V (the third in time order) is selected and current.
    SelectListRow(VoltagePage, 2);
    const QPersistentModelIndex kept(model->index(2, 1));
    ASSERT_EQ(kept.data().toString(), QStringLiteral("4.00"));

    ClickHeader(VoltagePage, 1);
    EXPECT_EQ(events, (QStringList{"about to change", "changed"}));
    EXPECT_EQ(seenBefore, (QStringList{"5.00", "3.00", "4.00", "1.00", "2.00"})) << "told before the reorder";
    EXPECT_EQ(Column(VoltagePage, 1), (QStringList{"1.00", "2.00", "3.00", "4.00", "5.00"}));
    EXPECT_EQ(kept.row(), 3);
    EXPECT_EQ(kept.data().toString(), QStringLiteral("4.00"));
    QItemSelectionModel* selection = Page(VoltagePage).List->selectionModel();
    ASSERT_EQ(selection->selectedRows().size(), 1);
    EXPECT_EQ(selection->selectedRows().constFirst().row(), 3) << "the selection stays on its record";
    EXPECT_EQ(selection->currentIndex().row(), 3);

    events.clear();
    ClickHeader(VoltagePage, 1);
    EXPECT_EQ(events, (QStringList{"about to change", "changed"}));
    EXPECT_EQ(seenBefore, (QStringList{"1.00", "2.00", "3.00", "4.00", "5.00"}));
    EXPECT_EQ(kept.row(), 1);
    EXPECT_EQ(kept.data().toString(), QStringLiteral("4.00"));

    // A click the time-gap rule ignores changes nothing and says nothing.
    Put(ModelKeyPath("Mono", "Timegap"), "Enabled", 1);
    Put(ModelKeyPath("Mono", "Timegap"), "Gap", 1);
    m.Settings().PostProcessing = ppNone;
    SessionsList(m).SelectSession(-1);
    SessionsList(m).SelectSession(0);
    const QPersistentModelIndex second(model->index(1, 1));
    const QString secondText = second.data().toString();
    events.clear();
    ClickHeader(VoltagePage, 1);
    EXPECT_TRUE(events.isEmpty()) << events.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(second.row(), 1);
    EXPECT_EQ(second.data().toString(), secondText);
}

// Equal values keep the order in which the rows were appended (the log's order), whatever the direction
// and whatever order the list had before; 40 rows, beyond the few rows a sort handles by insertion.
TEST_F(ListModels, EqualValuesKeepTheLogsOrderOnLongLists)
{
    std::vector<uint16_t> values;
    for (int i = 0; i < 40; ++i)
        values.push_back(i % 3 == 0 ? 700 : 300);
    TfmMain& m = Open(VoltagesOf("Long", values));
    SessionsList(m).SelectSession(0);
    ASSERT_EQ(Page(VoltagePage).Model->RowCount(), 40u);

    // Times of the rows, ascending within every run of equal values.
    auto check = [&](const char* what, const QString& firstValue) {
        const QStringList volts = Column(VoltagePage, 1);
        const QStringList times = Column(VoltagePage, 0);
        EXPECT_EQ(volts.first(), firstValue) << what;
        for (int r = 1; r < volts.size(); ++r) {
            if (volts[r] == volts[r - 1]) {
                EXPECT_LT(times[r - 1], times[r]) << what << ": rows " << r - 1 << " and " << r;
            }
        }
        EXPECT_EQ(volts.count(QStringLiteral("7.00")), 14) << what;
    };
    ClickHeader(VoltagePage, 1);
    check("ascending", QStringLiteral("3.00"));
    ClickHeader(VoltagePage, 1);
    check("descending", QStringLiteral("7.00"));
    // From a list in descending time order the equal values still come in the log's order.
    ClickHeader(VoltagePage, 0);
    ASSERT_GT(Cell(VoltagePage, 0, 0), Cell(VoltagePage, 39, 0)) << "time descending";
    ClickHeader(VoltagePage, 1);
    check("after a descending time sort", QStringLiteral("7.00"));
}
