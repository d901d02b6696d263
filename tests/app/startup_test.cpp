// Start-up: an error nobody expected while the command-line file opens ends in an error box, the splash
// window goes, and the program carries on with a working window.
#include "app/appsettings.h"
#include "app/mainwindow.h"
#include "app/splash.h"
#include "app/unhandlederror.h"
#include "apptestutil.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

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
