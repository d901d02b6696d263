/*
 * Checks the progress model behind a progress display. It tests how the percent text is rounded
 * from a position and a maximum, and what Show, Step and Hide do to the caption, position, maximum
 * and visibility. The last test drives the model through TProgressRecorder, so the order of show,
 * step and hide calls is checked as recorded lines, including the hide that a TProgressHider
 * issues when the guarded work throws.
 */
#include "progressrecorder.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(Progress, PercentTextRoundsHalvesToEven)
{
    // Each case is position over maximum, and exact halves go to the even neighbour: 3/8 is 37.5
    // and shows 38, while 5/8 is 62.5 and shows 62. In the last three cases, position times 100
    // goes past 32 bits and must still give the right text.
    struct Case { int32_t position, maximum; const char* text; } cases[] = {
        {0, 1, "0 %"},         {1, 8, "12 %"},        {3, 8, "38 %"},          {5, 8, "62 %"},
        {7, 8, "88 %"},        {1, 3, "33 %"},        {2, 3, "67 %"},          {99, 100, "99 %"},
        {100, 100, "100 %"},   {1, 200, "0 %"},       {3, 200, "2 %"},         // 0.5 -> 0, 1.5 -> 2
        {30000000, 30000000, "100 %"},                // past the 32-bit product
        {25000000, 50000000, "50 %"},
        {2147483647, 2147483647, "100 %"},
    };
    for (auto c : cases)
        EXPECT_EQ(TProgressModel::PercentText(c.position, c.maximum), c.text) << c.position << "/" << c.maximum;
}

TEST(Progress, ShowStepHide)
{
    TProgressModel m;
    EXPECT_FALSE(m.Visible());
    EXPECT_EQ(m.Caption(), "Parsing session data...");
    // Before any Step the text is "0%" with no blank; only a Step switches to the "N %" form, as
    // the check after Step(0) shows.
    EXPECT_EQ(m.PercentText(), "0%");

    m.Show("Export to TLM...", 0);  // one item: maximum 0 taken as 1
    EXPECT_TRUE(m.Visible());
    EXPECT_EQ(m.Caption(), "Export to TLM...");
    EXPECT_EQ(m.Maximum(), 1);
    EXPECT_EQ(m.Position(), 0);
    EXPECT_EQ(m.PercentText(), "0%");
    m.Step(0);
    EXPECT_EQ(m.PercentText(), "0 %");  // differs from the opening text by the blank

    m.Show("Preparing data...", 8);
    m.Step(3);
    EXPECT_EQ(m.Position(), 3);
    EXPECT_EQ(m.PercentText(), "38 %");
    m.Show("Building graph...", 8);  // a second show resets
    EXPECT_EQ(m.Position(), 0);
    EXPECT_EQ(m.PercentText(), "0%");

    m.Hide();
    EXPECT_FALSE(m.Visible());
    EXPECT_EQ(m.Caption(), "Parsing session data...");
    EXPECT_EQ(m.PercentText(), "0%");
    EXPECT_EQ(m.Position(), 0);
    EXPECT_EQ(m.Maximum(), 8);  // the maximum stays

    m.Show("Preparing data...", -1);  // an empty list: kept negative, no step
    EXPECT_EQ(m.Maximum(), -1);
}

TEST(Progress, LastItemShowsHundredWithCountMinusOne)
{
    TProgressModel m;
    // With a maximum of count minus one, the last position 99 equals the maximum and reads 100 %.
    // With the count itself as maximum, 99/100 stays at 99 %.
    m.Show("Parsing session data...", 100 - 1);
    m.Step(99);
    EXPECT_EQ(m.PercentText(), "100 %");
    m.Show("Postprocessing...", 100);  // maximum = count
    m.Step(99);
    EXPECT_EQ(m.PercentText(), "99 %");
}

TEST(Progress, HiderHidesAlsoWhenTheOperationFails)
{
    TProgressRecorder rec;
    try {
        rec.ShowProgress("Preparing data...", 2);
        // The hider is built after the show and is inside the try block, so the throw runs its
        // destructor before the catch, and the recorded lines end with "hide".
        TProgressHider hider(rec);
        rec.StepProgress(0);
        throw std::runtime_error("fails");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(rec.Calls, (std::vector<std::string>{"show Preparing data... 2", "step 0", "hide"}));
    EXPECT_FALSE(rec.Model.Visible());
}
