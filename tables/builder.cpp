#include "tables/builder.h"

#include "tables/tabledefs.h"

#include <algorithm>
#include <stdexcept>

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

TSensorArray SmoothSamples(const TSensorArray& samples, uint8_t apperture, IProgressDisplay& progress)
{
    const auto window = static_cast<uint8_t>(2 * apperture + 1);
    const int64_t h = (window - 1) / 2;
    const auto n = static_cast<int64_t>(samples.size());
    TSensorArray out(samples.size());
    progress.ShowProgress("Postprocessing...", static_cast<int32_t>(n));
    TProgressHider hider(progress);
    std::vector<float> scratch(window);
    for (int64_t i = 0; i < n; ++i) {
        progress.StepProgress(static_cast<int32_t>(i));
        out[i].Timestamp = samples[i].Timestamp;
        if (i < h || i > n - h - 1) {
            out[i].Value = samples[i].Value;
            continue;
        }
        for (int64_t k = 0; k < window; ++k)
            scratch[k] = samples[i - h + k].Value;
        out[i].Value = Median(scratch);
    }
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

void TTableBuilder::AppendFlushed(uint32_t timestamp, std::span<const TNum> values)
{
    std::vector<TValue> row;
    row.reserve(values.size() + 1);
    row.emplace_back(timestamp);
    for (const TNum& v : values)
        row.push_back(ToValue(v));
    Append(row);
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
        for (size_t i = 0; i < s.size(); ++i) {
            progress.StepProgress(static_cast<int32_t>(i));
            TNum v = TakeSmoothed(0, s[i].Value);
            AppendFlushed(s[i].Timestamp, std::span<const TNum>(&v, 1));
        }
        return;
    }

    // Merge with carry-forward: a channel without a sample at a timestamp keeps its previous value.
    std::vector<TNum> values(static_cast<size_t>(channels));
    for (int c = 0; c < channels; ++c)
        values[c] = MergeStart(c);
    std::vector<size_t> cursor(static_cast<size_t>(channels), 0);
    progress.ShowProgress("Postprocessing...", static_cast<int32_t>(FTimestamps.size()));
    TProgressHider hider(progress);
    for (size_t i = 0; i < FTimestamps.size(); ++i) {
        progress.StepProgress(static_cast<int32_t>(i));
        const uint32_t t = FTimestamps[i];
        for (int c = 0; c < channels; ++c) {
            const TSensorArray& s = smoothed[c];
            if (cursor[c] >= s.size())
                values[c].reset();
            else if (s[cursor[c]].Timestamp == t)
                values[c] = TakeSmoothed(c, s[cursor[c]++].Value);
        }
        AppendFlushed(t, values);
    }
}
