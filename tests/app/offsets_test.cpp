// The altitude-zero offsets window: the texts of a mark's row, the list with its actions, every way of
// closing it with and without deletions; the Offsets buttons of the main window, which list the selected
// flight's marks and, after a confirmed Save, take the deleted ones out of the flight and build its tables
// again.
#include "app/offsets.h"
#include "app/pagedefs.h"
#include "app/sessionsview.h"
#include "core/parser.h"
#include "app/sensorpages.h"
#include "core/altzero.h"
#include "core/decoders_flight.h"
#include "support/folderfiles.h"
#include "windowtest.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>

#include <unistd.h>

using namespace apptest;
using namespace windowtest;

namespace {

const QString SaveQuestion = QString::fromLatin1(DeleteOffsetsQuestion);
const QString DiscardQuestion = QString::fromLatin1(DiscardOffsetsQuestion);

// A session of marks made in code: raw timestamps from 1000 on, so Timestamp = raw - 1000.
struct TMarks {
    TTelemetrySession S{TTelemetrySession::VLMR_TLM_SESSION_HEADER{}, 0, 1, "M", 0, 10000};

    // A mark at Timestamp t with the altitude in tenths of a metre (little-endian 32 bits in raw bytes 8..11).
    const TAltZeroSensor* Add(uint32_t t, int32_t tenths, uint64_t offset)
    {
        return Add(t, Payload().le32(2, static_cast<uint32_t>(tenths)), offset);
    }
    const TAltZeroSensor* Add(uint32_t t, const Payload& payload, uint64_t offset)
    {
        TSensorData* r = TSensorData::CreateSensor(S, offset, tlmtest::MakeRecord(1000 + t, 0x7B, payload));
        S.Add(r);
        S.SetTime({1000, 1000 + t});
        return dynamic_cast<const TAltZeroSensor*>(r);
    }
};

QStringList ModelRows(const QAbstractItemModel& model)
{
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << model.index(r, c).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QTableView* OffsetsList(QWidget* w)
{
    return w->findChild<QTableView*>(QStringLiteral("lvOffsets"));
}

QPushButton* DialogButton(QWidget* w, const char* name)
{
    return w->findChild<QPushButton*>(QLatin1String(name));
}

void SelectOffset(QWidget* w, int row)
{
    QTableView* list = OffsetsList(w);
    list->selectionModel()->select(list->model()->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

}  // namespace

TEST(OffsetTexts, TimeOffsetPositionAndRawBytes)
{
    TMarks m;
    struct TCase {
        const char* what;
        const TAltZeroSensor* mark;
        TLengthUnits units;
        TOffsetTexts texts;
    } cases[] = {
        {"12.5 m, metric", m.Add(12345, 125, 0x1234), luMetric,
         {"0:02:03.45", "-12.50", "00001234", "00 00 7D 00 00 00 00 00 00 00 00 00 00 00 "}},
        {"12.5 m, imperial: 41.0105 ft", m.Add(100, 125, 0x20), luImperial,
         {"0:00:01.00", "-41.01", "00000020", "00 00 7D 00 00 00 00 00 00 00 00 00 00 00 "}},
        {"below zero: a positive offset", m.Add(0, -15, 0xABCDEF), luMetric,
         {"0:00:00.00", "1.50", "00ABCDEF", "00 00 F1 FF FF FF 00 00 00 00 00 00 00 00 "}},
        {"zero shows without a sign", m.Add(360000, 0, 0), luMetric,
         {"1:00:00.00", "0.00", "00000000", "00 00 00 00 00 00 00 00 00 00 00 00 00 00 "}},
        {"a mark the user made", m.Add(50, 1000, UserRecordOffset), luMetric,
         {"0:00:00.50", "-100.00", "<user defined>", "00 00 E8 03 00 00 00 00 00 00 00 00 00 00 "}},
        {"past 4 GiB: more than 8 digits", m.Add(1, 1, 0x123456789AULL), luMetric,
         {"0:00:00.01", "-0.10", "123456789A", "00 00 01 00 00 00 00 00 00 00 00 00 00 00 "}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.mark, nullptr);
        EXPECT_EQ(OffsetTexts(*c.mark, c.units), c.texts);
    }
}

TEST(OffsetsModel, RowsComeAndGoByTheBook)
{
    TMarks m;
    TOffsetsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    const TAltZeroSensor* first = m.Add(100, 10, 0x40);
    const TAltZeroSensor* second = m.Add(200, 20, 0x60);
    model.Add(*first, luMetric);
    model.Add(*second, luMetric);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 4);
    QStringList headers;
    for (int c = 0; c < model.columnCount(); ++c)
        headers << model.headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{"Timestamp", "AltZero Offset", "File position", "Raw data"}));
    EXPECT_EQ(model.Take(5), nullptr);
    EXPECT_EQ(model.Take(0), first);
    EXPECT_EQ(ModelRows(model), QStringList{"0:00:02.00|-2.00|00000060|00 00 14 00 00 00 00 00 00 00 00 00 00 00 "});
    EXPECT_EQ(model.Take(0), second);
    EXPECT_EQ(model.rowCount(), 0);
}

namespace {

// A window listing three marks, over an owner, with questions answered from the recording double.
struct TOffsetsWindow {
    QWidget Owner;
    TRecordingMessages Messages;
    TMarks M;
    std::unique_ptr<TfmOffsets> Dialog;
    std::vector<const TAltZeroSensor*> Marks;

    TOffsetsWindow()
    {
        Owner.setGeometry(200, 150, 900, 700);
        Owner.show();
        Dialog = std::make_unique<TfmOffsets>(Messages, &Owner);
        for (uint32_t t : {100u, 200u, 300u}) {
            Marks.push_back(M.Add(t, static_cast<int32_t>(t), t));
            Dialog->AddOffset(*Marks.back(), luMetric);
        }
    }
    // Runs the dialog modally; `inside` acts on it and must close it. Answers the dialog's result.
    int Exec(const std::function<void(QWidget*)>& inside)
    {
        TModalAnswer answer(QStringLiteral("fmOffsets"), inside);
        const int result = Dialog->exec();
        EXPECT_TRUE(answer.Seen());
        return result;
    }
};

}  // namespace

