// The mouse read-out of the scope, as drawn: where its label stands at the data area's edges and by the
// legend, and which sample a pointer on a dense curve reads.
#include "graphtestutil.h"

#include "graphs/slscope.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using graphtest::DrawnInColumn;
using graphtest::DrawnSampleAt;
using graphtest::FillChannel;
using graphtest::TRecordingServices;

namespace {

constexpr TScopeColor Green = 0x00FF00;
constexpr TScopeColor Azure = 0xFF8000;  // the hit label's colour here: nothing else drawn has it

QCustomPlot* PlotOf(QWidget& w)
{
    return w.findChild<QCustomPlot*>(QStringLiteral("DataView"));
}

class ReadOutTest : public ::testing::Test {
protected:
    // The pointer moves to `p` of the plot, as the window system reports it.
    static void PointTo(TSLScope& s, const QPoint& p)
    {
        QTest::mouseMove(s.windowHandle(), PlotOf(s)->mapTo(&s, p));
        QApplication::processEvents();
    }
    TRecordingServices Services;
};

// The bounding box of the pixels of the hit label's colour in the data area (antialiased edges aside).
QRect LabelPixels(const QImage& picture, const QRect& area)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = picture.pixel(x, y);
            if (qBlue(c) > 200 && std::abs(qGreen(c) - 0x80) < 40 && qRed(c) < 60)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

}  // namespace

// Samples on the edges and corners of the data area and along a ramp that runs under the legend, the pointer
// moved onto each, at window sizes and legend positions swept: the hit label stands whole inside the data area
// and off the legend, and over the legend there is no read-out.
TEST_F(ReadOutTest, HitLabelStandsWholeInsideTheDataAreaAndOffTheLegend)
{
    TSLScope s(Services);
    s.SetDataHintColor(Azure);
    // Three flat lines along the top, the middle and the bottom edge, and a ramp from corner to corner.
    const double levels[] = {100, 50, 0};
    std::vector<std::vector<float>> values;
    for (const double level : levels)
        values.emplace_back(201, static_cast<float>(level));
    values.emplace_back(201);
    for (std::size_t i = 0; i < 201; ++i)
        values.back()[i] = static_cast<float>(i) / 2;
    for (std::size_t c = 0; c < values.size(); ++c) {
        const int channel = c == 0 ? 0 : s.AddChannel();
        FillChannel(s, channel, values[c], 0.5);  // 0 .. 100 s
        s.SetChannelColor(channel, Green);
        s.ZoomAxisTo(channel, 0, 100);
    }
    s.ZoomAxisTo(XAxisIndex, 0, 100);
    s.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
    QCustomPlot* plot = PlotOf(s);
    auto* label = plot->findChild<QCPItemText*>();
    ASSERT_NE(label, nullptr);
    const QFontMetrics metrics(label->font());

    const QSize sizes[] = {{380, 260}, {640, 420}, {1000, 700}};
    const TLegendPosition positions[] = {TLegendPosition::TopRight, TLegendPosition::TopLeft,
                                         TLegendPosition::BottomLeft, TLegendPosition::BottomRight};
    int labels = 0, overLegend = 0;
    for (const QSize& size : sizes) {
        for (const TLegendPosition position : positions) {
            s.resize(size);
            s.SetLegendPosition(position);
            s.ReplotNow();
            const QRect area = plot->axisRect()->rect();
            const QRect legend = plot->legend->outerRect();
            auto pixel = [&](int channel, double seconds, double value) {
                return QPointF(plot->xAxis->coordToPixel(seconds),
                               plot->axisRect()->axis(QCPAxis::atLeft, channel)->coordToPixel(value));
            };
            // (channel, seconds, value) of the samples pointed at.
            struct TTarget {
                int Channel;
                double Seconds, Value;
            };
            std::vector<TTarget> targets;
            for (int c = 0; c < 3; ++c)
                for (const double seconds : {0.0, 50.0, 100.0})
                    targets.push_back({c, seconds, levels[c]});
            for (double seconds = 2.5; seconds < 100; seconds += 2.5)
                targets.push_back({3, seconds, seconds});
            for (const TTarget& t : targets) {
                const QPointF sample = pixel(t.Channel, t.Seconds, t.Value);
                const QPoint pointer(std::clamp(static_cast<int>(std::lround(sample.x())), area.left(), area.right()),
                                     std::clamp(static_cast<int>(std::lround(sample.y())), area.top(), area.bottom()));
                const std::string where = std::to_string(size.width()) + "x" + std::to_string(size.height()) +
                                          ", legend " + std::to_string(static_cast<int>(position)) + ", channel " +
                                          std::to_string(t.Channel) + " at " + std::to_string(t.Seconds) + " s";
                PointTo(s, pointer);
                s.ReplotNow();
                const QImage picture = plot->grab().toImage().convertToFormat(QImage::Format_RGB32);
                const QRect drawn = LabelPixels(picture, area);
                if (legend.contains(pointer)) {
                    ++overLegend;
                    EXPECT_EQ(s.HitLabelText(), "") << where;
                    EXPECT_TRUE(drawn.isNull()) << where;
                    continue;
                }
                // A sample clear of the legend is read out.
                if (!legend.adjusted(-3, -3, 3, 3).contains(sample.toPoint())) {
                    EXPECT_NE(s.HitLabelText(), "") << where;
                }
                if (s.HitLabelText().empty()) {
                    EXPECT_TRUE(drawn.isNull()) << where;
                    continue;
                }
                ++labels;
                // Whole: clear of the edges it would be cut at, as wide and tall as its text.
                const QString text = QString::fromStdString(s.HitLabelText());
                EXPECT_TRUE(area.adjusted(1, 1, -1, -1).contains(drawn)) << where;
                EXPECT_GE(drawn.width(), metrics.horizontalAdvance(text) * 3 / 4) << where;
                EXPECT_GE(drawn.height(), metrics.capHeight()) << where;
                EXPECT_FALSE(drawn.intersects(legend)) << where;
            }
        }
    }
    EXPECT_GT(labels, 300);
    EXPECT_GT(overLegend, 0);
}

