// The main window: its controls, start-up, opening and closing files, dropped files, the progress display.
#include "app/appsettings.h"
#include "app/mainwindow.h"
#include "app/splash.h"
#include "apptestutil.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTreeView>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace apptest;

namespace {

// Settings-store path that the window reads its global values from and writes them back to. The
// tests append "\\fmMain" to reach the subkey that holds the window placement.
const std::string Root(SettingsKey);

// Each test gets its own TServices and TFiles. The window is built on the TServices members Store,
// Messages, FileDialogs, FileTypes and Splash, and the tests inspect those same members. TFiles
// writes the log files the tests open.
class MainWindow : public ::testing::Test {
protected:
    // Building the window already does start-up work that the tests check: it reads settings,
    // registers the file type, places the window and may load a file named in the arguments. An
    // empty list means no switches and no file.
    std::unique_ptr<TfmMain> Create(const QStringList& arguments = {})
    {
        return std::make_unique<TfmMain>(Services.Main(), arguments);
    }
    // The key is opened with creation allowed, so parent keys appear as needed. An ASSERT failure
    // inside this void helper only returns from the helper, and the calling test goes on.
    void Put(const std::string& key, const std::string& name, int32_t value)
    {
        ASSERT_TRUE(Services.Store.OpenKey(key, true));
        Services.Store.WriteInteger(name, value);
        Services.Store.CloseKey();
    }
    // Opening without creation keeps a missing key missing and yields an empty list. That lets
    // tests prove that nothing was written. The key is closed again so the next OpenKey starts
    // from no open key.
    std::vector<std::string> ValueNames(const std::string& key)
    {
        if (!Services.Store.OpenKey(key, false))
            return {};
        std::vector<std::string> names = Services.Store.GetValueNames();
        Services.Store.CloseKey();
        return names;
    }
    // Loads a file without the parser question.
    void Load(TfmMain& w, const QString& path)
    {
        // DoNotAsk suppresses the fmSelectParser question. Afterwards it is set to false, not
        // restored, so a test that wants it kept on must set it again after Load.
        w.Settings().DoNotAsk = true;
        w.OpenFile(path);
        w.Settings().DoNotAsk = false;
    }

    TServices Services;
    TFiles Files;
};

// findChild searches all descendants by object name. It gives nullptr when no child has that name
// or the child is not a T.
template <class T>
T* Find(QWidget* w, const char* name)
{
    return w->findChild<T*>(QLatin1String(name));
}

int SessionRows(TfmMain* w)
{
    return SessionsList(*w).SessionCount();
}

void SelectRow(TfmMain* w, int row)
{
    SessionsList(*w).SelectSession(row);
}

// A window with no usable stored placement is centred on this point: the middle of the primary
// screen's available area.
QPoint ScreenCentre()
{
    return QGuiApplication::primaryScreen()->availableGeometry().center();
}

}  // namespace

TEST_F(MainWindow, ControlsCarryTheirNamesAndStartWithoutAFile)
{
    auto w = Create();
    EXPECT_EQ(w->objectName(), QStringLiteral("fmMain"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Velmoran Telemetry Log Viewer"));
    EXPECT_EQ(w->minimumSize(), QSize(729, 600));

    auto* open = Find<QPushButton>(w.get(), "btOpen");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), QStringLiteral("&Open"));
    EXPECT_EQ(open->toolTip(), QStringLiteral("Open TLM (telemetry log) file"));
    EXPECT_EQ(LabelText(w.get(), "laFile"), QStringLiteral("Telemetry file name:"));
    EXPECT_EQ(LabelText(w.get(), "laFileName"), QString());
    ASSERT_NE(Find<QCheckBox>(w.get(), "cbCombine"), nullptr);
    EXPECT_EQ(Find<QCheckBox>(w.get(), "cbCombine")->text(), QStringLiteral("Mix Data"));
    ASSERT_NE(Find<QLabel>(w.get(), "Image"), nullptr);
    ASSERT_NE(Find<QTreeView>(w.get(), "lvSessions"), nullptr);
    ASSERT_NE(Find<QTabWidget>(w.get(), "PageControl"), nullptr);
    EXPECT_EQ(SessionRows(w.get()), 0);

    auto* parsing = Find<QLabel>(w.get(), "laParsing");
    auto* percent = Find<QLabel>(w.get(), "laParsingProgress");
    auto* bar = Find<QProgressBar>(w.get(), "ProgressBar");
    ASSERT_TRUE(parsing && percent && bar);
    // At start the two progress labels are hidden, but the bar stays visible at 0. HideProgress
    // later returns the display to exactly this state.
    EXPECT_TRUE(parsing->isHidden());
    EXPECT_EQ(parsing->text(), QStringLiteral("Parsing session data..."));
    EXPECT_TRUE(percent->isHidden());
    EXPECT_EQ(percent->text(), QStringLiteral("0%"));
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->value(), 0);

    // Index 0 goes with "no sessions loaded" throughout these tests. It becomes 1 after a file
    // with sessions is loaded, and goes back to 0 after closing or a failed load.
    EXPECT_EQ(w->StatusImageIndex(), 0);
    EXPECT_FALSE(w->OpeningFile());
    EXPECT_TRUE(w->acceptDrops());
}

