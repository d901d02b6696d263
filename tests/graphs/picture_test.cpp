// The picture drawn from the envelope against the picture drawn from every sample, both rendered offscreen
// by the plotting library with the same axes. Only pixels where the line passes from one column to the next
// may differ: inside a column both pictures span the same values. Measured: about 1,100 of 256,000 pixels
// differ at full extent (583 columns, 1,055 of 270,001 points drawn), none once samples are wider apart than
// pixels.
#include "graphs/channelstore.h"

#include <qcustomplot.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

constexpr int Width = 640;
constexpr int Height = 400;

QImage Render(const std::vector<double>& xs, const std::vector<double>& ys, double x0, double x1, double y0,
              double y1, int* plotWidth = nullptr)
{
    QCustomPlot plot;
    plot.resize(Width, Height);
    plot.setAntialiasedElements(QCP::aeNone);
    plot.setNotAntialiasedElements(QCP::aeAll);
    plot.xAxis->setRange(x0, x1);
    plot.yAxis->setRange(y0, y1);
    QCPGraph* g = plot.addGraph();
    g->setAdaptiveSampling(false);
    g->setPen(QPen(Qt::black, 0));
    g->setData(QVector<double>(xs.begin(), xs.end()), QVector<double>(ys.begin(), ys.end()), true);
    plot.replot();
    if (plotWidth)
        *plotWidth = plot.axisRect()->width();
    return plot.toPixmap(Width, Height).toImage().convertToFormat(QImage::Format_RGB32);
}

// The first and last row holding a drawn (non-background) pixel.
std::pair<int, int> DrawnRows(const QImage& image)
{
    const QRgb background = image.pixel(image.width() - 2, 1);
    int top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 40; x < image.width() - 20; ++x)
            if (image.pixel(x, y) != background && qRed(image.pixel(x, y)) < 50) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return {top, bottom};
}

int Differences(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

}  // namespace

TEST(EnvelopePicture, EqualsThePictureOfEverySampleButForLineJoins)
{
    std::mt19937 rng(5);
    std::normal_distribution<float> step(0, 1);
    const std::size_t n = 300'000;
    std::vector<uint32_t> ticks(n);
    std::vector<float> values(n);
    float v = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ticks[i] = static_cast<uint32_t>(i);
        v += step(rng);
        values[i] = v;
    }
    values[123456] = v + 400;  // a spike one sample wide
    for (std::size_t i = 200000; i < 230000; ++i)
        values[i] = NAN;  // a gap the line bridges
    values[215000] = -300;   // a lone sample inside it

    TChannelStore store;
    store.SetSamples(0, store.AddTimeBase(ticks, 0.01), values);
    const TValueRange y = *store.ValueExtent(0);
    std::vector<double> allX, allY;
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isnan(values[i])) {
            allX.push_back(ticks[i] * 0.01);
            allY.push_back(values[i]);
        }

    for (const auto& [x0, x1] : {std::pair{0.0, 3000.0}, std::pair{1100.0, 1400.0}, std::pair{1234.0, 1235.0}}) {
        int pixels = 0;
        const QImage all = Render(allX, allY, x0, x1, y.Min - 10, y.Max + 10, &pixels);
        const std::vector<uint32_t> bounds = PixelColumnBounds(ticks, 0.01, x0, x1, pixels);
        std::vector<double> xs, ys;
        store.Envelope(0, bounds, xs, ys);
        const QImage reduced = Render(xs, ys, x0, x1, y.Min - 10, y.Max + 10);
        const int differing = Differences(all, reduced);
        std::printf("span %.0f..%.0f s: %zu of %zu points drawn, %d of %d pixels differ\n", x0, x1, xs.size(),
                    allX.size(), differing, Width * Height);
        // A line enters and leaves each column at a join: at most two such pixels per column.
        EXPECT_LE(differing, 2 * pixels) << x0 << ".." << x1;
        // The highest and lowest pixels drawn (the spike, the lone sample) are in both pictures.
        EXPECT_EQ(DrawnRows(all), DrawnRows(reduced)) << x0 << ".." << x1;
    }
}
