// Running out of memory while a log loads, while its sessions are listed, while a session's tables are
// built and in the commands: the user is told what could not be done, the program goes on, and the
// window is left as without the file (or, for a build, without a selected session); an export leaves
// its target as it was.
#include "allocfail.h"
#include "app/outofmemory.h"
#include "app/pagedefs.h"
#include "app/unhandlederror.h"
#include "core/parser.h"
#include "windowtest.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTreeView>
#include <QPushButton>

#include <algorithm>
#include <new>

using namespace apptest;
using namespace windowtest;

namespace {

const QString ReadText = QStringLiteral("There is not enough memory to read \"big.tlm\".");

class OutOfMemory : public Window {
protected:
    void TearDown() override { allocfail::Disarm(); }

    // A main window whose loads go through parse; the file named on the command line, when given, opens
    // at start-up.
    TfmMain& Create(TParseEntry parse, const QStringList& arguments = {})
    {
        TMainServices services = Services.Main();
        services.Parse = std::move(parse);
        Put(std::string(SettingsKey), "DoNotAsk", 1);
        W = std::make_unique<TfmMain>(services, arguments);
        return *W;
    }
    QString FileNameLabel() { return Find<QLabel>("laFileName")->text(); }
    // The window as without a file.
    void ExpectNoFile()
    {
        EXPECT_TRUE(W->Sessions().empty());
        EXPECT_EQ(SessionsList(*W).SessionCount(), 0);
        EXPECT_EQ(Find<QTreeView>("lvSessions")->model()->rowCount(), 0);
        EXPECT_EQ(FileNameLabel(), QString());
        EXPECT_EQ(W->FullFileName(), QString());
        EXPECT_EQ(W->StatusImageIndex(), 0);
        EXPECT_FALSE(Find<QPushButton>("btExport")->isEnabled());
        EXPECT_TRUE(ShownPages().isEmpty());
    }
};

// The real parse; for "big.tlm" it then reports that memory ran out, as the parser does when an
// allocation fails, and leaves the sessions read so far for the window to drop.
TParseResult ParseThenRunOut(const std::string& name, TSessionList* sessions, const TParseOptions& options,
                             IParseProgress* progress)
{
    TParseResult r = ParseLogFile(name, sessions, options, progress);
    if (name.ends_with("big.tlm")) {
        r.Ok = false;
        r.OutOfMemory = true;
        r.Error = ReadText.toStdString();
    }
    return r;
}

// The real parse; for "big.tlm" memory then runs out in a way the parser does not catch.
TParseResult ParseThenThrow(const std::string& name, TSessionList* sessions, const TParseOptions& options,
                            IParseProgress* progress)
{
    TParseResult r = ParseLogFile(name, sessions, options, progress);
    if (name.ends_with("big.tlm"))
        throw std::bad_alloc();
    return r;
}

}  // namespace

TEST_F(OutOfMemory, LoadThatRanOutOfMemoryLeavesTheWindowWithoutTheFile)
{
    struct TCase {
        const char* What;
        TParseEntry Parse;
        bool CommandLine;
    };
    const TCase cases[] = {
        {"the result says so", ParseThenRunOut, false},
        {"the result says so, at start-up", ParseThenRunOut, true},
        {"the parse throws", ParseThenThrow, false},
        {"the parse throws, at start-up", ParseThenThrow, true},
    };
    const QString loaded = Files.Write(QStringLiteral("loaded.tlm"), MakeLog(2, 5));
    const QString big = Files.Write(QStringLiteral("big.tlm"), MakeLog(3, 5));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        Services.Messages.Log.clear();
        TfmMain& m = Create(c.Parse, c.CommandLine ? QStringList{big} : QStringList{});
        if (!c.CommandLine) {
            m.OpenFile(loaded);
            ASSERT_EQ(SessionsList(m).SessionCount(), 2) << "the window has a file before";
            m.OpenFile(big);
        }
        EXPECT_EQ(Services.Messages.Log, (std::vector<TMessage>{{"error", ReadText}}))
            << "the error box, and no \"No sessions were found.\"";
        ExpectNoFile();
        Services.Messages.Log.clear();
    }
}

