// The scope's inner state, shared by its source files; only they include this header, so the plotting
// library stays out of every public header.
#pragma once

#include "graphs/graphservices.h"
#include "graphs/graphstore.h"
#include "graphs/slscope.h"

#include <qcustomplot.h>

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

// Tick labels through a callback that gets the library's own text first. The tick step leaves room for the
// labels: along a horizontal axis no two labels (each centred on its tick) come closer than a blank, along a
// vertical one no two lines of text; and it is never finer than the labels show (MinStep), so no label
// repeats.
class TLabelTicker final : public QCPAxisTicker {
public:
    std::function<QString(double, const QString&)> Label;
    QCPAxis* Axis = nullptr;
    double MinStep = 0;      // 10^-decimals for tick labels with a fixed number of decimals; 0: any step
    bool TimeSteps = false;  // whole seconds step as clocks do: 10, 15, 30 s, 1, 2, 5, 10, 15, 30 min, 1 h ...
    int UsedLength = -1;     // the axis length in pixels the last step was chosen for

    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                  QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels) override;

protected:
    double getTickStep(const QCPRange& range) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override
    {
        const QString own = QCPAxisTicker::getTickLabel(tick, locale, formatChar, precision);
        return Label ? Label(tick, own) : own;
    }

private:
    // The smallest step of the ladder that is at least `step`.
    double LadderStep(double step) const;
    bool LabelsFit(double step, const QCPRange& range, int length);

    QLocale FLocale = QLocale::c();
    QChar FFormatChar = QLatin1Char('g');
    int FPrecision = 6;
};

// The plot, laid out until what is fitted to the layout (the room of the Y axes, the legend's columns, the
// tick steps) agrees with it.
class TScopePlot final : public QCustomPlot {
public:
    using QCustomPlot::QCustomPlot;
    // After a layout: true when it changed something the layout depends on, which takes one more.
    std::function<bool()> Fit;
    // Once the layout stands, before anything is drawn.
    std::function<void()> LaidOut;

protected:
    void updateLayout() override
    {
        constexpr int MaxPasses = 6;
        for (int pass = 0; pass < MaxPasses; ++pass) {
            QCustomPlot::updateLayout();
            if (!Fit || !Fit())
                break;
        }
        if (LaidOut)
            LaidOut();
    }
};

// A channel's legend entry, greyed while the channel is hidden.
class TLegendItem final : public QCPPlottableLegendItem {
public:
    TLegendItem(QCPLegend* legend, QCPGraph* graph) : QCPPlottableLegendItem(legend, graph)
    {
        setMargins(QMargins(5, 1, 5, 1));  // compact rows: many channels fit in few columns
    }
    bool Hidden = false;

protected:
    void draw(QCPPainter* painter) override;
};

// The legend's last entry where not every channel's entry fits: how many are left out, in the legend's font
// and text colour, as high as a channel's entry.
class TLegendMoreItem final : public QCPAbstractLegendItem {
public:
    explicit TLegendMoreItem(QCPLegend* legend) : QCPAbstractLegendItem(legend)
    {
        setMargins(QMargins(5, 1, 5, 1));  // as a channel's entry
    }
    int LeftOut = 0;
    static QString Text(int leftOut) { return QStringLiteral("+%1 more").arg(leftOut); }
    // The size the entry takes with `leftOut` entries left out.
    QSize SizeFor(int leftOut) const;
    QSize minimumOuterSizeHint() const override { return SizeFor(LeftOut); }

protected:
    void draw(QCPPainter* painter) override;
};

inline const QColor HiddenEntryColor(128, 128, 128);

constexpr int AxisRoom = 64;    // pixels an axis with its tick labels and label takes, about, until measured
constexpr int HitDistance = 8;  // pixels from a sample within which the mouse hits it
constexpr int ClickSlack = 4;   // pixels a click may move and still be a click
constexpr int ScopeButtonCount = static_cast<int>(TScopeButton::Save) + 1;

inline TZoomRange ToRange(const QCPRange& r)
{
    return TZoomRange{r.lower, r.upper};
}

