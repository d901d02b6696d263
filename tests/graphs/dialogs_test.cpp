// The global graph settings dialog and the channel settings dialog, driven through their controls.
#include "graphsamples.h"
#include "graphtestutil.h"

#include "graphs/channelsettings.h"
#include "graphs/colorswatch.h"
#include "graphs/graphsettings.h"

#include <QCheckBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

using graphtest::Child;
using graphtest::TRecordingServices;

using graphtest::SampleGlobal;

// SetValues fills every control from SampleGlobal, and Values must hand back an equal struct, so a
// field the dialog drops or alters on the way in or out fails the last comparison of this block.
TEST(GraphSettingsDialog, ShowsAndReturnsTheValuesItIsGiven)
{
    TRecordingServices services;
    TfmGraphSettings dialog(services, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Global Graph Settings");
    // Each row pairs a swatch with the "..." button that opens the chooser for it, that button's
    // tooltip, and the colour SampleGlobal is expected to hold for it, so a change to the sample
    // means changing this table too.
    const struct {
        const char* Swatch;
        const char* Button;
        const char* Hint;
        TScopeColor Color;
    } rows[] = {
        {"shXAxisColor", "sbSelectXAxisColor", "Select X Axis Color", 0x123456},
        {"shLegendColor", "sbLegendColor", "Select Legend Color", 0x010203},
        {"shTitleColor", "sbTitleColor", "Select Graph Title Color", 0xABCDEF},
        {"shBackground", "sbBackground", "Select Graph Background Color", 0x202020},
        {"shGridColor", "sbGridColor", "Select Graph Grid Lines Color", 0x00FF00},
        {"shTrackColor", "sbTrackColor", "Select Track Color", 0xFF0000},
        {"shDataHintColor", "sbDataHintColor", "Select Data Hint Font Color", 0x0000FF},
    };
    dialog.SetValues(SampleGlobal());
    for (const auto& r : rows) {
        EXPECT_EQ(Child<TColorSwatch>(&dialog, r.Swatch)->Color(), r.Color) << r.Swatch;
        EXPECT_EQ(Child<QToolButton>(&dialog, r.Button)->toolTip(), r.Hint) << r.Button;
    }
    // The toolbar size and the two check boxes also come from SampleGlobal; 48 lies inside the
    // 16..256 range the spin box is shown below to keep.
    EXPECT_EQ(Child<QSpinBox>(&dialog, "seToolbarSize")->value(), 48);
    EXPECT_TRUE(Child<QCheckBox>(&dialog, "cbSaveZooming")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(&dialog, "cbSimpleSettings")->isChecked());
    EXPECT_EQ(dialog.Values(), SampleGlobal());

    // Each "..." starts the colour dialog from its swatch; a cancelled dialog changes nothing.
    services.Colors = {0x00ABCD, std::nullopt};
    // The recording services answer chooser requests in order from Colors: the grid click takes
    // 0x00ABCD and the title click takes std::nullopt, the cancelled case.
    Child(&dialog, "sbGridColor")->click();
    Child(&dialog, "sbTitleColor")->click();
    // ColorStarts records the colour each chooser was opened with, which must be the swatch's
    // current colour from the table (grid 0x00FF00, title 0xABCDEF), not a default.
    EXPECT_EQ(services.ColorStarts, (std::vector<TScopeColor>{0x00FF00, 0xABCDEF}));
    EXPECT_EQ(dialog.Values().GridColor, 0x00ABCDu);
    EXPECT_EQ(dialog.Values().TitleColor, 0xABCDEFu);
}

// The heading and the line under it, and every other label, are shown whole inside the dialog, which keeps
// at least its design size.
TEST(GraphSettingsDialog, EveryLabelIsShownWhole)
{
    TRecordingServices services;
    TfmGraphSettings dialog(services, nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // 326 by 376 is the least size the dialog may have once it is laid out and exposed.
    EXPECT_GE(dialog.width(), 326);
    EXPECT_GE(dialog.height(), 376);
    QStringList texts;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        texts << label->text();
        SCOPED_TRACE(label->text().toStdString());
        // A label's needed width is its text's advance in its own font, rounded up, so a contents
        // rect even one pixel narrower clips the text; the second check keeps the label inside the
        // dialog's rectangle.
        const int need = static_cast<int>(std::ceil(QFontMetricsF(label->font()).horizontalAdvance(label->text())));
        EXPECT_GE(label->contentsRect().width(), need);
        EXPECT_TRUE(dialog.rect().contains(label->geometry()));
    }
    // The heading and the line under it are looked for by text, so a missing heading fails here
    // rather than leaving the loop above with nothing to check.
    EXPECT_TRUE(texts.contains("Manage Global Graph Settings"));
    EXPECT_TRUE(texts.contains("This is global settings for the graph applied to any graph"));
}

// Up from 16 gives 32, and two steps down land on 16 again, so the step is 16 and 16 is the floor;
// 1000 set from outside is clamped to 256 by SetValues, and a step up from there stays at 256.
TEST(GraphSettingsDialog, ToolbarSizeStepsBySixteenWithinItsRange)
{
    TRecordingServices services;
    TfmGraphSettings dialog(services, nullptr);
    auto* size = Child<QSpinBox>(&dialog, "seToolbarSize");
    TGraphGlobal g;
    g.ToolbarSize = 16;
    dialog.SetValues(g);
    size->stepUp();
    EXPECT_EQ(dialog.Values().ToolbarSize, 32);
    size->stepDown();
    size->stepDown();
    EXPECT_EQ(dialog.Values().ToolbarSize, 16);
    g.ToolbarSize = 1000;
    dialog.SetValues(g);
    EXPECT_EQ(dialog.Values().ToolbarSize, 256);
    size->stepUp();
    EXPECT_EQ(dialog.Values().ToolbarSize, 256);
}

// Default both accepts the dialog and loads DefaultGraphGlobal into the controls; the checks after
// the comparison pin a few default colours and flags, so a change to DefaultGraphGlobal shows up
// here as well.
TEST(GraphSettingsDialog, DefaultClosesWithOKAndTheDefaultSet)
{
    TRecordingServices services;
    TfmGraphSettings dialog(services, nullptr);
    dialog.SetValues(SampleGlobal());
    Child(&dialog, "btDefault")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    TGraphGlobal want = DefaultGraphGlobal();
    want.NavMode = nmPan;  // not part of the dialog
    EXPECT_EQ(dialog.Values(), want);
    EXPECT_EQ(want.XAxisColor, 0xFFFFFFu);
    EXPECT_EQ(want.Background, 0x000000u);
    EXPECT_EQ(want.GridColor, 0x008000u);
    EXPECT_EQ(want.TrackColor, 0x0000FFu);
    EXPECT_TRUE(want.SimpleSettings);
    EXPECT_FALSE(want.SaveZooming);
}

namespace {

// A scope with three channels: channel 0 exists already and AddChannel's answer names the others.
// Channel i gets axis label "Axis i", width i+1, colour 0x000010*(i+1) (0x10, 0x20, 0x30) and
// precision 7 for channel 2, else 1; hiding channel 1 gives the list both ticked and unticked
// lines.
class ChannelDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int c = 0; c < 3; ++c) {
            const int i = c == 0 ? 0 : Scope.AddChannel();
            Scope.SetChannelName(i, "Ch" + std::to_string(i));
            Scope.SetAxisLabel(i, "Axis " + std::to_string(i));
            Scope.SetAxisPrecision(i, i == 2 ? 7 : 1);
            Scope.SetChannelColor(i, 0x000010 * (i + 1));
            Scope.SetChannelWidth(i, i + 1);
        }
        Scope.SetChannelVisible(1, false);
    }
    // Services is declared before Scope so it is built first and destroyed last, as Scope is
    // constructed from it.
    TRecordingServices Services;
    TSLScope Scope{Services};
};

