// The sessions list in the main window: groups and texts, the selection sequence, the save question,
// the sessions pop-up commands (poles and ratio, delete, export) and the ".tlm" export.
#include "core/parser.h"
#include "windowtest.h"

#include <QAction>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTreeView>
#include <QHeaderView>

#include <unistd.h>

using namespace apptest;
using namespace windowtest;

namespace {

const std::string Root(SettingsKey);
const QString SaveQuestion = QStringLiteral("The session has been changed. Would you like to save it?");

// Three voltage sessions of the models given.
TlmWriter VoltageLog(const std::vector<std::string>& models, int records = 5)
{
    TlmWriter w;
    for (const std::string& m : models) {
        Begin(w, m);
        for (int r = 0; r < records; ++r)
            Voltage(w, static_cast<uint32_t>(100 + r * 10), static_cast<uint16_t>(1200 + r));
    }
    return w;
}

TSessionList ReadBack(const QString& path)
{
    TSessionList sessions;
    const TParseResult r = ParseLogFile(path.toStdString(), &sessions, {}, nullptr);
    EXPECT_TRUE(r.Ok) << r.Error;
    return sessions;
}

class Sessions : public Window {};

}  // namespace

TEST_F(Sessions, GroupedListWithItsTexts)
{
    TlmWriter w;
    Begin(w, "Trainer").rpmSetup(14, 150).escSetup(12, 5);
    Voltage(w, 100, 1200);
    Voltage(w, 12445, 1200);
    Begin(w, "Heli", 1, 1);
    Voltage(w, 100, 1200);
    Voltage(w, 200, 1200);
    Begin(w, "Trainer");
    Clock(w, 100, 1780308000);  // 2026-06-01 10:00:00 UTC
    Voltage(w, 200, 1200);
    Begin(w, "Trainer");
    Voltage(w, 100, 1200);
    Voltage(w, 300, 1200);
    TfmMain& m = Open(w);
    ASSERT_EQ(SessionsList(m).SessionCount(), 4);
    EXPECT_EQ(SessionsList(m).SessionRowTexts(0),
              (QStringList{"1", "Trainer", "No info", "14 / 1.50", "12 / 0.05", "0:02:03.45"}));
    EXPECT_EQ(SessionsList(m).SessionRowTexts(1).mid(0, 3), (QStringList{"2", "Heli", "Mode A 22ms"}));
    EXPECT_EQ(SessionsList(m).SessionRowTexts(2).value(2), QStringLiteral("iXxx")) << "a clock and bind type 0";
    EXPECT_EQ(SessionsList(m).SessionRowTexts(3).value(0), QStringLiteral("4"));

    auto* list = Find<QTreeView>("lvSessions");
    const QAbstractItemModel* model = list->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("Trainer [Fixed wing]"));
    EXPECT_EQ(model->index(1, 0).data().toString(), QStringLiteral("Heli [Helicopter]"));
    EXPECT_EQ(model->rowCount(model->index(0, 0)), 3);
    EXPECT_TRUE(list->isExpanded(model->index(0, 0)));
    EXPECT_FALSE(list->isExpanded(model->index(1, 0)));
    EXPECT_EQ(model->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Duration"));
    EXPECT_GE(list->columnWidth(4), 100);
    EXPECT_GT(list->columnWidth(4), list->fontMetrics().horizontalAdvance(QStringLiteral("Poles/Ratio (ESC)")));

    // The duration shows the clock in the chosen zone.
    m.SetClockFormat({QTimeZone(0), QLocale(QLocale::German, QLocale::Germany)});
    m.Settings().TimeZoneIndex = 24;
    m.UpdateSessionDurations();
    EXPECT_EQ(SessionsList(m).SessionRowTexts(2).value(5), QStringLiteral("0:00:01.00 [01.06.26 15:45:00]"));
}