TEST_F(MainWindow, FirstStartRegistersTheFileTypeAndCentresTheWindow)
{
    auto w = Create();
    // FileTypes.Calls records one flag per registration. The flag is false while storage is on and
    // true when it is turned off (see the NoStore tests).
    EXPECT_EQ(Services.FileTypes.Calls, std::vector<bool>{false});
    EXPECT_EQ(w->geometry().center(), ScreenCentre());
    EXPECT_TRUE(Services.Messages.Log.empty());
    // Destroying the window runs its shut-down, which is what writes the values checked next.
    w.reset();
    // The first shut-down writes the fourteen global values and the placement.
    EXPECT_EQ(ValueNames(Root).size(), 14u);
    EXPECT_EQ(ValueNames(Root + "\\fmMain"), (std::vector<std::string>{"Height", "Left", "State", "Top", "Width"}));
}

TEST_F(MainWindow, StoredSettingsAndPlacementAreRestored)
{
    Put(Root, "TempUnits", 1);
    Put(Root, "MixGraph", 1);
    // Each braced pair is deduced as std::pair<const char*, int>. A stored State of 2 comes back
    // as maximized once ShowAsPlaced runs.
    for (auto [name, value] : {std::pair{"Left", 30}, {"Top", 40}, {"Width", 760}, {"Height", 610}, {"State", 2}})
        Put(Root + "\\fmMain", name, value);
    auto w = Create();
    EXPECT_EQ(w->Settings().TempUnits, tuFahrenheit);
    EXPECT_TRUE(Find<QCheckBox>(w.get(), "cbCombine")->isChecked());
    EXPECT_EQ(w->geometry(), QRect(30, 40, 760, 610));
    // Construction only applies the stored rectangle. The stored window state takes effect when
    // ShowAsPlaced shows the window.
    w->ShowAsPlaced();
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    w->close();
}

TEST_F(MainWindow, PlacementOffEveryScreenIsNotUsed)
{
    // Left 20000 lies beyond any screen, so only the stored size is kept and the window is moved
    // onto the primary screen. State 9 matches no known state.
    for (auto [name, value] : {std::pair{"Left", 20000}, {"Top", 40}, {"Width", 760}, {"Height", 610}, {"State", 9}})
        Put(Root + "\\fmMain", name, value);
    auto w = Create();
    EXPECT_EQ(w->size(), QSize(760, 610));
    EXPECT_NE(w->geometry().left(), 20000);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().intersects(w->geometry()));
    w->ShowAsPlaced();
    EXPECT_EQ(w->windowState(), Qt::WindowNoState) << "an unknown state is the normal one";
    w->close();
}

TEST_F(MainWindow, StorageOffFromTheCommandLine)
{
    Put(Root, "TempUnits", 1);
    for (auto [name, value] : {std::pair{"Left", 30}, {"Top", 40}, {"Width", 760}, {"Height", 610}})
        Put(Root + "\\fmMain", name, value);
    // With -NoStore, the stored TempUnits of 1 is ignored and the default Celsius stays. The
    // stored placement is also ignored, so the window is centred.
    auto w = Create({QStringLiteral("-NoStore")});
    EXPECT_TRUE(w->Settings().NoStore);
    EXPECT_EQ(w->Settings().TempUnits, tuCelcius);
    EXPECT_EQ(Services.FileTypes.Calls, std::vector<bool>{true}) << "the open command carries /nostore";
    EXPECT_EQ(w->geometry().center(), ScreenCentre()) << "a stored placement is not read";
    // Changing a setting gives shut-down something it would write if global values were saved.
    // Only the TempUnits put there by the test remains afterwards.
    w->Settings().LengthUnits = luImperial;
    w.reset();
    EXPECT_EQ(ValueNames(Root), std::vector<std::string>{"TempUnits"}) << "no global value is written";
    EXPECT_EQ(ValueNames(Root + "\\fmMain").size(), 5u) << "the placement is written";
}

