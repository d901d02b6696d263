#include "graphs/slscope.h"
#include "graphs/slscope_private.h"

#include "graphs/graphservices.h"

#include <qcustomplot.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Colours a channel starts with, in turn; they stand out on the black background.
constexpr TScopeColor ChannelColors[] = {0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF00FF, 0x0080FF, 0xFF8080,
                                         0x8080FF, 0x80FF80, 0xFFFFFF, 0x00C0C0, 0xC0C000, 0xC000C0};

struct TButtonInfo {
    TScopeButton Button;
    const char* Name;
    const char* Glyph;
    const char* Hint;
    bool Checkable;
};

constexpr TButtonInfo ButtonInfos[] = {
    {TScopeButton::Run, "Run", "R", "Run", false},
    {TScopeButton::Hold, "Hold", "H", "Hold", false},
    {TScopeButton::Setup, "Setup", "S", "Setup", false},
    {TScopeButton::ZoomOff, "ZoomOff", "1", "Zoom off", false},
    {TScopeButton::ZoomPrevious, "ZoomPrevious", "<", "Previous zoom", false},
    {TScopeButton::ZoomNext, "ZoomNext", ">", "Next zoom", false},
    {TScopeButton::ZoomIn, "ZoomIn", "+", "Zoom in", false},
    {TScopeButton::ZoomOut, "ZoomOut", "-", "Zoom out", false},
    {TScopeButton::ZoomMode, "ZoomMode", "Z", "Zoom with the mouse", true},
    {TScopeButton::PanMode, "PanMode", "P", "Pan with the mouse", true},
    {TScopeButton::XYZoomOn, "XYZoomOn", "XY", "Zoom X and Y", true},
    {TScopeButton::Copy, "Copy", "C", "Copy", false},
    {TScopeButton::Print, "Print", "Pr", "Print", false},
    {TScopeButton::Save, "Save", "Sv", "Save as picture", false},
};
static_assert(std::size(ButtonInfos) == ScopeButtonCount);

QIcon GlyphIcon(const char* glyph)
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 3));
    painter.setBrush(QColor(235, 235, 235));
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 8, 8);
    QFont font = painter.font();
    font.setPixelSize(std::strlen(glyph) > 1 ? 26 : 40);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 64, 64), Qt::AlignCenter, QString::fromLatin1(glyph));
    return QIcon(pixmap);
}



}  // namespace