// With a font larger than the small one the widths were made for, captions and durations with their
// clock date were cut.
TEST_F(Sessions, ColumnsAreNotNarrowerThanTheirTexts)
{
    TlmWriter w;
    Begin(w, "Trainer 40", 0, 228);
    Clock(w, 100, 1798502338);  // 2026-12-28 23:58:58 UTC
    Voltage(w, 3600000, 1200);
    W = std::make_unique<TfmMain>(Services.Main(), QStringList());
    W->Settings().DoNotAsk = true;
    auto* list = Find<QTreeView>("lvSessions");
    QFont big = list->font();
    big.setPointSize(big.pointSize() * 2);
    list->setFont(big);
    W->SetClockFormat({QTimeZone(0), QLocale(QLocale::English, QLocale::UnitedStates)});
    W->Settings().TimeZoneIndex = 15;
    W->OpenFile(Files.Write(QStringLiteral("log.tlm"), w));
    ASSERT_EQ(SessionsList(*W).SessionCount(), 1);
    const QFontMetrics metrics(big);
    const QStringList texts = SessionsList(*W).SessionRowTexts(0);
    ASSERT_TRUE(texts.value(scDuration).contains(QStringLiteral("12/28/26"))) << texts.value(scDuration).toStdString();
    for (int c : {scBindType, scPolesRatio, scPolesRatioEsc, scDuration}) {
        EXPECT_GT(list->columnWidth(c), metrics.horizontalAdvance(texts.value(c))) << texts.value(c).toStdString();
        EXPECT_GT(list->columnWidth(c), list->header()->fontMetrics().horizontalAdvance(
                                            QString::fromLatin1(SessionColumns[c].Caption)))
            << c;
        EXPECT_GE(list->columnWidth(c), SessionColumns[c].Width);
    }
    // Widths the user made wider stay.
    list->setColumnWidth(scModelName, 400);
    W->UpdateSessionDurations();
    EXPECT_EQ(list->columnWidth(scModelName), 400);
}