TEST_F(MainWindow, StoredNoStoreTurnsStorageOff)
{
    // A stored NoStore turns storage off just as the switch does. The registration flag shows the
    // file type is registered only after this value has been read.
    Put(Root, "NoStore", 1);
    auto w = Create();
    EXPECT_TRUE(w->Settings().NoStore);
    EXPECT_EQ(Services.FileTypes.Calls, std::vector<bool>{true}) << "registered after the settings were read";
}

TEST_F(MainWindow, ResetAndAFileOnTheCommandLine)
{
    const QString path = Files.Write("start.tlm", MakeLog(2, 10));
    // These three stored values are what /RESET must discard: DoNotAsk (so the parser question
    // returns), Fahrenheit units, and the Model 1 key.
    Put(Root, "DoNotAsk", 1);
    Put(Root, "TempUnits", 1);
    Put(ModelKeyPath("Model 1", "Warnings"), "A", 3);
    // The window uses this splash during start-up and frees it once the load is done, which leaves
    // Services.Splash null.
    Services.Splash = std::make_unique<TfmSplash>();  // as the program block does before the main window is made
    TfmSplash* splash = Services.Splash.get();
    // TModalAnswer acts on a dialog with the given object name when it appears. Seen() and
    // Parent() report whether it appeared and what it stood over. The loading answer would close a
    // progress dialog, and the test expects none to appear.
    TModalAnswer parser(QStringLiteral("fmSelectParser"), [](QWidget* d) { Click(d, "btOpen"); });
    TModalAnswer loading(QStringLiteral("fmProgressDialog"), [](QWidget* d) { d->close(); }, 300);

    // The switch is written with a slash and in capitals, and the file comes last on the command
    // line.
    auto w = Create({QStringLiteral("/RESET"), path});
    EXPECT_TRUE(w->OpeningFile());
    EXPECT_TRUE(parser.Seen()) << "the reset brought the parser question back";
    EXPECT_EQ(parser.Parent(), splash) << "the question stands over the splash window";
    EXPECT_FALSE(loading.Seen()) << "the start-up load shows its progress on the splash";
    EXPECT_EQ(Services.Splash, nullptr) << "start-up frees the splash window after the load";
    EXPECT_EQ(w->Settings().TempUnits, tuCelcius);
    EXPECT_FALSE(Services.Store.KeyExists(ModelKeyPath("Model 1", "")));
    ASSERT_EQ(w->Sessions().size(), 2u);
    EXPECT_EQ(LabelText(w.get(), "laFileName"), QStringLiteral("start.tlm"));
    EXPECT_EQ(w->FullFileName(), path);
    EXPECT_EQ(SessionRows(w.get()), 2);
    EXPECT_EQ(w->StatusImageIndex(), 1);
}

TEST_F(MainWindow, TheLastExistingFileOfTheCommandLineOpens)
{
    const QString first = Files.Write("first.tlm", MakeLog(1, 10));
    const QString second = Files.Write("second.tlm", MakeLog(3, 10));
    Put(Root, "DoNotAsk", 1);
    Services.Splash = std::make_unique<TfmSplash>();
    // Of three paths, the missing last one is skipped, and the last existing one opens. That is
    // second, with 3 sessions; first is not loaded.
    auto w = Create({first, second, Files.Path("missing.tlm")});
    EXPECT_EQ(Services.Splash, nullptr);
    EXPECT_EQ(w->FullFileName(), second);
    EXPECT_EQ(w->Sessions().size(), 3u);
    EXPECT_TRUE(Services.Messages.Log.empty()) << "a missing file is ignored without a message";
}

TEST_F(MainWindow, WithoutAnExistingFileNothingOpens)
{
    Services.Splash = std::make_unique<TfmSplash>();
    auto w = Create({Files.Path("missing.tlm")});
    EXPECT_FALSE(w->OpeningFile());
    // When nothing opens, the splash stays with Services, so the test frees it itself.
    EXPECT_NE(Services.Splash, nullptr) << "the program block keeps the splash up for its delay";
    Services.Splash.reset();
    EXPECT_TRUE(w->Sessions().empty());
    EXPECT_TRUE(Services.Messages.Log.empty());
}

