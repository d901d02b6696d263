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
#include <optional>
#include <vector>

// Tick labels through a callback that gets the library's own text first.
class TLabelTicker final : public QCPAxisTicker {
public:
    std::function<QString(double, const QString&)> Label;

protected:
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override
    {
        const QString own = QCPAxisTicker::getTickLabel(tick, locale, formatChar, precision);
        return Label ? Label(tick, own) : own;
    }
};

constexpr int AxisRoom = 64;    // pixels an axis with its tick labels and label takes, about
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
};

struct TChannelState {
    QCPGraph* Graph = nullptr;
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
    QCustomPlot* Plot = nullptr;
    QToolBar* ToolBar = nullptr;
    QToolButton* Buttons[ScopeButtonCount] = {};
    QCPTextElement* TitleElement = nullptr;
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