TEST_F(Sessions, SelectingBuildsAndLeavingClears)
{
    TlmWriter w;
    Begin(w, "Trainer");
    for (uint32_t t = 100; t < 150; t += 10) {
        Rx(w, t, {});
        Gps(w, t, 100);
    }
    Begin(w, "Heli", 1);
    Voltage(w, 100, 1200);
    Voltage(w, 110, 1200);
    TfmMain& m = Open(w);
    EXPECT_EQ(m.StatusImageIndex(), 1);
    EXPECT_FALSE(Find<QCheckBox>("cbCombine")->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>("cbExportAll")->isEnabled());

    SessionsList(m).SelectSession(0);
    EXPECT_EQ(m.SelectedSessionRow(), 0);
    EXPECT_EQ(ShownPages(), (QStringList{"RX Telemetry", "GPS"}));
    for (int page : {RXPage, GPSPage}) {
        EXPECT_EQ(Page(page).Model->Sort(), TimeSort);
        EXPECT_EQ(Page(page).List->horizontalHeader()->sortIndicatorSection(), 0);
        EXPECT_EQ(Page(page).List->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
        EXPECT_EQ(Page(page).Model->RowCount(), 5u);
    }
    EXPECT_EQ(m.StatusImageIndex(), 2);
    EXPECT_TRUE(Find<QCheckBox>("cbCombine")->isEnabled()) << "two pages shown";
    EXPECT_TRUE(Find<QPushButton>("btGraphData")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>("btExport")->isEnabled());

    SessionsList(m).SelectSession(1);
    EXPECT_EQ(ShownPages(), QStringList{"Voltage"});
    EXPECT_EQ(m.StatusImageIndex(), 3);
    EXPECT_FALSE(Find<QCheckBox>("cbCombine")->isEnabled()) << "one page";
    EXPECT_EQ(Page(GPSPage).Model->RowCount(), 0u);

    SessionsList(m).SelectSession(-1);
    EXPECT_TRUE(ShownPages().isEmpty());
    EXPECT_FALSE(Page(VoltagePage).Table->Active());
    EXPECT_EQ(Page(VoltagePage).Table->RecordCount(), 0u);
    EXPECT_EQ(m.StatusImageIndex(), 1);
    EXPECT_FALSE(Find<QPushButton>("btExport")->isEnabled());
    EXPECT_TRUE(Services.Messages.Log.empty());
}

TEST_F(Sessions, LeavingStoresWidthsAndFieldsOfTheLeftModel)
{
    TfmMain& m = Open(VoltageLog({"Trainer", "Heli"}));
    SessionsList(m).SelectSession(0);
    Page(VoltagePage).List->horizontalHeader()->resizeSection(1, 123);
    Page(VoltagePage).Table->FieldByName("Voltage").Caption = "Pack";
    SessionsList(m).SelectSession(1);
    EXPECT_EQ(Get(Root + "\\lvVoltage", "Voltage"), 123);
    EXPECT_EQ(Get(Root + "\\lvVoltage", "Timestamp"), 100);
    ASSERT_TRUE(Services.Store.OpenKey(ModelFieldsKey("Trainer", "vtVoltage"), false));
    EXPECT_EQ(Services.Store.ReadString("Voltage_DisplayName"), "Pack");
    Services.Store.CloseKey();
    // Widths belong to the list: the other model's page has them too.
    EXPECT_EQ(Page(VoltagePage).List->horizontalHeader()->sectionSize(1), 123);
    EXPECT_EQ(Page(VoltagePage).Model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Voltage (V)"));
}

TEST_F(Sessions, SaveQuestionOnLeaving)
{
    TfmMain& m = Open(VoltageLog({"Alpha", "Bravo", "Charlie"}));
    SessionsList(m).SelectSession(0);
    m.SetSessionChanged(true);
    Services.Messages.Answers = {false};
    SessionsList(m).SelectSession(1);
    EXPECT_EQ(Services.Messages.Log, (std::vector<TMessage>{{"question", SaveQuestion}}));
    EXPECT_FALSE(m.SessionChanged()) << "No clears the change";
    EXPECT_TRUE(Services.FileDialogs.SaveAsked.empty());

    // Yes, then the save dialog cancelled: nothing is written and the question comes again; No then
    // drops the change.
    m.SetSessionChanged(true);
    Services.Messages.Log.clear();
    Services.Messages.Answers = {true, false};
    SessionsList(m).SelectSession(2);
    EXPECT_EQ(Services.FileDialogs.SaveAsked.size(), 1u);
    EXPECT_EQ(Services.Messages.Log, (std::vector<TMessage>{{"question", SaveQuestion}, {"question", SaveQuestion}}));
    EXPECT_FALSE(m.SessionChanged());
    EXPECT_EQ(m.SelectedSessionRow(), 2);
    m.SetSessionChanged(true);

    // Yes with "Export all sessions" checked: only the changed session is written, without its
    // deleted rows.
    Find<QCheckBox>("cbExportAll")->click();
    ASSERT_TRUE(Find<QCheckBox>("cbExportAll")->isChecked());
    const_cast<TTelemetrySession&>(*m.Sessions()[2]).AddDeletedRow(0x01, 10);
    Services.Messages.Answers = {true};
    Services.FileDialogs.SaveAnswer = Files.Path("changed.tlm");
    SessionsList(m).SelectSession(0);
    EXPECT_FALSE(m.SessionChanged());
    const TSessionList back = ReadBack(Files.Path("changed.tlm"));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->ModelName(), "Charlie");
    EXPECT_EQ(back[0]->Count(), 4u) << "the record of the deleted row is left out";
    EXPECT_EQ(Services.FileDialogs.SaveAsked.back().Title, QStringLiteral("Export session"));
    EXPECT_EQ(Services.FileDialogs.SaveAsked.back().Filter, QStringLiteral("Telemetry File (*.tlm)"));
}

// A save cancelled in the dialog left the change pending: leaving the next, unchanged session asked
// again, and Yes then wrote that other session. The question is asked again while the changed session is
// being left, so it is settled before the next one is shown.
TEST_F(Sessions, CancelledSaveDoesNotAskAgainForTheNextSession)
{
    TfmMain& m = Open(VoltageLog({"Alpha", "Bravo", "Charlie"}));
    SessionsList(m).SelectSession(0);
    m.SetSessionChanged(true);
    Services.Messages.Answers = {true, false, true};
    SessionsList(m).SelectSession(1);  // Yes, then Cancel in the save dialog; asked again: No
    ASSERT_EQ(Services.FileDialogs.SaveAsked.size(), 1u);
    EXPECT_FALSE(m.SessionChanged());

    Services.FileDialogs.SaveAnswer = Files.Path("other.tlm");
    SessionsList(m).SelectSession(2);  // Bravo was not changed
    EXPECT_EQ(Services.Messages.Log, (std::vector<TMessage>{{"question", SaveQuestion}, {"question", SaveQuestion}}))
        << "nothing asked for Bravo";
    EXPECT_EQ(Services.FileDialogs.SaveAsked.size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(Files.Path("other.tlm")));
}

// Deleting the last session with "Export all sessions" checked left Export enabled, and it wrote an
// empty ".tlm".
TEST_F(Sessions, ExportIsDisabledWithoutSessions)
{
    TfmMain& m = Open(VoltageLog({"Alpha"}));
    Find<QCheckBox>("cbExportAll")->click();
    ASSERT_TRUE(Find<QPushButton>("btExport")->isEnabled());
    SessionsList(m).SelectSession(0);
    Services.Messages.Answers = {true};
    Trigger("miSessionsDeleteSession");
    ASSERT_EQ(SessionsList(m).SessionCount(), 0);
    EXPECT_FALSE(Find<QPushButton>("btExport")->isEnabled());
    EXPECT_FALSE(Find<QCheckBox>("cbExportAll")->isEnabled());

    Services.FileDialogs.SaveAnswer = Files.Path("empty.tlm");
    ClickExport();
    EXPECT_TRUE(Services.FileDialogs.SaveAsked.empty());
    EXPECT_FALSE(QFileInfo::exists(Files.Path("empty.tlm")));
}

TEST_F(Sessions, ExportCommands)
{
    TfmMain& m = Open(VoltageLog({"Alpha", "Bravo"}));
    // The Export button without a selected session: the dialog, then the warning.
    Services.FileDialogs.SaveAnswer = Files.Path("none.tlm");
    ClickExport();
    EXPECT_EQ(Services.Messages.Log, (std::vector<TMessage>{{"warning", "Select session"}}));
    EXPECT_FALSE(QFileInfo::exists(Files.Path("none.tlm")));

    SessionsList(m).SelectSession(1);
    m.SetSessionChanged(true);
    Services.FileDialogs.SaveAnswer = Files.Path("one.tlm");
    Trigger("miSessionsExport");
    EXPECT_FALSE(m.SessionChanged()) << "a written .tlm clears the change";
    TSessionList back = ReadBack(Files.Path("one.tlm"));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->ModelName(), "Bravo");

    Find<QCheckBox>("cbExportAll")->click();
    Services.FileDialogs.SaveAnswer = Files.Path("all.tlm");
    ClickExport();
    EXPECT_EQ(ReadBack(Files.Path("all.tlm")).size(), 2u);

    // The menu's export saves the session as a log: another name is refused.
    Services.Messages.Log.clear();
    Services.FileDialogs.SaveAnswer = Files.Path("table.csv");
    Trigger("miSessionsExport");
    EXPECT_EQ(Services.Messages.Log,
              (std::vector<TMessage>{{"error", "\"table.csv\" was not written: this export writes only a file "
                                               "whose name ends in \".tlm\"."}}));
    EXPECT_FALSE(QFileInfo::exists(Files.Path("table.csv")));

    // A file that cannot be written: the reason, and nothing else changes.
    Find<QCheckBox>("cbExportAll")->click();
    Services.Messages.Log.clear();
    m.SetSessionChanged(true);
    Services.FileDialogs.SaveAnswer = Files.Path("missing/folder/x.tlm");
    ClickExport();
    ASSERT_EQ(Services.Messages.Log.size(), 1u);
    EXPECT_EQ(Services.Messages.Log[0].Kind, "error");
    EXPECT_TRUE(m.SessionChanged());
    EXPECT_FALSE(m.Progress().Visible());
}