// The parts of a channel the dialog can change, gathered so one defaulted field-by-field
// comparison checks them all.
struct TChannelLook {
    bool Visible;
    TScopeColor Color;
    int Width;
    int Precision;
    TScopeColor AxisColor;
    friend bool operator==(const TChannelLook&, const TChannelLook&) = default;
};

TChannelLook Look(const TSLScope& s, int c)
{
    return {s.ChannelVisible(c), s.ChannelColor(c), s.ChannelWidth(c), s.AxisPrecision(c), s.AxisColor(c)};
}

}  // namespace

// The list shows axis labels, not channel names ("Axis 2", not "Ch2"), ticks each line from the
// channel's visibility, and starts on row 0.
TEST_F(ChannelDialogTest, ListsTheChannelsByAxisLabelAndFillsFromTheSelectedOne)
{
    TfmChannelSettings dialog(Scope, Services, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Channel settings");
    auto* list = Child<QListWidget>(&dialog, "lbChannels");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(2)->text(), "Axis 2");
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(Child<QLabel>(&dialog, "laChannelName")->text(), "Axis 0");

    // Every channel's look is kept so that a mere change of selection can be shown to leave the
    // scope untouched.
    const TChannelLook before[] = {Look(Scope, 0), Look(Scope, 1), Look(Scope, 2)};
    list->setCurrentRow(2);  // selecting changes nothing on the graph
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(Look(Scope, c), before[c]) << c;
    EXPECT_EQ(Child<QLabel>(&dialog, "laChannelName")->text(), "Axis 2");
    EXPECT_EQ(Child<QSpinBox>(&dialog, "sePrec")->value(), 7);  // a latitude keeps its decimals
    EXPECT_EQ(Child<QSpinBox>(&dialog, "seWidth")->value(), 3);
    // Channel 2's colour from SetUp, 0x000010 * 3.
    EXPECT_EQ(Child<TColorSwatch>(&dialog, "shColor")->Color(), 0x000030u);
    EXPECT_TRUE(Child<QCheckBox>(&dialog, "cbVisible")->isChecked());

    // A change applies every control to the selected channel and its axis.
    Child<QSpinBox>(&dialog, "seWidth")->setValue(9);
    // Only the width was set, yet the axis colour follows the line colour (0x000030) and precision
    // 7 is kept, while channel 0 stays as it was.
    EXPECT_EQ(Look(Scope, 2), (TChannelLook{true, 0x000030, 9, 7, 0x000030}));
    EXPECT_EQ(Look(Scope, 0), before[0]);
    Services.Colors = {0x00FF00};
    // The colour button takes the next entry of Services.Colors, and both the line and its axis
    // take it.
    Child(&dialog, "bbColor")->click();
    EXPECT_EQ(Look(Scope, 2), (TChannelLook{true, 0x00FF00, 9, 7, 0x00FF00}));
    list->setCurrentRow(0);
    Child<QSpinBox>(&dialog, "sePrec")->setValue(0);
    EXPECT_EQ(Look(Scope, 0), (TChannelLook{true, 0x000010, 1, 0, 0x000010}));  // channel 0's colour on the main axis
    // Channel 2 keeps its edits after the selection has left it.
    EXPECT_EQ(Look(Scope, 2), (TChannelLook{true, 0x00FF00, 9, 7, 0x00FF00}));
}

