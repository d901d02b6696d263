#include "tables/builder.h"
#include "tables/tabledefs.h"

#include "progressrecorder.h"
#include "tablerows.h"

#include <gtest/gtest.h>

namespace {

// A builder with the shape of the altimeter's (two channels) that takes its values directly.
class TwoChannelBuilder : public TTableBuilder {
public:
    explicit TwoChannelBuilder(TBuildContext& c) : TTableBuilder(c, "vtAlt") { UseChannels(2); }
    void Add(const TSensorData&) override {}
    void Put(uint32_t t, TNum a, TNum b)
    {
        if (Mode() == ppSmooth) {
            BufferTimestamp(t);
            BufferSample(0, t, a);
            BufferSample(1, t, b);
            return;
        }
        Append({TValue(t), ToValue(a), ToValue(b)});
        CheckGap(t);
    }
};

// One channel, like the voltage table.
class OneChannelBuilder : public TTableBuilder {
public:
    explicit OneChannelBuilder(TBuildContext& c) : TTableBuilder(c, "vtVoltage") { UseChannels(1); }
    void Add(const TSensorData&) override {}
    void Put(uint32_t t, float v) { BufferSample(0, t, v); }
};

struct Fixture {
    TSensorTables tables;
    TProgressRecorder progress;
    TBuildContext context{tables, progress};
    Fixture(TPostprocessing mode)
    {
        context.Settings.PostProcessing = mode;
        for (auto& t : tables.All())
            t->Open();
    }
};

}  // namespace

TEST(BuilderMachinery, Median)
{
    struct Case { std::vector<float> in; float median; } cases[] = {
        {{3, 1, 2}, 2}, {{2, 2, 1}, 2}, {{5, 1, 9}, 5}, {{1, 9, 2}, 2}, {{4, 4, 4, 1, 9}, 4}, {{7}, 7},
    };
    for (auto& c : cases)
        EXPECT_EQ(Median(c.in), c.median);
}

TEST(BuilderMachinery, SmoothSamples)
{
    auto samples = [](std::vector<float> v) {
        TSensorArray a;
        for (size_t i = 0; i < v.size(); ++i)
            a.push_back({static_cast<uint32_t>(10 * i), v[i]});
        return a;
    };
    auto values = [](const TSensorArray& a) {
        std::vector<float> v;
        for (auto& s : a)
            v.push_back(s.Value);
        return v;
    };
    struct Case { uint8_t apperture; std::vector<float> in, out; } cases[] = {
        {2, {5, 1, 9, 2}, {5, 1, 9, 2}},          // n <= 2h: copied unchanged
        {1, {5, 1, 9, 2}, {5, 5, 2, 2}},
        {1, {}, {}},
        {2, {1, 8, 2, 7, 3, 6}, {1, 8, 3, 6, 3, 6}},
        {128, {5, 1, 9}, {5, 1, 9}},              // window 257 taken in 8 bits: 1
    };
    for (auto& c : cases) {
        TProgressRecorder p;
        TSensorArray out = SmoothSamples(samples(c.in), c.apperture, p);
        EXPECT_EQ(values(out), c.out) << int(c.apperture);
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_EQ(out[i].Timestamp, 10 * i);
        ASSERT_FALSE(p.Calls.empty());
        EXPECT_EQ(p.Calls.front(), "show Postprocessing... " + std::to_string(c.in.size()));
        EXPECT_EQ(p.Calls.back(), "hide");
    }
}

TEST(BuilderMachinery, LargestWindowDoesNotStall)
{
    TSensorArray a;
    for (uint32_t i = 0; i < 20000; ++i)
        a.push_back({i, static_cast<float>((i * 7919) % 1000)});
    TProgressRecorder p;
    TSensorArray out = SmoothSamples(a, 127, p);  // window 255
    ASSERT_EQ(out.size(), a.size());
    EXPECT_EQ(out[0].Value, a[0].Value);
    std::vector<float> window;
    for (uint32_t k = 1000 - 127; k <= 1000 + 127; ++k)
        window.push_back(a[k].Value);
    std::sort(window.begin(), window.end());
    EXPECT_EQ(out[1000].Value, window[127]);
}

TEST(BuilderMachinery, MergeWithCarryForward)
{
    struct Case {
        const char* what;
        std::vector<std::pair<uint32_t, TNum>> second;
        Rows rows;
    } cases[] = {
        {"exhausted channel is Null", {{20, 7.0f}},
         {{"10", "1", "null"}, {"20", "2", "7"}, {"30", "3", "null"}}},
        {"missing sample repeats the previous row", {{10, 5.0f}, {30, 6.0f}},
         {{"10", "1", "5"}, {"20", "2", "5"}, {"30", "3", "6"}}},
    };
    for (auto& c : cases) {
        Fixture f(ppSmooth);
        f.context.Settings.Apperture = 1;
        TwoChannelBuilder b(f.context);
        for (uint32_t t : {10u, 20u, 30u}) {
            TNum second;
            for (auto& [st, v] : c.second)
                if (st == t)
                    second = v;
            b.Put(t, static_cast<float>(t / 10), second);
        }
        b.Reset(true);
        EXPECT_EQ(TableRows(b.Table()), c.rows) << c.what;
    }
}

TEST(BuilderMachinery, SingleChannelFlushAppendsEverySmoothedSample)
{
    Fixture f(ppSmooth);
    f.context.Settings.Apperture = 1;
    OneChannelBuilder b(f.context);
    std::vector<float> in = {5, 1, 9, 2};
    for (size_t i = 0; i < in.size(); ++i)
        b.Put(static_cast<uint32_t>(i), in[i]);
    b.Reset(true);
    EXPECT_EQ(TableRows(b.Table()), (Rows{{"0", "5"}, {"1", "5"}, {"2", "2"}, {"3", "2"}}));
}

