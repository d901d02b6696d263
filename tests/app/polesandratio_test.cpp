// The poles-and-ratio dialog: its checks in order, ratios in hundredths, and closing with or without them.
#include "app/changepolesandratio.h"
#include "apptestutil.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace apptest;

// Ratios come back in hundredths: 1.15 gives 115, 2.5 gives 250, and the top of the range, 655.35,
// gives 65535. Spaces around a number, a leading plus and an exponent are accepted, so 1e1 is 10
// and gives 1000. Poles take whole numbers only, so 1.5 is refused. Comma decimals, empty text and
// inf are refused as ratios.
TEST(PolesAndRatio, Checks)
{
    struct Case {
        TPolesAndRatioTexts texts;
        const char* error;  // nullptr: valid
        TPolesAndRatio values;
    } cases[] = {
        {{"14", "1.15", "12", "2.5"}, nullptr, {14, 115, 12, 250}},
        {{"0", "0", "255", "655.35"}, nullptr, {0, 0, 255, 65535}},
        {{" 7 ", "+0.994", "+3", "1e1"}, nullptr, {7, 99, 3, 1000}},
        {{"x", "1", "1", "1"}, "Wrong value for Standard Telemetry Poles", {}},
        {{"1.5", "1", "1", "1"}, "Wrong value for Standard Telemetry Poles", {}},
        {{"256", "1", "1", "1"}, "Correct value for Standard Telemetry Poles is between 0 and 255", {}},
        {{"-1", "1", "1", "1"}, "Correct value for Standard Telemetry Poles is between 0 and 255", {}},
        {{"1", "2,5", "1", "1"}, "Wrong value for Standard Telemetry Ratio", {}},
        {{"1", "", "1", "1"}, "Wrong value for Standard Telemetry Ratio", {}},
        {{"1", "inf", "1", "1"}, "Wrong value for Standard Telemetry Ratio", {}},
        {{"1", "-0.5", "1", "1"}, "Correct value for Standard Telemetry Ratio is positive", {}},
        {{"1", "655.36", "1", "1"}, "Correct value for Standard Telemetry Ratio is between 0 and 655.35", {}},
        {{"1", "1", "abc", "1"}, "Wrong value for ESC Telemetry Poles", {}},
        {{"1", "1", "300", "1"}, "Correct value for ESC Telemetry Poles is between 0 and 255", {}},
        {{"1", "1", "1", "1;"}, "Wrong value for ESC Telemetry Ratio", {}},
        {{"1", "1", "1", "-2"}, "Correct value for ESC Telemetry Ratio is positive", {}},
        {{"1", "1", "1", "1000"}, "Correct value for ESC Telemetry Ratio is between 0 and 655.35", {}},
        // The first failure in the order of the edits is the one shown.
        {{"999", "1", "1", "bad"}, "Correct value for Standard Telemetry Poles is between 0 and 255", {}},
    };
    for (const Case& c : cases) {
        const TPolesAndRatioCheck r = CheckPolesAndRatio(c.texts);
        // what joins the four texts with bars, so each failure names the case it came from.
        const std::string what = (c.texts.StdPoles + "|" + c.texts.StdRatio + "|" + c.texts.EscPoles + "|" +
                                  c.texts.EscRatio).toStdString();
        if (c.error) {
            EXPECT_EQ(r.Error, QString::fromLatin1(c.error)) << what;
        } else {
            // The streamed text is built only when the check fails, that is when Error holds a
            // value, so the dereference always has a value to read.
            EXPECT_FALSE(r.Error) << what << ": " << r.Error->toStdString();
            EXPECT_EQ(r.Values, c.values) << what;
        }
    }
}

TEST(PolesAndRatio, DialogChecksOnlyWhenApplying)
{
    TRecordingMessages messages;
    TfmChangePolesAndRatio dialog(messages);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("fmChangePolesAndRatio"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Change Poles and Ratio"));
    // Ratios are shown from their hundredths with two decimals: 150 as 1.50 and 5 as 0.05.
    dialog.SetValues({14, 150, 12, 5});
    const TPolesAndRatioTexts shown = dialog.Texts();
    EXPECT_EQ(shown.StdPoles, QStringLiteral("14"));
    EXPECT_EQ(shown.StdRatio, QStringLiteral("1.50"));
    EXPECT_EQ(shown.EscPoles, QStringLiteral("12"));
    EXPECT_EQ(shown.EscRatio, QStringLiteral("0.05"));
    dialog.SetSelectedEnabled(false);
    EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("btSelected"))->isEnabled());

    // Two bad texts, StdPoles 256 and EscRatio x, so the order of the checks decides which message
    // is shown.
    dialog.findChild<QLineEdit*>(QStringLiteral("edStdPoles"))->setText(QStringLiteral("256"));
    dialog.findChild<QLineEdit*>(QStringLiteral("edEscRatio"))->setText(QStringLiteral("x"));
    // All with a bad text: the first message, and the dialog stays; then Cancel closes without checks.
    int result = -1;
    // exec runs its own event loop, so the clicks are queued here and run once the dialog is
    // showing. All fails its check, shows one error and leaves the dialog open.
    QTimer::singleShot(0, &dialog, [&] {
        Click(&dialog, "btAll");
        EXPECT_TRUE(dialog.isVisible());
        Click(&dialog, "btCancel");
    });
    result = dialog.exec();
    // Cancel closes without checking, so the log still holds only the message from All.
    EXPECT_EQ(result, TfmChangePolesAndRatio::mrCancel);
    EXPECT_EQ(messages.Log, (std::vector<TMessage>{
                                {"error", "Correct value for Standard Telemetry Poles is between 0 and 255"}}));

    // Esc closes as Cancel.
    QTimer::singleShot(0, &dialog, [&] { dialog.reject(); });
    // reject, as Esc does, also answers mrCancel.
    EXPECT_EQ(dialog.exec(), TfmChangePolesAndRatio::mrCancel);

    dialog.findChild<QLineEdit*>(QStringLiteral("edStdPoles"))->setText(QStringLiteral("2"));
    dialog.findChild<QLineEdit*>(QStringLiteral("edEscRatio"))->setText(QStringLiteral("3.3"));
    // With both texts corrected, All closes the dialog with mrAll and adds no message.
    QTimer::singleShot(0, &dialog, [&] { Click(&dialog, "btAll"); });
    EXPECT_EQ(dialog.exec(), TfmChangePolesAndRatio::mrAll);
    EXPECT_EQ(messages.Log.size(), 1u);
}
