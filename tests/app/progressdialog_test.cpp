// The loading window: a load with progress, Cancel, a read error, and the start-up load on the splash.
#include "app/progressdialog.h"
#include "app/splash.h"
#include "apptestutil.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace apptest;

namespace {

// Every progress call repaints, so a test can act at a known position.
class TEveryCall {
public:
    // Makes the throttle repaint on each call with no time limit. The members already hold the old
    // values, because default member initialisers run before the constructor body.
    TEveryCall()
    {
        TRepaintThrottle::IntervalMs = 0;
        TRepaintThrottle::CallsPerCheck = 1;
    }
    // Puts the saved interval and call count back, so later tests see the throttle as it was.
    ~TEveryCall()
    {
        TRepaintThrottle::IntervalMs = FInterval;
        TRepaintThrottle::CallsPerCheck = FCalls;
    }

private:
    int FInterval = TRepaintThrottle::IntervalMs;
    int FCalls = TRepaintThrottle::CallsPerCheck;
};

}  // namespace

// MakeLog(3, 50) gives three sessions. The window shows only the file name, not its folder, and a
// clean load records no message.
TEST(LoadingWindow, LoadsTheFileAndCloses)
{
    TFiles files;
    const QString path = files.Write("flight.tlm", MakeLog(3, 50).record(0, 0x01));
    TRecordingMessages messages;
    TSessionList sessions;
    QString caption, shownName;
    // The callback runs when the window named fmProgressDialog appears, while the load is under
    // way.
    TModalAnswer watch(QStringLiteral("fmProgressDialog"), [&](QWidget* w) {
        caption = w->windowTitle();
        shownName = w->findChild<QLabel*>(QStringLiteral("laFileName"))->text();
    });
    EXPECT_TRUE(TfmProgressDialog::ParseFile(path, &sessions, true, true, messages));
    EXPECT_TRUE(watch.Seen());
    EXPECT_EQ(caption, QStringLiteral("Loading Telemetry File..."));
    EXPECT_EQ(shownName, QStringLiteral("flight.tlm"));
    ASSERT_EQ(sessions.size(), 3u);
    EXPECT_EQ(sessions[2]->ModelName(), "Model 3");
    EXPECT_TRUE(messages.Log.empty());
}

TEST(LoadingWindow, TheParserChoiceReachesTheParser)
{
    TFiles files;
    // The legacy parser starts a new session at a timestamp above $FFFFFF; the current one does not.
    tlmtest::TlmWriter log;
    log.header().endSetup();
    // Timestamps 0x02000000 and 0x02000010 lie above $FFFFFF. So the legacy parser, chosen by
    // false in the third argument, splits the log into two sessions, while the current parser
    // keeps it as one.
    for (uint32_t t : {100u, 200u, 0x02000000u, 0x02000010u, 300u})
        log.record(t, 0x01);
    const QString path = files.Write("log.tlm", log);
    TRecordingMessages messages;
    TSessionList current, legacy;
    EXPECT_TRUE(TfmProgressDialog::ParseFile(path, &current, true, true, messages));
    EXPECT_TRUE(TfmProgressDialog::ParseFile(path, &legacy, false, true, messages));
    EXPECT_EQ(current.size(), 1u);
    EXPECT_EQ(legacy.size(), 2u);
    EXPECT_TRUE(messages.Log.empty());
}

// Bad arguments reach the caller as std::invalid_argument carrying these texts; they are not
// turned into messages.
TEST(LoadingWindow, ArgumentErrorsReachTheCaller)
{
    TRecordingMessages messages;
    TSessionList sessions;
    try {
        (void)TfmProgressDialog::ParseFile(QString(), &sessions, true, true, messages);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid file name.");
    }
    try {
        (void)TfmProgressDialog::ParseFile(QStringLiteral("x.tlm"), nullptr, true, true, messages);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Sessions list not inititalized.");
    }
}

// Cancel stops the reading at the next record; the sessions read so far stay, the partial one included.
TEST(LoadingWindow, CancelKeepsWhatWasRead)
{
    // Without this, the throttle could skip the progress calls near the point where the test
    // cancels.
    TEveryCall everyCall;
    TFiles files;
    const int perSession = 400;
    // Four sessions of 400 records each.
    const QString path = files.Write("long.tlm", MakeLog(4, perSession));
    TRecordingMessages messages;
    TSessionList sessions;
    int cancelledAt = -1;
    TModalAnswer watch(QStringLiteral("fmProgressDialog"), [&](QWidget* w) {
        auto* bar = w->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
        auto* cancel = w->findChild<QPushButton*>(QStringLiteral("btCancel"));
        QObject::connect(bar, &QProgressBar::valueChanged, cancel, [bar, cancel, &cancelledAt](int value) {
            // Five eighths of the bar falls in the third session, since the sessions end at 2/8,
            // 4/8, 6/8 and 8/8 of the file. The click is queued so that it runs from the dialog's
            // event loop after this slot returns.
            if (cancelledAt < 0 && value > bar->maximum() * 5 / 8) {
                cancelledAt = value;
                QMetaObject::invokeMethod(cancel, &QPushButton::click, Qt::QueuedConnection);
            }
        });
    });
    // A cancelled load still answers true.
    EXPECT_TRUE(TfmProgressDialog::ParseFile(path, &sessions, true, true, messages));
    ASSERT_TRUE(watch.Seen());
    ASSERT_GT(cancelledAt, 0);
    ASSERT_EQ(sessions.size(), 3u) << "two whole sessions and the one being read";
    EXPECT_EQ(sessions[0]->Count(), static_cast<std::size_t>(perSession));
    EXPECT_EQ(sessions[1]->Count(), static_cast<std::size_t>(perSession));
    EXPECT_GT(sessions[2]->Count(), 1u);
    EXPECT_LT(sessions[2]->Count(), static_cast<std::size_t>(perSession));
    EXPECT_TRUE(messages.Log.empty());
}

