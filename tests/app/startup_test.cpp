// Start-up: an error nobody expected while the command-line file opens ends in an error box, the splash
// window goes, and the program carries on with a working window.
#include "app/appsettings.h"
#include "app/mainwindow.h"
#include "app/program.h"
#include "app/splash.h"
#include "app/unhandlederror.h"
#include "apptestutil.h"
#include "platform/filesettingsstore.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <sys/types.h>
#include <unistd.h>
#include <xcb/xcb.h>

using namespace apptest;

namespace {

struct TOddError {};  // an error that is no std::exception and carries no text

struct TStartUpCase {
    const char* What;
    std::function<void()> Raise;
    QString Box;
};

}  // namespace

TEST(StartUp, AnUnexpectedErrorWhileTheCommandLineFileOpensShowsABoxAndStartUpGoesOn)
{
    const TStartUpCase cases[] = {
        {"a standard error", [] { throw std::runtime_error("The disk went away."); },
         QStringLiteral("The disk went away.")},
        {"an error of no standard kind", [] { throw TOddError{}; }, QString::fromLatin1(UnexpectedErrorText)},
        {"a plain number", [] { throw 42; }, QString::fromLatin1(UnexpectedErrorText)},
    };
    for (const TStartUpCase& c : cases) {
        SCOPED_TRACE(c.What);
        TFiles files;
        const QString bad = files.Write(QStringLiteral("bad.tlm"), MakeLog(2, 10));
        const QString good = files.Write(QStringLiteral("good.tlm"), MakeLog(3, 10));
        TServices services;
        ASSERT_TRUE(services.Store.OpenKey(std::string(SettingsKey), true));
        services.Store.WriteInteger("DoNotAsk", 1);  // no parser question
        services.Store.CloseKey();

        TMainServices main = services.Main();
        main.Parse = [&c](const std::string& name, TSessionList* sessions, const TParseOptions& options,
                          IParseProgress* progress) {
            if (name.ends_with("bad.tlm"))
                c.Raise();
            return ParseLogFile(name, sessions, options, progress);
        };
        services.Splash = std::make_unique<TfmSplash>();
        std::unique_ptr<TfmMain> w;
        ASSERT_NO_THROW(w = std::make_unique<TfmMain>(main, QStringList{bad}));

        EXPECT_EQ(services.Messages.Log, (std::vector<TMessage>{{"error", c.Box}}));
        EXPECT_EQ(services.Splash, nullptr) << "the splash window is freed all the same";
        EXPECT_TRUE(w->OpeningFile());
        EXPECT_TRUE(w->Sessions().empty());
        EXPECT_TRUE(w->FullFileName().isEmpty());
        EXPECT_EQ(w->StatusImageIndex(), 0);

        // The program carries on: the next file opens as usual.
        services.Messages.Log.clear();
        w->OpenFile(good);
        EXPECT_EQ(SessionsList(*w).SessionCount(), 3);
        EXPECT_EQ(w->FullFileName(), good);
        EXPECT_TRUE(services.Messages.Log.empty());
        w.reset();
        EXPECT_TRUE(services.Store.KeyExists(std::string(SettingsKey) + "\\fmMain")) << "shut-down ran";
    }
}

TEST(StartUp, UnhandledErrorBoxTexts)
{
    TRecordingMessages messages;
    ReportUnhandledError(messages, std::make_exception_ptr(std::invalid_argument("Invalid file name.")));
    ReportUnhandledError(messages, std::make_exception_ptr(TOddError{}));
    ReportUnhandledError(messages, nullptr);  // no error: no box
    EXPECT_EQ(messages.Log, (std::vector<TMessage>{{"error", QStringLiteral("Invalid file name.")},
                                                   {"error", QString::fromLatin1(UnexpectedErrorText)}}));
}

