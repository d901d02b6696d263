// The sessions list's texts and groups, clock times in the chosen zone, the link-quality warning and the
// enabling rules of the data controls.
#include "app/datacontrols.h"
#include "app/sessionslist.h"
#include "apptestutil.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a session from an empty header with the given name, model type, bind type and update
// rate; the fixed 1 is passed through as it stands, so each test sets only what it checks.
std::unique_ptr<TTelemetrySession> Session(const std::string& name, uint8_t modelType, uint8_t bindType = 0,
                                           uint16_t updateRate = 10000)
{
    return std::make_unique<TTelemetrySession>(TTelemetrySession::VLMR_TLM_SESSION_HEADER{}, bindType, 1, name,
                                               modelType, updateRate);
}

// German formats: short date "dd.MM.yy", long time "HH:mm:ss t" (the zone name is left out here).
TClockFormat German(QTimeZone system = QTimeZone(0))
{
    // QTimeZone(0) is a fixed zone at offset zero seconds, so by default the system zone reads the
    // same as UTC and no expectation depends on the zone of the machine running the test.
    return {system, QLocale(QLocale::German, QLocale::Germany)};
}

QDateTime Utc(int y, int mo, int d, int h, int mi, int s = 0)
{
    // Instants are built in UTC so the expected texts depend only on the zone index or the system
    // zone handed to ClockText.
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
}

}  // namespace

TEST(SessionsList, GroupsInTheOrderOfTheirFirstSession)
{
    // Indices 0, 2 and 3 share a header and join one group even though index 1 lies between them;
    // index 4 differs only in the case of its first letter and opens a third group.
    const auto groups = GroupSessions({"Trainer [Fixed wing]", "Heli [Helicopter]", "Trainer [Fixed wing]",
                                       "Trainer [Fixed wing]", "trainer [Fixed wing]"});
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].Header, QStringLiteral("Trainer [Fixed wing]"));
    EXPECT_EQ(groups[0].Rows, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(groups[1].Header, QStringLiteral("Heli [Helicopter]"));
    EXPECT_EQ(groups[1].Rows, (std::vector<int>{1}));
    EXPECT_EQ(groups[2].Rows, (std::vector<int>{4})) << "headers compare case-sensitively";
    // An empty list of headers gives no groups, not one empty group.
    EXPECT_TRUE(GroupSessions({}).empty());
}

TEST(SessionsList, RowTexts)
{
    auto s = Session("Trainer", 0, 1);
    // With the update rate of 10000 a span of 12345 shows as 0:02:03.45, that is one hundredth of
    // a second per unit.
    s->SetTime({1000, 1000 + 12345});
    // The ratio is stored in hundredths: 150 prints as 1.50 and the ESC's 5 as 0.05.
    s->SetPolesAndRatio(14, 150);
    s->SetEscPolesAndRatio(12, 5);
    EXPECT_EQ(SessionGroupHeader(*s), QStringLiteral("Trainer [Fixed wing]"));
    EXPECT_EQ(SessionGroupHeader(*Session("Heli", 1)), QStringLiteral("Heli [Helicopter]"));
    // The second argument is the number shown in the first column, here 3; the session has no
    // clock, so the last column holds the duration alone.
    EXPECT_EQ(SessionRowTexts(*s, 3, 0, German()),
              (QStringList{"3", "Trainer", "Mode A 22ms", "14 / 1.50", "12 / 0.05", "0:02:03.45"}))
        << "without a clock the duration stands alone";
}

TEST(SessionsList, BindTypeText)
{
    // Bind type 0 reads "iXxx" on a session with a clock and "No info" on one without, so whether
    // a clock is set is part of each case.
    struct Case {
        bool clock;
        uint8_t bindType;
        const char* text;
    } cases[] = {
        {true, 0, "iXxx"},
        {true, 1, "Mode A 22ms"},
        {false, 0, "No info"},
        {false, 178, "Mode B 22ms"},
    };
    for (const Case& c : cases) {
        auto s = Session("M", 0, c.bindType);
        // Setting the clock is the only difference between the clock cases and the others.
        if (c.clock)
            s->SetRtc(1767225600, 0);
        // The bind type is printed through int because a uint8_t would be streamed as a character.
        EXPECT_EQ(BindTypeText(*s), QString::fromLatin1(c.text)) << int(c.bindType) << " clock " << c.clock;
    }
}