TEST_F(OutOfMemory, FillingTheSessionsListRunsOutOfMemory)
{
    const QString big = Files.Write(QStringLiteral("big.tlm"), MakeLog(1, 5));
    // Many sessions, then every large block refused: the list's index of them cannot be made.
    TfmMain& m = Create([](const std::string&, TSessionList* sessions, const TParseOptions&, IParseProgress*) {
        sessions->clear();
        for (int i = 0; i < 20000; ++i)
            sessions->push_back(std::make_unique<TTelemetrySession>(TTelemetrySession::VLMR_TLM_SESSION_HEADER{}, 0, 1,
                                                                    "Trainer", 0, 10000));
        allocfail::FailFrom(64 * 1024);
        return TParseResult{};
    });
    m.Settings().DoNotAsk = true;
    m.OpenFile(big);
    EXPECT_TRUE(allocfail::Failed());
    EXPECT_EQ(Services.Messages.Log,
              (std::vector<TMessage>{{"error", "There is not enough memory to list the sessions of \"big.tlm\"."}}));
    ExpectNoFile();
}

TEST_F(OutOfMemory, BuildingASessionRunsOutOfMemory)
{
    TlmWriter w;
    Begin(w, "Trainer");
    for (uint32_t t = 0; t < 40000; ++t)
        Voltage(w, 100 + t, 1200);
    Begin(w, "Heli", 1);
    Voltage(w, 100, 1200);
    Voltage(w, 110, 1200);
    TfmMain& m = Open(w);
    SessionsList(m).SelectSession(1);
    ASSERT_EQ(ShownPages(), QStringList{"Voltage"});

    // Every large block refused: the first session's columns cannot be made.
    allocfail::FailFrom(100 * 1024);
    SessionsList(m).SelectSession(0);
    EXPECT_TRUE(allocfail::Failed());
    EXPECT_EQ(Services.Messages.Log,
              (std::vector<TMessage>{{"error", "There is not enough memory to show session #1."}}));
    EXPECT_EQ(m.SelectedSessionRow(), -1);
    EXPECT_TRUE(ShownPages().isEmpty());
    EXPECT_EQ(m.StatusImageIndex(), 1);
    EXPECT_FALSE(m.Progress().Visible());
    EXPECT_FALSE(Find<QPushButton>("btExport")->isEnabled());
    EXPECT_EQ(SessionsList(m).SessionCount(), 2) << "the file stays";

    // With memory again the session is shown.
    Services.Messages.Log.clear();
    SessionsList(m).SelectSession(0);
    EXPECT_EQ(ShownPages(), QStringList{"Voltage"});
    EXPECT_EQ(Page(VoltagePage).Model->RowCount(), 40000u);
    EXPECT_TRUE(Services.Messages.Log.empty());
}

namespace {

// Two sessions of one model (both in the list's open group) with a voltage page and a GPS page.
TlmWriter TwoFlights()
{
    TlmWriter w;
    for (int session = 0; session < 2; ++session) {
        Begin(w, "Alpha");
        for (uint32_t r = 0; r < 6; ++r) {
            Voltage(w, 100 + r * 10, static_cast<uint16_t>(1200 + r));
            Gps(w, 100 + r * 10, 50 + static_cast<int>(r), static_cast<int>(r) * 100);
        }
    }
    return w;
}

// The window shown, as the user has it, with the log open; clicks reach it as the user's do.
class CommandOutOfMemory : public OutOfMemory {
protected:
    void TearDown() override
    {
        allocfail::Disarm();
        OutOfMemory::TearDown();
    }
    TfmMain& Show(const TlmWriter& log)
    {
        TfmMain& m = Open(log);
        m.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m));
        return m;
    }
    void ClickSession(int session)
    {
        auto* list = Find<TSessionsView>("lvSessions");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->SessionIndex(session)).center());
    }
    void SetChecked(const char* box, bool checked)
    {
        if (Find<QCheckBox>(box)->isChecked() != checked)
            QTest::mouseClick(Find<QCheckBox>(box), Qt::LeftButton);
        ASSERT_EQ(Find<QCheckBox>(box)->isChecked(), checked) << box;
    }
    QStringList FolderFiles()
    {
        return QDir(Files.Path(QString())).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    // The export through the Export button, with `arm` run once the save dialog answered `name`: every
    // allocation between then and the end of the click's handler is the export's.
    void ExportTo(const QString& name, const std::function<void()>& arm)
    {
        Services.FileDialogs.SaveAnswer = Files.Path(name);
        Services.FileDialogs.OnSave = arm;
        auto* button = Find<QPushButton>("btExport");
        // Connected after the window's own handler: runs when the export is over.
        const QMetaObject::Connection over =
            QObject::connect(button, &QPushButton::clicked, [] { allocfail::Disarm(); });
        QTest::mouseClick(button, Qt::LeftButton);
        QObject::disconnect(over);
        allocfail::Disarm();
        Services.FileDialogs.OnSave = nullptr;
    }
};