// A range the library accepts: equal bounds are widened, NaN and infinite bounds refused.
inline std::optional<QCPRange> DrawableRange(double lo, double hi)
{
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return std::nullopt;
    if (lo > hi)
        std::swap(lo, hi);
    if (hi - lo < 1e-12 * std::max(1.0, std::fabs(lo))) {
        const double pad = std::max(0.5, std::fabs(lo) * 0.05);
        lo -= pad;
        hi += pad;
    }
    return QCPRange(lo, hi);
}

struct TAxisState {
    QCPAxis* Axis = nullptr;
    QSharedPointer<TLabelTicker> Ticker;
    int Precision = 2;
    bool Fixed = false;
    std::optional<TZoomRange> Home;  // the range the program set
    TScopeColor Color = 0xFFFFFF;
    TScopeColor TextColor = 0xFFFFFF;
    TScopeColor Track = 0x0000FF;
    bool Visible = true;
    int Width = 0;  // pixels it took when last drawn; 0 until then
};

struct TChannelState {
    QCPGraph* Graph = nullptr;
    TLegendItem* Legend = nullptr;
    std::string Name;
    int Tag = 0;
    bool Visible = true;
    TChannelMode Mode = TChannelMode::cmLine;
    TScopeColor Color = 0;
    int Width = 1;
};

struct TViewState {
    TZoomRange X;
    std::vector<TZoomRange> Y;
    friend bool operator==(const TViewState&, const TViewState&) = default;
};

struct TSLScope::TPrivate {
    explicit TPrivate(IGraphServices& services) : Services(services) {}

    IGraphServices& Services;
    TScopePlot* Plot = nullptr;
    QToolBar* ToolBar = nullptr;
    QToolButton* Buttons[ScopeButtonCount] = {};
    QCPTextElement* TitleElement = nullptr;
    TLegendMoreItem* LegendMore = nullptr;  // in the legend only while entries are left out
    std::string TitleText;

    TAxisState XAxis;
    std::vector<TAxisState> YAxes;
    std::vector<TChannelState> Channels;
    TChannelStore Store;

    QTimer ReplotTimer;
    int UpdateDepth = 0;
    bool ViewDirty = true;  // the view follows the data until the user or the program sets ranges
    bool DataDirty = true;
    double DrawnX0 = 0, DrawnX1 = 0;
    int DrawnColumns = 0;
    std::vector<std::vector<uint32_t>> DrawnBounds;  // per time base: the pixel columns drawn; empty when unused
    std::size_t DrawnPoints = 0;

    bool Zoomed = false;
    int ProgramChange = 0;  // > 0 while the program sets ranges
    std::optional<TViewState> Pending;  // the view before a mouse gesture that may zoom
    std::vector<TViewState> Back, Forward;
    TNavigateMode Nav = nmZoom;
    bool XYZoom = false;

    // The scope starts with the appearance the graph settings' "Default" gives.
    TScopeColor LegendColor = TGraphGlobal{}.LegendColor;
    TScopeColor TitleColor = TGraphGlobal{}.TitleColor;
    TScopeColor Background = TGraphGlobal{}.Background;
    TScopeColor GridColor = TGraphGlobal{}.GridColor;
    TScopeColor DataHintColor = TGraphGlobal{}.DataHintColor;
    int ButtonSize = TGraphGlobal{}.ToolbarSize;
    TLegendPosition LegendPos = TLegendPosition::TopRight;

    QCPLayer* Overlay = nullptr;
    QCPItemStraightLine* TrackLine = nullptr;
    QCPItemTracer* HitMark = nullptr;
    QCPItemText* HitLabel = nullptr;
    int HoverChannel = -1;
    QPoint PressPos;
    QPoint Pointer{-1, -1};  // where the mouse is over the plot; (-1, -1) while it is not
    int ShownYAxes = std::numeric_limits<int>::max();  // how many of the visible Y axes are drawn

    TAxisState& Axis(int axis)
    {
        if (axis == XAxisIndex)
            return XAxis;
        return YAxes.at(static_cast<std::size_t>(axis));
    }
    const TAxisState& Axis(int axis) const { return const_cast<TPrivate*>(this)->Axis(axis); }
    TChannelState& Channel(int channel) { return Channels.at(static_cast<std::size_t>(channel)); }
    const TChannelState& Channel(int channel) const { return Channels.at(static_cast<std::size_t>(channel)); }