TEST_F(Sessions, MenuStatesAndShortcutConditions)
{
    TfmMain& m = Open(VoltageLog({"Alpha", "Bravo"}));
    QMenu* menu = PopupSessionsMenu();
    auto* poles = Find<QAction>("miSessionsChangePolesandRatio");
    auto* del = Find<QAction>("miSessionsDeleteSession");
    auto* exp = Find<QAction>("miSessionsExport");
    ASSERT_TRUE(poles && del && exp);
    EXPECT_EQ(del->text(), QStringLiteral("Delete session"));
    EXPECT_EQ(del->shortcut(), QKeySequence(QKeySequence::Delete));
    EXPECT_EQ(exp->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_TRUE(poles->isEnabled());
    EXPECT_FALSE(del->isEnabled());
    EXPECT_FALSE(exp->isEnabled());
    menu->hide();
    EXPECT_TRUE(del->isEnabled() && exp->isEnabled()) << "enabled again once the menu is gone";
    SessionsList(m).SelectSession(0);
    PopupSessionsMenu();
    EXPECT_TRUE(del->isEnabled() && exp->isEnabled());
    menu->hide();

    // A shortcut without a selected row does nothing.
    SessionsList(m).SelectSession(-1);
    Trigger("miSessionsDeleteSession");
    Trigger("miSessionsExport");
    EXPECT_TRUE(Services.Messages.Log.empty());
    EXPECT_TRUE(Services.FileDialogs.SaveAsked.empty());

    // Del in the sessions list asks to delete the selected session.
    m.show();
    m.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m));
    auto* list = Find<QTreeView>("lvSessions");
    list->setFocus();
    SessionsList(m).SelectSession(1);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(Services.Messages.Log, (std::vector<TMessage>{{"question", "Delete session #2?"}}));
    m.close();
}