// Start-up with scarce memory or threads, the program run as a process of its own on a virtual X display
// (the X platform is where the first label reaches the session bus): every run either shows the main
// window or prints the text and ends with a non-zero code, within a minute; never a wait without end,
// never an abort. A shown window is closed as a user closes it (the window manager's request to close)
// and the process then ends with 0 within a minute: the threads it held are given back.
namespace {

// The sanitizer build: AddressSanitizer reserves terabytes of address space, so that a limit on it stops
// every start, and its own threads and checks change what a start takes. The normal build runs these.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
#else
constexpr bool Sanitized = false;
#endif
constexpr const char* SanitizedSkip = "built with AddressSanitizer, whose reservations and threads make the "
                                      "limits mean nothing; the normal build runs this test";

constexpr int RunSeconds = 60;
constexpr int RunsAtOnce = 8;
constexpr int CloseAgainMs = 5000;

enum class TOutcome { Closed, Refused, Hung, Crashed, OtherExit, StayedAfterClose, BadEndAfterClose };

const char* OutcomeName(TOutcome outcome)
{
    switch (outcome) {
    case TOutcome::Closed: return "main window shown, closed, process ended with 0";
    case TOutcome::Refused: return "not enough memory, exit code not 0";
    case TOutcome::Hung: return "neither within a minute";
    case TOutcome::Crashed: return "ended by a signal";
    case TOutcome::OtherExit: return "ended without the window or the text";
    case TOutcome::StayedAfterClose: return "main window closed, process still there after a minute";
    case TOutcome::BadEndAfterClose: return "main window closed, process ended with a signal or a code not 0";
    }
    return "";
}

// One start of the program: the limit is set by the command that runs it (prlimit, as another user for
// a limit on threads).
struct TLimitedRun {
    std::string Name;
    QString Program;
    QStringList Arguments;
    QString Folder;
    std::unique_ptr<QProcess> Process;
    QElapsedTimer Clock;
    std::optional<TOutcome> Outcome;
    QElapsedTimer Closing;  // started when the main window was first asked to close
    QElapsedTimer LastClose;
    QByteArray Output;
};

QString ToolPath(const char* name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

QString Tool(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// A virtual X display, on a number the server picks itself. It never resets: a server that resets when
// its last client leaves (a finished probe, a closed viewer) refuses the clients that connect meanwhile.
class TVirtualDisplay {
public:
    TVirtualDisplay()
    {
        FServer.start(ToolPath("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                                         QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                                         QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QByteArray number;
        while (!number.contains('\n') && FServer.waitForReadyRead(20000))
            number += FServer.readAllStandardOutput();
        if (number.contains('\n'))
            FName = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    }
    ~TVirtualDisplay()
    {
        FServer.terminate();
        if (!FServer.waitForFinished(5000))
            FServer.kill();
        FServer.waitForFinished(5000);
    }
    const QString& Name() const { return FName; }

    // The processes whose main window is mapped on the display, with that window.
    std::map<qint64, xcb_window_t> ProcessesShowingMainWindow() const
    {
        std::map<qint64, xcb_window_t> shown;
        const QString display = QStringLiteral("-display");
        const QString caption = QStringLiteral("\"%1\"").arg(QString::fromLatin1(TfmMain::Caption));
        const QStringList windows =
            Tool(ToolPath("xwininfo"), {display, FName, QStringLiteral("-root"), QStringLiteral("-children")})
                .split(QLatin1Char('\n'));
        for (const QString& line : windows) {
            const QString trimmed = line.trimmed();
            if (!trimmed.startsWith(QStringLiteral("0x")) || !trimmed.contains(caption))
                continue;
            const QString id = trimmed.section(QLatin1Char(' '), 0, 0);
            if (!Tool(ToolPath("xwininfo"), {display, FName, QStringLiteral("-id"), id})
                     .contains(QStringLiteral("IsViewable")))
                continue;
            const QString pid =
                Tool(ToolPath("xprop"), {display, FName, QStringLiteral("-id"), id, QStringLiteral("_NET_WM_PID")})
                    .section(QLatin1Char('='), 1)
                    .trimmed();
            bool ok = false;
            const qint64 value = pid.toLongLong(&ok);
            bool idOk = false;
            const uint window = id.toUInt(&idOk, 16);
            if (ok && idOk)
                shown.emplace(value, window);
        }
        return shown;
    }

    // Asks the window to close as a window manager does when the user closes it: WM_DELETE_WINDOW.
    void AskToClose(xcb_window_t window) const
    {
        xcb_connection_t* connection = xcb_connect(FName.toLocal8Bit().constData(), nullptr);
        if (xcb_connection_has_error(connection) == 0) {
            const auto atom = [connection](const char* name) {
                xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
                    connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
                    nullptr);
                const xcb_atom_t value = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
                std::free(reply);
                return value;
            };
            xcb_client_message_event_t event{};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = window;
            event.type = atom("WM_PROTOCOLS");
            event.data.data32[0] = atom("WM_DELETE_WINDOW");
            event.data.data32[1] = XCB_CURRENT_TIME;
            // Waits for the server to have taken the request: a connection closed right after the request
            // was written can lose it.
            std::free(xcb_request_check(connection, xcb_send_event_checked(connection, 0, window,
                                                                            XCB_EVENT_MASK_NO_EVENT,
                                                                            reinterpret_cast<const char*>(&event))));
        }
        xcb_disconnect(connection);
    }

private:
    QProcess FServer;
    QString FName;
};

// The folder of a run, for its settings, desktop files and runtime files, owned by its user (root's own
// when none): settings that start the program without asking for the parser, so that a start that works
// ends in the main window.
void MakeRunFolder(const QString& runFolder, std::optional<uid_t> user)
{
    const QString config = runFolder + QStringLiteral("/quorlin");
    const QString runtime = runFolder + QStringLiteral("/runtime");
    const QString settings = config + QStringLiteral("/settings.conf");
    ASSERT_TRUE(QDir().mkpath(config));
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    {
        TFileSettingsStore store(settings.toStdString());
        ASSERT_TRUE(store.OpenKey(std::string(SettingsKey), true));
        store.WriteInteger("DoNotAsk", 1);
        store.CloseKey();
        ASSERT_TRUE(store.Flush());
    }
    if (user) {
        for (const QString& path : {runFolder, config, runtime, settings})
            ASSERT_EQ(chown(QFile::encodeName(path).constData(), *user, *user), 0) << path.toStdString();
    }
}

void Finish(TLimitedRun& run, TOutcome outcome)
{
    run.Outcome = outcome;
    if (run.Process->state() != QProcess::NotRunning) {
        run.Process->kill();
        run.Process->waitForFinished(10000);
    }
    run.Output += run.Process->readAllStandardOutput();
}

// Runs every start, RunsAtOnce at a time, and tells how each ended.
void RunAll(std::vector<TLimitedRun>& runs, const TVirtualDisplay& display)
{
    QProcessEnvironment common;
    common.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    common.insert(QStringLiteral("DISPLAY"), display.Name());
    common.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    size_t next = 0;
    std::vector<TLimitedRun*> running;
    while (next < runs.size() || !running.empty()) {
        while (next < runs.size() && running.size() < RunsAtOnce) {
            TLimitedRun& run = runs[next++];
            QProcessEnvironment environment = common;
            // A folder of its own for settings and desktop files, and a session bus that is not there.
            environment.insert(QStringLiteral("HOME"), run.Folder);
            environment.insert(QStringLiteral("XDG_CONFIG_HOME"), run.Folder);
            environment.insert(QStringLiteral("XDG_DATA_HOME"), run.Folder);
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), run.Folder + QStringLiteral("/runtime"));
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                               QStringLiteral("unix:path=") + run.Folder + QStringLiteral("/no-bus"));
            run.Process = std::make_unique<QProcess>();
            run.Process->setProcessEnvironment(environment);
            run.Process->setProcessChannelMode(QProcess::MergedChannels);
            run.Process->start(run.Program, run.Arguments);
            run.Process->waitForStarted(10000);
            run.Clock.start();
            running.push_back(&run);
        }
        QThread::msleep(200);
        const std::map<qint64, xcb_window_t> shown = display.ProcessesShowingMainWindow();
        for (TLimitedRun* run : running) {
            QProcess& p = *run->Process;
            run->Output += p.readAllStandardOutput();
            const auto window = p.state() != QProcess::NotRunning ? shown.find(p.processId()) : shown.end();
            if (window != shown.end() && (!run->Closing.isValid() || run->LastClose.elapsed() > CloseAgainMs)) {
                // Shown: closed as by the user, again while it stays up (a request can come before the
                // program listens).
                display.AskToClose(window->second);
                if (!run->Closing.isValid())
                    run->Closing.start();
                run->LastClose.start();
            } else if (run->Closing.isValid()) {
                if (p.state() == QProcess::NotRunning || p.waitForFinished(1)) {
                    run->Output += p.readAllStandardOutput();
                    const bool clean = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
                    Finish(*run, clean ? TOutcome::Closed : TOutcome::BadEndAfterClose);
                } else if (run->Closing.elapsed() > RunSeconds * 1000) {
                    Finish(*run, TOutcome::StayedAfterClose);
                }
            } else if (p.state() == QProcess::NotRunning || p.waitForFinished(1)) {
                run->Output += p.readAllStandardOutput();
                if (p.exitStatus() == QProcess::CrashExit)
                    Finish(*run, TOutcome::Crashed);
                else if (p.exitCode() != 0 && run->Output.contains(StartUpMemoryText))
                    Finish(*run, TOutcome::Refused);
                else
                    Finish(*run, TOutcome::OtherExit);
            } else if (run->Clock.elapsed() > RunSeconds * 1000) {
                Finish(*run, TOutcome::Hung);
            }
        }
        std::erase_if(running, [](const TLimitedRun* run) { return run->Outcome.has_value(); });
    }
}

// Every run shown and ended when closed, or refused; over the sweep both happen, so that its limits span
// the edge.
void ExpectEveryRunEndsOneWayOrTheOther(const std::vector<TLimitedRun>& runs)
{
    int shown = 0;
    int refused = 0;
    for (const TLimitedRun& run : runs) {
        ASSERT_TRUE(run.Outcome.has_value());
        std::string output = run.Output.right(2000).toStdString();
        EXPECT_TRUE(run.Outcome == TOutcome::Closed || run.Outcome == TOutcome::Refused)
            << run.Name << ": " << OutcomeName(*run.Outcome) << "\n"
            << output;
        shown += run.Outcome == TOutcome::Closed;
        refused += run.Outcome == TOutcome::Refused;
        std::printf("%s: %s\n", run.Name.c_str(), OutcomeName(*run.Outcome));
    }
    EXPECT_GT(shown, 0) << "no limit of the sweep left room for the window";
    EXPECT_GT(refused, 0) << "no limit of the sweep was too tight to start";
}

const QString ProgramPath = QStringLiteral(QUORLIN_PROGRAM_FOLDER "/quorlin");
const QString SampleLog = QStringLiteral(QUORLIN_SAMPLE_LOG);

bool HasTools(const std::vector<const char*>& names, std::string& missing)
{
    for (const char* name : names)
        if (ToolPath(name).isEmpty())
            missing += std::string(" ") + name;
    return missing.empty();
}

}  // namespace