// A command-line file that could not be read showed its name and "No sessions were found." after the
// error box.
TEST_F(MainWindow, UnreadableCommandLineFileLeavesTheWindowWithoutAFile)
{
    const QString path = Files.Write("start.tlm", MakeLog(2, 10));
    Services.Splash = std::make_unique<TfmSplash>();
    // Between the command line and the load the file becomes a folder: it exists but cannot be read.
    TModalAnswer parser(QStringLiteral("fmSelectParser"), [path](QWidget* d) {
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QDir().mkpath(path));
        Click(d, "btOpen");
    });
    auto w = Create({path});
    ASSERT_TRUE(parser.Seen());
    EXPECT_EQ(Services.Splash, nullptr);
    // Exactly one error box appears, and the window ends with no file. The name label is empty,
    // FullFileName is empty and the status image is 0, unlike a readable file without sessions.
    ASSERT_EQ(Services.Messages.Log.size(), 1u);
    EXPECT_EQ(Services.Messages.Log[0].Kind, "error");
    EXPECT_TRUE(w->Sessions().empty());
    EXPECT_EQ(SessionRows(w.get()), 0);
    EXPECT_EQ(LabelText(w.get(), "laFileName"), QString());
    EXPECT_TRUE(w->FullFileName().isEmpty());
    EXPECT_EQ(w->StatusImageIndex(), 0);
}

TEST_F(MainWindow, OpenFileChecksKeepTheLoadedFile)
{
    const QString loaded = Files.Write("loaded.tlm", MakeLog(2, 10));
    const QString csv = Files.Write("notes.csv", MakeLog(1, 10));
    auto w = Create();
    Load(*w, loaded);
    ASSERT_EQ(w->Sessions().size(), 2u);
    struct Case {
        QString name;
        const char* text;
    };
    // The notes.csv file holds a valid log but is refused by its extension, so the format is
    // judged by name, not content. noextension is never written either, yet it reports a format
    // error rather than "File not found.", so the extension is checked before existence.
    const Case cases[] = {
        {QString(), "Invalid file name"},
        {csv, "Unsupported file format."},
        {Files.Path("missing.tlm"), "File not found."},
        {Files.Path("noextension"), "Unsupported file format."},
    };
    for (const Case& c : cases) {
        // The log is cleared each round so each case must produce exactly its own single message.
        Services.Messages.Log.clear();
        w->OpenFile(c.name);
        EXPECT_EQ(Services.Messages.Log, (std::vector<TMessage>{{"error", QString::fromLatin1(c.text)}}));
        EXPECT_EQ(w->Sessions().size(), 2u);
        EXPECT_EQ(w->FullFileName(), loaded);
    }
}

TEST_F(MainWindow, CapitalExtensionOpens)
{
    // The upper-case .TLM extension is accepted, so the extension comparison ignores case.
    const QString path = Files.Write("FLIGHT.TLM", MakeLog(1, 10));
    auto w = Create();
    Load(*w, path);
    EXPECT_EQ(w->Sessions().size(), 1u);
    EXPECT_EQ(LabelText(w.get(), "laFileName"), QStringLiteral("FLIGHT.TLM"));
}

TEST_F(MainWindow, ParserQuestionCancelLeavesTheLoadedFile)
{
    const QString loaded = Files.Write("loaded.tlm", MakeLog(2, 10));
    const QString other = Files.Write("other.tlm", MakeLog(3, 10));
    auto w = Create();
    Load(*w, loaded);
    // Cancelling the question keeps the loaded file and leaves both parser settings at their
    // defaults: new parser on, DoNotAsk off.
    TModalAnswer parser(QStringLiteral("fmSelectParser"), [](QWidget* d) { Click(d, "btCancel"); });
    w->OpenFile(other);
    EXPECT_TRUE(parser.Seen());
    EXPECT_EQ(w->FullFileName(), loaded);
    EXPECT_EQ(w->Sessions().size(), 2u);
    EXPECT_TRUE(w->Settings().UseNewParser);
    EXPECT_FALSE(w->Settings().DoNotAsk);
}