TEST_F(Sessions, DeleteSession)
{
    TfmMain& m = Open(VoltageLog({"Alpha", "Bravo", "Charlie"}));
    SessionsList(m).SelectSession(1);
    Services.Messages.Answers = {false};
    Trigger("miSessionsDeleteSession");
    EXPECT_EQ(m.Sessions().size(), 3u) << "No changes nothing";

    m.SetSessionChanged(true);
    Services.Messages.Log.clear();
    Services.Messages.Answers = {true};
    Trigger("miSessionsDeleteSession");
    EXPECT_EQ(Services.Messages.Log, (std::vector<TMessage>{{"question", "Delete session #2?"}}))
        << "no save question for the deleted session";
    ASSERT_EQ(m.Sessions().size(), 2u);
    EXPECT_EQ(m.Sessions()[1]->ModelName(), "Charlie");
    EXPECT_EQ(SessionsList(m).SessionRowTexts(1).mid(0, 2), (QStringList{"2", "Charlie"}));
    EXPECT_EQ(m.SelectedSessionRow(), -1);
    EXPECT_TRUE(ShownPages().isEmpty());
    EXPECT_FALSE(m.SessionChanged()) << "the change went with the session";
    EXPECT_EQ(m.StatusImageIndex(), 1);

    for (int i = 0; i < 2; ++i) {
        SessionsList(m).SelectSession(0);
        Services.Messages.Answers = {true};
        Trigger("miSessionsDeleteSession");
    }
    EXPECT_TRUE(m.Sessions().empty());
    EXPECT_EQ(m.StatusImageIndex(), 0);
}

// Regression: saving one session as ".tlm" under the open log's own name, after Yes to the replace
// question, turned a log of three sessions into that one, while the window still listed all three and
// said nothing. The name is refused in plain words and the save dialog comes again, whichever name leads
// to the log's file: its own, a hard link or a path through a link to its folder.
TEST_F(Sessions, OneSessionIsNotSavedOverTheOpenLogOfOthers)
{
    enum class TRoute { SaveQuestion, MenuExport, ExportButton };
    struct TCase {
        const char* What;
        TRoute Route;
        const char* Name;  // how the log is named in the save dialog
        bool CancelAgain;  // the dialog that comes again is cancelled; else it gets another name
    } cases[] = {
        {"save question, its name", TRoute::SaveQuestion, "log.tlm", false},
        {"save question, its name, cancelled", TRoute::SaveQuestion, "log.tlm", true},
        {"menu export, its name", TRoute::MenuExport, "log.tlm", false},
        {"menu export, a hard link", TRoute::MenuExport, "hard.tlm", true},
        {"menu export, through a linked folder", TRoute::MenuExport, "linked/log.tlm", false},
        {"Export button, its name", TRoute::ExportButton, "log.tlm", true},
        {"Export button, a hard link", TRoute::ExportButton, "hard.tlm", false},
        {"Export button, through a linked folder", TRoute::ExportButton, "linked/LOG.tlm", false},
        {"save question, a hard link", TRoute::SaveQuestion, "hard.tlm", false},
        {"save question, through a linked folder", TRoute::SaveQuestion, "linked/log.tlm", true},
    };
    const QString other = Files.Path(QStringLiteral("other.tlm"));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        W.reset();
        QFile::remove(other);
        QFile::remove(Files.Path(QStringLiteral("hard.tlm")));
        QFile::remove(Files.Path(QStringLiteral("LOG.tlm")));
        Services.Messages.Log.clear();
        Services.FileDialogs.SaveAsked.clear();
        TfmMain& m = Open(VoltageLog({"Alpha", "Bravo", "Charlie"}));
        const QString log = m.FullFileName();
        ASSERT_EQ(::link(QFile::encodeName(log).constData(),
                         QFile::encodeName(Files.Path(QStringLiteral("hard.tlm"))).constData()),
                  0);
        // A second name of the log that differs from its own also in case.
        ASSERT_EQ(::link(QFile::encodeName(log).constData(),
                         QFile::encodeName(Files.Path(QStringLiteral("LOG.tlm"))).constData()),
                  0);
        if (!QFileInfo::exists(Files.Path(QStringLiteral("linked")))) {
            ASSERT_TRUE(QFile::link(QFileInfo(log).absolutePath(), Files.Path(QStringLiteral("linked"))));
        }
        const std::string before = Contents(log);

        const QString name = Files.Path(QString::fromLatin1(c.Name));
        const TMessage refused{"error", QStringLiteral("\"%1\" is the open log and holds 3 flights; saving this "
                                                       "flight there would remove the other 2. Choose another name.")
                                            .arg(QFileInfo(name).fileName())};
        Services.FileDialogs.SaveAnswer = name;
        Services.Messages.OnMessage = [&](const TMessage& message) {
            if (message.Kind != "error")
                return;
            EXPECT_EQ(Contents(log), before) << "told before anything is written";
            if (c.CancelAgain)
                Services.FileDialogs.SaveAnswer.reset();
            else
                Services.FileDialogs.SaveAnswer = other;
        };
        SessionsList(m).SelectSession(1);
        std::vector<TMessage> expected{refused};
        switch (c.Route) {
        case TRoute::SaveQuestion:
            m.SetSessionChanged(true);
            // Yes; after a cancelled dialog the question comes again: No.
            Services.Messages.Answers = {true, false};
            SessionsList(m).SelectSession(2);
            expected = {{"question", SaveQuestion}, refused};
            if (c.CancelAgain)
                expected.push_back({"question", SaveQuestion});
            break;
        case TRoute::MenuExport: Trigger("miSessionsExport"); break;
        case TRoute::ExportButton: ClickExport(); break;
        }
        Services.Messages.OnMessage = nullptr;
        EXPECT_EQ(Services.Messages.Log, expected);
        EXPECT_EQ(Services.FileDialogs.SaveAsked.size(), 2u) << "the save dialog came again";
        EXPECT_EQ(Contents(log), before) << "the log is untouched";
        EXPECT_EQ(ReadBack(log).size(), 3u);
        EXPECT_EQ(Contents(Files.Path(QStringLiteral("hard.tlm"))), before);
        if (c.CancelAgain) {
            EXPECT_FALSE(QFileInfo::exists(other));
        } else {
            const TSessionList back = ReadBack(other);
            ASSERT_EQ(back.size(), 1u);
            EXPECT_EQ(back[0]->ModelName(), "Bravo");
        }
        EXPECT_FALSE(m.SessionChanged());
    }

    // A log of two sessions: the one other is named in words.
    W.reset();
    Services.Messages.Log.clear();
    TfmMain& two = Open(VoltageLog({"Alpha", "Bravo"}));
    SessionsList(two).SelectSession(0);
    Services.FileDialogs.SaveAnswer = two.FullFileName();
    Services.Messages.OnMessage = [this](const TMessage&) { Services.FileDialogs.SaveAnswer.reset(); };
    Trigger("miSessionsExport");
    Services.Messages.OnMessage = nullptr;
    EXPECT_EQ(Services.Messages.Log,
              (std::vector<TMessage>{{"error", "\"log.tlm\" is the open log and holds 2 flights; saving this flight "
                                               "there would remove the other one. Choose another name."}}));
    EXPECT_EQ(ReadBack(two.FullFileName()).size(), 2u);
}

