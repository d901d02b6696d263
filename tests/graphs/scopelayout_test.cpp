// The graph as it is drawn: tick labels that never run into each other at any zoom and window size, whole
// steps on axes of whole numbers, the data area's share of the width with many Y axes, a legend that fits
// beside the data on its own background, lines that break where values are missing, and a hit label that
// follows the view.
#include "graphtestutil.h"

#include "graphs/graphwindow.h"
#include "graphs/slscope.h"
#include "platform/memorysettingsstore.h"

#include <qcustomplot.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

using graphtest::Child;
using graphtest::DrawnSampleAt;
using graphtest::FillChannel;
using graphtest::TNextModal;
using graphtest::TRecordingServices;

namespace {

QCustomPlot* PlotOf(QWidget& w)
{
    return w.findChild<QCustomPlot*>(QStringLiteral("DataView"));
}

// The rectangles the tick labels of an axis take, as the plotting library places them: centred on their
// tick along the axis.
std::vector<QRectF> LabelRects(const QCPAxis* axis)
{
    const QFontMetrics metrics(axis->tickLabelFont());
    const QVector<double> ticks = axis->tickVector();
    const QVector<QString> labels = axis->tickVectorLabels();
    std::vector<QRectF> rects;
    for (int i = 0; i < ticks.size() && i < labels.size(); ++i) {
        const QRect text = metrics.boundingRect(0, 0, 0, 0, Qt::TextDontClip, labels[i]);
        const double at = axis->coordToPixel(ticks[i]);
        if (axis->orientation() == Qt::Horizontal)
            rects.emplace_back(at - text.width() / 2.0, 0, text.width(), text.height());
        else
            rects.emplace_back(0, at - text.height() / 2.0, text.width(), text.height());
    }
    return rects;
}

// No two label rectangles meet: at least a pixel of space between any two.
void ExpectApart(const std::vector<QRectF>& rects, const std::string& where)
{
    for (std::size_t i = 0; i < rects.size(); ++i)
        for (std::size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(rects[i].adjusted(-1, -1, 1, 1).intersects(rects[j]))
                << where << ": labels " << i << " and " << j;
}

// Pixels of exactly this colour inside `area` of the picture.
int CountColour(const QImage& image, const QRect& area, QRgb colour)
{
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

class ScopeLayoutTest : public ::testing::Test {
protected:
    std::unique_ptr<TfmGraph> MakeWindow()
    {
        return std::make_unique<TfmGraph>(nullptr, Store, "SOFTWARE\\Test\\Viewer", Services);
    }
    TMemorySettingsStore Store;
    TRecordingServices Services;
};

// The 46 columns of the radio input page: 32 switches and 14 sticks, knobs and sliders.
const char* const RadioNames[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P",
                                  "S", "T", "LTP", "RTP", "LST", "RST", "TRN", "CLR", "BCK", "ROL", "FNC",
                                  "LLEVER", "RLEVER", "RFU1", "RFU2", "RFU3", "THR", "AIL", "ELE", "RUD",
                                  "Knob L", "Knob R", "Slider L", "Slider R", "Pot 1", "Pot 2", "Pot 3", "Pot 4",
                                  "Aux 1", "Aux 2"};

void FillRadio(TSLScope& s)
{
    s.BeginUpdate();
    for (int c = 0; c < 46; ++c) {
        const int channel = c == 0 ? 0 : s.AddChannel();
        std::vector<float> v(3000);
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = c < 32 ? static_cast<float>((i / 500 + c) % 3 - 1) : static_cast<float>(2048 * std::sin(i * 0.01));
        FillChannel(s, channel, v);
        s.SetChannelName(channel, RadioNames[c]);
        s.SetAxisLabel(channel, RadioNames[c]);
        s.SetAxisPrecision(channel, 0);
        s.ZoomAxisTo(channel, c < 32 ? -4 : -2050, c < 32 ? 4 : 2050);
    }
    s.EndUpdate();
}

}  // namespace

TEST_F(ScopeLayoutTest, TimeTickLabelsNeverMeetAtAnyZoomOrWidth)
{
    auto w = MakeWindow();
    TSLScope& s = w->Scope();
    FillChannel(s, 0, std::vector<float>(40000, 1.0f), 1.0);  // 0 .. 39999 s: past ten hours
    s.SetAxisPrecision(0, 1);
    w->show();
    QCustomPlot* plot = PlotOf(*w);
    const std::pair<double, double> ranges[] = {{0, 39999}, {0, 600}, {3590, 3610}, {12.3, 12.5},
                                                {35000, 36000.02}, {-5, 5}, {0, 0.06}};
    for (const int width : {260, 420, 772, 1100, 1920}) {
        w->resize(width, 509);
        for (const auto& [lo, hi] : ranges) {
            s.ZoomAxisTo(XAxisIndex, lo, hi);
            s.ReplotNow();
            const std::string where = std::to_string(width) + " px, " + std::to_string(lo) + ".." + std::to_string(hi);
            const std::vector<QRectF> rects = LabelRects(plot->xAxis);
            ExpectApart(rects, where);
            if (width >= 420) {
                EXPECT_GE(rects.size(), 2u) << where;
            }
            // Hundredths are the finest the labels show: none repeats.
            const QVector<QString> labels = plot->xAxis->tickVectorLabels();
            for (int i = 1; i < labels.size(); ++i)
                EXPECT_NE(labels[i - 1], labels[i]) << where;
        }
    }
}

// Time labels along the X axis at any span and width: a blank's width at least between neighbouring labels,
// and ticks on whole steps as a clock counts them: up to ten seconds 1, 2, 5 times a power of ten, above that
// 15 s, 30 s, 1 min, 2 min, 5 min, 10 min, 15 min, 30 min, 1 h, 2 h, 5 h, 10 h. Over spans up to eleven hours
// every one of them up to 5 h shows up.
TEST_F(ScopeLayoutTest, TimeTickLabelsKeepABlankApartAndStepAsAClockDoes)
{
    auto w = MakeWindow();
    TSLScope& s = w->Scope();
    FillChannel(s, 0, std::vector<float>(40000, 1.0f), 1.0);  // 0 .. 39999 s
    w->show();
    QCustomPlot* plot = PlotOf(*w);
    const double clockSteps[] = {15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 18000, 36000};
    auto allowed = [&](double step) {
        if (step > 10 * (1 + 1e-9))
            return std::any_of(std::begin(clockSteps), std::end(clockSteps),
                               [&](double c) { return std::fabs(step - c) < 1e-6; });
        const double magnitude = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
        const double m = step / magnitude;
        return std::fabs(m - 1) < 1e-6 || std::fabs(m - 2) < 1e-6 || std::fabs(m - 5) < 1e-6;
    };
    std::set<double> seen;
    for (const int width : {260, 340, 420, 520, 640, 772, 900, 1100, 1400, 1920}) {
        w->resize(width, 509);
        for (const double start : {0.0, 3581.37})
            for (double span = 0.05; start + span < 40000; span *= 1.3) {
                s.ZoomAxisTo(XAxisIndex, start, start + span);
                s.ReplotNow();
                const std::string where =
                    std::to_string(width) + " px, " + std::to_string(start) + " + " + std::to_string(span) + " s";
                const QFontMetrics metrics(plot->xAxis->tickLabelFont());
                const int blank = metrics.horizontalAdvance(QLatin1Char(' '));
                ASSERT_GT(blank, 0);
                const std::vector<QRectF> rects = LabelRects(plot->xAxis);
                for (std::size_t i = 1; i < rects.size(); ++i)
                    EXPECT_GE(rects[i].left() - rects[i - 1].right(), blank - 1e-6) << where << ": label " << i;
                const QVector<double> ticks = plot->xAxis->tickVector();
                if (ticks.size() < 2)
                    continue;
                const double step = std::round((ticks[1] - ticks[0]) * 100) / 100;  // ticks are in hundredths
                EXPECT_TRUE(allowed(step)) << where << ": step " << step;
                for (const double t : ticks)
                    EXPECT_NEAR(std::remainder(t, step), 0, 1e-6) << where << ": tick " << t;
                seen.insert(step);
            }
    }
    for (const double c : clockSteps)
        if (c <= 18000) {
            EXPECT_TRUE(seen.count(c)) << "never a step of " << c << " s";
        }
}

TEST_F(ScopeLayoutTest, WholeNumberAxesTickOnWholeStepsAndLabelsStayApart)
{
    auto w = MakeWindow();
    TSLScope& s = w->Scope();
    FillChannel(s, 0, {0, 1, 2, 3, 2, 1, 0});
    s.SetAxisPrecision(0, 0);
    const int c = s.AddChannel();
    FillChannel(s, c, {0.5f, 0.25f, 0.75f});
    s.SetAxisPrecision(c, 2);
    w->show();
    QCustomPlot* plot = PlotOf(*w);
    const std::pair<double, double> ranges[] = {{1.6, 2.4}, {0, 3}, {-4, 4}, {1.9, 2.1}, {-2050, 2050}, {0, 1}};
    for (const int height : {200, 509, 1000}) {
        w->resize(772, height);
        for (const auto& [lo, hi] : ranges) {
            s.ZoomAxisTo(0, lo, hi);
            s.ZoomAxisTo(c, lo / 1000, hi / 1000);
            s.ReplotNow();
            const std::string where = std::to_string(height) + " px, " + std::to_string(lo) + ".." + std::to_string(hi);
            for (QCPAxis* axis : {plot->yAxis, plot->axisRect()->axis(QCPAxis::atLeft, 1)}) {
                ExpectApart(LabelRects(axis), where);
                const QVector<QString> labels = axis->tickVectorLabels();
                for (int i = 1; i < labels.size(); ++i)
                    EXPECT_NE(labels[i - 1], labels[i]) << where;
            }
            for (const double t : plot->yAxis->tickVector())
                EXPECT_EQ(t, std::round(t)) << where;
        }
    }
    // Between 1.6 and 2.4 the one whole number is 2, shown once.
    s.ZoomAxisTo(0, 1.6, 2.4);
    s.ReplotNow();
    EXPECT_EQ(plot->yAxis->tickVectorLabels(), QVector<QString>{QStringLiteral("2")});
}

TEST_F(ScopeLayoutTest, DataAreaKeepsHalfTheWidthWithManyYAxes)
{
    auto w = MakeWindow();
    TSLScope& s = w->Scope();
    FillRadio(s);
    w->show();
    for (const QSize size : {QSize(500, 400), QSize(772, 509), QSize(1200, 800), QSize(1920, 1080), QSize(772, 509)}) {
        w->resize(size);
        s.ReplotNow();
        QCustomPlot* plot = PlotOf(*w);
        EXPECT_GE(s.DataViewWidth() * 2, plot->width()) << size.width();
        int drawn = 0;
        for (QCPAxis* axis : plot->axisRect()->axes(QCPAxis::atLeft))
            drawn += axis->visible();
        EXPECT_GE(drawn, 1) << size.width();
        // Room for the legend too, and not more axes left out than needs be: one more would not have fitted.
        EXPECT_GE(s.DataViewWidth(), plot->legend->outerRect().width()) << size.width();
        const int need = std::max((plot->width() + 1) / 2, plot->legend->outerRect().width());
        EXPECT_LT(s.DataViewWidth() - 40, need + 90) << size.width();
    }
}

TEST_F(ScopeLayoutTest, LegendOfManyChannelsFitsBesideTheDataInColumns)
{
    auto w = MakeWindow();
    TSLScope& s = w->Scope();
    FillRadio(s);
    w->show();
    for (const QSize size : {QSize(772, 509), QSize(1920, 1080), QSize(500, 400)}) {
        w->resize(size);
        s.ReplotNow();
        QCustomPlot* plot = PlotOf(*w);
        const QRect legend = plot->legend->outerRect();
        const QRect data = plot->axisRect()->rect();
        // Inside the data area: off the tick labels and inside the window.
        EXPECT_TRUE(data.contains(legend)) << size.width() << ": legend " << legend.top() << ".." << legend.bottom()
                                           << " data " << data.top() << ".." << data.bottom();
        if (size.width() == 772) {
            EXPECT_GE(plot->legend->columnCount(), 2);
        }
        int entries = 0;
        for (int i = 0; i < plot->legend->itemCount(); ++i)
            if (QCPAbstractLegendItem* item = plot->legend->item(i)) {  // the last column may have empty cells
                ++entries;
                EXPECT_TRUE(legend.contains(item->outerRect())) << i;
            }
        EXPECT_EQ(entries, 46);
    }
}

// The legend as the window draws it, with the toolbar size the user sets in "Settings..." and at every window
// size from 500 x 400 up: every pixel of it lies in the data area, off the Y axes at its left, and its lowest
// pixel stays the inset layout's bottom margin above the X axis line, so it never covers the tick labels
// below that line. Where not every entry fits, the first channels' entries show, in order, and a last entry
// counts the others. The legend and the X axis have colours of their own here, so the picture tells them
// apart.
TEST_F(ScopeLayoutTest, DrawnLegendStaysInTheDataAreaAtEveryWindowAndToolbarSize)
{
    constexpr TScopeColor LegendColour = 0x40C0FF;  // $00BBGGRR
    constexpr TScopeColor XAxisColour = 0xC0FF40;
    ASSERT_TRUE(Store.OpenKey("SOFTWARE\\Test\\Viewer\\GraphGlobal", true));
    Store.WriteInteger("Legend", LegendColour);
    Store.WriteInteger("XAxix", XAxisColour);
    Store.CloseKey();
    auto w = MakeWindow();
    TSLScope& s = w->Scope();
    FillRadio(s);
    w->show();
    QCustomPlot* plot = PlotOf(*w);
    QMenu* menu = w->findChild<QMenu*>(QStringLiteral("PopupMenu"));
    QAction* settings = w->findChild<QAction*>(QStringLiteral("miSettings"));
    ASSERT_TRUE(menu && settings);
    const QRgb legendRgb = qRgb(0xFF, 0xC0, 0x40), axisRgb = qRgb(0x40, 0xFF, 0xC0);

    // The toolbar size through the pop-up menu's "Settings...": the size stepped with the arrow keys, then OK.
    auto setToolbarSize = [&](int pixels) {
        const QPoint at = plot->mapTo(w.get(), plot->axisRect()->center());
        QTest::mouseClick(w->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
        ASSERT_TRUE(menu->isVisible());
        TNextModal modal([pixels](QWidget* d) {
            auto* size = Child<QSpinBox>(d, "seToolbarSize");
            while (size->value() != pixels)
                QTest::keyClick(size, size->value() < pixels ? Qt::Key_Up : Qt::Key_Down);
            QTest::mouseClick(Child(d, "btOK"), Qt::LeftButton);
        });
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(settings).center());
        ASSERT_EQ(modal.Seen(), "fmGraphSettings");
        QApplication::processEvents();
        ASSERT_EQ(s.ButtonSize(), pixels);
    };

    std::vector<QSize> sizes;
    for (const int height : {400, 420, 440, 460, 480, 509, 530, 560, 600, 700, 800})
        for (const int width : {500, 580, 700, 772, 900, 1100, 1400})
            sizes.emplace_back(width, height);
    for (const QSize size : {QSize(1280, 720), QSize(1440, 900), QSize(1920, 1080), QSize(772, 509)})
        sizes.push_back(size);
    int shortened = 0;  // pictures with entries left out
    for (const int toolbar : {16, 64, 256, 128}) {
        setToolbarSize(toolbar);
        for (const QSize size : sizes) {
            w->resize(size);
            QApplication::processEvents();
            s.ReplotNow();
            const QImage picture = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const std::string where = std::to_string(size.width()) + " x " + std::to_string(size.height()) +
                                      ", toolbar " + std::to_string(toolbar);
            // The X axis line, where the plot lays it out; the picture shows it there near its left end (past
            // the Y axis ticks), which the legend, at the right, leaves free. The innermost Y axis line stands
            // on the data area's left edge. The legend: every pixel of the legend colour (frame and entry
            // texts).
            const QPoint origin = plot->mapTo(w.get(), QPoint(0, 0));
            const QRect data = plot->axisRect()->rect().translated(origin);
            const int axisRow = data.bottom();
            const auto* axisLine = reinterpret_cast<const QRgb*>(picture.constScanLine(axisRow));
            for (int x = data.left() + 7; x <= data.left() + 10; ++x)
                ASSERT_EQ(axisLine[x] & 0xFFFFFF, axisRgb & 0xFFFFFF) << where << ", column " << x;
            QRect drawn;
            for (int y = 0; y < picture.height(); ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
                for (int x = 0; x < picture.width(); ++x)
                    if ((line[x] & 0xFFFFFF) == (legendRgb & 0xFFFFFF))
                        drawn |= QRect(x, y, 1, 1);
            }
            ASSERT_FALSE(drawn.isEmpty()) << where;
            EXPECT_GT(drawn.left(), data.left()) << where;
            EXPECT_LE(drawn.right(), data.right()) << where;
            EXPECT_GE(drawn.top(), data.top()) << where;
            const int margin = plot->axisRect()->insetLayout()->margins().bottom();
            ASSERT_GT(margin, 1);
            EXPECT_GE(axisRow - drawn.bottom() - 1, margin) << where << ": legend bottom " << drawn.bottom();

            // The entries: the first channels' in order, then the count of the others, drawn in its place.
            int shown = 0;
            QCPAbstractLegendItem* more = nullptr;
            for (int i = 0; i < plot->legend->itemCount(); ++i) {
                QCPAbstractLegendItem* item = plot->legend->item(i);
                if (!item)  // the last column may have empty cells
                    continue;
                ASSERT_EQ(more, nullptr) << where << ": an entry after the count";
                if (auto* channel = qobject_cast<QCPPlottableLegendItem*>(item)) {
                    EXPECT_EQ(channel->plottable(), plot->graph(shown)) << where << ": entry " << i;
                    ++shown;
                } else {
                    more = item;
                }
            }
            if (shown == 46) {
                EXPECT_EQ(more, nullptr) << where;
                EXPECT_EQ(s.LegendMoreText(), "") << where;
                continue;
            }
            ++shortened;
            ASSERT_NE(more, nullptr) << where << ": " << shown << " entries shown";
            EXPECT_EQ(s.LegendMoreText(), "+" + std::to_string(46 - shown) + " more") << where;
            EXPECT_GT(CountColour(picture, more->rect().translated(origin), legendRgb), 0) << where;
        }
    }
    // The large toolbars leave too little height for more than a row or two at the smaller sizes.
    EXPECT_GT(shortened, 0);
}

TEST_F(ScopeLayoutTest, LegendIsOpaqueInTheGraphsColoursAndGreysAHiddenChannel)
{
    TSLScope s(Services);
    s.resize(700, 420);
    s.SetBackgroundColor(0x202020);
    s.SetLegendColor(0x00FFFF);  // yellow text and border
    s.SetChannelColor(0, 0xFF00FF);
    s.SetChannelWidth(0, 30);  // a broad band across the top of the data area
    FillChannel(s, 0, std::vector<float>(1000, 9.0f));
    const int c = s.AddChannel();
    s.SetChannelColor(c, 0x00FF00);
    FillChannel(s, c, std::vector<float>(1000, -9.0f));
    s.SetChannelName(0, "Wide band");
    s.SetChannelName(c, "Hidden one");
    s.ZoomAxisTo(0, -10, 10);
    s.ZoomAxisTo(c, -10, 10);
    s.show();
    s.ReplotNow();
    QCustomPlot* plot = PlotOf(s);
    const QRect legend = plot->legend->outerRect();
    // Put the band right through the legend: value 9 at the height of its middle.
    const QRect data = plot->axisRect()->rect();
    const double share = static_cast<double>(legend.center().y() - data.top()) / data.height();
    s.ZoomAxisTo(0, 9 + share * 20 - 20, 9 + share * 20);
    s.ReplotNow();
    ASSERT_TRUE(plot->axisRect()->rect().contains(legend));

    s.SetChannelVisible(c, false);
    const QImage picture = s.Picture();
    const QRgb band = qRgb(0xFF, 0x00, 0xFF), green = qRgb(0x00, 0xFF, 0x00), yellow = qRgb(0xFF, 0xFF, 0x00);
    ASSERT_GT(CountColour(picture, QRect(legend.left() - 40, legend.top(), 30, legend.height()), band), 0)
        << "the band passes left of the legend";
    // The band does not show through the legend, apart from the icon of its own entry.
    QCPAbstractLegendItem* shown = plot->legend->item(0);
    QCPAbstractLegendItem* hidden = plot->legend->item(1);
    const QRect icon(shown->rect().topLeft(), plot->legend->iconSize());
    int through = 0;
    for (int y = legend.top(); y <= legend.bottom(); ++y)
        for (int x = legend.left(); x <= legend.right(); ++x)
            if (!icon.contains(x, y))
                through += (picture.pixel(x, y) & 0xFFFFFF) == (band & 0xFFFFFF);
    EXPECT_EQ(through, 0);
    // The graph's own colours: its background inside, the legend colour for the frame and the text.
    EXPECT_EQ(picture.pixel(legend.left() + 2, legend.bottom() - 2) & 0xFFFFFF, qRgb(0x20, 0x20, 0x20) & 0xFFFFFF);
    EXPECT_EQ(picture.pixel(legend.left(), legend.center().y()) & 0xFFFFFF, yellow & 0xFFFFFF);
    EXPECT_GT(CountColour(picture, shown->rect(), yellow), 0);
    // The hidden channel's entry: grey, neither its colour nor the legend colour.
    EXPECT_EQ(CountColour(picture, hidden->rect(), green), 0);
    EXPECT_EQ(CountColour(picture, hidden->rect(), yellow), 0);
    EXPECT_GT(CountColour(picture, hidden->rect(), qRgb(128, 128, 128)), 0);
    s.SetChannelVisible(c, true);
    EXPECT_GT(CountColour(s.Picture(), hidden->rect(), green), 0);
}

// A line breaks where values are missing: no pixel of the channel's colour between the last sample before
// a gap and the first after it, zoomed in and at full extent (where columns hold many samples); a lone
// sample inside the gap still shows. Points are drawn as before.
TEST_F(ScopeLayoutTest, LinesBreakWhereValuesAreMissing)
{
    TSLScope s(Services);
    s.resize(800, 450);
    s.SetChannelColor(0, 0x00FFFF);
    const std::size_t n = 200000;
    std::vector<float> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<float>(std::sin(i * 0.0005) * 5);
    for (std::size_t i = 80000; i < 120000; ++i)
        v[i] = NAN;
    v[100000] = 4;  // alone in the gap
    for (std::size_t i = 150000; i < 150003; ++i)
        v[i] = NAN;  // a short gap
    FillChannel(s, 0, v);
    s.ZoomAxisTo(0, -6, 6);
    s.SetLegendVisible(false);  // its entry shows the channel's colour too
    s.show();
    QCustomPlot* plot = PlotOf(s);
    const QRgb yellow = qRgb(0xFF, 0xFF, 0x00);
    auto column = [&](double seconds) { return static_cast<int>(std::lround(plot->xAxis->coordToPixel(seconds))); };
    const QRect data = plot->axisRect()->rect();
    auto yellowIn = [&](const QImage& picture, int x0, int x1) {
        return CountColour(picture, QRect(x0, data.top(), x1 - x0 + 1, data.height()), yellow);
    };

    for (const auto& [lo, hi] : {std::pair{0.0, 1999.99}, std::pair{700.0, 1300.0}}) {
        SCOPED_TRACE(lo);
        s.ZoomAxisTo(XAxisIndex, lo, hi);
        QImage picture = s.Picture();
        const int lone = column(1000.0);
        EXPECT_EQ(yellowIn(picture, column(799.99) + 2, lone - 2), 0);
        EXPECT_EQ(yellowIn(picture, lone + 2, column(1200.0) - 2), 0);
        EXPECT_GT(yellowIn(picture, lone - 1, lone + 1), 0);
        EXPECT_GT(yellowIn(picture, column(lo + 20), column(790.0)), 0);
        // The data handed to the plot breaks at both gaps.
        int breaks = 0;
        for (auto it = plot->graph(0)->data()->constBegin(); it != plot->graph(0)->data()->constEnd(); ++it)
            breaks += std::isnan(it->value);
        EXPECT_GE(breaks, 2);

        s.SetChannelMode(0, TChannelMode::cmPoint);
        picture = s.Picture();
        for (auto it = plot->graph(0)->data()->constBegin(); it != plot->graph(0)->data()->constEnd(); ++it)
            ASSERT_FALSE(std::isnan(it->value));
        EXPECT_EQ(yellowIn(picture, column(799.99) + 6, lone - 6), 0);
        EXPECT_GT(yellowIn(picture, lone - 3, lone + 3), 0);
        s.SetChannelMode(0, TChannelMode::cmLine);
    }
    // Zoomed in on the short gap the break shows as pixels too.
    s.ZoomAxisTo(XAxisIndex, 1499.9, 1500.1);
    const QImage picture = s.Picture();
    EXPECT_EQ(yellowIn(picture, column(1499.99) + 2, column(1500.03) - 2), 0);
    EXPECT_GT(yellowIn(picture, column(1500.03), column(1500.09)), 0);
}

// Two million samples at full extent, thousands to a pixel column, read from the upper levels of the min/max
// pyramid: three lone missing values break the line three times, each where its value is missing, at every
// window width; drawn as points the channel hands no break to the plot.
TEST_F(ScopeLayoutTest, ThreeLoneMissingValuesBreakALineOfTwoMillionPointsAtFullExtent)
{
    TSLScope s(Services);
    const std::size_t n = 2'000'000;
    std::vector<float> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<float>(std::sin(i * 1e-5) * 5);
    const std::size_t missing[] = {345'678, 1'048'576 + 456'789, 1'888'888};
    for (const std::size_t m : missing)
        v[m] = NAN;
    FillChannel(s, 0, v);
    s.show();
    QCustomPlot* plot = PlotOf(s);
    for (const int width : {1920, 800, 400}) {
        s.resize(width, 450);
        s.ReplotNow();
        ASSERT_EQ(s.AxisRange(XAxisIndex), (TZoomRange{0, (n - 1) * 0.01})) << width;
        ASSERT_EQ(s.ChannelMode(0), TChannelMode::cmLine);
        const double column = (n - 1) * 0.01 / s.DataViewWidth();
        std::vector<double> breaks;
        for (auto it = plot->graph(0)->data()->constBegin(); it != plot->graph(0)->data()->constEnd(); ++it)
            if (std::isnan(it->value))
                breaks.push_back(it->key);
        ASSERT_EQ(breaks.size(), 3u) << width << " px";
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_LE(breaks[k], missing[k] * 0.01) << width << " px";
            EXPECT_GT(breaks[k], missing[k] * 0.01 - 2 * column) << width << " px";
        }
        s.SetChannelMode(0, TChannelMode::cmPoint);
        s.ReplotNow();
        for (auto it = plot->graph(0)->data()->constBegin(); it != plot->graph(0)->data()->constEnd(); ++it)
            ASSERT_FALSE(std::isnan(it->value)) << width << " px";
        s.SetChannelMode(0, TChannelMode::cmLine);
    }
}

// The hit label and its mark never show a sample the view has moved away from: after a wheel zoom, a pan,
// back, forward and reset, and a resize, they stand on the sample under the mouse or are gone.
TEST_F(ScopeLayoutTest, HitLabelFollowsTheViewUnderTheMouse)
{
    TSLScope s(Services);
    s.resize(900, 500);
    std::vector<float> ramp(10001);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i) / 100;  // value = time in seconds, 0 .. 100
    FillChannel(s, 0, ramp);
    s.SetAxisPrecision(0, 2);
    s.show();
    s.ReplotNow();
    QCustomPlot* plot = PlotOf(s);
    auto at = [&](double seconds) {
        return QPoint(static_cast<int>(std::lround(plot->xAxis->coordToPixel(seconds))),
                      static_cast<int>(std::lround(plot->yAxis->coordToPixel(seconds))));
    };
    // What the label must read with the mouse at `p`: the sample drawn there, or nothing when the ramp is not
    // that close.
    auto expected = [&](const QPoint& p) -> std::string {
        const QPointF a(plot->xAxis->coordToPixel(0), plot->yAxis->coordToPixel(0));
        const QPointF b(plot->xAxis->coordToPixel(100), plot->yAxis->coordToPixel(100));
        const QPointF ab = b - a, ap = QPointF(p) - a;
        if (std::fabs(ab.x() * ap.y() - ab.y() * ap.x()) / std::hypot(ab.x(), ab.y()) > 8)
            return {};
        const std::optional<std::size_t> sample = DrawnSampleAt(plot, plot->yAxis, ramp, 0.01, p);
        if (!sample)
            return {};
        char text[64];
        std::snprintf(text, sizeof text, "%.2f : %.2f", *sample * 0.01, static_cast<double>(ramp[*sample]));
        return text;
    };
    auto move = [&](const QPoint& p, Qt::MouseButtons held) {
        QMouseEvent e(QEvent::MouseMove, p, plot->mapToGlobal(p), Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(plot, &e);
    };
    const QPoint mouse = at(40.0);
    move(mouse, Qt::NoButton);
    ASSERT_FALSE(s.HitLabelText().empty());
    ASSERT_EQ(s.HitLabelText(), expected(mouse));

    auto check = [&](const char* step) {
        s.ReplotNow();
        EXPECT_EQ(s.HitLabelText(), expected(mouse)) << step;
    };
    QWheelEvent wheel(mouse, plot->mapToGlobal(mouse), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(plot, &wheel);
    check("wheel");
    EXPECT_FALSE(s.HitLabelText().empty());  // X alone zoomed about the mouse: the ramp is still there

    s.SetNavigateMode(nmPan);
    const QPoint grab(mouse.x(), plot->axisRect()->rect().bottom() - 10);
    QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, grab);
    move(grab + QPoint(-150, 0), Qt::LeftButton);
    QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, grab + QPoint(-150, 0));
    move(mouse, Qt::NoButton);
    s.Button(TScopeButton::ZoomPrevious)->click();
    check("back");
    s.Button(TScopeButton::ZoomNext)->click();
    check("forward");
    EXPECT_TRUE(s.HitLabelText().empty());  // panned: the ramp left the mouse
    s.Button(TScopeButton::ZoomOff)->click();
    check("reset");
    EXPECT_FALSE(s.HitLabelText().empty());
    s.resize(600, 500);
    check("resize");
}
