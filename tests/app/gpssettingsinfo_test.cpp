// The GPS settings information window: its texts for each altitude kind, distance and alarm, feet past
// the 16-bit range, its layout and closing; the GPS page's buttons, when they can be clicked and what they
// open over the main window.
#include "app/gpssettingsinfo.h"
#include "app/pagedefs.h"
#include "app/sensorpages.h"
#include "windowtest.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace apptest;
using namespace windowtest;

namespace {

// One case for the text builder: the raw altitude kind as an int so that values outside the enum
// can be cast in, the distance in metres as stored, the alarm byte, the units to show in, and the
// four texts expected back.
struct TTextCase {
    int kind;
    uint16_t distance;
    uint8_t alarm;
    TLengthUnits units;
    const char* altitudeKind;
    const char* altitudeKindShort;
    const char* maxDistance;
    const char* alarmType;
};

}  // namespace

TEST(GpsSettingsInfo, TextsOfEveryKindDistanceAndAlarm)
{
    // Alarm bytes 0 to 7 combine Tone (1), Vibe (2) and Voice (4), and 8 or more give "Unknown".
    // Only the two named altitude kinds have texts; 2 and 255 give "Unknown" with an empty short
    // form. Imperial distances are metres times 3.28084, rounded to the nearest foot: 19974 m is
    // 65531.498 ft and so 65531, and 65535 m is 215009.85 ft and so 215010.
    const TTextCase cases[] = {
        {akMSL, 100, 0, luMetric, "Mean Sea Level", "MSL", "100 m", "None"},
        {akAGL, 100, 1, luImperial, "Above Ground Level", "AGL", "328 ft", "Tone"},  // 328.084
        {2, 0, 2, luMetric, "Unknown", "", "0 m", "Vibe"},
        {255, 0, 3, luImperial, "Unknown", "", "0 ft", "Tone & Vibe"},
        {akMSL, 1, 4, luImperial, "Mean Sea Level", "MSL", "3 ft", "Voice"},     // 3.28
        {akMSL, 2, 5, luImperial, "Mean Sea Level", "MSL", "7 ft", "Tone & Voice"},  // 6.56
        {akMSL, 19974, 6, luImperial, "Mean Sea Level", "MSL", "65531 ft", "Vibe & Voice"},
        {akMSL, 19975, 7, luImperial, "Mean Sea Level", "MSL", "65535 ft", "Tone & Vibe & Voice"},
        // From 19,976 m on the feet no longer fit 16 bits and still show their true value.
        {akMSL, 19976, 0, luImperial, "Mean Sea Level", "MSL", "65538 ft", "None"},
        {akAGL, 20000, 8, luImperial, "Above Ground Level", "AGL", "65617 ft", "Unknown"},
        {akAGL, 65535, 255, luImperial, "Above Ground Level", "AGL", "215010 ft", "Unknown"},
        {akAGL, 65535, 9, luMetric, "Above Ground Level", "AGL", "65535 m", "Unknown"},
    };
    // Each case builds fresh settings, so no field carries over from the case before.
    for (const TTextCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", " << c.distance << " m, alarm " << int(c.alarm));
        TGPSSettings s;
        // The cast lets the kinds 2 and 255 reach the builder even though the enum names no such
        // value.
        s.AltitudeKind = static_cast<TGPSAltitudeKind>(c.kind);
        s.Distance = c.distance;
        s.Alarm = c.alarm;
        // The builder works from the settings and the units alone, so the texts can be checked
        // without a window.
        const TGpsSettingsTexts t = GpsSettingsTexts(s, c.units);
        EXPECT_EQ(t.AltitudeKind, QLatin1String(c.altitudeKind));
        EXPECT_EQ(t.AltitudeKindShort, QLatin1String(c.altitudeKindShort));
        EXPECT_EQ(t.MaxDistance, QLatin1String(c.maxDistance));
        EXPECT_EQ(t.AlarmType, QLatin1String(c.alarmType));
    }
}