TEST(BuilderMachinery, ResetWithoutFlushDropsBufferedSamples)
{
    // A smoothing build that stopped part way must not leave its samples to the next build.
    Fixture f(ppSmooth);
    OneChannelBuilder b(f.context);
    b.Put(1, 3);
    b.Reset(false);
    b.Reset(true);
    EXPECT_EQ(b.Table().RecordCount(), 0u);
}

TEST(BuilderMachinery, FlushOnlyInSmoothingMode)
{
    Fixture f(ppFilter);
    OneChannelBuilder b(f.context);
    b.Put(1, 3);
    b.Reset(true);
    EXPECT_EQ(b.Table().RecordCount(), 0u);
}

TEST(BuilderMachinery, TimeGapMarksThePageOnce)
{
    struct Case { std::vector<uint32_t> stamps; bool marked; } cases[] = {
        {{100, 144}, false},
        {{100, 145}, true},
        {{100, 145, 1000}, true},
        {{0, 44, 88}, false},       // a first Timestamp of 0 is a real one
        {{200, 100}, true},         // going back wraps: a very large step
        {{100}, false},
    };
    for (auto& c : cases) {
        Fixture f(ppNone);
        f.context.Settings.TimeGap = {true, 44};
        TwoChannelBuilder b(f.context);
        for (uint32_t t : c.stamps)
            b.Put(t, 1.0f, {});
        EXPECT_EQ(f.context.IsGapPage(b.Page()), c.marked) << c.stamps.size();
        EXPECT_EQ(f.context.GapPages.size(), c.marked ? 1u : 0u);
    }
    // Disabled: no mark.
    Fixture f(ppNone);
    f.context.Settings.TimeGap = {false, 44};
    TwoChannelBuilder b(f.context);
    b.Put(0, 1.0f, {});
    b.Put(1000, 1.0f, {});
    EXPECT_TRUE(f.context.GapPages.empty());
}

TEST(BuilderMachinery, TimeGapStateIsClearedByTheReset)
{
    Fixture f(ppNone);
    f.context.Settings.TimeGap = {true, 44};
    TwoChannelBuilder b(f.context);
    b.Put(100, 1.0f, {});
    b.Reset(false);
    b.Put(1000, 1.0f, {});  // no last Timestamp after the reset
    EXPECT_TRUE(f.context.GapPages.empty());
}

TEST(BuilderMachinery, Holds)
{
    float h = 0;
    Hold(h, {});
    EXPECT_EQ(h, 0);
    Hold(h, 3.5f);
    EXPECT_EQ(h, 3.5f);
    float mx = 0;
    RunningMax(mx, -1.5f, false);
    EXPECT_EQ(mx, 0);
    RunningMax(mx, 2.0f, false);
    EXPECT_EQ(mx, 2.0f);
    float mn = 0;
    RunningMin(mn, 0.5f, true);
    EXPECT_EQ(mn, 0);
    // Peak window 5 from 0: 6 is not taken, 3 is, then 9 is not and 7 is.
    float p = 0;
    for (float v : {6.0f, 3.0f, 9.0f, 7.0f})
        PeakHold(p, v, 5);
    EXPECT_EQ(p, 7.0f);
    p = 0;
    PeakHold(p, 5.0f, 5);
    EXPECT_EQ(p, 5.0f);  // bounds belong to the window
}

// Regression: the window's bounds were computed in single precision, so a value just outside a bound
// that rounds onto it (0.3 + 5 rounds to the float 5.3, which lies above 0.3 + 5) was taken.
TEST(BuilderMachinery, PeakWindowBoundsAreComputedExactly)
{
    struct Case {
        float held, v, window;
        bool taken;
    } cases[] = {
        // The variometer's climb window 5: the float 5.3 lies above the float 0.3 + 5; the float just
        // below it does not.
        {0.3f, 5.3f, 5, false},
        {0.3f, 0x1.533332p+2f, 5, true},
        {0.4f, 5.4f, 5, false},
        {1.3f, 6.3f, 5, false},
        {-0.1f, 4.9f, 5, false},
        {0.1f, -4.9f, 5, false},
        {-0.3f, -5.3f, 5, false},
        // Bounds that are floats themselves belong to the window.
        {0.5f, 5.5f, 5, true},
        {0.5f, -4.5f, 5, true},
        {-2.5f, -7.5f, 5, true},
        {0, 5, 5, true},
        {0, -5, 5, true},
        // The RPM window 500, with speeds as the gear ratio and poles make them.
        {0x1.aaaaaap+1f, 0x1.f75556p+8f, 500, false},  // 3.33333325, 503.333344
        {0x1.4d5556p+7f, 0x1.4d5556p+9f, 500, false},  // 166.666672, 666.666687
        {0x1.d69696p+7f, 0x1.6fa5a6p+9f, 500, false},  // 235.294113, 735.294128
        {0.25f, 500.25f, 500, true},
        {1000.5f, 500.5f, 500, true},
        {1500.75f, 2000.75f, 500, true},
        // A held value far smaller than the window: the bound is 5 plus or minus a trace.
        {1e-30f, 5, 5, true},
        {1e-30f, -5, 5, false},
        {-1e-30f, -5, 5, true},
        {-1e-30f, 5, 5, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InPeakWindow(c.held, c.v, c.window), c.taken) << c.held << " held, " << c.v << " read";
        float held = c.held;
        PeakHold(held, c.v, c.window);
        EXPECT_EQ(held, c.taken ? c.v : c.held) << c.held << " held, " << c.v << " read";
    }
}