// The allocations to refuse of a command that makes `count`: all of them, or an even sample of about
// 50 with the first and the last.
std::vector<size_t> SweepPoints(size_t count)
{
    std::vector<size_t> points;
    const size_t step = std::max<size_t>(1, count / 50);
    for (size_t i = 0; i < count; i += step)
        points.push_back(i);
    if (count > 0 && points.back() != count - 1)
        points.push_back(count - 1);
    return points;
}

}  // namespace

// One allocation refused, at every point of an export (or a close sample): the box says which file could
// not be exported, the older file is as it was, no partial file is left, and the window goes on: the
// same export with memory writes the file.
TEST_F(CommandOutOfMemory, ExportRefusedAnyAllocationSaysSoAndLeavesTheFile)
{
    struct TCase {
        const char* Name;
        int Page;
        bool All;
    };
    const TCase cases[] = {
        {"volts.csv", VoltagePage, false}, {"track.kml", GPSPage, false},  {"flight.tlm", VoltagePage, false},
        {"all.csv", VoltagePage, true},    {"all.tlm", VoltagePage, true},
    };
    TfmMain& m = Show(TwoFlights());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ClickSession(1);
        ASSERT_EQ(m.SelectedSessionRow(), 1);
        m.Pages().SetActivePage(c.Page);
        ASSERT_EQ(m.Pages().ActivePage(), c.Page);
        SetChecked("cbExportAll", c.All);
        const QString name = QString::fromLatin1(c.Name);
        const QString target = Files.Path(name);
        const QString text = QStringLiteral("There is not enough memory to export \"%1\".").arg(name);
        QStringList files = FolderFiles() << name;
        files.removeDuplicates();
        files.sort();

        // With memory: how many allocations the export makes.
        WriteFile(target, "old");
        Services.Messages.Log.clear();
        ExportTo(name, [] { allocfail::Count(); });
        const size_t count = allocfail::Counted();
        ASSERT_TRUE(Services.Messages.Log.empty()) << Services.Messages.Log[0].Text.toStdString();
        const std::string written = Contents(target);
        ASSERT_NE(written, "old");
        ASSERT_GT(count, 0u);

        int refused = 0;
        for (const size_t at : SweepPoints(count)) {
            SCOPED_TRACE("allocation " + std::to_string(at) + " of " + std::to_string(count));
            WriteFile(target, "old");
            Services.Messages.Log.clear();
            ExportTo(name, [at] { allocfail::FailAt(at); });
            // "Export all sessions" selects each session: leaving one and building one tell of themselves.
            std::vector<TMessage> own = Services.Messages.Log;
            std::erase_if(own, [](const TMessage& message) {
                return message.Kind == "error" &&
                       message.Text.startsWith(QStringLiteral("There is not enough memory to ")) &&
                       message.Text.contains(QStringLiteral("session #"));
            });
            if (!allocfail::Failed() || own.empty()) {
                // The export made fewer allocations this time, or the refused one was not needed for the
                // file (the idle caption of the progress display as it was hidden, a left session's column
                // settings): the file is written all the same.
                ASSERT_TRUE(own.empty());
                ASSERT_EQ(Contents(target), written);
                continue;
            }
            ++refused;
            ASSERT_EQ(own, (std::vector<TMessage>{{"error", text}}));
            ASSERT_EQ(Contents(target), "old");
            ASSERT_EQ(FolderFiles(), files);
            ASSERT_FALSE(m.Progress().Visible());
            ASSERT_EQ(m.SelectedSessionRow(), 1);
        }
        EXPECT_GT(refused, 0);

        // The window goes on: the export with memory.
        Services.Messages.Log.clear();
        ExportTo(name, [] {});
        EXPECT_TRUE(Services.Messages.Log.empty());
        EXPECT_EQ(Contents(target), written);
    }
}

