// The smart-battery information window: its texts from a flight's battery entries (identity and limits
// each only when received, the first entry of the battery asked for, no other battery in its place), its
// layout and closing; the "Batt Info" buttons and the "Battery information..." item of the two smart-battery
// pages, each showing its own battery.
#include "app/pagedefs.h"
#include "app/smartbattinfo.h"
#include "windowtest.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace apptest;
using namespace windowtest;

namespace {

// Identity and limits are filled only when asked for, each with its received flag set. Cycles and
// FullyCharged are set to 65535.
TSmartBatteryInfo Battery(uint8_t index, bool withId, bool withLimits)
{
    TSmartBatteryInfo b;
    b.Index = index;
    if (withId) {
        b.IdSet = true;
        b.Id.Chemistry = 1;
        b.Id.Cells = 6;
        b.Id.Manufacturer = 3;
        b.Id.Cycles = 65535;
        b.Id.Id = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    }
    if (withLimits) {
        b.LimitsSet = true;
        b.Limits.FullCapacity = 5000;
        b.Limits.DischargeCurrentRating = 25.0f;
        b.Limits.OverDischarge = 3000;
        b.Limits.ZeroCapacity = 3300;
        b.Limits.FullyCharged = 65535;
        b.Limits.MinWorkingTemp = -10;
        b.Limits.MaxWorkingTemp = 60;
    }
    return b;
}

// The twelve texts are in the window's order: the five identity texts, then the seven limits.
// Chemistry 1 shows as "LiPo" and a rating of 25.0f as "25.0".
const TSmartBattTexts Full = {"0123456789ABCDEF", "LiPo", "6", "3", "65535", "5000", "25.0",
                              "3000", "3300", "65535", "-10", "60"};
// A part that was not received gives empty texts, not zeros.
const TSmartBattTexts IdOnly = {"0123456789ABCDEF", "LiPo", "6", "3", "65535", "", "", "", "", "", "", ""};
const TSmartBattTexts LimitsOnly = {"", "", "", "", "", "5000", "25.0", "3000", "3300", "65535", "-10", "60"};
// Value-initialised, so every text is empty.
const TSmartBattTexts Empty = {};

}  // namespace

TEST(SmartBattInfo, TextsOfTheBatteryAsked)
{
    // Entries are matched by their Index, not by their position. Battery 1 is found after
    // batteries 3 and 0, while battery 0 or 5 never answers for battery 1. With two entries for
    // one battery, only the first counts, so the limits in the second are not shown.
    struct TCase {
        const char* what;
        TSmartBatteryInfos batteries;
        uint8_t num;
        TSmartBattTexts texts;
    } cases[] = {
        {"identity and limits", {Battery(0, true, true)}, 0, Full},
        {"identity only", {Battery(1, true, false)}, 1, IdOnly},
        {"limits only", {Battery(0, false, true)}, 0, LimitsOnly},
        {"neither received", {Battery(0, false, false)}, 0, Empty},
        {"no entries", {}, 0, Empty},
        {"the other battery's entry", {Battery(0, true, true)}, 1, Empty},
        {"battery 5 is not battery 1", {Battery(5, true, true)}, 1, Empty},
        {"battery 1 after batteries 3 and 0", {Battery(3, false, true), Battery(0, false, false), Battery(1, true, true)},
         1, Full},
        {"the first entry of the battery", {Battery(0, true, false), Battery(0, false, true)}, 0, IdOnly},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SmartBattTexts(c.batteries, c.num), c.texts);
    }
}