TEST(OffsetsWindow, LayoutTextsAndActions)
{
    TOffsetsWindow t;
    TfmOffsets& d = *t.Dialog;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("AltZero offsets"));
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("laTitle"))->text(),
              QStringLiteral("AltZero offsets stored in the TLM sesstion"));
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("laInfo"))->text(),
              QStringLiteral("The table below shows when the Altitude was reset to zero."));
    QTableView* list = OffsetsList(&d);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->showGrid());
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    const int widths[] = {100, 100, 100, 250};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(list->columnWidth(c), widths[c]) << c;
    EXPECT_EQ(list->model()->rowCount(), 3);

    struct TActionDef {
        const char* action;
        const char* button;
        const char* text;
        const char* hint;
    } actions[] = {{"acDelete", "btDelete", "&Delete", "Delete selected offset"},
                   {"acSave", "btSave", "&Save", "Save changes"},
                   {"acCancel", "btCancel", "&Cancel", "Close dialog"}};
    for (const TActionDef& a : actions) {
        SCOPED_TRACE(a.action);
        auto* action = d.findChild<QAction*>(QLatin1String(a.action));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QLatin1String(a.text));
        EXPECT_EQ(action->toolTip(), QLatin1String(a.hint));
        QPushButton* button = DialogButton(&d, a.button);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QLatin1String(a.text));
        EXPECT_EQ(button->toolTip(), QLatin1String(a.hint));
    }
    EXPECT_EQ(d.findChild<QAction*>(QStringLiteral("acCancel"))->shortcut(), QKeySequence(Qt::Key_Escape));

    // Delete needs a selected row, Save a deletion; Cancel is always there.
    EXPECT_FALSE(DialogButton(&d, "btDelete")->isEnabled());
    EXPECT_FALSE(DialogButton(&d, "btSave")->isEnabled());
    EXPECT_TRUE(DialogButton(&d, "btCancel")->isEnabled());
    SelectOffset(&d, 1);
    EXPECT_TRUE(DialogButton(&d, "btDelete")->isEnabled());
    DialogButton(&d, "btDelete")->click();
    EXPECT_EQ(d.AltZeros(), std::vector<const TAltZeroSensor*>{t.Marks[1]});
    EXPECT_EQ(list->model()->rowCount(), 2);
    EXPECT_FALSE(DialogButton(&d, "btDelete")->isEnabled()) << "the deleted row took the selection with it";
    EXPECT_TRUE(DialogButton(&d, "btSave")->isEnabled());
    SelectOffset(&d, 1);
    DialogButton(&d, "btDelete")->click();
    SelectOffset(&d, 0);
    DialogButton(&d, "btDelete")->click();
    EXPECT_EQ(d.AltZeros(), (std::vector<const TAltZeroSensor*>{t.Marks[1], t.Marks[2], t.Marks[0]}))
        << "in the order deleted";
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_TRUE(t.Messages.Log.empty());
}

// The columns open as wide as their captions and the widest texts of their rows (a mark the user made, a
// position of 16 digits, payload bytes of a wide digit), wherever that row stands in a long list and at any
// font; the window shows every column whole.
TEST(OffsetsWindow, ColumnsShowTheirTextsWhole)
{
    Payload wide;
    for (int i = 0; i < 14; ++i)
        wide.u8(i, 0xDD);
    for (int before : {0, 3, 1500}) {
        for (int scale : {1, 2}) {
            SCOPED_TRACE(testing::Message() << before << " rows before, font x" << scale);
            QWidget owner;
            owner.setGeometry(200, 150, 900, 700);
            owner.show();
            TRecordingMessages messages;
            TMarks m;
            TfmOffsets dialog(messages, &owner);
            QFont font = dialog.font();
            font.setPointSize(font.pointSize() * scale);
            dialog.setFont(font);
            for (int i = 0; i < before; ++i)
                dialog.AddOffset(*m.Add(static_cast<uint32_t>(i), 1, 0x20 + static_cast<uint64_t>(i)), luMetric);
            dialog.AddOffset(*m.Add(360000, wide, UserRecordOffset), luMetric);
            dialog.AddOffset(*m.Add(360001, wide, 0xDDDDDDDDDDDDDDDDULL), luImperial);
            bool checked = false;
            TModalAnswer answer(QStringLiteral("fmOffsets"), [&](QWidget* w) {
                QTableView* list = OffsetsList(w);
                const QAbstractItemModel* model = list->model();
                ASSERT_EQ(model->rowCount(), before + 2);
                EXPECT_EQ(model->index(before, ocFilePosition).data().toString(), QStringLiteral("<user defined>"));
                EXPECT_EQ(model->index(before + 1, ocFilePosition).data().toString(),
                          QStringLiteral("DDDDDDDDDDDDDDDD"));
                for (int c = 0; c < model->columnCount(); ++c) {
                    const QString caption = model->headerData(c, Qt::Horizontal).toString();
                    SCOPED_TRACE(caption.toStdString());
                    const int width = list->columnWidth(c);
                    EXPECT_GE(width, CaptionNeed(list->horizontalHeader(), caption, false));
                    int need = 0;
                    for (int r = 0; r < model->rowCount(); ++r)
                        need = std::max(need, CellNeed(list, model->index(r, c)));
                    EXPECT_GE(width, need);
                }
                // Nothing to scroll sideways: every column stands whole in the window.
                EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
                checked = true;
                DialogButton(w, "btCancel")->click();
            });
            EXPECT_EQ(dialog.exec(), QDialog::Rejected);
            EXPECT_TRUE(checked);
        }
    }
}

TEST(OffsetsWindow, ClosingWithoutDeletionsAsksNothing)
{
    const std::pair<const char*, std::function<void(QWidget*)>> ways[] = {
        {"Cancel", [](QWidget* w) { DialogButton(w, "btCancel")->click(); }},
        {"Esc", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }},
        {"close box", [](QWidget* w) { w->close(); }},
    };
    for (const auto& [what, close] : ways) {
        SCOPED_TRACE(what);
        TOffsetsWindow t;
        bool centred = false;
        const int result = t.Exec([&](QWidget* w) {
            centred = w->geometry().center() == t.Owner.geometry().center();
            close(w);
        });
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_TRUE(centred);
        EXPECT_TRUE(t.Messages.Log.empty());
    }
}

TEST(OffsetsWindow, EveryCloseWithDeletionsAsksAndNoKeepsItOpen)
{
    struct TWay {
        const char* what;
        std::function<void(QWidget*)> close;
        QString question;
        int result;
    } ways[] = {
        {"Save", [](QWidget* w) { DialogButton(w, "btSave")->click(); }, SaveQuestion, QDialog::Accepted},
        {"Cancel", [](QWidget* w) { DialogButton(w, "btCancel")->click(); }, DiscardQuestion, QDialog::Rejected},
        {"Esc", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, DiscardQuestion, QDialog::Rejected},
        {"close box", [](QWidget* w) { w->close(); }, DiscardQuestion, QDialog::Rejected},
    };
    for (const TWay& way : ways) {
        SCOPED_TRACE(way.what);
        TOffsetsWindow t;
        t.Messages.Answers = {false, true};
        bool openAfterNo = false;
        int rowsAfterNo = -1;
        const int result = t.Exec([&](QWidget* w) {
            SelectOffset(w, 0);
            DialogButton(w, "btDelete")->click();
            SelectOffset(w, 0);
            DialogButton(w, "btDelete")->click();
            way.close(w);  // answered No
            openAfterNo = w->isVisible();
            rowsAfterNo = OffsetsList(w)->model()->rowCount();
            if (openAfterNo)
                way.close(w);  // answered Yes
        });
        EXPECT_TRUE(openAfterNo);
        EXPECT_EQ(rowsAfterNo, 1) << "the rows already deleted stay off the list";
        EXPECT_EQ(result, way.result);
        EXPECT_EQ(t.Messages.Log, (std::vector<TMessage>{{"question", way.question}, {"question", way.question}}));
        EXPECT_EQ(t.Dialog->AltZeros(), (std::vector<const TAltZeroSensor*>{t.Marks[0], t.Marks[1]}));
    }
}