// The sweeps' display outlives each client that leaves it last (a probe, a closed viewer): a server that
// resets then would refuse the clients connecting meanwhile, and the viewer would end without a window.
// A reset also drops what the clients put on the root window, which the next client looks for here.
TEST(StartUpUnderLimitsOwnProcess, TheDisplayDoesNotResetWhenItsLastClientLeaves)
{
    std::string missing;
    if (!HasTools({"Xvfb"}, missing))
        GTEST_SKIP() << "missing:" << missing << " (scripts/deps.sh installs them)";
    TVirtualDisplay display;
    ASSERT_FALSE(display.Name().isEmpty()) << "the virtual X server did not start";
    const QByteArray name = display.Name().toLocal8Bit();
    const std::string mark = "left by the first client";
    {
        xcb_connection_t* first = xcb_connect(name.constData(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(first), 0);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(first)).data->root;
        std::free(xcb_request_check(first, xcb_change_property_checked(first, XCB_PROP_MODE_REPLACE, root,
                                                                         XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                                                                         static_cast<uint32_t>(mark.size()),
                                                                         mark.data())));
        xcb_disconnect(first);  // the only client: a resetting server starts over now
    }
    // A server in the middle of its reset refuses the connection: tried again for a while.
    xcb_connection_t* next = nullptr;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        next = xcb_connect(name.constData(), nullptr);
        if (xcb_connection_has_error(next) == 0 || clock.elapsed() > 10000)
            break;
        xcb_disconnect(next);
        QThread::msleep(50);
    }
    ASSERT_EQ(xcb_connection_has_error(next), 0) << "the display took no client after its last one left";
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(next)).data->root;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        next, xcb_get_property(next, 0, root, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 1024), nullptr);
    const std::string kept = reply ? std::string(static_cast<const char*>(xcb_get_property_value(reply)),
                                                 static_cast<size_t>(xcb_get_property_value_length(reply)))
                                   : std::string();
    std::free(reply);
    xcb_disconnect(next);
    EXPECT_EQ(kept, mark) << "the server reset when its last client left";
}