// Every session written over the open log keeps all of them, and a log of one session may take that
// session back, also while its bytes are mapped: the window goes on reading the records it opened.
TEST_F(Sessions, TheOpenLogMayBeWrittenWhole)
{
    // A refusal would bring the dialog again: it is cancelled then.
    Services.Messages.OnMessage = [this](const TMessage& message) {
        if (message.Kind == "error")
            Services.FileDialogs.SaveAnswer.reset();
    };
    TfmMain& m = Open(VoltageLog({"Alpha", "Bravo", "Charlie"}));
    const QString log = m.FullFileName();
    Find<QCheckBox>("cbExportAll")->click();
    ASSERT_TRUE(Find<QCheckBox>("cbExportAll")->isChecked());
    Services.FileDialogs.SaveAnswer = log;
    ClickExport();
    EXPECT_TRUE(Services.Messages.Log.empty());
    EXPECT_EQ(Services.FileDialogs.SaveAsked.size(), 1u);
    EXPECT_EQ(ReadBack(log).size(), 3u);
    // Still three: one session is still not written over them.
    Find<QCheckBox>("cbExportAll")->click();
    SessionsList(m).SelectSession(0);
    Services.FileDialogs.SaveAnswer = log;
    Trigger("miSessionsExport");
    ASSERT_EQ(Services.Messages.Log.size(), 1u);
    EXPECT_EQ(Services.Messages.Log[0].Kind, "error");
    EXPECT_EQ(ReadBack(log).size(), 3u);

    // Sessions deleted in the window are still in the file: the one left is not written over them ...
    for (int i = 0; i < 2; ++i) {
        SessionsList(m).SelectSession(1);
        Services.Messages.Answers = {true};
        Trigger("miSessionsDeleteSession");
    }
    ASSERT_EQ(m.Sessions().size(), 1u);
    Services.Messages.Log.clear();
    SessionsList(m).SelectSession(0);
    Services.FileDialogs.SaveAnswer = log;
    Trigger("miSessionsExport");
    EXPECT_EQ(Services.Messages.Log,
              (std::vector<TMessage>{{"error", "\"log.tlm\" is the open log and holds 3 flights; saving this flight "
                                               "there would remove the other 2. Choose another name."}}));
    EXPECT_EQ(ReadBack(log).size(), 3u);
    // ... until all the window holds was written there: then the file holds that one session.
    Find<QCheckBox>("cbExportAll")->click();
    ASSERT_TRUE(Find<QCheckBox>("cbExportAll")->isChecked());
    Services.Messages.Log.clear();
    Services.FileDialogs.SaveAnswer = log;
    ClickExport();
    EXPECT_TRUE(Services.Messages.Log.empty());
    EXPECT_EQ(ReadBack(log).size(), 1u);
    Find<QCheckBox>("cbExportAll")->click();
    Services.FileDialogs.SaveAnswer = log;
    Trigger("miSessionsExport");
    EXPECT_TRUE(Services.Messages.Log.empty());
    ASSERT_EQ(ReadBack(log).size(), 1u);
    EXPECT_EQ(ReadBack(log)[0]->ModelName(), "Alpha");

    // One session of 1000 records: its log is mapped, not read whole.
    W.reset();
    Services.Messages.Log.clear();
    Services.FileDialogs.SaveAsked.clear();
    TfmMain& one = Open(VoltageLog({"Alpha"}, 1000));
    ASSERT_GE(QFileInfo(one.FullFileName()).size(), 16 * 1024);
    SessionsList(one).SelectSession(0);
    const_cast<TTelemetrySession&>(*one.Sessions()[0]).AddDeletedRow(0x01, 10);
    one.SetSessionChanged(true);
    Services.FileDialogs.SaveAnswer = one.FullFileName();
    Trigger("miSessionsExport");
    QCoreApplication::processEvents();
    EXPECT_TRUE(Services.Messages.Log.empty()) << "written, and no change of the open log is reported";
    EXPECT_FALSE(one.SessionChanged());
    TSessionList back = ReadBack(one.FullFileName());
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->Count(), 999u) << "without the deleted row";
    // The window still reads the records it opened; and the log now holds one session: again allowed.
    SessionsList(one).SelectSession(-1);
    SessionsList(one).SelectSession(0);
    EXPECT_EQ(one.Pages().Page(VoltagePage).Model->RowCount(), 1000u);
    Services.FileDialogs.SaveAnswer = one.FullFileName();
    Trigger("miSessionsExport");
    QCoreApplication::processEvents();
    EXPECT_TRUE(Services.Messages.Log.empty());
    EXPECT_EQ(ReadBack(one.FullFileName())[0]->Count(), 1000u);
}

