#include "tables/builder.h"

#include "tables/tabledefs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

const char* PostprocessingName(TPostprocessing p)
{
    switch (p) {
    case ppNone: return "None";
    case ppFilter: return "Simple filter";
    case ppPeak: return "Peak filter";
    case ppSmooth: return "Smooth";
    }
    return "";
}

void TBuildContext::AddGapPage(int page)
{
    if (!IsGapPage(page))
        GapPages.push_back(page);
}

bool TBuildContext::IsGapPage(int page) const
{
    return std::find(GapPages.begin(), GapPages.end(), page) != GapPages.end();
}

float Median(std::span<float> values)
{
    if (values.empty())
        return 0;
    auto mid = values.begin() + static_cast<std::ptrdiff_t>((values.size() - 1) / 2);
    std::nth_element(values.begin(), mid, values.end());
    return *mid;
}

namespace {

// Whether every window of the values has one median whatever selects it: values that compare equal are
// then the same value. NaN compares with nothing and -0 equals +0, so a channel holding either keeps
// the window-by-window Median.
bool MedianIsUnique(const TSensorArray& samples)
{
    return std::none_of(samples.begin(), samples.end(), [](const TSensorRecord& s) {
        return std::isnan(s.Value) || (s.Value == 0 && std::signbit(s.Value));
    });
}

// The window kept sorted as it slides: the value entering takes the place of the value leaving and
// moves to its place in the order, and the median is read at the middle. Samples of a channel change
// little from one to the next, so the move is short.
class TSlidingWindow {
public:
    TSlidingWindow(const TSensorRecord* first, size_t window) : FSize(window)
    {
        FSorted.fill(std::numeric_limits<float>::infinity());
        for (size_t k = 0; k < window; ++k)
            FSorted[k] = first[k].Value;
        std::sort(FSorted.begin(), FSorted.begin() + static_cast<std::ptrdiff_t>(window));
    }

    float Median() const { return FSorted[(FSize - 1) / 2]; }

    void Slide(float leaving, float entering)
    {
        if (leaving == entering)  // the same value: the same order (the window holds no NaN and no -0)
            return;
        float* const s = FSorted.data();
        size_t k = 0;  // the place of `leaving`: the number of values below it
        if (FSize <= SmallWindow) {
            // Counted without a branch to mispredict.
            uint32_t below = 0;
            for (size_t j = 0; j < SmallWindow; ++j)
                below += s[j] < leaving ? 1u : 0u;
            k = below;
        } else {
            k = static_cast<size_t>(std::lower_bound(s, s + FSize, leaving) - s);
        }
        if (leaving < entering) {
            for (; k + 1 < FSize && s[k + 1] < entering; ++k)
                s[k] = s[k + 1];
        } else {
            for (; k > 0 && entering < s[k - 1]; --k)
                s[k] = s[k - 1];
        }
        s[k] = entering;
    }

private:
    // Windows up to this size are searched by counting over all of it; the places beyond the window
    // hold +infinity, which counts as below no value of the window.
    static constexpr size_t SmallWindow = 8;

    std::array<float, 255> FSorted;  // the window is taken in 8 bits
    size_t FSize;
};

}  // namespace

TSensorArray SmoothSamples(const TSensorArray& samples, uint8_t apperture, IProgressDisplay& progress)
{
    const auto window = static_cast<uint8_t>(2 * apperture + 1);
    const int64_t h = (window - 1) / 2;
    const auto n = static_cast<int64_t>(samples.size());
    TSensorArray out(samples.size());
    progress.ShowProgress("Postprocessing...", static_cast<int32_t>(n));
    TProgressHider hider(progress);
    std::optional<TSlidingWindow> sliding;
    if (n >= window && MedianIsUnique(samples))
        sliding.emplace(samples.data(), window);
    std::vector<float> scratch(window);
    // Samples i with h <= i <= n - h - 1 take the median of their window; the others are copied.
    auto smooth = [&](int64_t i) {
        out[i].Timestamp = samples[i].Timestamp;
        if (i < h || i > n - h - 1) {
            out[i].Value = samples[i].Value;
            return;
        }
        if (sliding) {
            if (i > h)
                sliding->Slide(samples[i - h - 1].Value, samples[i + h].Value);
            out[i].Value = sliding->Median();
            return;
        }
        for (int64_t k = 0; k < window; ++k)
            scratch[k] = samples[i - h + k].Value;
        out[i].Value = Median(scratch);
    };
    StepInBlocks(progress, n, smooth);
    return out;
}