TEST(LoadingWindow, ClosingBeforeTheReadStartsAnswersFalse)
{
    TFiles files;
    const QString path = files.Write("log.tlm", MakeLog(1, 10));
    TRecordingMessages messages;
    TSessionList sessions;
    // Closing the window as soon as it shows stops the load before any record is read, and
    // ParseFile answers false.
    TModalAnswer watch(QStringLiteral("fmProgressDialog"), [](QWidget* w) { w->close(); });
    EXPECT_FALSE(TfmProgressDialog::ParseFile(path, &sessions, true, true, messages));
    EXPECT_TRUE(watch.Seen());
    EXPECT_TRUE(sessions.empty());
}

TEST(LoadingWindow, ReadErrorIsShownAndTheLoadEnds)
{
    TFiles files;
    const QString folder = files.Path("folder.tlm");
    ASSERT_TRUE(QDir().mkpath(folder));
    TRecordingMessages messages;
    TSessionList sessions;
    // A folder cannot be read as a log. One error message names it, no sessions are kept, and with
    // the dialog the call still answers true.
    EXPECT_TRUE(TfmProgressDialog::ParseFile(folder, &sessions, true, true, messages));
    ASSERT_EQ(messages.Log.size(), 1u);
    EXPECT_EQ(messages.Log[0].Kind, "error");
    EXPECT_TRUE(messages.Log[0].Text.contains(QStringLiteral("folder.tlm"))) << messages.Log[0].Text.toStdString();
    EXPECT_TRUE(sessions.empty());
}

TEST(LoadingWindow, StartUpLoadShowsItsProgressOnTheSplash)
{
    TFiles files;
    tlmtest::TlmWriter log = MakeLog(2, 30);
    const QString path = files.Write("start.tlm", log);
    TRecordingMessages messages;
    TSessionList sessions;
    auto splash = std::make_unique<TfmSplash>();
    int barChanges = 0;
    auto* bar = splash->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
    QObject::connect(bar, &QProgressBar::valueChanged, [&barChanges] { ++barChanges; });
    // Closes a loading window if one appears, so the load is not held up; Seen then reports
    // whether one did.
    TModalAnswer noDialog(QStringLiteral("fmProgressDialog"), [](QWidget* w) { w->close(); }, 200);

    // The splash, given as the last argument, shows the file name and the progress in place of the
    // loading window.
    EXPECT_TRUE(
        TfmProgressDialog::ParseFile(path, &sessions, true, true, messages, nullptr, nullptr, {}, splash.get()));
    EXPECT_FALSE(noDialog.Seen()) << "no loading window during start-up";
    EXPECT_EQ(sessions.size(), 2u);
    EXPECT_FALSE(splash->findChild<QWidget*>(QStringLiteral("laFileNameCaption"))->isHidden());
    auto* name = splash->findChild<QLabel*>(QStringLiteral("laFileName"));
    EXPECT_FALSE(name->isHidden());
    EXPECT_EQ(name->text(), QStringLiteral("start.tlm"));
    EXPECT_FALSE(bar->isHidden());
    // The bar counts bytes one to one for this file, so its maximum is the file size and the load
    // ends there.
    EXPECT_EQ(bar->maximum(), static_cast<int>(log.size()));
    EXPECT_EQ(bar->value(), bar->maximum()) << "the last position is the file size";
    EXPECT_GT(barChanges, 0);
}

// A start-up load that fails is shown like any other and answers false; start-up goes on.
TEST(LoadingWindow, StartUpReadErrorIsShown)
{
    TFiles files;
    const QString folder = files.Path("folder.tlm");
    ASSERT_TRUE(QDir().mkpath(folder));
    TRecordingMessages messages;
    TSessionList sessions;
    TfmSplash splash;
    // With the splash, the same read error answers false, unlike the dialog load above, and the
    // error is still recorded.
    EXPECT_FALSE(TfmProgressDialog::ParseFile(folder, &sessions, true, true, messages, nullptr, nullptr, {}, &splash))
        << "the load failed";
    ASSERT_EQ(messages.Log.size(), 1u);
    EXPECT_EQ(messages.Log[0].Kind, "error");
    EXPECT_TRUE(sessions.empty());
}

TEST(LoadProgressHelpers, BarScaleKeepsLargeFilesInRange)
{
    // For 1000 bytes the bar counts bytes directly: 500 stays 500, and 5000 is held at the maximum
    // of 1000.
    TBarScale small(1000);
    EXPECT_EQ(small.Maximum(), 1000);
    EXPECT_EQ(small.Value(500), 500);
    EXPECT_EQ(small.Value(5000), 1000);
    const uint64_t big = 6ull << 30;  // 6 GB
    // 6 GB is beyond INT_MAX, so the scale shrinks the count. The maximum lands between half of
    // INT_MAX and INT_MAX, the whole file reaches it, and half the file comes within one of half
    // of it.
    TBarScale large(big);
    EXPECT_LE(large.Maximum(), INT_MAX);
    EXPECT_GT(large.Maximum(), INT_MAX / 2);
    EXPECT_EQ(large.Value(big), large.Maximum());
    EXPECT_NEAR(large.Value(big / 2), large.Maximum() / 2, 1);
}