namespace {

// Altimeter records (tenths of a metre) and altitude-zero marks from the file at the times given.
struct TRow {
    uint32_t ts;
    bool mark;
    int32_t tenths;
};

TlmWriter AltLog(std::initializer_list<TRow> rows, uint8_t id = 0x12)
{
    TlmWriter w;
    Begin(w, "Glider");
    for (const TRow& r : rows) {
        if (r.mark)
            w.record(r.ts, 0x7B, Payload().le32(2, static_cast<uint32_t>(r.tenths)));
        else
            w.record(r.ts, id, Payload().be16(0, static_cast<uint16_t>(r.tenths)).be16(2, 0x7FFF));
    }
    Begin(w, "Mono");
    Voltage(w, 100, 1220);
    return w;
}

class OffsetsButtons : public Window {
protected:
    // Altitudes 10, 20, 30, 40 m with marks at 12.5 m (after the first) and 25 m (after the third), shown
    // relative to the last mark met.
    TfmMain& OpenMarked()
    {
        TfmMain& m = Open(AltLog(
            {{100, false, 100}, {150, true, 125}, {200, false, 200}, {300, false, 300}, {350, true, 250},
             {400, false, 400}}));
        m.Settings().AltZeroProcessing = azMessage;
        m.Settings().PostProcessing = ppNone;
        SessionsList(m).SelectSession(0);
        m.Pages().SetActivePage(AltPage);
        return m;
    }
    int MarksInSession(int session = 0)
    {
        int n = 0;
        for (const TSensorData* r : W->Sessions()[static_cast<size_t>(session)]->Data())
            n += r->SensorID() == 0x7B;
        return n;
    }
    QPushButton* Button(const char* name) { return Find<QPushButton>(name); }
    // Clicks the button; `inside` acts on the offsets window and must close it.
    void ClickOffsets(const char* button, const std::function<void(QWidget*)>& inside)
    {
        TModalAnswer answer(QStringLiteral("fmOffsets"), inside);
        Button(button)->click();
        ASSERT_TRUE(answer.Seen());
        EXPECT_EQ(answer.Parent(), W.get());
    }
};

}  // namespace

TEST_F(OffsetsButtons, EnabledOnTheAltitudePagesWhileTheSelectedFlightHasRows)
{
    TlmWriter w;
    Begin(w, "Glider");
    w.record(100, 0x12, Payload().be16(0, 100));
    w.record(200, 0x40, Payload().be16(0, 100));
    w.record(300, 0x12, Payload().be16(0, 110));
    Begin(w, "Mono");
    Voltage(w, 100, 1220);
    Open(w);
    const char* buttons[] = {"btAltOffsets", "btVarioOffsets", "btGpsOffsets"};
    for (const char* name : buttons) {
        ASSERT_NE(Button(name), nullptr) << name;
        EXPECT_EQ(Button(name)->text(), QStringLiteral("Offsets")) << name;
        EXPECT_EQ(Button(name)->toolTip(), QStringLiteral("Show AltZero offsets")) << name;
        EXPECT_FALSE(Button(name)->isEnabled()) << name;
    }
    SessionsList(*W).SelectSession(0);
    EXPECT_TRUE(Button("btAltOffsets")->isEnabled());
    EXPECT_TRUE(Button("btVarioOffsets")->isEnabled());
    EXPECT_FALSE(Button("btGpsOffsets")->isEnabled()) << "no GPS rows";
    SessionsList(*W).SelectSession(1);
    for (const char* name : buttons)
        EXPECT_FALSE(Button(name)->isEnabled()) << name;
}

TEST_F(OffsetsButtons, ListTheFlightsMarksInFileOrder)
{
    OpenMarked();
    // A mark made by the user comes in the list at its place in the flight.
    TTelemetrySession& session = *W->Sessions()[0];
    ASSERT_EQ(InsertAltZeroMark(session, siAlt, 200).Outcome, TAltZeroOutcome::Inserted);
    W->RefreshSession();
    EXPECT_EQ(Column(AltPage, 1), (QStringList{"10.00", "7.50", "0.00", "15.00"}));
    for (const TLengthUnits units : {luMetric, luImperial}) {
        SCOPED_TRACE(units == luMetric ? "metric" : "imperial");
        W->Settings().LengthUnits = units;
        QStringList times, offsets, positions;
        ClickOffsets("btAltOffsets", [&](QWidget* w) {
            const QAbstractItemModel& model = *OffsetsList(w)->model();
            for (int r = 0; r < model.rowCount(); ++r) {
                times << model.index(r, ocTimestamp).data().toString();
                offsets << model.index(r, ocOffset).data().toString();
                positions << model.index(r, ocFilePosition).data().toString();
            }
            w->close();
        });
        EXPECT_EQ(times, (QStringList{"0:00:00.50", "0:00:02.00", "0:00:02.50"}));
        EXPECT_EQ(offsets, (units == luMetric ? QStringList{"-12.50", "-30.00", "-25.00"}
                                              : QStringList{"-41.01", "-98.43", "-82.02"}));
        ASSERT_EQ(positions.size(), 3);
        EXPECT_NE(positions[0], QStringLiteral("<user defined>"));
        EXPECT_EQ(positions[0].size(), 8);
        EXPECT_EQ(positions[1], QStringLiteral("<user defined>"));
    }
    EXPECT_TRUE(Services.Messages.Log.empty());
}