TTableBuilder::TTableBuilder(TBuildContext& context, std::string_view tableName)
    : FContext(context), FTable(context.Tables[tableName]), FPage(-1)
{
    auto defs = SensorTableDefs();
    for (size_t i = 0; i < defs.size(); ++i)
        if (tableName == defs[i].Name)
            FPage = static_cast<int>(i);
    if (FPage < 0)
        throw std::invalid_argument("no sensor table " + std::string(tableName));
}

void TTableBuilder::CheckGap(uint32_t timestamp)
{
    const TTimeGap& gap = FContext.Settings.TimeGap;
    if (!gap.Enabled || FGapFound)
        return;
    if (FLastTimestamp && static_cast<uint32_t>(timestamp - *FLastTimestamp) > gap.Gap) {
        FContext.AddGapPage(FPage);
        FGapFound = true;
    }
    FLastTimestamp = timestamp;
}

bool TTableBuilder::HasBuffered() const
{
    if (FSamples.size() > 1)
        return !FTimestamps.empty();
    return FSamples.size() == 1 && !FSamples[0].empty();
}

void TTableBuilder::Reset(bool flush)
{
    FLastTimestamp.reset();
    FGapFound = false;
    struct TClear {
        TTableBuilder& b;
        ~TClear()
        {
            for (auto& s : b.FSamples)
                TSensorArray().swap(s);
            TTimestampArray().swap(b.FTimestamps);
            b.ClearState();
        }
    } clear{*this};
    if (flush && Mode() == ppSmooth && HasBuffered())
        Flush();
}

void TTableBuilder::Reserve(uint32_t records)
{
    FTable.Reserve(records, Mode() != ppSmooth);
    if (Mode() != ppSmooth)
        return;
    if (FSamples.size() > 1)
        FTimestamps.reserve(records);
    for (TSensorArray& s : FSamples)
        s.reserve(records);
}

void TTableBuilder::UseChannels(int count)
{
    if (count < 0 || count > MaxChannels)
        throw std::invalid_argument("a builder has at most " + std::to_string(MaxChannels) + " channels");
    FSamples.assign(static_cast<size_t>(count), {});
    FRow.assign(static_cast<size_t>(count) + 1, {});
}

void TTableBuilder::AppendFlushed(uint32_t timestamp, std::span<const TNum> values)
{
    const std::span<TNumber> row = NumberRow(timestamp);
    for (size_t c = 0; c < values.size(); ++c)
        row[c + 1] = values[c];
    AppendNumbers(row.first(values.size() + 1));
}

void TTableBuilder::Flush()
{
    IProgressDisplay& progress = FContext.Progress;
    const int channels = ChannelCount();
    std::vector<TSensorArray> smoothed;
    smoothed.reserve(FSamples.size());
    for (int c = 0; c < channels; ++c)
        smoothed.push_back(SmoothsChannel(c) ? SmoothSamples(FSamples[c], Settings().Apperture, progress) : FSamples[c]);

    if (channels == 1) {
        const TSensorArray& s = smoothed[0];
        progress.ShowProgress("Postprocessing...", static_cast<int32_t>(s.size()));
        TProgressHider hider(progress);
        StepInBlocks(progress, static_cast<int64_t>(s.size()), [&](int64_t i) {
            TNum v = TakeSmoothed(0, s[i].Value);
            AppendFlushed(s[i].Timestamp, std::span<const TNum>(&v, 1));
        });
        return;
    }

    // Merge with carry-forward: a channel without a sample at a timestamp keeps its previous value.
    std::vector<TNum> values(static_cast<size_t>(channels));
    for (int c = 0; c < channels; ++c)
        values[c] = MergeStart(c);
    std::vector<size_t> cursor(static_cast<size_t>(channels), 0);
    progress.ShowProgress("Postprocessing...", static_cast<int32_t>(FTimestamps.size()));
    TProgressHider hider(progress);
    StepInBlocks(progress, static_cast<int64_t>(FTimestamps.size()), [&](int64_t i) {
        const uint32_t t = FTimestamps[i];
        for (int c = 0; c < channels; ++c) {
            const TSensorArray& s = smoothed[c];
            if (cursor[c] >= s.size())
                values[c].reset();
            else if (s[cursor[c]].Timestamp == t)
                values[c] = TakeSmoothed(c, s[cursor[c]++].Value);
        }
        AppendFlushed(t, values);
    });
}