TEST_F(Sessions, ChangePolesAndRatio)
{
    TlmWriter w = VoltageLog({"Alpha", "Bravo"});
    TfmMain& m = Open(w);
    QString shownRatio;
    bool selectedEnabled = true;
    // Without a selected row: the first session's values, "Selected" unavailable; "All" with 2.5.
    TModalAnswer all(QStringLiteral("fmChangePolesAndRatio"), [&](QWidget* d) {
        shownRatio = d->findChild<QLineEdit*>(QStringLiteral("edStdRatio"))->text();
        selectedEnabled = d->findChild<QPushButton*>(QStringLiteral("btSelected"))->isEnabled();
        d->findChild<QLineEdit*>(QStringLiteral("edStdRatio"))->setText(QStringLiteral("2.5"));
        d->findChild<QLineEdit*>(QStringLiteral("edEscPoles"))->setText(QStringLiteral("6"));
        Click(d, "btAll");
    });
    Trigger("miSessionsChangePolesandRatio");
    ASSERT_TRUE(all.Seen());
    EXPECT_EQ(shownRatio, QStringLiteral("0.00"));
    EXPECT_FALSE(selectedEnabled);
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(m.Sessions()[row]->RatioRaw(), 250);
        EXPECT_EQ(SessionsList(m).SessionRowTexts(row).value(3), QStringLiteral("0 / 2.50"));
        EXPECT_EQ(SessionsList(m).SessionRowTexts(row).value(4), QStringLiteral("6 / 0.00"));
    }

    // "Selected" changes the selected session only; the list is filled again without a selection.
    SessionsList(m).SelectSession(1);
    TModalAnswer selected(QStringLiteral("fmChangePolesAndRatio"), [](QWidget* d) {
        d->findChild<QLineEdit*>(QStringLiteral("edStdPoles"))->setText(QStringLiteral("14"));
        d->findChild<QLineEdit*>(QStringLiteral("edStdRatio"))->setText(QStringLiteral("1.15"));
        Click(d, "btSelected");
    });
    Trigger("miSessionsChangePolesandRatio");
    ASSERT_TRUE(selected.Seen());
    EXPECT_EQ(m.Sessions()[0]->Poles(), 0);
    EXPECT_EQ(m.Sessions()[1]->Poles(), 14);
    EXPECT_EQ(m.Sessions()[1]->RatioRaw(), 115);
    EXPECT_EQ(m.SelectedSessionRow(), -1);
    EXPECT_EQ(m.StatusImageIndex(), 1);

    // Cancel changes nothing.
    SessionsList(m).SelectSession(0);
    TModalAnswer cancel(QStringLiteral("fmChangePolesAndRatio"), [](QWidget* d) {
        d->findChild<QLineEdit*>(QStringLiteral("edStdPoles"))->setText(QStringLiteral("99"));
        Click(d, "btCancel");
    });
    Trigger("miSessionsChangePolesandRatio");
    ASSERT_TRUE(cancel.Seen());
    EXPECT_EQ(m.Sessions()[0]->Poles(), 0);
    EXPECT_EQ(m.SelectedSessionRow(), 0) << "the list stays as it was";
    EXPECT_TRUE(Services.Messages.Log.empty());
}