TEST_F(OffsetsButtons, SaveTakesTheDeletedMarksOutAndRebuilds)
{
    TfmMain& m = OpenMarked();
    ASSERT_EQ(Column(AltPage, 1), (QStringList{"10.00", "7.50", "17.50", "15.00"}));
    ASSERT_EQ(MarksInSession(), 2);
    Services.Messages.Answers = {false, true};
    int rowsAfterNo = -1;
    ClickOffsets("btAltOffsets", [&](QWidget* w) {
        SelectOffset(w, 1);
        DialogButton(w, "btDelete")->click();
        DialogButton(w, "btSave")->click();  // No: stays open
        rowsAfterNo = OffsetsList(w)->model()->rowCount();
        DialogButton(w, "btSave")->click();  // Yes
    });
    EXPECT_EQ(rowsAfterNo, 1);
    EXPECT_EQ(Services.Messages.Log,
              (std::vector<TMessage>{{"question", SaveQuestion}, {"question", SaveQuestion}}));
    EXPECT_EQ(MarksInSession(), 1) << "the 25 m mark left the flight";
    EXPECT_EQ(m.Sessions()[0]->Data().size(), 5u);
    EXPECT_EQ(Column(AltPage, 1), (QStringList{"10.00", "7.50", "17.50", "27.50"})) << "built again without it";
    EXPECT_EQ(W->Pages().ActivePage(), AltPage);

    // Removed marks are a change of the flight: leaving it asks the save question.
    EXPECT_TRUE(m.SessionChanged());
    const TMessage saveSession{"question", QStringLiteral("The session has been changed. Would you like to save it?")};
    SessionsList(*W).SelectSession(1);
    ASSERT_EQ(Services.Messages.Log.size(), 3u);
    EXPECT_EQ(Services.Messages.Log.back(), saveSession);

    // Answered No, the flight keeps what was removed until the file is closed.
    SessionsList(*W).SelectSession(0);
    W->Pages().SetActivePage(AltPage);
    EXPECT_EQ(Column(AltPage, 1), (QStringList{"10.00", "7.50", "17.50", "27.50"}));
    EXPECT_FALSE(m.SessionChanged());

    // Taking out the other one too brings the altitudes back as the sensor read them.
    Services.Messages.Answers = {true};
    ClickOffsets("btAltOffsets", [](QWidget* w) {
        SelectOffset(w, 0);
        DialogButton(w, "btDelete")->click();
        DialogButton(w, "btSave")->click();
    });
    EXPECT_EQ(MarksInSession(), 0);
    EXPECT_EQ(Column(AltPage, 1), (QStringList{"10.00", "20.00", "30.00", "40.00"}));
    EXPECT_EQ(Services.Messages.Log.size(), 4u) << "the rebuild asked nothing";
    EXPECT_TRUE(m.SessionChanged());
}

namespace {

const TMessage SaveSessionQuestion{"question",
                                   QStringLiteral("The session has been changed. Would you like to save it?")};
const TMessage DeleteRecordsQuestion{"question", QStringLiteral("Delete selected records?")};
// The records of a log of the first flight after OpenShownAndDeleteLastRow: identifier@Timestamp.
const QStringList LastRowDeleted{"12@0", "7b@50", "12@100", "12@200"};

// Two flights of one model, so that both rows are in the open group: altitudes 10, 20, 30, 40 m at 1 s
// to 4 s with the file's mark of 12.5 m after the first, then a short second flight.
TlmWriter TwoFlights()
{
    TlmWriter w;
    Begin(w, "Glider");
    w.record(100, 0x12, Payload().be16(0, 100).be16(2, 0x7FFF));
    w.record(150, 0x7B, Payload().le32(2, 125));
    for (uint32_t ts : {200u, 300u, 400u})
        w.record(ts, 0x12, Payload().be16(0, static_cast<uint16_t>(ts)).be16(2, 0x7FFF));
    Begin(w, "Glider");
    w.record(100, 0x12, Payload().be16(0, 70).be16(2, 0x7FFF));
    w.record(200, 0x12, Payload().be16(0, 80).be16(2, 0x7FFF));
    return w;
}

// The user's hand on the main window: clicks on the sessions list, the page tabs, list rows and menu
// items, and keys in the lists.
class ChangedFlight : public OffsetsButtons {
protected:
    // The log open in the shown window, its first flight's altimeter page in front.
    void OpenShown()
    {
        Open(TwoFlights());
        W->Settings().AltZeroProcessing = azMessage;
        W->Settings().PostProcessing = ppNone;
        W->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(W.get()));
        ClickSession(0);
        ClickTab(AltPage);
    }
    // OpenShown, then the last row deleted with the Delete key (Yes to its question): the first flight,
    // changed.
    const TTelemetrySession* OpenShownAndDeleteLastRow()
    {
        OpenShown();
        Services.Messages.Answers = {true};
        ClickRow(3);
        QTest::keyClick(List(), Qt::Key_Delete);
        EXPECT_TRUE(W->SessionChanged());
        return W->Sessions()[0].get();
    }
    // OpenShownAndDeleteLastRow, then a mark set on the second row.
    const TTelemetrySession* OpenShownAndEdit()
    {
        const TTelemetrySession* flight = OpenShownAndDeleteLastRow();
        RowMenu(1, QStringLiteral("Set altitude zero offset"));
        EXPECT_TRUE(W->SessionChanged());
        return flight;
    }
    // The log saved from the edited flight holds it as edited (and with these poles, when given).
    void ExpectSavedAsEdited(const QString& saved, std::optional<int> poles = std::nullopt)
    {
        TSessionList back;
        const TParseResult read = ParseLogFile(saved.toStdString(), &back, {}, nullptr);
        ASSERT_TRUE(read.Ok) << read.Error;
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(Records(*back[0]), (QStringList{"12@0", "7b@50", "7b@100", "12@100", "12@200"}))
            << "the new mark before its row, without the deleted row";
        if (poles) {
            EXPECT_EQ(back[0]->Poles(), *poles) << "saved as it was before the change";
        }
    }
    // Nothing is left to ask about the first flight: leaving it, showing it again and leaving it say
    // nothing and bring no save dialog.
    void ExpectNothingLeftToAsk()
    {
        const size_t told = Services.Messages.Log.size();
        const size_t dialogs = Services.FileDialogs.SaveAsked.size();
        ClickSession(1);
        ClickSession(0);
        ClickSession(1);
        EXPECT_EQ(Services.Messages.Log.size(), told);
        EXPECT_EQ(Services.FileDialogs.SaveAsked.size(), dialogs);
    }
    void ClickSession(int session)
    {
        TSessionsView& list = SessionsList(*W);
        const QRect cell = list.visualRect(list.SessionIndex(session));
        ASSERT_TRUE(cell.isValid()) << "session " << session << " is not shown";
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_EQ(list.SelectedSession(), session);
    }
    void ClickTab(int page)
    {
        QTabBar* tabs = Find<QTabWidget>("PageControl")->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
        ASSERT_EQ(W->Pages().ActivePage(), page);
    }
    QTableView* List() { return Page(AltPage).List; }
    void ClickRow(int row)
    {
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {},
                          List()->visualRect(Page(AltPage).Model->index(row, 0)).center());
        ASSERT_EQ(List()->selectionModel()->selectedRows().size(), 1);
    }
    // Right-clicks the row and clicks the item of the menu that pops up.
    void RowMenu(int row, const QString& item)
    {
        ClickRow(row);
        const QPoint at = List()->visualRect(Page(AltPage).Model->index(row, 0)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, List()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(List()->viewport(), &event);
        auto* menu = Find<QMenu>("pmListView");
        ASSERT_TRUE(menu && menu->isVisible());
        for (QAction* a : menu->actions())
            if (a->text() == item) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                return;
            }
        ADD_FAILURE() << "no item " << item.toStdString();
    }
    // Right-clicks the flight's row in the sessions list and clicks the item of the menu that pops up.
    void SessionsMenu(int session, const QString& item)
    {
        TSessionsView& list = SessionsList(*W);
        const QPoint at = list.visualRect(list.SessionIndex(session)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list.viewport()->mapToGlobal(at));
        QApplication::sendEvent(list.viewport(), &event);
        auto* menu = Find<QMenu>("pmSessions");
        ASSERT_TRUE(menu && menu->isVisible());
        for (QAction* a : menu->actions())
            if (a->text() == item) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                return;
            }
        ADD_FAILURE() << "no item " << item.toStdString();
    }
    // The Offsets button; the first mark of the list is deleted and Save clicked.
    void RemoveFirstOffset()
    {
        ClickOffsets("btAltOffsets", [this](QWidget* w) {
            QTableView* list = OffsetsList(w);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(list->model()->index(0, 0)).center());
            QTest::mouseClick(DialogButton(w, "btDelete"), Qt::LeftButton);
            QTest::mouseClick(DialogButton(w, "btSave"), Qt::LeftButton);
            if (w->isVisible()) {  // its question was not answered Yes: drop the deletion and go on
                ADD_FAILURE() << "the offsets window stayed open after Save";
                Services.Messages.Answers.push_front(true);
                QTest::mouseClick(DialogButton(w, "btCancel"), Qt::LeftButton);
            }
        });
    }
    // The flight's records as identifier and Timestamp, in file order.
    static QStringList Records(const TTelemetrySession& session)
    {
        QStringList records;
        for (const TSensorData* r : session.Data())
            records << QStringLiteral("%1@%2")
                           .arg(static_cast<int>(r->SensorID()), 2, 16, QLatin1Char('0'))
                           .arg(r->Timestamp());
        return records;
    }
    // The records of each flight the log holds, read back.
    static std::vector<QStringList> LogRecords(const QString& path)
    {
        TSessionList back;
        const TParseResult read = ParseLogFile(path.toStdString(), &back, {}, nullptr);
        EXPECT_TRUE(read.Ok) << path.toStdString() << ": " << read.Error;
        std::vector<QStringList> records;
        for (const auto& session : back)
            records.push_back(Records(*session));
        return records;
    }
};

}  // namespace