TEST(GpsSettingsInfo, PageButtonRules)
{
    // The expected state of one page button when the selected session does or does not exist and
    // its page does or does not have rows.
    struct TCase {
        TPageButtonKind kind;
        bool session, rows, enabled;
    };
    // Every page button acts on the selected session's rows on its page.
    const TCase cases[] = {
        {TPageButtonKind::GpsSettings, true, true, true},   {TPageButtonKind::GpsSettings, false, true, false},
        {TPageButtonKind::GpsSettings, true, false, false}, {TPageButtonKind::GpsSettings, false, false, false},
        {TPageButtonKind::TrackInfo, true, true, true},     {TPageButtonKind::TrackInfo, false, true, false},
        {TPageButtonKind::TrackInfo, true, false, false},   {TPageButtonKind::Offsets, true, true, true},
        {TPageButtonKind::Offsets, false, true, false},     {TPageButtonKind::Offsets, true, false, false},
        {TPageButtonKind::BattInfo, true, true, true},      {TPageButtonKind::BattInfo, false, true, false},
        {TPageButtonKind::BattInfo, true, false, false},    {TPageButtonKind::BattInfo, false, false, false},
    };
    // In every case here a button is enabled exactly when both a session and rows are present.
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " session " << c.session << " rows " << c.rows);
        EXPECT_EQ(PageButtonEnabled(c.kind, c.session, c.rows), c.enabled);
    }
}

// The window runs twice over one owner, closed once by its button and once by Escape, so it has to
// come up afresh after each way of closing.
TEST(GpsSettingsInfo, WindowShowsItsCaptionsAndClosesByButtonOrEscape)
{
    QWidget owner;
    owner.setGeometry(200, 150, 900, 700);
    owner.show();
    TGPSSettings s;
    s.AltitudeKind = akAGL;
    s.Distance = 250;
    // 250 m in feet is 820.21, which shows as "820 ft"; alarm 6 is Vibe plus Voice.
    s.Alarm = 6;
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Esc" : "Close");
        // The callback runs while the modal window named fmGpsSettingsInfo is up. It checks every
        // caption and value, checks that the window is centred on its owner, and then closes it
        // the way this pass chooses.
        TModalAnswer answer(QStringLiteral("fmGpsSettingsInfo"), [&](QWidget* w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("GPS Settings Information"));
            EXPECT_EQ(LabelText(w, "laTitle"), QStringLiteral("GPS TX Settings Information"));
            EXPECT_EQ(LabelText(w, "laAltitudeKindCaption"), QStringLiteral("Altitude kind"));
            EXPECT_EQ(LabelText(w, "laMaxDistanceCaption"), QStringLiteral("Max distance"));
            EXPECT_EQ(LabelText(w, "laAlarmTypeCaption"), QStringLiteral("Alarm type"));
            EXPECT_EQ(LabelText(w, "laAltitudeKind"), QStringLiteral("Above Ground Level"));
            EXPECT_EQ(LabelText(w, "laAltitudeKindShort"), QStringLiteral("AGL"));
            EXPECT_EQ(LabelText(w, "laMaxDistance"), QStringLiteral("820 ft"));
            EXPECT_EQ(LabelText(w, "laAlarmType"), QStringLiteral("Vibe & Voice"));
            auto* picture = w->findChild<QLabel*>(QStringLiteral("imPicture"));
            // A missing picture label fails here rather than crashing, because the null check
            // comes first.
            EXPECT_TRUE(picture && !picture->pixmap().isNull());
            EXPECT_EQ(w->geometry().center(), owner.geometry().center());
            auto* close = w->findChild<QPushButton*>(QStringLiteral("btClose"));
            ASSERT_NE(close, nullptr);
            EXPECT_EQ(close->text(), QStringLiteral("Close"));
            // Close being the default button means that Enter also closes the window.
            EXPECT_TRUE(close->isDefault());
            if (escape)
                QTest::keyClick(w, Qt::Key_Escape);
            else
                close->click();
        });
        // The call returns only after the callback has closed the window, so Seen and Parent can
        // be read right after it.
        ShowGpsSettingsInfo(&owner, s, luImperial);
        EXPECT_TRUE(answer.Seen());
        EXPECT_EQ(answer.Parent(), &owner);
    }
}