// A dense noisy curve with one-sample peaks at full extent: the pointer on any pixel the curve is drawn on
// gets a read-out, and it reads the sample drawn there: of the extremes of that pixel column, the one nearest
// to the pointer (unless the legend hides that one). At several widths.
TEST_F(ReadOutTest, EveryDrawnPixelOfADenseCurveReadsTheSampleDrawnThere)
{
    TSLScope s(Services);
    std::vector<float> values(120000);
    uint32_t noise = 12345;
    for (std::size_t i = 0; i < values.size(); ++i) {
        noise = noise * 1664525u + 1013904223u;
        values[i] = static_cast<float>(20 * std::sin(static_cast<double>(i) * 2e-4) + (noise >> 8) % 400 / 100.0 - 2);
        if (i % 9973 == 5000)
            values[i] += i % 2 ? 45.0f : -40.0f;
    }
    FillChannel(s, 0, values);  // 0 .. 1199.99 s
    s.SetChannelColor(0, Green);
    std::optional<std::pair<double, double>> read;
    s.OnCustomMouseHitLabel = [&](double x, double y, std::string&) { read = std::make_pair(x, y); };
    s.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
    QCustomPlot* plot = PlotOf(s);
    for (const int width : {360, 640, 900}) {
        s.resize(width, 280);
        QToolButton* copy = s.Button(TScopeButton::Copy);  // the pointer off the plot: no read-out drawn
        QTest::mouseMove(s.windowHandle(), copy->mapTo(&s, copy->rect().center()));
        s.ReplotNow();
        ASSERT_FALSE(s.IsZoomed());
        const QRect area = plot->axisRect()->rect();
        const QRect legend = plot->legend->outerRect().adjusted(-1, -1, 1, 1);
        const QImage picture = plot->grab().toImage().convertToFormat(QImage::Format_RGB32);
        std::vector<QPoint> curve;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if ((picture.pixel(x, y) & 0xFFFFFF) == 0x00FF00 && !legend.contains(x, y))
                    curve.emplace_back(x, y);
        ASSERT_GT(curve.size(), static_cast<std::size_t>(area.width())) << width;
        int wrong = 0, none = 0;
        for (const QPoint& p : curve) {
            read.reset();
            PointTo(s, p);
            const std::optional<std::size_t> expected = DrawnSampleAt(plot, plot->yAxis, values, 0.01, p);
            ASSERT_TRUE(expected) << width << " px wide, at " << p.x() << "," << p.y();
            const QPointF at(plot->xAxis->coordToPixel(static_cast<double>(*expected) * 0.01),
                             plot->yAxis->coordToPixel(values[*expected]));
            if (legend.contains(at.toPoint())) {
                // The line runs on under the legend to the sample drawn there: what is read is in sight.
                if (read) {
                    const QPointF shown(plot->xAxis->coordToPixel(read->first),
                                        plot->yAxis->coordToPixel(read->second));
                    EXPECT_FALSE(legend.contains(shown.toPoint())) << width << " px wide, at " << p.x() << "," << p.y();
                }
                continue;
            }
            if (!read || s.HitLabelText().empty()) {
                ++none;
                ADD_FAILURE() << width << " px wide: no read-out at " << p.x() << "," << p.y();
            } else if (read->first != static_cast<double>(*expected) * 0.01 ||
                       read->second != static_cast<double>(values[*expected])) {
                ++wrong;
                ADD_FAILURE() << width << " px wide, at " << p.x() << "," << p.y() << ": read " << read->first << " s "
                              << read->second << ", drawn there " << *expected * 0.01 << " s " << values[*expected];
            }
            if (none + wrong > 20)
                FAIL() << "too many misses";
        }
        // The pointer on the tip of each peak reads the peak: on the pixel its point falls in.
        for (std::size_t i = 5000; i < values.size(); i += 9973) {
            const QPoint tip(static_cast<int>(std::floor(plot->xAxis->coordToPixel(static_cast<double>(i) * 0.01))),
                             static_cast<int>(std::floor(plot->yAxis->coordToPixel(values[i]))));
            if (legend.contains(tip))
                continue;
            const std::vector<std::size_t> drawn = DrawnInColumn(plot, values, 0.01, tip.x());
            ASSERT_TRUE(std::find(drawn.begin(), drawn.end(), i) != drawn.end()) << width << " peak " << i;
            read.reset();
            PointTo(s, tip);
            ASSERT_TRUE(read) << width << " px wide, peak " << i;
            EXPECT_EQ(read->first, static_cast<double>(i) * 0.01) << width << " px wide, peak " << i;
            EXPECT_EQ(read->second, values[i]) << width << " px wide, peak " << i;
        }
    }
}