TEST_F(MainWindow, ParserQuestionStoresTheChoice)
{
    // The file sits in a subfolder, yet the question shows only the bare file name (checked
    // below).
    const QString path = Files.Write("dir/flight.tlm", MakeLog(2, 10));
    auto w = Create();
    QString shownName;
    bool newChecked = false, doNotAskChecked = true;
    // The lambda runs while the modal dialog is up. It first records the dialog's initial state,
    // then picks the old parser and DoNotAsk before pressing Open.
    TModalAnswer parser(QStringLiteral("fmSelectParser"), [&](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Select Parser"));
        EXPECT_EQ(LabelText(d, "laNewDescription"),
                  QStringLiteral("The New Parser is the recommended one and should be used in most cases. It supports "
                                 "all latest firmwares as well as transmitters with a real-time clock."));
        shownName = LabelText(d, "laFileName");
        newChecked = Find<QRadioButton>(d, "rbNew")->isChecked();
        doNotAskChecked = Find<QCheckBox>(d, "cbDoNotAsk")->isChecked();
        Find<QRadioButton>(d, "rbOld")->setChecked(true);
        Find<QCheckBox>(d, "cbDoNotAsk")->setChecked(true);
        Click(d, "btOpen");
    });
    w->OpenFile(path);
    ASSERT_TRUE(parser.Seen());
    // Here the question stands over the main window, whereas during command-line start-up it stood
    // over the splash.
    EXPECT_EQ(parser.Parent(), w.get());
    EXPECT_EQ(shownName, QStringLiteral("flight.tlm"));
    EXPECT_TRUE(newChecked);
    EXPECT_FALSE(doNotAskChecked);
    EXPECT_FALSE(w->Settings().UseNewParser);
    EXPECT_TRUE(w->Settings().DoNotAsk);
    EXPECT_FALSE(w->Sessions().empty());

    // Not asked again.
    TModalAnswer again(QStringLiteral("fmSelectParser"), [](QWidget* d) { Click(d, "btCancel"); }, 300);
    w->OpenFile(path);
    EXPECT_FALSE(again.Seen());
}

TEST_F(MainWindow, AFileWithoutSessions)
{
    // A header followed by two records and no session: the load succeeds but lists nothing.
    const QString path = Files.Write("empty.tlm", tlmtest::TlmWriter().header().record(0, 0x01).record(0, 0x01));
    auto w = Create();
    Load(*w, path);
    // Only an information message appears. The file name is still shown, unlike after an
    // unreadable file.
    EXPECT_EQ(Services.Messages.Log, (std::vector<TMessage>{{"information", "No sessions were found."}}));
    EXPECT_TRUE(w->Sessions().empty());
    EXPECT_EQ(SessionRows(w.get()), 0);
    EXPECT_EQ(w->StatusImageIndex(), 0);
    EXPECT_EQ(LabelText(w.get(), "laFileName"), QStringLiteral("empty.tlm"));
}

// A file that ends inside a setup block: the sessions before it are listed, then one warning says so.
TEST_F(MainWindow, AFileCutInsideASetupBlockIsWarnedOfOnceAfterItsSessionsAreListed)
{
    const QString warning =
        QStringLiteral("The file ends inside a setup block: it may be cut short. The sessions read so far are shown.");
    // After two complete sessions, a fresh header, a marker and 20 zero bytes follow, so the file
    // ends inside a setup block.
    const QString cut = Files.Write("cut.tlm", MakeLog(2, 10).header().marker().raw(tlmtest::Bytes(20, 0)));
    const QString whole = Files.Write("whole.tlm", MakeLog(2, 10));
    // Both parser settings must give the same single warning and the same two sessions.
    for (bool useNewParser : {true, false}) {
        const char* parser = useNewParser ? "current parser" : "legacy parser";
        Services.Messages.Log.clear();
        auto w = Create();
        w->Settings().UseNewParser = useNewParser;
        int rowsWhenWarned = -1;
        // The callback captures the row count at the moment the warning is raised. A value of 2
        // proves the sessions were listed before the warning.
        Services.Messages.OnMessage = [&](const TMessage& m) {
            if (m.Kind == "warning")
                rowsWhenWarned = SessionRows(w.get());
        };
        Load(*w, cut);
        EXPECT_EQ(Services.Messages.Log, (std::vector<TMessage>{{"warning", warning}})) << parser;
        EXPECT_EQ(rowsWhenWarned, 2) << parser;
        EXPECT_EQ(w->Sessions().size(), 2u) << parser;
        EXPECT_EQ(SessionRows(w.get()), 2) << parser;
        EXPECT_EQ(LabelText(w.get(), "laFileName"), QStringLiteral("cut.tlm")) << parser;

        // The next file, whole, is loaded without a word.
        Services.Messages.Log.clear();
        Load(*w, whole);
        EXPECT_TRUE(Services.Messages.Log.empty()) << parser;
        EXPECT_EQ(SessionRows(w.get()), 2) << parser;
        // The callback captures w by reference. It is cleared before w is destroyed at the end of
        // the iteration.
        Services.Messages.OnMessage = nullptr;
    }

    // Cut before any session: the empty list is told of first.
    const QString bare = Files.Write("bare.tlm", tlmtest::TlmWriter().header().marker().raw(tlmtest::Bytes(20, 0)));
    auto w = Create();
    Services.Messages.Log.clear();
    Load(*w, bare);
    // The vector order shows the empty-list information comes before the cut warning.
    EXPECT_EQ(Services.Messages.Log,
              (std::vector<TMessage>{{"information", "No sessions were found."}, {"warning", warning}}));
}