// Regression: a mark set or removed on a flight that was already changed asked the save question at once,
// by the rebuild, and answering No cleared the change, so that a later mark went unasked.
TEST_F(ChangedFlight, AskedOnceWhenTheFlightIsLeftForEveryChangeMadeSoFar)
{
    OpenShown();
    ASSERT_EQ(Column(AltPage, 1), (QStringList{"10.00", "7.50", "17.50", "27.50"}));

    // The last row deleted with the Delete key, a mark set on the second from the menu, the file's mark
    // removed in the offsets window: nothing asks about saving the flight meanwhile.
    Services.Messages.Answers = {true, true};
    ClickRow(3);
    QTest::keyClick(List(), Qt::Key_Delete);
    RowMenu(1, QStringLiteral("Set altitude zero offset"));
    EXPECT_EQ(Column(AltPage, 1), (QStringList{"10.00", "0.00", "10.00"}))
        << "built again with the new mark and without the deleted row";
    RemoveFirstOffset();
    EXPECT_EQ(Column(AltPage, 1), (QStringList{"10.00", "0.00", "10.00"})) << "built again, still without it";
    EXPECT_EQ(Services.Messages.Log, (std::vector<TMessage>{DeleteRecordsQuestion, {"question", SaveQuestion}}));
    EXPECT_EQ(W->Pages().ActivePage(), AltPage);

    // Leaving the flight asks once; Yes saves it with all three changes.
    Services.Messages.Answers = {true};
    Services.FileDialogs.SaveAnswer = Files.Path("changed.tlm");
    ClickSession(1);
    EXPECT_EQ(Services.Messages.Log,
              (std::vector<TMessage>{DeleteRecordsQuestion, {"question", SaveQuestion}, SaveSessionQuestion}));
    TSessionList back;
    const TParseResult read = ParseLogFile(Files.Path("changed.tlm").toStdString(), &back, {}, nullptr);
    ASSERT_TRUE(read.Ok) << read.Error;
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(Records(*back[0]), (QStringList{"12@0", "7b@100", "12@100", "12@200"}))
        << "the new mark before its row, without the file's mark and the deleted row";

    // Coming back and leaving again asks nothing: the question was answered.
    ClickSession(0);
    ClickSession(1);
    EXPECT_EQ(Services.Messages.Log.size(), 3u);
}

TEST_F(ChangedFlight, NoDropsTheQuestionUntilTheNextChange)
{
    OpenShown();
    TfmMain& m = *W;
    Services.Messages.Answers = {true, false};
    ClickRow(0);
    QTest::keyClick(List(), Qt::Key_Delete);
    RowMenu(1, QStringLiteral("Set altitude zero offset"));
    EXPECT_EQ(Services.Messages.Log, std::vector<TMessage>{DeleteRecordsQuestion}) << "no question at once";
    ClickSession(1);  // No
    EXPECT_EQ(Services.Messages.Log, (std::vector<TMessage>{DeleteRecordsQuestion, SaveSessionQuestion}));
    EXPECT_FALSE(m.SessionChanged());

    // A mark set after the answer is a change of its own: leaving asks again.
    ClickSession(0);
    ClickTab(AltPage);
    RowMenu(2, QStringLiteral("Set altitude zero offset"));
    EXPECT_TRUE(m.SessionChanged());
    EXPECT_EQ(Services.Messages.Log.size(), 2u);
    ClickSession(1);  // No
    EXPECT_EQ(Services.Messages.Log,
              (std::vector<TMessage>{DeleteRecordsQuestion, SaveSessionQuestion, SaveSessionQuestion}));
}