TEST(SmartBattInfo, ChemistryIdAndNumberTexts)
{
    // Codes 0 to 5 have names. Any other code, such as 6 or 255, shows as "Unknown".
    const std::pair<uint8_t, const char*> chemistries[] = {{0, "LiHv"}, {1, "LiPo"},     {2, "LiIon"},
                                                           {3, "LiFe"}, {4, "Pb"},       {5, "Ni-MH/Cd"},
                                                           {6, "Unknown"}, {255, "Unknown"}};
    for (const auto& [code, name] : chemistries) {
        TSmartBatteryInfos batteries{Battery(0, true, false)};
        batteries[0].Id.Chemistry = code;
        EXPECT_EQ(SmartBattTexts(batteries, 0)[sbChemistry], QLatin1String(name)) << int(code);
    }

    TSmartBatteryInfos batteries{Battery(1, true, true)};
    TSmartBatteryInfo& b = batteries[0];
    // The bytes 0x00 and 0x0A check that each byte keeps its leading zero digit.
    b.Id.Id = {0x00, 0x0A, 0xF0, 0xFF, 0x10, 0x01, 0x00, 0x9C};
    b.Id.Cells = 255;
    b.Id.Cycles = 0;
    // The rating shows with one decimal place, so 2.25 becomes "2.3".
    b.Limits.DischargeCurrentRating = 2.25f;
    b.Limits.MinWorkingTemp = -128;
    b.Limits.MaxWorkingTemp = 127;
    const TSmartBattTexts t = SmartBattTexts(batteries, 1);
    EXPECT_EQ(t[sbId], QStringLiteral("000AF0FF1001009C")) << "two upper-case digits per byte, in stored order";
    EXPECT_EQ(t[sbCells], QStringLiteral("255"));
    EXPECT_EQ(t[sbCycles], QStringLiteral("0"));
    EXPECT_EQ(t[sbDischarge], QStringLiteral("2.3"));
    EXPECT_EQ(t[sbMinTemp], QStringLiteral("-128"));
    EXPECT_EQ(t[sbMaxTemp], QStringLiteral("127"));
}

TEST(SmartBattInfo, EachSmartBatteryPageShowsItsOwnBattery)
{
    // Page 1 gives battery 0 and page 2 gives battery 1. Every other page, including the
    // neighbours of these two and -1, gives no battery.
    const std::pair<int, std::optional<uint8_t>> pages[] = {
        {SmartBatt1Page, 0}, {SmartBatt2Page, 1}, {AltPage, std::nullopt}, {SmartBatt1Page - 1, std::nullopt},
        {SmartBatt2Page + 1, std::nullopt}, {-1, std::nullopt}};
    for (const auto& [page, battery] : pages)
        EXPECT_EQ(SmartBattOfPage(page), battery) << page;
}

TEST(SmartBattInfo, WindowShowsItsCaptionsAndClosesEveryWay)
{
    QWidget owner;
    // The owner has a fixed geometry, so the window's centre can be compared with it.
    owner.setGeometry(200, 150, 900, 700);
    owner.show();
    TTelemetrySession session(TTelemetrySession::VLMR_TLM_SESSION_HEADER{}, 0, 1, "M", 0, 10000);
    // Identity and limits are added in two calls, yet the window must show all twelve Full texts
    // for battery 1.
    session.AddSmartBattInfo(1, Battery(1, true, true).Id);
    session.AddSmartBattInfo(1, Battery(1, true, true).Limits);

    const std::pair<const char*, std::function<void(QWidget*)>> ways[] = {
        {"Close", [](QWidget* w) { Click(w, "btClose"); }},
        {"Esc", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }},
        {"close box", [](QWidget* w) { w->close(); }},
    };
    for (const auto& [what, close] : ways) {
        SCOPED_TRACE(what);
        QStringList captions, values;
        bool centred = false;
        // The handler gathers the title, labels and button while the window is shown, then closes
        // it in the way under test. The checks after ShowDialog read what it gathered.
        TModalAnswer answer(QStringLiteral("fmSmartBattInforDlg"), [&](QWidget* w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Smart Battery Information"));
            for (const TSmartBattLabelDef& def : SmartBattLabels) {
                // Each caption label is named after its value label with "Caption" appended.
                captions << LabelText(w, (std::string(def.Name) + "Caption").c_str());
                values << LabelText(w, def.Name);
            }
            auto* button = w->findChild<QPushButton*>(QStringLiteral("btClose"));
            // The Close button must also be the window's default button.
            EXPECT_TRUE(button && button->text() == QStringLiteral("Close") && button->isDefault());
            centred = w->geometry().center() == owner.geometry().center();
            close(w);
        });
        TfmSmartBattInforDlg::ShowDialog(1, session, &owner);
        ASSERT_TRUE(answer.Seen());
        EXPECT_EQ(answer.Parent(), &owner);
        EXPECT_TRUE(centred);
        EXPECT_EQ(captions, (QStringList{"ID:", "Chemistry:", "Cells number:", "Manufacturer:", "Cycles:",
                                         "Full capacity (mAh):", "Discharge rate (C):", "Over discharge (mV):",
                                         "LVC protection (mV):", "Full charged (mV):", "Min temperature (C)",
                                         "Max temperature (C):"}));
        EXPECT_EQ(values, QStringList(Full.begin(), Full.end()));
    }
}

