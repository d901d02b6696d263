#include "app/program.h"

#include "app/appversion.h"
#include "app/drawingthreads.h"
#include "app/mainwindow.h"
#include "app/programicon.h"
#include "app/qtservices.h"
#include "app/settingsnotice.h"
#include "app/splash.h"
#include "app/unhandlederror.h"
#include "platform/filesettingsstore.h"

#include <QApplication>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <memory>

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

int ProgramMain(int& argc, char** argv, const TProgramOptions& options)
{
    TQtMessageService messages;
    TApplication app(argc, argv, messages);
    // Before anything is drawn: painting must never wait for a thread that cannot be started later.
    if (PrepareDrawingThreads() == 0) {
        std::fputs("There is not enough memory to start the program.\n", stderr);
        return 1;
    }
    QApplication::setApplicationName(QStringLiteral("quorlin"));
    QApplication::setApplicationVersion(GetAppVersion());
    QGuiApplication::setDesktopFileName(QStringLiteral("quorlin"));
    QApplication::setWindowIcon(ProgramIcon());

    TFileSettingsStore store(TFileSettingsStore::DefaultFileName());
    TQtFileDialogService fileDialogs;
    TDesktopFileTypeRegistrar fileTypes;

    auto splash = std::make_unique<TfmSplash>();
    splash->show();
    splash->repaint();
    QCoreApplication::processEvents();

    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    TMainServices services{store, messages, fileDialogs, fileTypes};
    services.Splash = &splash;
    TQtClipboardService clipboard;
    services.Clipboard = &clipboard;
    TfmMain main(services, arguments);
    if (!main.OpeningFile()) {
        SplashDelay(options.SplashRounds);
        splash.reset();
    }
    main.ShowAsPlaced();
    // A settings file that could not be used as it was is told of in the window, once it is up.
    QTimer::singleShot(0, &main, [&store, &messages] { TellSettingsFileProblem(store, messages); });
    if (options.Shown)
        options.Shown(main);
    return QApplication::exec();
}