TSLScope::TSLScope(IGraphServices& services, QWidget* parent) : QWidget(parent), d(std::make_unique<TPrivate>(services))
{
    setObjectName(QStringLiteral("SLScope"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    d->ToolBar = new QToolBar(this);
    d->ToolBar->setObjectName(QStringLiteral("ToolBar"));
    for (int i = 0; i < ScopeButtonCount; ++i) {
        const TButtonInfo& info = ButtonInfos[i];
        auto* b = new QToolButton(d->ToolBar);
        b->setObjectName(QString::fromLatin1(info.Name));
        b->setIcon(GlyphIcon(info.Glyph));
        b->setToolTip(QString::fromLatin1(info.Hint));
        b->setCheckable(info.Checkable);
        b->setAutoRaise(true);
        d->Buttons[i] = b;
        QAction* action = d->ToolBar->addWidget(b);
        if (info.Button == TScopeButton::Run || info.Button == TScopeButton::Hold) {
            // The scope shows recorded data only: nothing runs or holds.
            b->setEnabled(false);
            action->setVisible(false);
        }
        const TScopeButton which = info.Button;
        connect(b, &QToolButton::clicked, this, [this, which] { OnButton(which); });
    }
    layout->addWidget(d->ToolBar);

    d->Plot = new QCustomPlot(this);
    d->Plot->setObjectName(QStringLiteral("DataView"));
    d->Plot->setLocale(QLocale::c());
    d->Plot->setNoAntialiasingOnDrag(true);
    // Dense traces drawn without antialiasing: several times faster, and crisp at one pixel per column.
    d->Plot->setNotAntialiasedElements(QCP::aePlottables);
    d->Plot->setMouseTracking(true);
    d->Plot->installEventFilter(this);
    layout->addWidget(d->Plot, 1);

    d->Plot->plotLayout()->insertRow(0);
    d->TitleElement = new QCPTextElement(d->Plot, QString(), QFont(font().family(), font().pointSize() + 2, QFont::Bold));
    d->Plot->plotLayout()->addElement(0, 0, d->TitleElement);

    d->XAxis = MakeAxis(d->Plot->xAxis, XAxisIndex);
    d->YAxes.push_back(MakeAxis(d->Plot->yAxis, 0));
    d->Plot->xAxis->grid()->setZeroLinePen(QPen(ToQColor(d->GridColor)));
    d->Plot->yAxis->grid()->setZeroLinePen(QPen(ToQColor(d->GridColor)));

    d->Plot->legend->setVisible(true);
    d->Plot->legend->setBrush(Qt::NoBrush);

    d->Plot->addLayer(QStringLiteral("tracking"), nullptr, QCustomPlot::limAbove);
    d->Overlay = d->Plot->layer(QStringLiteral("tracking"));
    d->Overlay->setMode(QCPLayer::lmBuffered);
    d->TrackLine = new QCPItemStraightLine(d->Plot);
    d->TrackLine->setLayer(d->Overlay);
    d->TrackLine->setVisible(false);
    d->HitMark = new QCPItemTracer(d->Plot);
    d->HitMark->setLayer(d->Overlay);
    d->HitMark->setStyle(QCPItemTracer::tsCircle);
    d->HitMark->setSize(9);
    d->HitMark->setVisible(false);
    d->HitLabel = new QCPItemText(d->Plot);
    d->HitLabel->setLayer(d->Overlay);
    d->HitLabel->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
    d->HitLabel->position->setType(QCPItemPosition::ptAbsolute);
    d->HitLabel->setPadding(QMargins(4, 2, 4, 2));
    d->HitLabel->setVisible(false);

    d->Channels.push_back(TChannelState{d->Plot->addGraph(d->Plot->xAxis, d->Plot->yAxis), "Channel0", 0, true,
                                        TChannelMode::cmLine, ChannelColors[0], 1});
    d->Channels[0].Graph->setAdaptiveSampling(false);
    d->ApplyChannelLook(d->Channels[0]);
    d->Store.Resize(1);

    // Before each drawing: the view follows new data, and the envelopes follow the visible span.
    connect(d->Plot, &QCustomPlot::beforeReplot, this, [this] {
        if (d->ViewDirty && !d->Zoomed)
            d->ResetView();
        FitAxes();
    });
    connect(d->Plot, &QCustomPlot::afterLayout, this, [this] { Refresh(); });

    d->ReplotTimer.setSingleShot(true);
    d->ReplotTimer.setInterval(0);
    connect(&d->ReplotTimer, &QTimer::timeout, this, [this] { d->Plot->replot(QCustomPlot::rpQueuedRefresh); });

    const TGraphGlobal start;
    SetBackgroundColor(start.Background);
    SetXAxisColor(start.XAxisColor);
    SetXAxisTextColor(start.XAxisColor);
    SetAxisColor(0, start.XAxisColor);
    SetLegendColor(start.LegendColor);
    SetTitleColor(start.TitleColor);
    SetGridColor(start.GridColor);
    SetTrackColor(XAxisIndex, start.TrackColor);
    SetTrackColor(0, start.TrackColor);
    SetDataHintColor(start.DataHintColor);
    SetButtonSize(start.ToolbarSize);
    SetLegendPosition(TLegendPosition::TopRight);
    SetNavigateMode(nmZoom);
    SetXYZoom(false);
}

TSLScope::~TSLScope() = default;

void TSLScope::RequestReplot()
{
    if (d->UpdateDepth > 0)
        return;
    d->ReplotTimer.start();
}

void TSLScope::ReplotNow()
{
    d->ReplotTimer.stop();
    d->Plot->replot(QCustomPlot::rpImmediateRefresh);
}

void TSLScope::Refresh()
{
    const QCPRange x = d->XAxis.Axis->range();
    const int columns = std::max(1, d->Plot->axisRect()->width());
    if (!d->DataDirty && x.lower == d->DrawnX0 && x.upper == d->DrawnX1 && columns == d->DrawnColumns)
        return;
    d->DataDirty = false;
    d->DrawnX0 = x.lower;
    d->DrawnX1 = x.upper;
    d->DrawnColumns = columns;
    d->DrawnPoints = 0;
    // Column bounds depend only on the time base: made once for all channels that share one.
    std::vector<std::vector<uint32_t>> bounds(static_cast<std::size_t>(d->Store.TimeBaseCount()));
    std::vector<bool> made(bounds.size(), false);
    std::vector<double> xs, ys;
    for (int c = 0; c < ChannelCount(); ++c) {
        TChannelState& ch = d->Channel(c);
        const int tb = c < d->Store.ChannelCount() ? d->Store.ChannelTimeBase(c) : -1;
        if (!ch.Visible || tb < 0) {
            ch.Graph->data()->clear();
            continue;
        }
        const auto t = static_cast<std::size_t>(tb);
        if (!made[t]) {
            const TTimeBase& base = d->Store.TimeBase(tb);
            bounds[t] = PixelColumnBounds(base.Ticks, base.SecondsPerTick, x.lower, x.upper, columns);
            made[t] = true;
        }
        d->Store.Envelope(c, bounds[t], xs, ys);
        QVector<QCPGraphData> points(static_cast<qsizetype>(xs.size()));
        for (std::size_t i = 0; i < xs.size(); ++i)
            points[static_cast<qsizetype>(i)] = QCPGraphData(xs[i], ys[i]);
        ch.Graph->data()->set(points, true);
        d->DrawnPoints += xs.size();
    }
}

TAxisState TSLScope::MakeAxis(QCPAxis* axis, int index)
{
    TAxisState a;
    a.Axis = axis;
    a.Ticker = QSharedPointer<TLabelTicker>::create();
    axis->setTicker(a.Ticker);
    axis->setNumberFormat(QStringLiteral("g"));
    axis->setNumberPrecision(6);
    a.Ticker->Label = [this, index](double v, const QString& own) {
        const bool x = index == XAxisIndex;
        if (x ? !OnXAxisCustomLabel : !OnYAxisCustomLabel)
            return own;
        std::string text = own.toStdString();
        if (x)
            OnXAxisCustomLabel(v, text);
        else
            OnYAxisCustomLabel(index, v, text);
        return QString::fromStdString(text);
    };
    connect(axis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this] {
        if (d->ProgramChange > 0)
            return;
        // A change the program did not make: the user zoomed or panned.
        if (d->Pending) {
            d->Back.push_back(*d->Pending);
            d->Forward.clear();
            d->Pending.reset();
        }
        d->Zoomed = true;
        d->ViewDirty = false;
    });
    return a;
}

void TSLScope::FitAxes()
{
    // Axes stand side by side and leave at least half the width to the data: the Y axes that do not fit
    // are not drawn (their channels still are), first come first shown.
    const int room = std::max(1, d->Plot->width() / 2 / AxisRoom);
    int shown = 0;
    for (TAxisState& a : d->YAxes) {
        const bool show = a.Visible && shown < room;
        shown += show ? 1 : 0;
        if (a.Axis->visible() != show)
            a.Axis->setVisible(show);
    }
}

// --- IGraphScope ---

void TSLScope::BeginUpdate()
{
    ++d->UpdateDepth;
}

void TSLScope::EndUpdate()
{
    if (d->UpdateDepth > 0 && --d->UpdateDepth == 0)
        RequestReplot();
}

void TSLScope::SetTitle(const std::string& text)
{
    d->TitleText = text;
    d->TitleElement->setText(QString::fromStdString(text));
    RequestReplot();
}

std::string TSLScope::Title() const
{
    return d->TitleText;
}

int TSLScope::ChannelCount() const
{
    return static_cast<int>(d->Channels.size());
}

int TSLScope::AddChannel()
{
    const int index = ChannelCount();
    QCPAxis* axis = d->Plot->axisRect()->addAxis(QCPAxis::atLeft);
    axis->grid()->setVisible(false);
    TAxisState a = MakeAxis(axis, index);
    a.Track = d->YAxes[0].Track;
    d->YAxes.push_back(a);
    const TScopeColor color = ChannelColors[static_cast<std::size_t>(index) % std::size(ChannelColors)];
    d->Channels.push_back(TChannelState{d->Plot->addGraph(d->Plot->xAxis, axis), "Channel" + std::to_string(index),
                                        0, true, TChannelMode::cmLine, color, 1});
    d->Channels.back().Graph->setAdaptiveSampling(false);
    d->ApplyChannelLook(d->Channels.back());
    SetAxisColor(index, 0xFFFFFF);
    d->Store.Resize(index + 1);
    SetNavigateMode(d->Nav);
    d->ViewDirty = true;
    RequestReplot();
    return index;
}

int TSLScope::AddTimeBase(std::vector<uint32_t> ticks, double secondsPerTick)
{
    return d->Store.AddTimeBase(std::move(ticks), secondsPerTick);
}

void TSLScope::SetChannelSamples(int channel, int timeBase, std::vector<float> values)
{
    d->Channel(channel);  // throws for an unknown channel
    d->Store.SetSamples(channel, timeBase, std::move(values));
    d->DataDirty = true;
    d->ViewDirty = true;
    RequestReplot();
}

void TSLScope::SetChannelName(int channel, const std::string& name)
{
    d->Channel(channel).Name = name;
    d->ApplyChannelLook(d->Channel(channel));
    RequestReplot();
}

std::string TSLScope::ChannelName(int channel) const
{
    return d->Channel(channel).Name;
}

void TSLScope::SetChannelTag(int channel, int tag)
{
    d->Channel(channel).Tag = tag;
    RequestReplot();
}

int TSLScope::ChannelTag(int channel) const
{
    return d->Channel(channel).Tag;
}

void TSLScope::SetChannelVisible(int channel, bool visible)
{
    d->Channel(channel).Visible = visible;
    d->ApplyChannelLook(d->Channel(channel));
    d->DataDirty = true;
    RequestReplot();
}

bool TSLScope::ChannelVisible(int channel) const
{
    return d->Channel(channel).Visible;
}

void TSLScope::SetChannelMode(int channel, TChannelMode mode)
{
    d->Channel(channel).Mode = mode;
    d->ApplyChannelLook(d->Channel(channel));
    RequestReplot();
}

TChannelMode TSLScope::ChannelMode(int channel) const
{
    return d->Channel(channel).Mode;
}

void TSLScope::SetChannelColor(int channel, TScopeColor color)
{
    d->Channel(channel).Color = color & 0xFFFFFF;
    d->ApplyChannelLook(d->Channel(channel));
    RequestReplot();
}

TScopeColor TSLScope::ChannelColor(int channel) const
{
    return d->Channel(channel).Color;
}

void TSLScope::SetChannelWidth(int channel, int width)
{
    d->Channel(channel).Width = std::clamp(width, 1, 100);
    d->ApplyChannelLook(d->Channel(channel));
    RequestReplot();
}

int TSLScope::ChannelWidth(int channel) const
{
    return d->Channel(channel).Width;
}

void TSLScope::SetAxisLabel(int axis, const std::string& text)
{
    d->Axis(axis).Axis->setLabel(QString::fromStdString(text));
    RequestReplot();
}

std::string TSLScope::AxisLabel(int axis) const
{
    return d->Axis(axis).Axis->label().toStdString();
}

void TSLScope::SetAxisPrecision(int axis, int decimals)
{
    TAxisState& a = d->Axis(axis);
    a.Fixed = true;
    a.Precision = std::clamp(decimals, 0, 15);
    a.Axis->setNumberFormat(QStringLiteral("f"));
    a.Axis->setNumberPrecision(a.Precision);
    RequestReplot();
}

int TSLScope::AxisPrecision(int axis) const
{
    return d->Axis(axis).Precision;
}

bool TSLScope::AxisFixedPrecision(int axis) const
{
    return d->Axis(axis).Fixed;
}

void TSLScope::SetAxisVisible(int axis, bool visible)
{
    TAxisState& a = d->Axis(axis);
    a.Visible = visible;
    a.Axis->setVisible(visible);
    SetNavigateMode(d->Nav);
    RequestReplot();
}

bool TSLScope::AxisVisible(int axis) const
{
    return d->Axis(axis).Visible;
}

void TSLScope::SetAxisColor(int axis, TScopeColor color)
{
    TAxisState& a = d->Axis(axis);
    a.Color = color & 0xFFFFFF;
    a.TextColor = a.Color;
    d->ApplyAxisLook(a);
    RequestReplot();
}

TScopeColor TSLScope::AxisColor(int axis) const
{
    return d->Axis(axis).Color;
}

void TSLScope::ZoomAxisTo(int axis, double minimum, double maximum)
{
    TAxisState& a = d->Axis(axis);
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        return;
    a.Home = TZoomRange{std::min(minimum, maximum), std::max(minimum, maximum)};
    ++d->ProgramChange;
    d->SetRange(axis, minimum, maximum);
    --d->ProgramChange;
    RequestReplot();
}

int TSLScope::YAxisCount() const
{
    return static_cast<int>(d->YAxes.size());
}

void TSLScope::SetAxisGridVisible(int axis, bool visible)
{
    d->Axis(axis).Axis->grid()->setVisible(visible);
    RequestReplot();
}

bool TSLScope::AxisGridVisible(int axis) const
{
    return d->Axis(axis).Axis->grid()->visible();
}

void TSLScope::SetXAxisZeroLineVisible(bool visible)
{
    d->XAxis.Axis->grid()->setZeroLinePen(visible ? QPen(ToQColor(d->GridColor)) : QPen(Qt::NoPen));
    RequestReplot();
}

TZoomRange TSLScope::AxisRange(int axis) const
{
    if (d->ViewDirty && !d->Zoomed)
        d->ResetView();
    return ToRange(d->Axis(axis).Axis->range());
}

void TSLScope::SetXAxisTextColor(TScopeColor color)
{
    d->XAxis.TextColor = color & 0xFFFFFF;
    d->ApplyAxisLook(d->XAxis);
    RequestReplot();
}

TScopeColor TSLScope::XAxisTextColor() const
{
    return d->XAxis.TextColor;
}

// --- zooming ---

bool TSLScope::IsZoomed() const
{
    return d->Zoomed;
}

void TSLScope::ZoomOff()
{
    d->ResetView();
    RequestReplot();
}

void TSLScope::RestoreZoom(const std::optional<TZoomRange>& x, const std::map<int, TZoomRange>& yAxes)
{
    if (d->ViewDirty && !d->Zoomed)
        d->ResetView();
    ++d->ProgramChange;
    if (x)
        d->SetRange(XAxisIndex, x->Min, x->Max);
    for (const auto& [axis, range] : yAxes)
        if (axis >= 0 && axis < YAxisCount())
            d->SetRange(axis, range.Min, range.Max);
    --d->ProgramChange;
    if (x || !yAxes.empty())
        d->Zoomed = true;
    RequestReplot();
}

void TSLScope::UserZoom(const std::function<void()>& change)
{
    if (d->ViewDirty && !d->Zoomed)
        d->ResetView();
    d->Back.push_back(d->View());
    d->Forward.clear();
    d->Pending.reset();
    ++d->ProgramChange;
    change();
    --d->ProgramChange;
    d->Zoomed = true;
    RequestReplot();
}

void TSLScope::UserZoomAxis(int axis, double minimum, double maximum)
{
    UserZoom([&] { d->SetRange(axis, minimum, maximum); });
}

TNavigateMode TSLScope::NavigateMode() const
{
    return d->Nav;
}

void TSLScope::SetNavigateMode(TNavigateMode mode)
{
    d->Nav = mode == nmPan ? nmPan : nmZoom;
    QCP::Interactions interactions = QCP::iRangeZoom;
    if (d->Nav == nmPan)
        interactions |= QCP::iRangeDrag;
    d->Plot->setInteractions(interactions);
    d->Plot->setSelectionRectMode(d->Nav == nmZoom ? QCP::srmZoom : QCP::srmNone);
    QList<QCPAxis*> vertical;
    if (d->XYZoom)
        for (const TAxisState& a : d->YAxes)
            if (a.Visible)
                vertical.append(a.Axis);
    QCPAxisRect* rect = d->Plot->axisRect();
    rect->setRangeZoomAxes(QList<QCPAxis*>{d->XAxis.Axis}, vertical);
    rect->setRangeDragAxes(QList<QCPAxis*>{d->XAxis.Axis}, vertical);
    rect->setRangeZoom(d->XYZoom ? Qt::Horizontal | Qt::Vertical : Qt::Horizontal);
    rect->setRangeDrag(d->XYZoom ? Qt::Horizontal | Qt::Vertical : Qt::Horizontal);
    Button(TScopeButton::ZoomMode)->setChecked(d->Nav == nmZoom);
    Button(TScopeButton::PanMode)->setChecked(d->Nav == nmPan);
}

bool TSLScope::XYZoom() const
{
    return d->XYZoom;
}

void TSLScope::SetXYZoom(bool on)
{
    d->XYZoom = on;
    Button(TScopeButton::XYZoomOn)->setChecked(on);
    SetNavigateMode(d->Nav);
}