TEST_F(ChannelDialogTest, ACheckMarkChangesItsOwnLineOnly)
{
    TfmChannelSettings dialog(Scope, Services, nullptr);
    auto* list = Child<QListWidget>(&dialog, "lbChannels");
    const TChannelLook before0 = Look(Scope, 0);
    // Line 0 is selected; the box of line 2 is clicked off.
    list->item(2)->setCheckState(Qt::Unchecked);
    // Unticking a box hides only that channel's line.
    EXPECT_FALSE(Scope.ChannelVisible(2));
    EXPECT_TRUE(Scope.AxisVisible(2));  // the axis stays on show
    EXPECT_EQ(Look(Scope, 0), before0);
    // A changed check state also moves the selection to its line, so the controls now show channel
    // 2, whose width and precision are unchanged.
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_FALSE(Child<QCheckBox>(&dialog, "cbVisible")->isChecked());
    EXPECT_EQ(Scope.ChannelWidth(2), 3);
    EXPECT_EQ(Scope.AxisPrecision(2), 7);

    // "Visible" ticks the selected line's box.
    list->setCurrentRow(1);
    // Channel 1 was hidden in SetUp; the click shows it and ticks its list line to match, while
    // channel 2 stays hidden.
    Child<QCheckBox>(&dialog, "cbVisible")->click();
    EXPECT_TRUE(Scope.ChannelVisible(1));
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    EXPECT_FALSE(Scope.ChannelVisible(2));
}