namespace {

class BattInfoButtons : public Window {
protected:
    // A flight of batteries 0 and 1 (real-time pages), each with its identity; battery 5 has one too. The
    // second flight has a voltage only.
    TfmMain& OpenLog()
    {
        TlmWriter w;
        Begin(w, "Heli", 1);
        // The records at time 100 are the three identity records. The records at 110 and 120, for
        // batteries 0 and 1, give this flight rows on the two smart-battery pages.
        w.record(100, 0x42, Payload().u8(0, 0x80).u8(1, 0).u8(2, 6).u8(6, 0xA0));  // battery 0: LiHv, ID A0...
        w.record(100, 0x42, Payload().u8(0, 0x81).u8(1, 3).u8(2, 12).u8(6, 0xB1));  // battery 1: LiFe, ID B1...
        w.record(100, 0x42, Payload().u8(0, 0x85).u8(1, 4).u8(2, 2).u8(6, 0xC5));   // battery 5: Pb
        w.record(110, 0x42, Payload().u8(0, 0x00).u8(1, 25));
        w.record(120, 0x42, Payload().u8(0, 0x01).u8(1, 26));
        // The second flight has only a voltage, so its smart-battery pages have no rows.
        Begin(w, "Mono");
        Voltage(w, 100, 1220);
        return Open(w);
    }
    QPushButton* Button(const char* name) { return Find<QPushButton>(name); }
    // The ID and chemistry the window showed when opened by `open`.
    QStringList Shown(const std::function<void()>& open)
    {
        QStringList shown;
        // The ID, chemistry and cell count are enough to tell battery 0 from battery 1.
        TModalAnswer answer(QStringLiteral("fmSmartBattInforDlg"), [&](QWidget* w) {
            shown << LabelText(w, "laId") << LabelText(w, "laChemistry") << LabelText(w, "laCells");
            w->close();
        });
        open();
        EXPECT_TRUE(answer.Seen());
        // The window must be owned by the main window.
        EXPECT_EQ(answer.Parent(), W.get());
        return shown;
    }
};

}  // namespace

TEST_F(BattInfoButtons, EnabledWhileTheSelectedFlightHasRowsOnTheirPage)
{
    OpenLog();
    for (const char* name : {"btBattInfo1", "btBattInfo2"}) {
        ASSERT_NE(Button(name), nullptr) << name;
        EXPECT_EQ(Button(name)->text(), QStringLiteral("Batt Info")) << name;
        EXPECT_EQ(Button(name)->toolTip(), QStringLiteral("Show battery information dialog")) << name;
        // Both buttons stay disabled until a flight is selected.
        EXPECT_FALSE(Button(name)->isEnabled()) << name;
    }
    SessionsList(*W).SelectSession(0);
    EXPECT_TRUE(Button("btBattInfo1")->isEnabled());
    EXPECT_TRUE(Button("btBattInfo2")->isEnabled());
    // Choosing the voltage-only flight disables both buttons again.
    SessionsList(*W).SelectSession(1);
    EXPECT_FALSE(Button("btBattInfo1")->isEnabled());
    EXPECT_FALSE(Button("btBattInfo2")->isEnabled());
}

TEST_F(BattInfoButtons, ButtonsAndMenuShowTheirPagesBattery)
{
    OpenLog();
    SessionsList(*W).SelectSession(0);
    const QStringList battery0{"A000000000000000", "LiHv", "6"};
    const QStringList battery1{"B100000000000000", "LiFe", "12"};
    struct TCase {
        int page;
        const char* button;
        QStringList shown;
    } cases[] = {{SmartBatt1Page, "btBattInfo1", battery0}, {SmartBatt2Page, "btBattInfo2", battery1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.button);
        W->Pages().SetActivePage(c.page);
        // The ASSERT confirms the page switch took effect before the button or menu is used.
        ASSERT_EQ(W->Pages().ActivePage(), c.page);
        EXPECT_EQ(Shown([&] { Button(c.button)->click(); }), c.shown);
        EXPECT_EQ(Shown([&] {
                      QTableView* list = Page(c.page).List;
                      // Emitting the list's context-menu signal opens the pmListView menu. The
                      // menu is hidden at once and its action is triggered directly.
                      emit list->customContextMenuRequested(QPoint(4, 4));
                      auto* menu = Find<QMenu>("pmListView");
                      ASSERT_NE(menu, nullptr);
                      menu->hide();
                      for (QAction* a : menu->actions())
                          if (a->text() == QStringLiteral("Battery information...")) {
                              EXPECT_TRUE(a->isEnabled());
                              a->trigger();
                          }
                  }),
                  c.shown);
    }
    // No message of any kind may be logged while the windows are shown.
    EXPECT_TRUE(Services.Messages.Log.empty());
}
