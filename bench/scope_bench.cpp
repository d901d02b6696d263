// Times the graph window on generated channels: opening it, a replot at full extent, a zoom step and a pan
// step with 30 channels of 2,000,000 points each on Y axes of their own (in a large window and in the
// window's own size), a replot of 4 channels of 1,000,000 points, and the memory the scope holds per point.
// Every figure is the median of several runs.
//
//   scope_bench                 the figures
//   scope_bench --show          opens the window with the 30 generated channels for a person to look at
//   scope_bench --show C N      the same with C channels of N points
//
// Runs on the platform Qt picks (offscreen when QT_QPA_PLATFORM is not set). Settings stay in memory.
#include "benchutil.h"

#include "graphs/graphservices.h"
#include "graphs/graphwindow.h"
#include "graphs/slscope.h"
#include "platform/memorysettingsstore.h"

#include <QApplication>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Samples every 10 ms, as a fast sensor logs them; each channel a different mix of a slow wave, noise,
// spikes and gaps.
struct TGenerated {
    std::vector<uint32_t> Ticks;
    std::vector<std::vector<float>> Values;
};

TGenerated Generate(int channels, std::size_t points)
{
    TGenerated g;
    g.Ticks.resize(points);
    for (std::size_t i = 0; i < points; ++i)
        g.Ticks[i] = static_cast<uint32_t>(i);
    std::mt19937 rng(1);
    std::normal_distribution<float> noise(0, 1);
    for (int c = 0; c < channels; ++c) {
        std::vector<float> v(points);
        const double period = 20000.0 + 3000.0 * c;
        for (std::size_t i = 0; i < points; ++i)
            v[i] = static_cast<float>(100 * c + 50 * std::sin(i / period)) + noise(rng);
        for (std::size_t i = 1000 + c; i < points; i += 250000)
            v[i] += 500;  // spikes
        if (c % 3 == 1)
            for (std::size_t i = points / 2; i < points / 2 + points / 20; ++i)
                v[i] = NAN;  // a gap
        g.Values.push_back(std::move(v));
    }
    return g;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct TGraph {
    TMemorySettingsStore Store;
    TQtGraphServices Services;
    std::unique_ptr<TfmGraph> Window;
};

// Makes the window, hands the scope the channels (moved in, as the graph-data code does) and shows it
// with its first picture drawn.
std::unique_ptr<TGraph> Open(TGenerated data, QSize size)
{
    auto g = std::make_unique<TGraph>();
    g->Window = std::make_unique<TfmGraph>(nullptr, g->Store, "SOFTWARE\\Bench", g->Services);
    g->Window->SetCaption(QStringLiteral("Graph Data - generated"));
    g->Window->resize(size);
    TSLScope& scope = g->Window->Scope();
    scope.BeginUpdate();
    scope.SetTitle("generated - " + std::to_string(data.Values.size()) + " channels");
    const int tb = scope.AddTimeBase(std::move(data.Ticks), 0.01);
    for (std::size_t c = 0; c < data.Values.size(); ++c) {
        const int channel = c == 0 ? 0 : scope.AddChannel();
        scope.SetChannelName(channel, "Channel " + std::to_string(c + 1));
        scope.SetAxisLabel(channel, "Channel " + std::to_string(c + 1));
        scope.SetAxisPrecision(channel, 1);
        scope.SetChannelSamples(channel, tb, std::move(data.Values[c]));
    }
    scope.EndUpdate();
    g->Window->show();
    scope.ReplotNow();
    QCoreApplication::processEvents();
    return g;
}

// A replot that recomputes every envelope: the X range moves by a hair, which the eye cannot see.
double ReplotSeconds(TSLScope& scope, int run)
{
    const TZoomRange x = scope.AxisRange(XAxisIndex);
    const double hair = (x.Max - x.Min) * 1e-9 * ((run % 2) ? 1 : -1);
    scope.RestoreZoom(TZoomRange{x.Min + hair, x.Max + hair}, {});
    TStopwatch sw;
    scope.ReplotNow();
    return sw.Seconds();
}

void MeasureThirty(int runs, QSize size)
{
    const int channels = 30;
    const std::size_t points = 2'000'000;
    std::vector<double> open, full, paint, zoom, pan;
    double bytesBeyond = 0, scopeBytes = 0;
    for (int r = 0; r < runs; ++r) {
        TGenerated data = Generate(channels, points);
        TStopwatch sw;
        std::unique_ptr<TGraph> g = Open(std::move(data), size);
        open.push_back(sw.Seconds());
        TSLScope& scope = g->Window->Scope();
        const double total = static_cast<double>(channels) * points;
        // Everything the scope holds is beyond what the tables hold: its copy of the values (4 bytes), the
        // shared times (4 bytes per time over 30 channels), the pyramid and the points drawn.
        scopeBytes = static_cast<double>(scope.DataBytes()) / total;
        bytesBeyond = (static_cast<double>(scope.DataBytes()) - 4.0 * total - 4.0 * points) / total;
        for (int k = 0; k < 5; ++k)
            full.push_back(ReplotSeconds(scope, k));
        for (int k = 0; k < 5; ++k) {
            TStopwatch sw;
            scope.ReplotNow();
            paint.push_back(sw.Seconds());
        }
        for (int k = 0; k < 5; ++k) {
            TStopwatch z;
            scope.Button(k % 2 ? TScopeButton::ZoomOut : TScopeButton::ZoomIn)->click();
            scope.ReplotNow();
            zoom.push_back(z.Seconds());
        }
        scope.Button(TScopeButton::ZoomIn)->click();
        scope.ReplotNow();
        for (int k = 0; k < 5; ++k) {
            const TZoomRange x = scope.AxisRange(XAxisIndex);
            const double step = (x.Max - x.Min) * 0.1;
            TStopwatch p;
            scope.UserZoomAxis(XAxisIndex, x.Min + step, x.Max + step);
            scope.ReplotNow();
            pan.push_back(p.Seconds());
        }
        std::printf("run %d: open %.0f ms, data view %d pixels wide, %zu points drawn\n", r + 1,
                    open.back() * 1000, scope.DataViewWidth(), scope.DrawnPointCount());
    }
    std::printf("30 channels x 2,000,000 points, each on its own Y axis (window %d x %d, medians):\n",
                size.width(), size.height());
    std::printf("  window open (fill, pyramids, first picture): %.0f ms\n", Median(open) * 1000);
    std::printf("  full-extent replot:                          %.1f ms (drawing the same span again %.1f ms)\n",
                Median(full) * 1000, Median(paint) * 1000);
    std::printf("  zoom step:                                   %.1f ms\n", Median(zoom) * 1000);
    std::printf("  pan step:                                    %.1f ms\n", Median(pan) * 1000);
    std::printf("  memory per point: %.2f bytes held by the scope (values, times, pyramid, drawn points),\n"
                "                    of which %.2f bytes pyramid and drawn points\n",
                scopeBytes, bytesBeyond);
}

void MeasureFour()
{
    // The envelope alone, without the drawing library: 4 channels of 1,000,000 points over 1,000 pixels.
    TGenerated four = Generate(4, 1'000'000);
    TChannelStore store;
    const int tb = store.AddTimeBase(four.Ticks, 0.01);
    for (int c = 0; c < 4; ++c)
        store.SetSamples(c, tb, four.Values[static_cast<std::size_t>(c)]);
    std::vector<double> envelope;
    std::vector<double> xs, ys;
    for (int k = 0; k < 11; ++k) {
        TStopwatch sw;
        const std::vector<uint32_t> bounds = PixelColumnBounds(store.TimeBase(tb).Ticks, 0.01, 0, 9999.99 + k, 1000);
        for (int c = 0; c < 4; ++c)
            store.Envelope(c, bounds, xs, ys);
        envelope.push_back(sw.Seconds());
    }

    std::vector<double> small;
    std::unique_ptr<TGraph> g = Open(std::move(four), QSize(772, 509));  // the window's own size
    for (int k = 0; k < 11; ++k)
        small.push_back(ReplotSeconds(g->Window->Scope(), k));
    std::vector<double> paint;
    for (int k = 0; k < 11; ++k) {
        TStopwatch sw;
        g->Window->Scope().ReplotNow();  // the same span again: drawing only, no envelope
        paint.push_back(sw.Seconds());
    }
    std::printf("4 channels x 1,000,000 points (window 772 x 509, medians):\n"
                "  full-extent replot %.1f ms; drawing the same span again %.1f ms;\n"
                "  the envelopes alone (1,000 columns) %.2f ms\n",
                Median(small) * 1000, Median(paint) * 1000, Median(envelope) * 1000);
}

}  // namespace

int main(int argc, char** argv)
{
    const bool show = argc > 1 && std::strcmp(argv[1], "--show") == 0;
    if (!show && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (show) {
        const int channels = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
        const long points = argc > 3 ? std::max(2L, std::atol(argv[3])) : 2'000'000L;
        std::unique_ptr<TGraph> g = Open(Generate(channels, static_cast<std::size_t>(points)), QSize(1800, 1000));
        g->Window->hide();
        return g->Window->ShowModal() >= 0 ? 0 : 1;
    }
    MeasureThirty(3, QSize(1800, 1000));
    MeasureThirty(3, QSize(772, 509));  // the window's own size
    MeasureFour();
    return 0;
}