TEST_F(MainWindow, OpenButton)
{
    const QString path = Files.Write("picked.tlm", MakeLog(1, 10));
    auto w = Create();
    w->Settings().DoNotAsk = true;
    // With no answer set in FileDialogs, the open dialog returns nothing and no file opens. It is
    // still asked exactly once, with this title and filter.
    Find<QPushButton>(w.get(), "btOpen")->click();  // the dialog is cancelled
    ASSERT_EQ(Services.FileDialogs.Asked.size(), 1u);
    EXPECT_EQ(Services.FileDialogs.Asked[0].Title, QStringLiteral("Open Velmoran Telemetry File"));
    EXPECT_EQ(Services.FileDialogs.Asked[0].Filter, QStringLiteral("Velmoran Telemetry Files (*.tlm)"));
    EXPECT_TRUE(w->FullFileName().isEmpty());

    // Once an answer is set, the same button opens that path. No parser question appears because
    // DoNotAsk is on.
    Services.FileDialogs.Answer = path;
    Find<QPushButton>(w.get(), "btOpen")->click();
    EXPECT_EQ(w->FullFileName(), path);
    EXPECT_TRUE(Services.Messages.Log.empty());
}

// The dialogs started in the working folder, wherever the open log lay.
TEST_F(MainWindow, DialogsStartInTheFolderOfTheOpenLog)
{
    // HOME is pointed at a test folder so QDir::homePath() is predictable. The check two lines
    // below confirms it took effect.
    const TEnvOverride home("HOME", Files.Path(QStringLiteral("home")).toLocal8Bit());
    const QString path = Files.Write("logs/flight.tlm", MakeLog(1, 10));
    auto w = Create();
    Find<QPushButton>(w.get(), "btOpen")->click();
    ASSERT_EQ(Services.FileDialogs.Asked.size(), 1u);
    EXPECT_EQ(Services.FileDialogs.Asked[0].Directory, QDir::homePath()) << "no log open";
    EXPECT_EQ(QDir::homePath(), Files.Path(QStringLiteral("home")));

    Load(*w, path);
    Find<QPushButton>(w.get(), "btOpen")->click();
    ASSERT_EQ(Services.FileDialogs.Asked.size(), 2u);
    // With a log loaded, the open dialog starts in the log's folder. The export save dialog does
    // too; it needs a selected session, hence SelectRow.
    EXPECT_EQ(Services.FileDialogs.Asked[1].Directory, Files.Path(QStringLiteral("logs")));
    SelectRow(w.get(), 0);
    Find<QPushButton>(w.get(), "btExport")->click();
    ASSERT_EQ(Services.FileDialogs.SaveAsked.size(), 1u);
    EXPECT_EQ(Services.FileDialogs.SaveAsked[0].Directory, Files.Path(QStringLiteral("logs")));
}

TEST_F(MainWindow, OpenButtonAsksTheSaveQuestionFirst)
{
    const QString path = Files.Write("a.tlm", MakeLog(2, 10));
    auto w = Create();
    Load(*w, path);
    SelectRow(w.get(), 1);
    w->SetSessionChanged(true);
    // The single answer false means "no" to the save question. The changed flag must still be
    // cleared, and the open dialog follows.
    Services.Messages.Answers = {false};
    Find<QPushButton>(w.get(), "btOpen")->click();
    EXPECT_EQ(Services.Messages.Log,
              (std::vector<TMessage>{{"question", "The session has been changed. Would you like to save it?"}}));
    EXPECT_FALSE(w->SessionChanged()) << "cleared whatever the answer";
    EXPECT_EQ(Services.FileDialogs.Asked.size(), 1u) << "then the open dialog";
}