// Regression: Yes to the save question, then Cancel in the save dialog, dropped the flight's deleted rows
// and marks without another word. The question comes again, the flight's changes kept meanwhile, until
// they are saved or the answer is No; only then is the flight, the file or the window left.
TEST_F(ChangedFlight, ACancelledSaveAsksAgainUntilSavedOrNo)
{
    enum class TLeave { OtherFlight, OpenButton, DroppedFile, CloseWindow };
    struct TCase {
        const char* What;
        TLeave Leave;
        bool SaveAtLast;  // the second Yes gets a name in the save dialog; else the second answer is No
    } cases[] = {
        {"another flight, then No", TLeave::OtherFlight, false},
        {"another flight, then saved", TLeave::OtherFlight, true},
        {"Open, then No", TLeave::OpenButton, false},
        {"Open, then saved", TLeave::OpenButton, true},
        {"a dropped file, then No", TLeave::DroppedFile, false},
        {"a dropped file, then saved", TLeave::DroppedFile, true},
        {"closing the window, then No", TLeave::CloseWindow, false},
        {"closing the window, then saved", TLeave::CloseWindow, true},
    };
    TlmWriter other;
    Begin(other, "Other");
    for (uint32_t ts : {100u, 200u})
        other.record(ts, 0x12, Payload().be16(0, static_cast<uint16_t>(ts)).be16(2, 0x7FFF));
    const QString otherLog = Files.Write(QStringLiteral("other.tlm"), other);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const QString saved = Files.Path(QStringLiteral("saved.tlm"));
        QFile::remove(saved);
        Services.Messages.Log.clear();
        Services.FileDialogs.SaveAnswer.reset();
        Services.FileDialogs.SaveAsked.clear();
        const TTelemetrySession* flight = nullptr;
        ASSERT_NO_FATAL_FAILURE(flight = OpenShownAndEdit());

        // Yes, Cancel in the save dialog; asked again with the changes still there; then No or Yes.
        int asked = 0;
        Services.Messages.OnMessage = [&](const TMessage& m) {
            if (!(m == SaveSessionQuestion) || ++asked != 2)
                return;
            EXPECT_EQ(Services.FileDialogs.SaveAsked.size(), 1u) << "asked again after the cancelled dialog";
            EXPECT_TRUE(W->SessionChanged());
            EXPECT_TRUE(flight->HasDeletedRows());
            EXPECT_EQ(W->Pages().ActivePage(), AltPage) << "the flight is still shown";
            if (c.SaveAtLast)
                Services.FileDialogs.SaveAnswer = saved;
        };
        Services.Messages.Answers = {true, c.SaveAtLast};
        Services.FileDialogs.Answer = otherLog;
        switch (c.Leave) {
        case TLeave::OtherFlight: ClickSession(1); break;
        case TLeave::OpenButton: QTest::mouseClick(Find<QPushButton>("btOpen"), Qt::LeftButton); break;
        case TLeave::DroppedFile: DropOn(W.get(), {otherLog}); break;
        case TLeave::CloseWindow: W->close(); break;
        }
        Services.Messages.OnMessage = nullptr;

        EXPECT_EQ(Services.Messages.Log,
                  (std::vector<TMessage>{DeleteRecordsQuestion, SaveSessionQuestion, SaveSessionQuestion}));
        EXPECT_EQ(Services.FileDialogs.SaveAsked.size(), c.SaveAtLast ? 2u : 1u);
        EXPECT_FALSE(W->SessionChanged()) << "saved, or dropped by No";
        if (c.SaveAtLast) {
            ASSERT_NO_FATAL_FAILURE(ExpectSavedAsEdited(saved));
        } else {
            EXPECT_FALSE(QFileInfo::exists(saved));
        }
        // Then the leaving went on.
        switch (c.Leave) {
        case TLeave::OtherFlight: EXPECT_EQ(SessionsList(*W).SelectedSession(), 1); break;
        case TLeave::OpenButton:
        case TLeave::DroppedFile:
            ASSERT_EQ(W->Sessions().size(), 1u);
            EXPECT_EQ(W->Sessions()[0]->ModelName(), "Other");
            break;
        case TLeave::CloseWindow: EXPECT_FALSE(W->isVisible()); break;
        }
    }
}