    TViewState View() const
    {
        TViewState v{ToRange(XAxis.Axis->range()), {}};
        for (const TAxisState& a : YAxes)
            v.Y.push_back(ToRange(a.Axis->range()));
        return v;
    }
    void SetView(const TViewState& v)
    {
        XAxis.Axis->setRange(v.X.Min, v.X.Max);
        for (std::size_t i = 0; i < YAxes.size() && i < v.Y.size(); ++i)
            YAxes[i].Axis->setRange(v.Y[i].Min, v.Y[i].Max);
    }
    // One step through the zoom history: the view of `from`'s top is shown and the current one kept on `to`.
    bool StepHistory(std::vector<TViewState>& from, std::vector<TViewState>& to)
    {
        if (from.empty())
            return false;
        to.push_back(View());
        ++ProgramChange;
        SetView(from.back());
        --ProgramChange;
        from.pop_back();
        Zoomed = true;
        return true;
    }
    void SetRange(int axis, double lo, double hi)
    {
        if (const std::optional<QCPRange> r = DrawableRange(lo, hi))
            Axis(axis).Axis->setRange(*r);
    }
    // The full view, set by the program.
    void ResetView()
    {
        ++ProgramChange;
        std::optional<TValueRange> x;
        for (int c = 0; c < Store.ChannelCount(); ++c)
            if (const std::optional<TValueRange> e = Store.TimeExtent(c))
                x = x ? TValueRange{std::min(x->Min, e->Min), std::max(x->Max, e->Max)} : *e;
        if (XAxis.Home)
            SetRange(XAxisIndex, XAxis.Home->Min, XAxis.Home->Max);
        else
            SetRange(XAxisIndex, x ? x->Min : 0, x ? x->Max : 1);
        for (std::size_t i = 0; i < YAxes.size(); ++i) {
            const int axis = static_cast<int>(i);
            if (YAxes[i].Home) {
                SetRange(axis, YAxes[i].Home->Min, YAxes[i].Home->Max);
                continue;
            }
            std::optional<TValueRange> y;
            if (axis < Store.ChannelCount())
                y = Store.ValueExtent(axis);
            if (y) {
                const double pad = (y->Max - y->Min) * 0.05;
                SetRange(axis, y->Min - pad, y->Max + pad);
            } else {
                SetRange(axis, -1, 1);
            }
        }
        --ProgramChange;
        ViewDirty = false;
        Zoomed = false;
    }
    void ApplyChannelLook(TChannelState& c)
    {
        QPen pen(ToQColor(c.Color));
        pen.setWidth(c.Width);
        c.Graph->setPen(pen);
        if (c.Mode == TChannelMode::cmPoint) {
            c.Graph->setLineStyle(QCPGraph::lsNone);
            c.Graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, ToQColor(c.Color), ToQColor(c.Color),
                                                     std::max(3, c.Width + 2)));
        } else {
            c.Graph->setLineStyle(QCPGraph::lsLine);
            c.Graph->setScatterStyle(QCPScatterStyle());
        }
        c.Graph->setVisible(c.Visible);
        c.Graph->setName(QString::fromStdString(c.Name));
        ApplyLegendLook(c);
    }
    void ApplyLegendLook(TChannelState& c)
    {
        if (!c.Legend)
            return;
        c.Legend->Hidden = !c.Visible;
        c.Legend->setTextColor(c.Visible ? ToQColor(LegendColor) : HiddenEntryColor);
    }
    void ApplyAxisLook(TAxisState& a)
    {
        const QColor line = ToQColor(a.Color);
        const QColor text = ToQColor(a.TextColor);
        a.Axis->setBasePen(QPen(line));
        a.Axis->setTickPen(QPen(line));
        a.Axis->setSubTickPen(QPen(line));
        a.Axis->setTickLabelColor(text);
        a.Axis->setLabelColor(text);
    }
};
