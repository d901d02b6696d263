#include "app/program.h"

#include "app/appversion.h"
#include "app/drawingthreads.h"
#include "app/mainwindow.h"
#include "app/outofmemory.h"
#include "app/programicon.h"
#include "app/qtservices.h"
#include "app/settingsnotice.h"
#include "app/splash.h"
#include "app/unhandlederror.h"
#include "platform/filesettingsstore.h"

#include <QApplication>
#include <QThread>
#include <QTimer>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <malloc.h>
#include <sys/mman.h>

namespace {

// An error nobody handled ends the event that raised it in an error box; the program goes on.
class TApplication final : public QApplication {
public:
    TApplication(int& argc, char** argv, IMessageService& messages)
        : QApplication(argc, argv),
          FMessages(messages)
    {
    }
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            ReportUnhandledError(FMessages, std::current_exception());
        }
        return false;
    }

private:
    IMessageService& FMessages;
};

}  // namespace

void SplashDelay(int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        QThread::msleep(10);
        QCoreApplication::processEvents();
    }
}

namespace {

// The address space start-up takes beyond what the process holds when it begins: the application
// object, its threads, the splash and main windows with their backing stores (a maximised window on a
// large screen included) and the first painting, with room to spare. Measured at about 40 MiB.
constexpr size_t StartUpRoom = size_t{96} << 20;

// Qt's widgets do not all survive an allocation that fails, and some fail without an exception (a null
// pointer used later): so start-up begins only when the room it takes is there. A range of that size is
// reserved and given back; the limit on the address space counts it whether or not it is ever used.
bool HasRoomToStart()
{
    void* room = mmap(nullptr, StartUpRoom, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED)
        return false;
    munmap(room, StartUpRoom);
    return true;
}

// Every thread that allocates gets an allocator arena of its own, each reserving 64 MiB of address space
// (the kept drawing threads, Qt's X and D-Bus threads: six arenas, three quarters of what the process
// holds). The work is done in one thread, so the threads share one arena, and the address space is left
// to the program's data.
void ShareOneAllocatorArena()
{
#ifdef M_ARENA_MAX
    mallopt(M_ARENA_MAX, 1);
#endif
}

// What start-up makes and the message loop uses, in the order it is made: freed the other way round.
struct TProgram {
    TQtMessageService Messages;
    std::optional<TApplication> App;
    std::optional<TFileSettingsStore> Store;
    TQtFileDialogService FileDialogs;
    TDesktopFileTypeRegistrar FileTypes;
    TQtClipboardService Clipboard;
    std::unique_ptr<TfmSplash> Splash;
    std::optional<TfmMain> Main;
    // The global thread pool counts a thread that never started as busy (see PrepareProgramThreads).
    bool PoolWaitsForever = false;
};

// The program block up to the shown main window. Answers false when the threads Qt waits for could not
// be had.
bool StartUp(TProgram& p, int& argc, char** argv, const TProgramOptions& options)
{
    p.App.emplace(argc, argv, p.Messages);
    // Before anything is drawn, and before the first label asks Qt for the session bus: neither painting
    // nor a connection may wait for a thread that cannot be started later.
    const TProgramThreads threads = PrepareProgramThreads();
    p.PoolWaitsForever = threads.PoolWaitsForever;
    if (!threads.Ready)
        return false;
    if (options.Prepared)
        options.Prepared();
    QApplication::setApplicationName(QStringLiteral("quorlin"));
    QApplication::setApplicationVersion(GetAppVersion());
    QGuiApplication::setDesktopFileName(QStringLiteral("quorlin"));
    QApplication::setWindowIcon(ProgramIcon());

    p.Store.emplace(TFileSettingsStore::DefaultFileName());

    p.Splash = std::make_unique<TfmSplash>();
    p.Splash->show();
    p.Splash->repaint();
    QCoreApplication::processEvents();

    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    TMainServices services{*p.Store, p.Messages, p.FileDialogs, p.FileTypes};
    services.Splash = &p.Splash;
    services.Clipboard = &p.Clipboard;
    TfmMain& main = p.Main.emplace(services, arguments);
    if (!main.OpeningFile()) {
        SplashDelay(options.SplashRounds);
        p.Splash.reset();
    }
    main.ShowAsPlaced();
    // A settings file that could not be used as it was is told of in the window, once it is up.
    QTimer::singleShot(0, &main, [&p] { TellSettingsFileProblem(*p.Store, p.Messages); });
    if (options.Shown)
        options.Shown(main);
    return true;
}

// Answers the exit code, once the windows and the settings are closed. The application object waits at
// its end until the global pool has no busy thread: with a start the pool counts as busy for good, that
// wait would never end, so the process ends here instead, with everything the user sees already done.
int EndProgram(TProgram& p, int code)
{
    if (!p.PoolWaitsForever)
        return code;
    p.Main.reset();
    p.Splash.reset();
    p.Store.reset();
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace

int ProgramMain(int& argc, char** argv, const TProgramOptions& options)
{
    ShareOneAllocatorArena();
    // Held from here on, so that a command that runs out of memory can still say so (outofmemory.h).
    KeepMemoryReserve();
    TProgram program;
    bool started = false;
    try {
        started = HasRoomToStart() && StartUp(program, argc, argv, options);
    } catch (const std::bad_alloc&) {
        // Memory ran out while the windows were made after all. Qt's objects are left half made and
        // freeing them can fail in turn: the program ends here, with the text and without an abort.
        std::fprintf(stderr, "%s\n", StartUpMemoryText);
        std::_Exit(1);
    }
    if (!started) {
        std::fprintf(stderr, "%s\n", StartUpMemoryText);
        return EndProgram(program, 1);
    }
    // A main window closed before the event loop runs (at once, or while the splash read the log) asks
    // Qt to quit when there is no loop yet to leave: the request is dropped, and the loop would then run
    // for ever without a window. The program ends as the closed window asked.
    if (!program.Main->isVisible())
        return EndProgram(program, 0);
    return EndProgram(program, QApplication::exec());
}