// Regression: "Selected" or "All" in the poles-and-ratio dialog filled the sessions list again without a
// word: the changed flight's deleted rows came back, and leaving it later asked about a flight with no
// change, whose Yes wrote the records as they were read. The save question comes first, while the
// flight is still shown as edited; Cancel in the save dialog asks again, No drops the changes, and
// nothing is asked afterwards. Cancel in the poles-and-ratio dialog changes nothing and asks nothing.
TEST_F(ChangedFlight, ChangingPolesAndRatioAsksFirst)
{
    struct TCase {
        const char* What;
        const char* Button;        // of the poles-and-ratio dialog
        std::deque<bool> Answers;  // to the save questions
        int SaveAt;                // the question whose Yes gets a name in the save dialog (0: none)
    } cases[] = {
        {"Selected, Yes and Cancel, then saved", "btSelected", {true, true}, 2},
        {"Selected, No", "btSelected", {false}, 0},
        {"All, Yes, saved", "btAll", {true}, 1},
        {"All, Yes and Cancel, then No", "btAll", {true, false}, 0},
        {"Cancel", "btCancel", {}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const bool applied = std::string(c.Button) != "btCancel";
        const QString saved = Files.Path(QStringLiteral("saved.tlm"));
        QFile::remove(saved);
        Services.Messages.Log.clear();
        Services.FileDialogs.SaveAnswer.reset();
        Services.FileDialogs.SaveAsked.clear();
        const TTelemetrySession* flight = nullptr;
        ASSERT_NO_FATAL_FAILURE(flight = OpenShownAndEdit());

        int asked = 0;
        Services.Messages.OnMessage = [&](const TMessage& m) {
            if (!(m == SaveSessionQuestion))
                return;
            ++asked;
            EXPECT_EQ(flight->Poles(), 0) << "asked before the new values are applied";
            EXPECT_TRUE(flight->HasDeletedRows());
            EXPECT_EQ(W->Pages().ActivePage(), AltPage) << "the flight is still shown";
            EXPECT_EQ(Column(AltPage, 1), (QStringList{"10.00", "0.00", "10.00"})) << "as it was edited";
            if (asked == c.SaveAt)
                Services.FileDialogs.SaveAnswer = saved;
        };
        TModalAnswer dialog(QStringLiteral("fmChangePolesAndRatio"), [&c](QWidget* d) {
            auto* poles = d->findChild<QLineEdit*>(QStringLiteral("edStdPoles"));
            QTest::keyClick(poles, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(poles, QStringLiteral("14"));
            QTest::mouseClick(d->findChild<QPushButton*>(QLatin1String(c.Button)), Qt::LeftButton);
        });
        Services.Messages.Answers = c.Answers;
        SessionsMenu(0, QStringLiteral("Change Poles and Ratio"));
        Services.Messages.OnMessage = nullptr;
        ASSERT_TRUE(dialog.Seen());

        std::vector<TMessage> expected{DeleteRecordsQuestion};
        expected.insert(expected.end(), c.Answers.size(), SaveSessionQuestion);
        EXPECT_EQ(Services.Messages.Log, expected);
        // One save dialog for each Yes.
        const auto yes = static_cast<size_t>(std::count(c.Answers.begin(), c.Answers.end(), true));
        EXPECT_EQ(Services.FileDialogs.SaveAsked.size(), yes);
        if (c.SaveAt > 0) {
            ASSERT_NO_FATAL_FAILURE(ExpectSavedAsEdited(saved, 0));
        } else {
            EXPECT_FALSE(QFileInfo::exists(saved));
        }
        if (!applied) {
            EXPECT_EQ(flight->Poles(), 0);
            EXPECT_TRUE(W->SessionChanged()) << "the changes wait for the flight to be left";
            EXPECT_EQ(SessionsList(*W).SelectedSession(), 0);
            continue;
        }
        EXPECT_EQ(flight->Poles(), 14);
        EXPECT_EQ(W->Sessions()[1]->Poles(), std::string(c.Button) == "btAll" ? 14 : 0);
        EXPECT_FALSE(W->SessionChanged()) << "saved, or dropped by No";
        EXPECT_EQ(SessionsList(*W).SelectedSession(), -1);

        // Nothing is left to ask: showing the flight again and leaving it says nothing.
        const size_t told = Services.Messages.Log.size();
        ClickSession(0);
        ClickSession(1);
        EXPECT_EQ(Services.Messages.Log.size(), told);
        EXPECT_EQ(Services.FileDialogs.SaveAsked.size(), yes);
    }
}

// Regression: with "Export all sessions" ticked, a ".tlm" export wrote every flight as read, the deleted
// rows included, asked nothing, and counted the changed flight as saved: its deletions were lost without a
// word. The changed flight is offered for saving first, as a CSV of every flight does, while it is still
// shown as edited and before anything is written (no file opened beside the target, no progress up); only
// a log of that flight settles the question, and the log of every flight still holds them all as read,
// also written over the open log.
TEST_F(ChangedFlight, AnExportOfEveryFlightOffersTheChangedOneForSavingFirst)
{
    enum class TRoute { ExportButton, SessionsMenu };
    struct TCase {
        const char* What;
        TRoute Route;
        bool All;                  // "Export all sessions" ticked
        const char* Target;        // the file written, in the test's folder; the open log when null
        std::deque<bool> Answers;  // to the save questions
        int SaveAt;                // the question whose Yes gets a name in the save dialog (0: none)
    } cases[] = {
        {"Export button, No", TRoute::ExportButton, true, "exported.tlm", {false}, 0},
        {"Export button, Yes, saved", TRoute::ExportButton, true, "exported.tlm", {true}, 1},
        {"Export button, Yes and Cancel, then No", TRoute::ExportButton, true, "exported.tlm", {true, false}, 0},
        {"flights menu, Yes and Cancel, then saved", TRoute::SessionsMenu, true, "exported.tlm", {true, true}, 2},
        {"flights menu, No", TRoute::SessionsMenu, true, "exported.tlm", {false}, 0},
        {"over the open log, No", TRoute::ExportButton, true, nullptr, {false}, 0},
        {"over the open log, Yes, saved", TRoute::ExportButton, true, nullptr, {true}, 1},
        {"over the open log from the flights menu, Yes and Cancel, then saved", TRoute::SessionsMenu, true, nullptr,
         {true, true}, 2},
        {"a CSV, Yes, saved", TRoute::ExportButton, true, "exported.csv", {true}, 1},
        {"a CSV, No", TRoute::ExportButton, true, "exported.csv", {false}, 0},
        {"the changed flight alone, Export button", TRoute::ExportButton, false, "exported.tlm", {}, 0},
        {"the changed flight alone, flights menu", TRoute::SessionsMenu, false, "exported.tlm", {}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const QString saved = Files.Path(QStringLiteral("saved.tlm"));
        QFile::remove(saved);
        if (c.Target)
            QFile::remove(Files.Path(QString::fromLatin1(c.Target)));
        Services.Messages.Log.clear();
        Services.FileDialogs.SaveAsked.clear();
        const TTelemetrySession* flight = nullptr;
        ASSERT_NO_FATAL_FAILURE(flight = OpenShownAndDeleteLastRow());
        const QString target = c.Target ? Files.Path(QString::fromLatin1(c.Target)) : W->FullFileName();
        const bool csv = target.endsWith(QStringLiteral(".csv"));
        const std::vector<QStringList> asRead = LogRecords(W->FullFileName());
        ASSERT_EQ(asRead, (std::vector<QStringList>{{"12@0", "7b@50", "12@100", "12@200", "12@300"},
                                                    {"12@0", "12@100"}}));
        const std::string before = Contents(target);
        const std::string dir = QFileInfo(saved).absolutePath().toStdString();
        const std::vector<std::string> folder = tlmtest::FilesIn(dir);

        int asked = 0;
        Services.Messages.OnMessage = [&](const TMessage& m) {
            if (!(m == SaveSessionQuestion))
                return;
            ++asked;
            EXPECT_EQ(Contents(target), before) << "asked before the file is written";
            EXPECT_EQ(tlmtest::FilesIn(dir), folder) << "nothing made yet";
            EXPECT_EQ(tlmtest::FilesOpenForWritingIn(dir), std::vector<std::string>{}) << "nothing opened yet";
            EXPECT_FALSE(W->Progress().Visible());
            EXPECT_TRUE(flight->HasDeletedRows());
            EXPECT_EQ(Column(AltPage, 1), (QStringList{"10.00", "7.50", "17.50"})) << "shown as edited";
            if (asked == c.SaveAt)
                Services.FileDialogs.SaveAnswer = saved;
        };
        auto* all = Find<QCheckBox>("cbExportAll");
        if (all->isChecked() != c.All)
            QTest::keyClick(all, Qt::Key_Space);
        ASSERT_EQ(all->isChecked(), c.All);
        Services.Messages.Answers = c.Answers;
        Services.FileDialogs.SaveAnswer = target;
        switch (c.Route) {
        case TRoute::ExportButton: QTest::mouseClick(Find<QPushButton>("btExport"), Qt::LeftButton); break;
        case TRoute::SessionsMenu: SessionsMenu(0, QStringLiteral("Export")); break;
        }
        Services.Messages.OnMessage = nullptr;

        std::vector<TMessage> expected{DeleteRecordsQuestion};
        expected.insert(expected.end(), c.Answers.size(), SaveSessionQuestion);
        EXPECT_EQ(Services.Messages.Log, expected);
        // The export's own dialog, then one for each Yes.
        const auto yes = static_cast<size_t>(std::count(c.Answers.begin(), c.Answers.end(), true));
        EXPECT_EQ(Services.FileDialogs.SaveAsked.size(), 1 + yes);
        if (c.SaveAt > 0) {
            EXPECT_EQ(LogRecords(saved), std::vector<QStringList>{LastRowDeleted}) << "saved without the deleted row";
        } else {
            EXPECT_FALSE(QFileInfo::exists(saved));
        }
        if (csv) {
            EXPECT_EQ(Contents(target), "\xEF\xBB\xBF"
                                        "Timestamp,Altitude (m),Max Altitude (m)\r\n"
                                        "0:00:00.00,10.00,n/a\r\n0:00:01.00,7.50,n/a\r\n0:00:02.00,17.50,n/a\r\n"
                                        ",\r\n,\r\n"
                                        "Timestamp,Altitude (m),Max Altitude (m)\r\n"
                                        "0:00:00.00,7.00,n/a\r\n0:00:01.00,8.00,n/a\r\n")
                << "every flight as the pages show it";
        } else if (c.All) {
            EXPECT_EQ(LogRecords(target), asRead) << "every flight as read, the deleted row included";
        } else {
            EXPECT_EQ(LogRecords(target), std::vector<QStringList>{LastRowDeleted});
        }
        EXPECT_FALSE(W->SessionChanged()) << "saved, or dropped by No";

        ASSERT_NO_FATAL_FAILURE(ExpectNothingLeftToAsk());
    }
}

// Regression: Yes to the question that an export of every flight asks first opened a save dialog that
// took the export's own file: the flight was written there with its changes and at once replaced by every
// flight as read, without a word, and counted as saved. That file is refused under any name for it, in
// words that name it, and the dialog comes again; Cancel there asks the question again.
TEST_F(ChangedFlight, TheFlightsSaveNeverTakesTheFileTheExportIsAboutToWrite)
{
    struct TCase {
        const char* What;
        const char* Again;  // the name the flight's save dialog gets first, in the test's folder
        bool OnDisk;        // "all.tlm" is there before (its replace question answered Yes)
        bool SaveAtLast;    // the dialog asked again gets "saved.tlm"; else it is cancelled and then No
    } cases[] = {
        {"its name", "all.tlm", false, true},
        {"with ./", "./all.tlm", false, true},
        {"through a linked folder", "linked/all.tlm", false, true},
        {"its name, on disk", "all.tlm", true, true},
        {"with ./, on disk", "./all.tlm", true, true},
        {"through a linked folder, on disk", "linked/all.tlm", true, true},
        {"a hard link, on disk", "hard.tlm", true, true},
        {"its name, then Cancel and No", "all.tlm", false, false},
        {"through a linked folder, on disk, then Cancel and No", "linked/./all.tlm", true, false},
    };
    const QString log = Files.Path(QStringLiteral("all.tlm"));
    const QString hard = Files.Path(QStringLiteral("hard.tlm"));
    const QString saved = Files.Path(QStringLiteral("saved.tlm"));
    ASSERT_TRUE(QFile::link(QFileInfo(log).absolutePath(), Files.Path(QStringLiteral("linked"))));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        for (const QString& file : {log, hard, saved})
            QFile::remove(file);
        Services.Messages.Log.clear();
        Services.FileDialogs.SaveAsked.clear();
        const TTelemetrySession* flight = nullptr;
        ASSERT_NO_FATAL_FAILURE(flight = OpenShownAndDeleteLastRow());
        const std::vector<QStringList> asRead = LogRecords(W->FullFileName());
        if (c.OnDisk) {
            ASSERT_NO_FATAL_FAILURE(WriteFile(log, "an older file"));
            ASSERT_EQ(::link(QFile::encodeName(log).constData(), QFile::encodeName(hard).constData()), 0);
        }
        const std::string before = Contents(log);
        const QString again = Files.Path(QString::fromLatin1(c.Again));
        const TMessage refused{
            "error", QStringLiteral("\"%1\" is the file that the export of every flight is about to write; this "
                                    "flight saved there would be overwritten by it at once and its changes lost. "
                                    "Choose another name.")
                         .arg(QFileInfo(again).fileName())};

        // The save dialogs in turn: the export's, the flight's (refused), the flight's again.
        const std::optional<QString> answers[] = {log, again,
                                                  c.SaveAtLast ? std::optional<QString>(saved) : std::nullopt};
        Services.FileDialogs.OnSave = [&] {
            const size_t dialog = Services.FileDialogs.SaveAsked.size();
            if (dialog <= std::size(answers))
                Services.FileDialogs.SaveAnswer = answers[dialog - 1];
        };
        Services.Messages.OnMessage = [&](const TMessage& m) {
            if (m.Kind != "error")
                return;
            EXPECT_EQ(Contents(log), before) << "refused before anything is written";
            EXPECT_FALSE(QFileInfo::exists(saved));
            EXPECT_TRUE(flight->HasDeletedRows());
            EXPECT_EQ(Column(AltPage, 1), (QStringList{"10.00", "7.50", "17.50"})) << "shown as edited";
        };
        auto* all = Find<QCheckBox>("cbExportAll");
        if (!all->isChecked())
            QTest::keyClick(all, Qt::Key_Space);
        ASSERT_TRUE(all->isChecked());
        Services.Messages.Answers = c.SaveAtLast ? std::deque<bool>{true} : std::deque<bool>{true, false};
        QTest::mouseClick(Find<QPushButton>("btExport"), Qt::LeftButton);
        Services.FileDialogs.OnSave = nullptr;
        Services.Messages.OnMessage = nullptr;

        std::vector<TMessage> expected{DeleteRecordsQuestion, SaveSessionQuestion, refused};
        if (!c.SaveAtLast)
            expected.push_back(SaveSessionQuestion);
        EXPECT_EQ(Services.Messages.Log, expected);
        ASSERT_EQ(Services.FileDialogs.SaveAsked.size(), 3u) << "the flight's dialog came again";
        EXPECT_EQ(Services.FileDialogs.SaveAsked[2].Title, QStringLiteral("Export session"));
        EXPECT_EQ(Services.FileDialogs.SaveAsked[2].Filter, QStringLiteral("Telemetry File (*.tlm)"));
        if (c.SaveAtLast) {
            EXPECT_EQ(LogRecords(saved), std::vector<QStringList>{LastRowDeleted}) << "exactly the edit";
        } else {
            EXPECT_FALSE(QFileInfo::exists(saved));
        }
        EXPECT_EQ(LogRecords(log), asRead) << "every flight as read";
        EXPECT_FALSE(W->SessionChanged()) << "saved, or dropped by No";

        ASSERT_NO_FATAL_FAILURE(ExpectNothingLeftToAsk());
    }
}

TEST_F(OffsetsButtons, CancelLeavesTheFlightAsItWas)
{
    TfmMain& m = OpenMarked();
    Services.Messages.Answers = {true};
    ClickOffsets("btAltOffsets", [](QWidget* w) {
        SelectOffset(w, 0);
        DialogButton(w, "btDelete")->click();
        DialogButton(w, "btCancel")->click();
    });
    EXPECT_EQ(Services.Messages.Log, (std::vector<TMessage>{{"question", DiscardQuestion}}));
    EXPECT_EQ(MarksInSession(), 2);
    EXPECT_EQ(Column(AltPage, 1), (QStringList{"10.00", "7.50", "17.50", "15.00"}));
    EXPECT_FALSE(m.SessionChanged());
}