namespace {

// The fixture writes a log, opens it in the main window, and finds the page buttons by object
// name.
class GpsButtons : public Window {
protected:
    // A session with the transmitter's GPS settings and two GPS fixes, and one with a voltage only.
    TfmMain& OpenLog()
    {
        TlmWriter w;
        tlmtest::Header h;
        h.name = "Glider";
        // The settings test below reads back this set-up as AGL, Tone & Vibe and 20000 m.
        w.header(h).gpsSetup(1, 3, 20000).endSetup();
        Gps(w, 100, 50);
        Gps(w, 200, 60, 10);
        // The second session has no GPS rows at all, so selecting it must hide the GPS page and
        // disable its buttons.
        Begin(w, "Mono");
        Voltage(w, 100, 1220);
        return Open(w);
    }
    QPushButton* Button(const char* name) { return Find<QPushButton>(name); }
};

}  // namespace

TEST_F(GpsButtons, EnabledWhileTheSelectedSessionHasGpsRows)
{
    // With no session selected yet, both GPS buttons exist but start out disabled.
    OpenLog();
    const char* gpsButtons[] = {"btGpsSettings", "btTrackDetails"};
    for (const char* name : gpsButtons) {
        ASSERT_NE(Button(name), nullptr) << name;
        EXPECT_FALSE(Button(name)->isEnabled()) << name;
    }
    SessionsList(*W).SelectSession(0);
    ASSERT_TRUE(W->Pages().TabVisible(GPSPage));
    EXPECT_EQ(Button("btGpsSettings")->text(), QStringLiteral("GPS Settings"));
    EXPECT_EQ(Button("btGpsSettings")->toolTip(), QStringLiteral("Show GPS settings dialog"));
    EXPECT_EQ(Button("btTrackDetails")->text(), QStringLiteral("Track info"));
    EXPECT_EQ(Button("btTrackDetails")->toolTip(), QStringLiteral("Show GPS track details dialog"));
    for (const char* name : gpsButtons)
        EXPECT_TRUE(Button(name)->isEnabled()) << name;
    // The offsets button belongs to the same page and follows the same rule.
    EXPECT_TRUE(Button("btGpsOffsets")->isEnabled());

    // Switching to the voltage-only session takes the GPS page away and disables its buttons
    // again.
    SessionsList(*W).SelectSession(1);
    EXPECT_FALSE(W->Pages().TabVisible(GPSPage));
    for (const char* name : gpsButtons)
        EXPECT_FALSE(Button(name)->isEnabled()) << name;
}

TEST_F(GpsButtons, GpsSettingsShowsTheSelectedSessionsSettingsInTheUsersUnits)
{
    OpenLog();
    SessionsList(*W).SelectSession(0);
    // The unit setting is read each time the button is clicked, so changing it between clicks
    // changes the texts that the same session shows.
    for (const TLengthUnits units : {luMetric, luImperial}) {
        W->Settings().LengthUnits = units;
        QStringList shown;
        TModalAnswer answer(QStringLiteral("fmGpsSettingsInfo"), [&](QWidget* w) {
            for (const char* name : {"laAltitudeKind", "laAltitudeKindShort", "laMaxDistance", "laAlarmType"})
                shown << LabelText(w, name);
            // Closing the window from inside the callback ends the modal loop that the click
            // started.
            w->close();
        });
        Button("btGpsSettings")->click();
        ASSERT_TRUE(answer.Seen());
        EXPECT_EQ(answer.Parent(), W.get());
        // 20000 m is 65616.8 ft, shown as 65617 ft, which is past the 16-bit range and still not
        // clipped.
        EXPECT_EQ(shown, (QStringList{"Above Ground Level", "AGL", units == luMetric ? "20000 m" : "65617 ft",
                                      "Tone & Vibe"}));
    }
}

TEST_F(GpsButtons, TrackInfoShowsTheTrackSummaryOverTheWindow)
{
    OpenLog();
    SessionsList(*W).SelectSession(0);
    QString length;
    // Track info is answered the same way and closed at once. Only the length label is read, to
    // show that the summary was filled in.
    TModalAnswer answer(QStringLiteral("fmGpsTrackInfo"), [&](QWidget* w) {
        length = LabelText(w, "laLength");
        w->close();
    });
    Button("btTrackDetails")->click();
    ASSERT_TRUE(answer.Seen());
    EXPECT_EQ(answer.Parent(), W.get());
    EXPECT_FALSE(length.isEmpty());
    // A session that has fixes must open the window without logging a warning.
    EXPECT_TRUE(Services.Messages.Log.empty());
}