TEST(SessionsList, PolesAndRatioIgnoreTheLocale)
{
    // Under the German locale a locale-aware format would print a decimal comma; the expectations
    // with a point check that these texts do not follow the default locale.
    const apptest::TLocaleOverride german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(PolesRatioText(14, 150), QStringLiteral("14 / 1.50"));
    EXPECT_EQ(PolesRatioText(0, 0), QStringLiteral("0 / 0.00"));
    // The upper ends of both fields: 255 poles and a ratio of 65535 hundredths give 655.35; a
    // ratio of 7 keeps its leading zeros as 0.07.
    EXPECT_EQ(PolesRatioText(255, 65535), QStringLiteral("255 / 655.35"));
    EXPECT_EQ(RatioText(7), QStringLiteral("0.07"));
}

TEST(SessionsList, TimeZoneList)
{
    // Index 0 means the system zone and reports offset 0, the same as index 15 (UTC+00:00), so the
    // offset alone does not tell them apart; in the sampled cases the offset grows with the index
    // from UTC-12:00 at 1 to UTC+14:00 at 38, including half- and quarter-hour zones such as
    // UTC-09:30 and UTC+05:45.
    struct Case {
        int index;
        int minutes;
        const char* name;
    } cases[] = {
        {0, 0, "USE SYSTEM"},   {1, -720, "UTC-12:00"}, {4, -570, "UTC-09:30"}, {15, 0, "UTC+00:00"},
        {24, 345, "UTC+05:45"}, {29, 525, "UTC+08:45"}, {36, 765, "UTC+12:45"}, {38, 840, "UTC+14:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeZoneOffsetMinutes(c.index), c.minutes) << c.index;
        EXPECT_EQ(TimeZoneName(c.index), QString::fromLatin1(c.name)) << c.index;
    }
    // Index 39 is one past the last entry and gives an empty name.
    EXPECT_EQ(TimeZoneName(39), QString());
}

TEST(SessionsList, ClockTextInTheChosenZone)
{
    // A named zone with daylight saving, so the summer and winter cases differ by one hour: UTC+2
    // in July, UTC+1 in January.
    const TClockFormat berlinSystem = German(QTimeZone("Europe/Berlin"));
    // Worked cases: zone 24 is UTC+05:45, so 10:00 UTC reads 15:45; zone 1 is UTC-12:00, so 03:00
    // UTC on 1 June reads 15:00 on 31 May; zone 17 puts 22:00 UTC at local midnight of 2 June,
    // where only the date is printed.
    struct Case {
        const char* what;
        QDateTime utc;
        int zone;
        TClockFormat format;
        const char* text;
    } cases[] = {
        {"fixed offset +05:45", Utc(2026, 6, 1, 10, 0), 24, German(), "01.06.26 15:45:00"},
        {"fixed offset across midnight", Utc(2026, 6, 1, 3, 0), 1, German(), "31.05.26 15:00:00"},
        {"exactly midnight: the date alone", Utc(2026, 6, 1, 22, 0), 17, German(), "02.06.26"},
        {"system zone in summer", Utc(2026, 7, 1, 10, 0), 0, berlinSystem, "01.07.26 12:00:00"},
        {"system zone in winter", Utc(2026, 1, 1, 10, 0), 0, berlinSystem, "01.01.26 11:00:00"},
        {"an index outside the list counts as the system zone", Utc(2026, 1, 1, 10, 0), 39, berlinSystem,
         "01.01.26 11:00:00"},
    };
    for (const Case& c : cases) {
        // Without time-zone data the Berlin zone is invalid; GTEST_SKIP returns from the test, so
        // the cases before the first Berlin one have already been checked and the remaining ones,
        // with the empty-date check below, do not run.
        if (!c.format.SystemZone.isValid())
            GTEST_SKIP() << "no time-zone data";
        EXPECT_EQ(ClockText(c.utc, c.zone, c.format), QString::fromLatin1(c.text)) << c.what;
    }
    // An invalid QDateTime gives an empty text rather than a formatted default date.
    EXPECT_EQ(ClockText(QDateTime(), 0, German()), QString());
}

TEST(SessionsList, DurationWithTheClock)
{
    auto s = Session("M", 0, 0, 5000);  // 20 hundredths per timestamp step
    // At the update rate of 5000 this span of 600 shows as 0:00:03.00 below.
    s->SetTime({0, 600});
    s->SetRtc(1780308000, 0);  // 2026-06-01 10:00:00 UTC
    // With a clock the duration is followed by the clock time in brackets: zone 24 adds 5:45 to
    // the 10:00 UTC of the clock, while zone 15, UTC+00:00, leaves it at 10:00.
    EXPECT_EQ(SessionDurationText(*s, 24, German()), QStringLiteral("0:00:03.00 [01.06.26 15:45:00]"));
    EXPECT_EQ(SessionDurationText(*s, 15, German()), QStringLiteral("0:00:03.00 [01.06.26 10:00:00]"));
}

TEST(SessionsList, LinkQualityWarning)
{
    // As the settings dialog tests fill these fields, the order is A, B, R, L, total fades, frame
    // loss, holds and the switch, so these limits are 500 fades, 20 lost frames and 1 hold, with
    // the warning switched on.
    const TRxWarnings limits{75, 75, 75, 75, 500, 20, 1, true};
    // The counts reuse the limits type: Holds, Frames and Fades carry the counted values and Use
    // marks a telemetry signal problem; A to L are not set.
    auto counted = [](uint16_t holds, uint16_t frames, uint16_t fades, bool signal) {
        TRxWarnings w;
        w.Holds = holds;
        w.Frames = frames;
        w.Fades = fades;
        w.Use = signal;
        return w;
    };
    // Holds are checked before frames: 2 holds over a limit of 1 report HOLDS although 25 frames
    // also exceed 20. Fades reaching exactly 500 warn, and a hold limit of 0 warns on 0 holds, so
    // those two compare at or over the limit. With every count below its limit only the signal
    // flag warns, and with the limits' own switch off nothing warns at all.
    struct Case {
        TRxWarnings limits;
        TRxWarnings counted;
        const char* warning;  // nullptr: none
    } cases[] = {
        {limits, counted(0, 25, 0, false), "Too many FRAMES LOSS!"},
        {limits, counted(2, 25, 0, false), "Too many HOLDS. Re-evaluate the system!"},
        {limits, counted(0, 0, 500, true), "Too many frame loss on one of the FADE!"},
        {limits, counted(0, 19, 499, true), "Telemetry signal problem detected!"},
        {limits, counted(0, 19, 499, false), nullptr},
        {TRxWarnings{75, 75, 75, 75, 500, 20, 1, false}, counted(9, 99, 999, true), nullptr},
        {TRxWarnings{75, 75, 75, 75, 500, 20, 0, true}, counted(0, 0, 0, false), "Too many HOLDS. Re-evaluate the system!"},
    };
    for (const Case& c : cases) {
        const std::optional<QString> w = LinkQualityWarning(c.limits, c.counted);
        // The failure message dereferences w, but gtest builds that message only when the
        // expectation fails, that is when a warning was returned.
        if (c.warning)
            EXPECT_EQ(w, QString::fromLatin1(c.warning));
        else
            EXPECT_FALSE(w) << w->toStdString();
    }
}

TEST(DataControls, EnablingRules)
{
    // As the cases below use them, the context's four values are a session in the list, a selected
    // session, the number of pages shown and whether the text generator's page is active.
    TDataContext pages{true, true, 3, false};

    TDataControls c;
    // With the flag true, a selection and three pages, all four controls come on.
    EnableDataControls(c, true, pages);
    EXPECT_TRUE(c.GraphEnabled && c.CombineEnabled && c.ExportAllEnabled && c.ExportEnabled);
    // With the flag false and an empty context all four go off.
    EnableDataControls(c, false, {false, false, 0, false});
    EXPECT_FALSE(c.GraphEnabled || c.CombineEnabled || c.ExportAllEnabled || c.ExportEnabled);

    // Export stays available with "Export all sessions" checked.
    c.ExportAllChecked = true;
    // Checked "Export all sessions" keeps Export on with the flag false, as long as the list holds
    // a session.
    EnableDataControls(c, false, {true, false, 0, false});
    EXPECT_TRUE(c.ExportAllEnabled && c.ExportEnabled);
    c.ExportAllChecked = false;
    // With the box unchecked, ExportAllClicked makes Export follow the selection: off without a
    // selected session, on with one.
    ExportAllClicked(c, {true, false, 0, false});
    EXPECT_FALSE(c.ExportEnabled);
    ExportAllClicked(c, {true, true, 0, false});
    EXPECT_TRUE(c.ExportEnabled);

    // Graph Data on the text generator's page only with Mix Data.
    UpdateGraphButton(c, {true, true, 3, true});
    // On the text generator's page Graph stays off while Mix Data is unchecked, although pages and
    // a selection are there.
    EXPECT_FALSE(c.GraphEnabled);
    c.CombineChecked = true;
    UpdateGraphButton(c, {true, true, 3, true});
    EXPECT_TRUE(c.GraphEnabled);
    // Zero pages turn Graph off even with Mix Data checked.
    UpdateGraphButton(c, {true, true, 0, false});
    EXPECT_FALSE(c.GraphEnabled) << "no page shown";

    // Mix Data needs two pages; disabling unchecks it and the graph rule follows.
    c = {};
    c.CombineChecked = true;
    // Two pages keep Mix Data enabled and checked; with one page it is disabled and unchecked, and
    // in the same call Graph goes off because the text generator's page is active without Mix
    // Data.
    UpdateMixCheckBox(c, {true, true, 2, true});
    EXPECT_TRUE(c.CombineEnabled && c.CombineChecked);
    UpdateMixCheckBox(c, {true, true, 1, true});
    EXPECT_FALSE(c.CombineEnabled || c.CombineChecked);
    EXPECT_FALSE(c.GraphEnabled) << "text generator active without Mix Data";

    // Checking Mix Data unchecks "Export all sessions", whose rule then decides Export.
    c = {};
    c.CombineChecked = true;
    c.ExportAllChecked = true;
    c.ExportEnabled = true;
    // Checking Mix Data clears "Export all sessions"; with no selected session in this context
    // Export then goes off, while two pages and Mix Data turn Graph on.
    CombineClicked(c, {true, false, 2, false});
    EXPECT_FALSE(c.ExportAllChecked);
    EXPECT_FALSE(c.ExportEnabled);
    EXPECT_TRUE(c.GraphEnabled);

    // Export all is enabled only while the list holds a session.
    SessionsListChanged(c, {false, false, 0, false});
    EXPECT_FALSE(c.ExportAllEnabled);
    SessionsListChanged(c, {true, false, 0, false});
    EXPECT_TRUE(c.ExportAllEnabled);
}

// With "Export all sessions" checked, Export stayed enabled on an empty list and wrote an empty ".tlm".
TEST(DataControls, ExportNeedsASessionInTheList)
{
    const TDataContext empty{false, false, 0, false};
    TDataControls c;
    c.ExportAllChecked = true;
    c.ExportEnabled = true;
    // On an empty list neither value of the flag enables Export, though "Export all sessions" is
    // checked.
    EnableDataControls(c, false, empty);
    EXPECT_FALSE(c.ExportEnabled);
    EnableDataControls(c, true, empty);
    EXPECT_FALSE(c.ExportEnabled);
    // Clicking the checked box on an empty list leaves Export off as well.
    ExportAllClicked(c, empty);
    EXPECT_FALSE(c.ExportEnabled);
    // Export is forced on first, so the check below shows that a list change on an empty list
    // turns it off together with Export all.
    c.ExportEnabled = true;
    SessionsListChanged(c, empty);
    EXPECT_FALSE(c.ExportAllEnabled || c.ExportEnabled);
    // A list with a session: the checked box enables Export again.
    ExportAllClicked(c, {true, false, 0, false});
    EXPECT_TRUE(c.ExportEnabled);
}