TEST_F(MainWindow, DroppingOneFileOpensIt)
{
    const QString path = Files.Write("dropped.tlm", MakeLog(3, 10));
    auto w = Create();
    w->Settings().DoNotAsk = true;
    DropOn(w.get(), {path});
    EXPECT_EQ(w->FullFileName(), path);
    EXPECT_EQ(w->Sessions().size(), 3u);
}

TEST_F(MainWindow, DroppingTwoFilesIsRefused)
{
    const QString loaded = Files.Write("loaded.tlm", MakeLog(2, 10));
    const QString a = Files.Write("a.tlm", MakeLog(1, 10));
    auto w = Create();
    Load(*w, loaded);

    // Two files, even when one is the loaded file, are refused with a warning, and the loaded file
    // stays. An empty drop is ignored silently.
    DropOn(w.get(), {a, loaded});
    EXPECT_EQ(Services.Messages.Log, (std::vector<TMessage>{{"warning", "Too many files."}}));
    EXPECT_EQ(w->FullFileName(), loaded);
    EXPECT_EQ(w->Sessions().size(), 2u);

    Services.Messages.Log.clear();
    DropOn(w.get(), {});
    EXPECT_TRUE(Services.Messages.Log.empty());
}

TEST_F(MainWindow, DroppedFileAsksTheSaveQuestionFirst)
{
    const QString loaded = Files.Write("loaded.tlm", MakeLog(2, 10));
    // A long path: the whole of it is used.
    const QString longName = QString(200, QLatin1Char('n')) + QStringLiteral(".tlm");
    // A 60-character folder plus a 204-character name makes the path longer than 255 characters.
    // FullFileName must match it in full.
    const QString dropped = Files.Write(QString(60, QLatin1Char('d')) + QStringLiteral("/") + longName, MakeLog(1, 10));
    ASSERT_GT(dropped.size(), 255);
    auto w = Create();
    Load(*w, loaded);
    // Set after Load, because Load leaves DoNotAsk false.
    w->Settings().DoNotAsk = true;
    SelectRow(w.get(), 0);
    w->SetSessionChanged(true);

    DropOn(w.get(), {dropped});
    EXPECT_EQ(Services.Messages.Log,
              (std::vector<TMessage>{{"question", "The session has been changed. Would you like to save it?"}}));
    EXPECT_FALSE(w->SessionChanged());
    EXPECT_EQ(w->FullFileName(), dropped);
    EXPECT_EQ(w->Sessions().size(), 1u);
}

TEST_F(MainWindow, ClosingAFileClearsTheSessionChangedFlag)
{
    const QString path = Files.Write("a.tlm", MakeLog(2, 10));
    auto w = Create();
    Load(*w, path);
    SelectRow(w.get(), 0);
    w->SetSessionChanged(true);
    w->CloseFile();
    EXPECT_FALSE(w->SessionChanged());
    EXPECT_TRUE(Services.Messages.Log.empty()) << "closing itself asks nothing";
    EXPECT_TRUE(w->Sessions().empty());
    EXPECT_EQ(SessionRows(w.get()), 0);
    EXPECT_TRUE(w->FullFileName().isEmpty());
    EXPECT_EQ(LabelText(w.get(), "laFileName"), QString());
    EXPECT_EQ(w->StatusImageIndex(), 0);
}

TEST_F(MainWindow, ClosingTheWindowAsksOnceAndCloses)
{
    const QString path = Files.Write("a.tlm", MakeLog(2, 10));
    auto w = Create();
    Load(*w, path);
    w->show();
    SelectRow(w.get(), 0);
    w->SetSessionChanged(true);
    // The answer "yes" saves the changed session to SaveAnswer before the window closes. close()
    // returning true shows the close was accepted.
    Services.Messages.Answers = {true};
    Services.FileDialogs.SaveAnswer = Files.Path("saved.tlm");
    EXPECT_TRUE(w->close());
    EXPECT_EQ(Services.Messages.Log,
              (std::vector<TMessage>{{"question", "The session has been changed. Would you like to save it?"}}));
    EXPECT_FALSE(w->SessionChanged());
    EXPECT_TRUE(QFileInfo::exists(Files.Path("saved.tlm")));
    // Without a change nothing is asked.
    Services.Messages.Log.clear();
    // The window is shown again because the first close hid it. With the flag cleared, the second
    // close asks nothing.
    w->show();
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(Services.Messages.Log.empty());
}

