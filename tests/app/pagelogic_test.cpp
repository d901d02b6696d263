// Decisions of the sensor pages without widgets: header-click sorting, colours, the time-gap mark and
// the pages pop-up menu.
#include "app/listcolours.h"
#include "app/listsort.h"
#include "app/pagedefs.h"
#include "app/pagesmenu.h"

#include <gtest/gtest.h>

// Each case gives the sort before the click, the clicked column and whether time-gap marks are on.
// Clicking the column that has the arrow flips it, and the order follows the new arrow: saUp sorts
// descending and saDown ascending. Another column takes the arrow over as it was. With time-gap
// marks, a click on any column other than 0 is ignored and the sort stays as it was.
TEST(ListSort, HeaderClicks)
{
    // before is the list's sort when clicked, timeOnly tells HeaderClick that time-gap marks limit
    // sorting to the time column, and ignored, after and order are the expected THeaderClick
    // fields.
    struct Case {
        const char* what;
        TListSort before;
        int clicked;
        bool timeOnly;
        bool ignored;
        TListSort after;
        TSortOrder order;
    } cases[] = {
        {"time column again: down becomes up", {0, saDown}, 0, false, false, {0, saUp}, TSortOrder::Descending},
        {"time column again: up becomes down", {0, saUp}, 0, false, false, {0, saDown}, TSortOrder::Ascending},
        {"a column without arrow counts as down", {2, saNone}, 2, false, false, {2, saUp}, TSortOrder::Descending},
        {"another column takes the arrow as it was", {0, saDown}, 3, false, false, {3, saDown}, TSortOrder::Ascending},
        {"another column after an up arrow sorts descending", {1, saUp}, 3, false, false, {3, saUp},
         TSortOrder::Descending},
        {"an arrowless column passes no arrow on", {1, saNone}, 2, false, false, {2, saNone}, TSortOrder::Descending},
        {"with time-gap marks only the time column sorts", {0, saDown}, 2, true, true, {0, saDown},
         TSortOrder::Ascending},
        {"with time-gap marks the time column flips", {0, saDown}, 0, true, false, {0, saUp}, TSortOrder::Descending},
    };
    for (const Case& c : cases) {
        const THeaderClick r = HeaderClick(c.before, c.clicked, c.timeOnly);
        EXPECT_EQ(r.Ignored, c.ignored) << c.what;
        EXPECT_EQ(r.Sort, c.after) << c.what;
        // An ignored click leaves nothing to sort by, so its Order is not checked.
        if (!c.ignored) {
            EXPECT_EQ(r.Order, c.order) << c.what;
        }
    }
    // Both suffixes start with a space.
    EXPECT_STREQ(OrderSuffix(TSortOrder::Ascending), " ASC");
    EXPECT_STREQ(OrderSuffix(TSortOrder::Descending), " DESC");
}

TEST(ListColours, GapRows)
{
    // Gap colours need post-processing ppNone and the first member of the pair set; ppFilter or a
    // false first member turns them off whatever the gap.
    EXPECT_TRUE(GapColoursOn(ppNone, {true, 44}));
    EXPECT_FALSE(GapColoursOn(ppFilter, {true, 44}));
    EXPECT_FALSE(GapColoursOn(ppNone, {false, 44}));

    // neighbour is the timestamp the row is compared with, and is absent on the first row; red is
    // the expected GapRow result.
    struct Case {
        TSortArrow arrow;
        uint32_t ts;
        std::optional<uint32_t> neighbour;
        uint16_t gap;
        bool red;
    } cases[] = {
        {saDown, 200, 100, 44, true},
        {saDown, 144, 100, 44, false},  // a step equal to the gap is no gap
        {saDown, 145, 100, 44, true},
        {saDown, 100, std::nullopt, 0, false},  // the first row has no row above
        {saUp, 300, 100, 44, true},
        {saNone, 300, 100, 44, false},          // not sorted by time
        {saDown, 100, 200, 44, true},           // the step is taken as an unsigned number
    };
    // With a gap of 44, 200 after 100 is a step of 100 and marks the row, 144 after 100 is exactly
    // 44 and does not, and 145 does. 100 after 200 wraps around as an unsigned step, so it becomes
    // a huge number and marks too. saNone never marks.
    for (const Case& c : cases)
        EXPECT_EQ(GapRow(c.arrow, c.ts, c.neighbour, c.gap), c.red) << c.ts << " after " << c.neighbour.value_or(0);
}

TEST(ListColours, GpsAlarmDistance)
{
    // An alarm byte of 0 gives no distance. With 100 m and imperial units the distance is
    // converted to feet: 100 × 3.28084 = 328.084.
    EXPECT_FALSE(GpsAlarmDistance({akMSL, 100, 0}, luMetric)) << "alarm byte 0: never red";
    EXPECT_EQ(GpsAlarmDistance({akMSL, 100, 1}, luMetric), 100.0);
    EXPECT_DOUBLE_EQ(*GpsAlarmDistance({akMSL, 100, 4}, luImperial), 328.084);
    // A row fires only when its value is strictly above the distance: 100.5 over 100 does, 100
    // over 100 does not, and no distance never fires, even at 1e9.
    EXPECT_TRUE(GpsRowAlarm(100.0, 100.5f));
    EXPECT_FALSE(GpsRowAlarm(100.0, 100.0f));
    EXPECT_FALSE(GpsRowAlarm(std::nullopt, 1e9f));
}