TEST(StartUpUnderLimitsOwnProcess, AddressSpaceLimits)
{
    if (Sanitized)
        GTEST_SKIP() << SanitizedSkip;
    std::string missing;
    if (!HasTools({"Xvfb", "xwininfo", "xprop", "prlimit"}, missing))
        GTEST_SKIP() << "missing:" << missing << " (scripts/deps.sh installs them)";
    TVirtualDisplay display;
    ASSERT_FALSE(display.Name().isEmpty()) << "the virtual X server did not start";
    QTemporaryDir folder;
    std::vector<TLimitedRun> runs;
    for (int mib = 100; mib <= 400; mib += 10) {
        TLimitedRun run;
        run.Name = "address space " + std::to_string(mib) + " MiB";
        run.Folder = folder.filePath(QString::number(mib));
        ASSERT_NO_FATAL_FAILURE(MakeRunFolder(run.Folder, std::nullopt));
        run.Program = ToolPath("prlimit");
        run.Arguments = {QStringLiteral("--as=%1").arg(qint64{mib} << 20), QStringLiteral("--"), ProgramPath,
                         SampleLog};
        runs.push_back(std::move(run));
    }
    RunAll(runs, display);
    ExpectEveryRunEndsOneWayOrTheOther(runs);
}

TEST(StartUpUnderLimitsOwnProcess, ThreadLimits)
{
    if (Sanitized)
        GTEST_SKIP() << SanitizedSkip;
    std::string missing;
    if (!HasTools({"Xvfb", "xwininfo", "xprop", "prlimit", "setpriv"}, missing))
        GTEST_SKIP() << "missing:" << missing << " (scripts/deps.sh installs them)";
    // A limit on threads counts every thread of the user and binds no privileged user: each run is a user
    // of its own with no other process, which only root can take.
    if (geteuid() != 0)
        GTEST_SKIP() << "runs as users of their own, which needs root";
    TVirtualDisplay display;
    ASSERT_FALSE(display.Name().isEmpty()) << "the virtual X server did not start";
    // The program and the log where those users can read them.
    QTemporaryDir folder;
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                             QFileDevice::ExeGroup | QFileDevice::ExeOther);
    const QString program = folder.filePath(QStringLiteral("quorlin"));
    const QString log = folder.filePath(QStringLiteral("sample.tlm"));
    ASSERT_TRUE(QFile::copy(ProgramPath, program));
    ASSERT_TRUE(QFile::copy(SampleLog, log));
    QFile::setPermissions(log, QFile::permissions(log) | QFileDevice::ReadOther);
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ReadOther | QFileDevice::ExeOther);
    // Users numbered after this process, so that two sweeps at once do not share one.
    const uid_t base = 3000000 + static_cast<uid_t>(getpid() % 100000) * 10;
    std::vector<TLimitedRun> runs;
    for (int threads = 1; threads <= 8; ++threads) {
        const uid_t user = base + static_cast<uid_t>(threads);
        TLimitedRun run;
        run.Name = std::to_string(threads) + " threads";
        run.Folder = folder.filePath(QString::number(threads));
        ASSERT_NO_FATAL_FAILURE(MakeRunFolder(run.Folder, user));
        run.Program = ToolPath("setpriv");
        run.Arguments = {QStringLiteral("--reuid=%1").arg(user),
                         QStringLiteral("--regid=%1").arg(user),
                         QStringLiteral("--clear-groups"),
                         ToolPath("prlimit"),
                         QStringLiteral("--nproc=%1").arg(threads),
                         QStringLiteral("--"),
                         program,
                         log};
        runs.push_back(std::move(run));
    }
    RunAll(runs, display);
    ExpectEveryRunEndsOneWayOrTheOther(runs);
}
