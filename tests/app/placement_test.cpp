// Window placement in the store and its fitting to the screens there are.
#include "app/appsettings.h"
#include "app/placement.h"
#include "platform/memorysettingsstore.h"

#include <gtest/gtest.h>

namespace {

// Placements are stored under the program's settings key, then a backslash, then the form name;
// this is the key the fmMain tests read and write.
const std::string MainKey = std::string(SettingsKey) + "\\fmMain";

}  // namespace

// With no key, the load answers empty and leaves the store as it was. Once the key holds only
// Width 900 and State 2, Left 10, Top 20 and Height 600 come from the defaults, and 2 reads as
// wsMaximized.
TEST(FormPlacement, MissingKeyAndMissingValues)
{
    TMemorySettingsStore store;
    const TFormPlacement defaults{10, 20, 800, 600, wsNormal};
    EXPECT_FALSE(LoadFormPlacement(store, "fmMain", defaults).has_value());
    EXPECT_FALSE(store.KeyExists(MainKey));

    ASSERT_TRUE(store.OpenKey(MainKey, true));
    store.WriteInteger("Width", 900);
    store.WriteInteger("State", 2);
    store.CloseKey();
    std::optional<TFormPlacement> p = LoadFormPlacement(store, "fmMain", defaults);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(*p, (TFormPlacement{10, 20, 900, 600, wsMaximized})) << "a missing value comes from the window";
}

TEST(FormPlacement, RoundTrip)
{
    TMemorySettingsStore store;
    const TFormPlacement placed{-5, 30, 1024, 700, wsMinimized};
    SaveFormPlacement(store, "fmMain", placed);
    // The save went in as fmMain and the load asks for FMMAIN, so the lookup must not depend on
    // case. The empty defaults are never used, since all five values are present.
    EXPECT_EQ(LoadFormPlacement(store, "FMMAIN", {}), placed);
    ASSERT_TRUE(store.OpenKey(MainKey, false));
    EXPECT_EQ(store.GetValueNames(), (std::vector<std::string>{"Height", "Left", "State", "Top", "Width"}));
    store.CloseKey();
}

TEST(FormPlacement, FitToScreens)
{
    // Two screens side by side: x runs from 0 to 1919 on the first and from 1920 to 3199 on the
    // second.
    const QList<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    const TFormPlacement defaults{560, 180, 800, 720, wsNormal};
    struct Case {
        const char* what;
        TFormPlacement stored;
        TFormPlacement fitted;
    };
    // A position no screen can reach moves to the defaults' 560, 180 and keeps its size and state.
    // A width or height of zero, below zero or 100000 takes both sizes from the defaults and keeps
    // the position. A state outside 0 to 2 becomes 0. Left -400 with width 900 still reaches x
    // 500, so it stays; top 1060 leaves only 20 rows of a 1080-high screen, so it is moved.
    const Case cases[] = {
        {"on the first screen", {100, 100, 900, 700, 0}, {100, 100, 900, 700, 0}},
        {"on the second screen", {2000, 50, 900, 700, 2}, {2000, 50, 900, 700, 2}},
        {"partly off but reachable", {-400, 10, 900, 700, 0}, {-400, 10, 900, 700, 0}},
        {"state beyond maximised", {100, 100, 900, 700, 3}, {100, 100, 900, 700, 0}},
        {"negative state", {100, 100, 900, 700, -1}, {100, 100, 900, 700, 0}},
        {"right of every screen", {5000, 100, 900, 700, 1}, {560, 180, 900, 700, 1}},
        {"below every screen", {100, 1060, 900, 700, 0}, {560, 180, 900, 700, 0}},
        {"title bar above the screen", {100, -300, 900, 700, 0}, {560, 180, 900, 700, 0}},
        {"zero width", {100, 100, 0, 700, 0}, {100, 100, 800, 720, 0}},
        {"negative height", {100, 100, 900, -5, 0}, {100, 100, 800, 720, 0}},
        {"oversized", {0, 0, 100000, 700, 0}, {0, 0, 800, 720, 0}},
        {"far-off position", {INT32_MAX, INT32_MIN, 900, 700, 0}, {560, 180, 900, 700, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FitPlacement(c.stored, defaults, screens), c.fitted);
    }
}