// Limits are looked up by field name: A, B, R, L, FrameLoss and Holds map to the values in limits,
// Volt has none. When the receiver gives A in percent, only A loses its limit.
TEST(ListColours, ReceiverLimits)
{
    const TRxWarnings limits{10, 11, 12, 13, 500, 20, 1, true};
    struct Case {
        const char* field;
        bool aPercent;
        std::optional<uint16_t> limit;
    } cases[] = {
        {"A", false, 10},
        {"B", false, 11},
        {"R", false, 12},
        {"L", false, 13},
        {"FrameLoss", false, 20},
        {"Holds", false, 1},
        {"Volt", false, {}},
        // A receiver that gives A in percent: A has no limit, the others keep theirs.
        {"A", true, {}},
        {"B", true, 11},
        {"Holds", true, 1},
        // Captions are no field names.
        {"Frame Loss", false, {}},
        {"RSSI (%)", false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RxColumnLimit(c.field, limits, c.aPercent), c.limit) << c.field << " " << c.aPercent;
    TRxWarnings off = limits;
    off.Use = false;
    // With Use off, even a field that has a limit gets none.
    EXPECT_FALSE(RxColumnLimit("Holds", off, false));
    // The three calls fit a cell that fires when the second number is at least the first, so (2,
    // 1) stays quiet.
    EXPECT_TRUE(RxCellAlarm(1, 1));
    EXPECT_FALSE(RxCellAlarm(2, 1));
    EXPECT_TRUE(RxCellAlarm(0, 0)) << "a limit of 0 always fires";
}

// TCellPaint holds text, background and a bold flag. A gap row is white on red, an alarm on a
// plain row is red text on white, and a rule without an alarm keeps black text. The time column
// takes the row's colours.
TEST(ListColours, CellPaint)
{
    using C = TCellColour;
    struct Case {
        bool gap;
        int column;
        bool rule;
        bool alarm;
        TCellPaint paint;
    } cases[] = {
        {false, 0, false, false, {C::Black, C::White}},
        {true, 0, false, false, {C::White, C::Red}},
        {true, 2, false, false, {C::White, C::Red}},
        {false, 2, true, true, {C::Red, C::White}},
        {true, 2, true, false, {C::Black, C::Red}},  // a cell rule sets the text on the gap row's background
        {true, 0, true, true, {C::White, C::Red}},   // the time column follows the row
        {true, 2, true, true, {C::White, C::Red, true}},  // red on red would not show: white bold
        {false, 2, true, false, {C::Black, C::White}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellPaint(c.gap, c.column, c.rule, c.alarm), c.paint)
            << "gap " << c.gap << " column " << c.column << " rule " << c.rule << " alarm " << c.alarm;
    // Checked over the whole table: no paint has text and background alike, so red on red never
    // comes out.
    for (const Case& c : cases) {
        const TCellPaint p = CellPaint(c.gap, c.column, c.rule, c.alarm);
        EXPECT_FALSE(p.Text == p.Background) << "every cell readable: gap " << c.gap << " alarm " << c.alarm;
        EXPECT_FALSE(p.Text == TCellColour::Red && p.Background == TCellColour::Red);
    }
}

TEST(PagesMenu, Captions)
{
    // UnmarkedCaption strips every trailing " *", and MarkedCaption adds exactly one mark or
    // removes it, never doubling it.
    EXPECT_EQ(UnmarkedCaption(QStringLiteral("GPS *")), QStringLiteral("GPS"));
    EXPECT_EQ(UnmarkedCaption(QStringLiteral("GPS * *")), QStringLiteral("GPS"));
    EXPECT_EQ(UnmarkedCaption(QStringLiteral("GPS")), QStringLiteral("GPS"));
    EXPECT_EQ(MarkedCaption(QStringLiteral("GPS *"), true), QStringLiteral("GPS *"));
    EXPECT_EQ(MarkedCaption(QStringLiteral("GPS"), true), QStringLiteral("GPS *"));
    EXPECT_EQ(MarkedCaption(QStringLiteral("GPS *"), false), QStringLiteral("GPS"));
}

TEST(PagesMenu, Items)
{
    // Airspeed, with its second flag false, gets no item. Each item keeps its page index, takes
    // its checked state from the third flag and stays enabled while more than one page is shown.
    const std::vector<TPageState> pages = {
        {"Airspeed", false, false}, {"RX Telemetry *", true, true}, {"GPS", true, false}, {"Voltage", true, true}};
    EXPECT_EQ(PagesMenuItems(pages), (std::vector<TPagesMenuItem>{
                                         {1, "RX Telemetry *", true, true},
                                         {2, "GPS", false, true},
                                         {3, "Voltage", true, true},
                                     }));
    const std::vector<TPageState> one = {{"RX Telemetry", true, false}, {"GPS", true, true}};
    EXPECT_EQ(PagesMenuItems(one), (std::vector<TPagesMenuItem>{{0, "RX Telemetry", false, true}, {1, "GPS", true, false}}))
        << "the last page shown cannot be hidden";

    // Hiding a shown page needs two pages shown; the unshown calls show 1 allowed and 0 refused.
    EXPECT_TRUE(PageToggleAllowed(2, true));
    EXPECT_FALSE(PageToggleAllowed(1, true));
    EXPECT_TRUE(PageToggleAllowed(1, false));
    EXPECT_FALSE(PageToggleAllowed(0, false));
}

TEST(PageDefs, TablesBySensorId)
{
    // A sensor ID with no page gives -1, as 22 does here.
    EXPECT_EQ(FindPageBySensorId(66), SmartBatt1Page);
    EXPECT_EQ(FindPageBySensorId(23), GPSPage);
    EXPECT_EQ(FindPageBySensorId(22), -1);
    EXPECT_STREQ(PageDefs[GPSPage].ListName, "lvGPS");
    EXPECT_STREQ(PageDefs[TextGenPage].TabName, "tsTextGen");
}