TEST_F(Sessions, LinkQualityWarningAfterTheBuild)
{
    TlmWriter w;
    Begin(w, "Trainer");
    Rx(w, 100, {0, 0, 0, 0, 25, 2});
    Rx(w, 110, {0, 0, 0, 0, 25, 2});
    Begin(w, "Trainer");
    Rx(w, 100, {0, 0, 0, 0, 19, 0});
    Rx(w, 110, {0, 0, 0, 0, 19, 0});
    const std::string key = ModelKeyPath("Trainer", "Warnings");
    for (auto [name, value] : {std::pair{"Use", 1}, {"Holds", 1}, {"Frames", 20}, {"Fades", 500}})
        Put(key, name, value);
    TfmMain& m = Open(w);
    SessionsList(m).SelectSession(0);
    EXPECT_EQ(Services.Messages.Log, (std::vector<TMessage>{{"warning", "Too many HOLDS. Re-evaluate the system!"}}));
    // The counters start again for the next session: its 19 frame losses stay below the limit.
    Services.Messages.Log.clear();
    SessionsList(m).SelectSession(1);
    EXPECT_TRUE(Services.Messages.Log.empty());
    m.RefreshSession();
    EXPECT_TRUE(Services.Messages.Log.empty()) << "a rebuild counts afresh";

    Put(key, "Use", 0);
    SessionsList(m).SelectSession(0);
    EXPECT_TRUE(Services.Messages.Log.empty()) << "limits off";
}

TEST_F(Sessions, RefreshSessionAsksAndKeepsThePage)
{
    TlmWriter w;
    Begin(w, "Alpha");
    Voltage(w, 100, 1200);
    Current(w, 100, 50);
    Voltage(w, 110, 1200);
    TfmMain& m = Open(w);
    SessionsList(m).SelectSession(0);
    m.Pages().SetActivePage(VoltagePage);
    m.SetSessionChanged(true);
    Services.Messages.Answers = {false};
    m.RefreshSession();
    EXPECT_EQ(Services.Messages.Log, (std::vector<TMessage>{{"question", SaveQuestion}}));
    EXPECT_EQ(m.Pages().ActivePage(), VoltagePage);
    EXPECT_EQ(ShownPages(), (QStringList{"Current", "Voltage"}));
}

TEST_F(Sessions, GroupHeaderClickOrArrowKeyLeftTheSelectedSession)
{
    // Groups: Trainer [Fixed wing] with sessions 1 and 3 (open), Heli [Fixed wing] with session 2.
    TfmMain& m = Open(VoltageLog({"Trainer", "Heli", "Trainer"}));
    m.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    auto* list = Find<QTreeView>("lvSessions");
    const QAbstractItemModel* model = list->model();
    const QModelIndex heli = model->index(1, 0);
    ASSERT_EQ(heli.data().toString(), QStringLiteral("Heli [Fixed wing]"));
    list->viewport()->repaint();
    EXPECT_TRUE(list->isFirstColumnSpanned(0, QModelIndex()) && list->isFirstColumnSpanned(1, QModelIndex()))
        << "a header shown spans its row";
    SessionsList(m).SelectSession(0);
    ASSERT_EQ(ShownPages(), QStringList{"Voltage"});

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(heli).center());
    EXPECT_EQ(list->currentIndex(), heli) << "the click reached the header";
    EXPECT_EQ(m.SelectedSessionRow(), 0);
    EXPECT_EQ(ShownPages(), QStringList{"Voltage"});
    EXPECT_EQ(m.StatusImageIndex(), 2);

    // Down from the last session of the first group lands on the second group's header.
    SessionsList(m).SelectSession(2);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex(), heli);
    EXPECT_EQ(m.SelectedSessionRow(), 2);
    EXPECT_EQ(ShownPages(), QStringList{"Voltage"});
    EXPECT_TRUE(Find<QPushButton>("btExport")->isEnabled());

    // Picking the session under the header does change the selection.
    QTest::keyClick(list, Qt::Key_Right);  // opens the group
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(m.SelectedSessionRow(), 1);
    EXPECT_EQ(m.Sessions()[1]->ModelName(), "Heli");
    EXPECT_EQ(ShownPages(), QStringList{"Voltage"});
    EXPECT_TRUE(Services.Messages.Log.empty());
    m.close();
}