TEST_F(MainWindow, ProgressDisplay)
{
    auto w = Create();
    auto* parsing = Find<QLabel>(w.get(), "laParsing");
    auto* percent = Find<QLabel>(w.get(), "laParsingProgress");
    auto* bar = Find<QProgressBar>(w.get(), "ProgressBar");

    // ShowProgress writes "0%" with no space, while StepProgress writes "N %" with a space. With
    // maximum 8, step 1 is 12.5 % and shows 12; step 3 is 37.5 % and shows 38. Halves round to the
    // even neighbour.
    w->Progress().ShowProgress("Export to TLM...", 8);
    EXPECT_FALSE(parsing->isHidden());
    EXPECT_EQ(parsing->text(), QStringLiteral("Export to TLM..."));
    EXPECT_FALSE(percent->isHidden());
    EXPECT_EQ(percent->text(), QStringLiteral("0%"));
    EXPECT_EQ(bar->maximum(), 8);
    w->Progress().StepProgress(0);
    EXPECT_EQ(percent->text(), QStringLiteral("0 %"));
    w->Progress().StepProgress(1);
    EXPECT_EQ(percent->text(), QStringLiteral("12 %"));
    w->Progress().StepProgress(3);
    EXPECT_EQ(percent->text(), QStringLiteral("38 %"));
    EXPECT_EQ(bar->value(), 3);
    w->Progress().StepProgress(8);
    EXPECT_EQ(percent->text(), QStringLiteral("100 %"));

    // A maximum of 0 becomes 1, so the bar still has a range and step 0 shows "0 %" rather than
    // dividing by zero.
    w->Progress().ShowProgress("Building graph...", 0);
    EXPECT_EQ(bar->maximum(), 1);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(percent->text(), QStringLiteral("0%"));
    w->Progress().StepProgress(0);
    EXPECT_EQ(percent->text(), QStringLiteral("0 %"));

    // Hiding restores the start-up texts and hides both labels, while the bar stays visible at 0.
    w->Progress().HideProgress();
    EXPECT_TRUE(parsing->isHidden());
    EXPECT_EQ(parsing->text(), QStringLiteral("Parsing session data..."));
    EXPECT_TRUE(percent->isHidden());
    EXPECT_EQ(percent->text(), QStringLiteral("0%"));
    EXPECT_EQ(bar->value(), 0);
    EXPECT_FALSE(bar->isHidden());
}

// The display draws at most a few dozen times a second, and when it reaches 100 %; its texts and bar
// follow every change of the percentage.
TEST_F(MainWindow, ProgressStepsAreDrawnAFewDozenTimesASecond)
{
    // Counts paint events reaching the percentage label. Returning false lets every paint go
    // through.
    struct TPaintCounter : QObject {
        int Paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            Paints += e->type() == QEvent::Paint;
            return false;
        }
    } counter;
    auto w = Create();
    w->show();
    // Waiting for exposure ensures paints can actually happen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    auto* percent = Find<QLabel>(w.get(), "laParsingProgress");
    auto* bar = Find<QProgressBar>(w.get(), "ProgressBar");
    w->Progress().ShowProgress("Parsing session data...", 1000000);
    // Pending paints from ShowProgress are handled before the filter goes in, so they are not
    // counted.
    QCoreApplication::processEvents();
    percent->installEventFilter(&counter);
    QElapsedTimer clock;
    clock.start();
    // Worked case: step 495000 is 49.5 %, which rounds to the even 50, so the bar is set to 495000
    // there. Steps up to 505000 (50.5 rounds to 50) leave the percentage, and so the bar,
    // unchanged.
    for (int32_t i = 0; i <= 1000000; ++i) {
        w->Progress().StepProgress(i);
        if (i == 500000) {
            EXPECT_EQ(percent->text(), QStringLiteral("50 %"));
            EXPECT_GE(bar->value(), 495000);
        }
    }
    const qint64 ms = clock.elapsed();
    percent->removeEventFilter(&counter);
    EXPECT_EQ(percent->text(), QStringLiteral("100 %"));
    EXPECT_EQ(bar->value(), 995000) << "the step that reached 100 % (99.5 rounds to the even 100)";
    EXPECT_GE(counter.Paints, 1) << "100 % is drawn while the operation runs";
    // At most one paint per 33 ms of run time plus two, roughly thirty a second.
    EXPECT_LE(counter.Paints, ms / 33 + 2);
    w->Progress().HideProgress();
    w->close();
}