// One allocation refused, at every point of a session's build after a click in the sessions list: the box
// says which session could not be shown, no session stays selected, and the next click shows it.
TEST_F(CommandOutOfMemory, BuildRefusedAnyAllocationSaysSoAndGoesOn)
{
    TfmMain& m = Show(TwoFlights());
    ClickSession(0);
    const QStringList pages = ShownPages();
    ASSERT_FALSE(pages.isEmpty());
    // The hook is armed once session 1 was left, and disarmed once the next one's build is over: every
    // allocation between is the build's.
    std::function<void()> arm;
    QObject::connect(&SessionsList(m), &TSessionsView::SelectItem, &m, [&arm](int, bool selected) {
        if (!selected && arm)
            arm();
        else
            allocfail::Disarm();
    });
    const auto build = [&](const std::function<void()>& armed) {
        ClickSession(1);
        ASSERT_EQ(m.SelectedSessionRow(), 1);
        Services.Messages.Log.clear();
        arm = armed;
        ClickSession(0);
        arm = nullptr;
        allocfail::Disarm();
    };
    build([] { allocfail::Count(); });
    const size_t count = allocfail::Counted();
    ASSERT_EQ(m.SelectedSessionRow(), 0);
    ASSERT_GT(count, 0u);

    int refused = 0;
    for (const size_t at : SweepPoints(count)) {
        SCOPED_TRACE("allocation " + std::to_string(at) + " of " + std::to_string(count));
        build([at] { allocfail::FailAt(at); });
        if (!allocfail::Failed()) {
            EXPECT_EQ(m.SelectedSessionRow(), 0);
            continue;
        }
        ++refused;
        ASSERT_EQ(Services.Messages.Log,
                  (std::vector<TMessage>{{"error", "There is not enough memory to show session #1."}}));
        ASSERT_EQ(m.SelectedSessionRow(), -1);
        ASSERT_TRUE(ShownPages().isEmpty());
        ASSERT_FALSE(m.Progress().Visible());
        ASSERT_FALSE(Find<QPushButton>("btExport")->isEnabled());

        // The window goes on: the session is shown with memory.
        Services.Messages.Log.clear();
        ClickSession(0);
        ASSERT_EQ(m.SelectedSessionRow(), 0);
        ASSERT_EQ(ShownPages(), pages);
        ASSERT_TRUE(Services.Messages.Log.empty());
    }
    EXPECT_GT(refused, 0);
}

// Memory gone as the export begins, until the reserve is given back: the box is still shown (with the
// reserve's memory), the reserve is taken again, the file stays as it was, and the window goes on.
TEST_F(CommandOutOfMemory, TheBoxIsShownWithTheReserveWhenMemoryIsGone)
{
    TfmMain& m = Show(TwoFlights());
    ClickSession(1);
    m.Pages().SetActivePage(VoltagePage);
    ASSERT_TRUE(KeepMemoryReserve());
    const QString target = Files.Path(QStringLiteral("volts.csv"));
    WriteFile(target, "old");
    ExportTo(QStringLiteral("volts.csv"), [] { allocfail::FailWhile(MemoryReserveHeld); });
    EXPECT_TRUE(allocfail::Failed());
    EXPECT_EQ(Services.Messages.Log,
              (std::vector<TMessage>{{"error", "There is not enough memory to export \"volts.csv\"."}}));
    EXPECT_TRUE(MemoryReserveHeld());
    EXPECT_EQ(Contents(target), "old");

    Services.Messages.Log.clear();
    ExportTo(QStringLiteral("volts.csv"), [] {});
    EXPECT_TRUE(Services.Messages.Log.empty());
    EXPECT_NE(Contents(target), "old");
}

// A box that cannot be made after all does not end the command in an exception: the text goes to the
// standard error output, and the program goes on.
TEST_F(CommandOutOfMemory, ABoxThatCannotBeMadeBecomesALineOnStandardError)
{
    TfmMain& m = Show(TwoFlights());
    ClickSession(1);
    m.Pages().SetActivePage(VoltagePage);
    Services.Messages.OnMessage = [](const TMessage&) { throw std::bad_alloc(); };
    testing::internal::CaptureStderr();
    ExportTo(QStringLiteral("volts.csv"), [] { allocfail::FailAt(0); });
    const std::string written = testing::internal::GetCapturedStderr();
    Services.Messages.OnMessage = nullptr;
    EXPECT_TRUE(allocfail::Failed());
    EXPECT_NE(written.find("There is not enough memory to export \"volts.csv\"."), std::string::npos) << written;

    // The generic handler of an error nobody handled: memory running out is told in plain words.
    Services.Messages.Log.clear();
    ReportUnhandledError(Services.Messages, std::make_exception_ptr(std::bad_alloc()));
    EXPECT_EQ(Services.Messages.Log,
              (std::vector<TMessage>{{"error", "There is not enough memory to finish the command."}}));
}
