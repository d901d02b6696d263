/*
 * Draws recorded channel data as a scope: a toolbar of glyph buttons above a QCustomPlot with a
 * title row, one X axis, and one graph, one Y axis and one legend entry per channel, so channel
 * index i always pairs with YAxes[i]. Samples live in d->Store, each channel tied to a time base;
 * before each replot, Refresh cuts every visible channel down to an envelope per pixel column of
 * the visible span. Replots are coalesced by a zero-interval single-shot timer and held back while
 * BeginUpdate/EndUpdate calls are nested. FitLayout decides which Y axes and legend entries fit
 * and whether tick steps must be chosen again. Range changes made under the ProgramChange counter
 * are the program's own; any other range change counts as a user zoom and goes onto the
 * Back/Forward history.
 */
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

// One toolbar button: the enum value it reports when clicked, its object name, the text painted
// into its icon, its tooltip and accessible name, and whether it toggles (the zoom and pan modes
// and the XY switch do).
struct TButtonInfo {
    TScopeButton Button;
    const char* Name;
    const char* Glyph;
    const char* Hint;
    bool Checkable;
};

// The constructor keeps each button at its row index in d->Buttons and reports clicks with the
// row's Button value.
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
// Only the count is checked: adding or removing a row without changing ScopeButtonCount fails to
// compile.
static_assert(std::size(ButtonInfos) == ScopeButtonCount);

// Paints a 64×64 light rounded key with the glyph centred in bold; glyphs of two or more
// characters ("XY", "Pr", "Sv") get a 26 px font instead of 40 px so they fit the key.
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
        b->setAccessibleName(b->toolTip());
        b->setCheckable(info.Checkable);
        b->setAutoRaise(true);
        d->Buttons[i] = b;
        QAction* action = d->ToolBar->addWidget(b);
        if (info.Button == TScopeButton::Run || info.Button == TScopeButton::Hold) {
            // The scope shows recorded data only: nothing runs or holds.
            b->setEnabled(false);
            // Hiding the toolbar action, not only the button, removes the button's slot from the
            // toolbar.
            action->setVisible(false);
        }
        const TScopeButton which = info.Button;
        // The enum is captured by value, so each button's lambda keeps its own value after the
        // loop moves on.
        connect(b, &QToolButton::clicked, this, [this, which] { OnButton(which); });
    }
    layout->addWidget(d->ToolBar);

    d->Plot = new TScopePlot(this);
    d->Plot->setObjectName(QStringLiteral("DataView"));
    // The C locale keeps tick labels using '.' as the decimal mark whatever the system locale is.
    d->Plot->setLocale(QLocale::c());
    d->Plot->setNoAntialiasingOnDrag(true);
    // Dense traces drawn without antialiasing: several times faster, and crisp at one pixel per column.
    d->Plot->setNotAntialiasedElements(QCP::aePlottables);
    d->Plot->setMouseTracking(true);
    d->Plot->installEventFilter(this);
    layout->addWidget(d->Plot, 1);

    // The new row 0 holds the title, which pushes the axis rect down to row 1.
    d->Plot->plotLayout()->insertRow(0);
    d->TitleElement = new QCPTextElement(d->Plot, QString(), QFont(font().family(), font().pointSize() + 2, QFont::Bold));
    d->Plot->plotLayout()->addElement(0, 0, d->TitleElement);

    // The default left axis becomes Y axis 0 for channel 0; AddChannel adds one axis per further
    // channel, keeping YAxes and Channels the same size.
    d->XAxis = MakeAxis(d->Plot->xAxis, XAxisIndex);
    d->YAxes.push_back(MakeAxis(d->Plot->yAxis, 0));
    d->Plot->xAxis->grid()->setZeroLinePen(QPen(ToQColor(d->GridColor)));
    d->Plot->yAxis->grid()->setZeroLinePen(QPen(ToQColor(d->GridColor)));

    // Legend entries are added by hand as TLegendItem objects, so the plot must not add its own
    // for each graph.
    d->Plot->setAutoAddPlottableToLegend(false);
    d->Plot->legend->setVisible(true);
    d->Plot->legend->setIconSize(24, 12);

    // A buffered layer above the traces holds the track line, hit mark and hit label, so the layer
    // can be redrawn alone as the mouse moves, without redrawing dense traces.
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
    // The label is placed in pixels rather than in axis coordinates.
    d->HitLabel->position->setType(QCPItemPosition::ptAbsolute);
    d->HitLabel->setPadding(QMargins(4, 2, 4, 2));
    d->HitLabel->setVisible(false);

    // Fields in order: graph, legend entry (set just below), name, tag 0, visible, line mode,
    // first colour, width 1.
    d->Channels.push_back(TChannelState{d->Plot->addGraph(d->Plot->xAxis, d->Plot->yAxis), nullptr, "Channel0", 0,
                                        true, TChannelMode::cmLine, ChannelColors[0], 1});
    // Refresh already reduces data to one envelope per pixel column, so QCustomPlot's own sampling
    // would only add work.
    d->Channels[0].Graph->setAdaptiveSampling(false);
    d->Channels[0].Legend = new TLegendItem(d->Plot->legend, d->Channels[0].Graph);
    d->Plot->legend->addItem(d->Channels[0].Legend);
    d->LegendMore = new TLegendMoreItem(d->Plot->legend);
    // The counter entry stays hidden until FitLegend has entries to leave out.
    d->LegendMore->setVisible(false);
    d->ApplyChannelLook(d->Channels[0]);
    // The store must know as many channels as the scope has; AddChannel grows both in step.
    d->Store.Resize(1);

    // Before each drawing: the view follows new data; the layout is fitted to the window; then the envelopes
    // follow the visible span and the hit label the sample now under the mouse.
    connect(d->Plot, &QCustomPlot::beforeReplot, this, [this] {
        // New data or channels set ViewDirty; the view is fitted to them unless the user has
        // zoomed, in which case the zoom is kept.
        if (d->ViewDirty && !d->Zoomed)
            d->ResetView();
    });
    d->Plot->Fit = [this] { return FitLayout(); };
    d->Plot->LaidOut = [this] {
        Refresh();
        TrackMouse(d->Pointer, false);
    };

    // Zero interval on a single shot: every RequestReplot made in one pass of the event loop ends
    // in a single replot.
    d->ReplotTimer.setSingleShot(true);
    d->ReplotTimer.setInterval(0);
    connect(&d->ReplotTimer, &QTimer::timeout, this, [this] { d->Plot->replot(QCustomPlot::rpQueuedRefresh); });

    // A default TGraphGlobal gives the starting colours and toolbar size; Y axis 0 starts in the X
    // axis colour, while axes added later start white.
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

// While updates are nested nothing is scheduled; the final EndUpdate requests the replot.
void TSLScope::RequestReplot()
{
    if (d->UpdateDepth > 0)
        return;
    d->ReplotTimer.start();
}

// Stopping the timer first keeps a queued replot from drawing the same picture a second time.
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
    const double halfPixel = (x.upper - x.lower) / columns / 2;
    for (int c = 0; c < ChannelCount(); ++c) {
        TChannelState& ch = d->Channel(c);
        // A channel the store does not know yet, or one with no time base (-1), is drawn empty, as
        // is a hidden one.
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
        const bool line = ch.Mode == TChannelMode::cmLine;
        // Envelope fills xs and ys for the given column bounds; a NaN in ys is a gap, which the
        // code below treats as a break.
        d->Store.Envelope(c, bounds[t], xs, ys, line);
        QVector<QCPGraphData> points;
        points.reserve(static_cast<qsizetype>(xs.size()));
        for (std::size_t i = 0; i < xs.size(); ++i) {
            // A line has nothing to join a sample with gaps on both sides to: it becomes a dash one pixel
            // wide, so it still shows.
            const bool lone = line && !std::isnan(ys[i]) && (i == 0 || std::isnan(ys[i - 1])) &&
                              (i + 1 == xs.size() || std::isnan(ys[i + 1]));
            // Example: a lone sample at x = 3 s with halfPixel 0.01 becomes the segment from 2.99
            // s to 3.01 s.
            if (lone) {
                points.append(QCPGraphData(xs[i] - halfPixel, ys[i]));
                points.append(QCPGraphData(xs[i] + halfPixel, ys[i]));
            } else {
                points.append(QCPGraphData(xs[i], ys[i]));
            }
        }
        // The second argument says the points are already in key order, so QCustomPlot skips
        // sorting them.
        ch.Graph->data()->set(points, true);
        d->DrawnPoints += static_cast<std::size_t>(points.size());
    }
    d->DrawnBounds = std::move(bounds);
}

// Builds the state for one axis: a label ticker bound to the axis, with hundredth-second steps for
// X, and a range handler that tells user zooms apart from the program's own changes.
TAxisState TSLScope::MakeAxis(QCPAxis* axis, int index)
{
    TAxisState a;
    a.Axis = axis;
    a.Ticker = QSharedPointer<TLabelTicker>::create();
    a.Ticker->Axis = axis;
    if (index == XAxisIndex) {
        // Time texts show hundredths of a second.
        a.Ticker->MinStep = 0.01;
        a.Ticker->TimeSteps = true;
    }
    axis->setTicker(a.Ticker);
    axis->setNumberFormat(QStringLiteral("g"));
    axis->setNumberPrecision(6);
    // Without the matching callback the ticker's own text is used; otherwise the callback may
    // rewrite the text in place, and Y callbacks also receive the axis index.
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
    // ProgramChange is above zero during ZoomAxisTo, RestoreZoom and UserZoom, so only other range
    // changes reach the history below.
    connect(axis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this] {
        if (d->ProgramChange > 0)
            return;
        // A change the program did not make: the user zoomed or panned.
        if (d->Pending) {
            // The view held in Pending becomes the undo step, and any redo steps are dropped.
            d->Back.push_back(*d->Pending);
            d->Forward.clear();
            d->Pending.reset();
        }
        d->Zoomed = true;
        d->ViewDirty = false;
    });
    return a;
}

// The legend is fitted first, since FitYAxes reads the legend's size. Returns true when the legend
// or the Y axes changed, or when a drawn axis's tick step was chosen for a length it no longer
// has.
bool TSLScope::FitLayout()
{
    const bool legend = FitLegend();
    const bool axes = FitYAxes();
    if (axes || legend)
        return true;
    // Each tick step was chosen for the length its axis had in the layout before.
    QCPAxisRect* rect = d->Plot->axisRect();
    // A UsedLength below zero means no step has been chosen for that axis yet, so it is not stale.
    auto stale = [](const TAxisState& a, int length) {
        return a.Axis->visible() && a.Ticker->UsedLength >= 0 && a.Ticker->UsedLength != length;
    };
    if (stale(d->XAxis, rect->width()))
        return true;
    for (const TAxisState& a : d->YAxes)
        if (stale(a, rect->height()))
            return true;
    return false;
}

bool TSLScope::FitYAxes()
{
    // The Y axes stand side by side and leave at least half the width to the data, and room for the legend
    // inside it: the ones that do not fit are not drawn (their channels still are), first come first shown.
    QCPAxisRect* rect = d->Plot->axisRect();
    // Half the plot width, rounded up: a plot 801 px wide leaves at least 401 px to the data.
    int half = (d->Plot->width() + 1) / 2;
    if (d->Plot->legend->visible()) {
        const QMargins inset = rect->insetLayout()->margins();
        half = std::max(half, d->Plot->legend->minimumOuterSizeHint().width() + inset.left() + inset.right());
    }
    std::vector<TAxisState*> shown, left;  // drawn; visible but left out for room
    for (TAxisState& a : d->YAxes) {
        if (a.Axis->visible())
            shown.push_back(&a);
        else if (a.Visible)
            left.push_back(&a);
    }
    // What each drawn axis takes, from where the next one starts.
    int widest = AxisRoom;
    for (std::size_t k = 0; k < shown.size(); ++k) {
        // Left axes stack outward, so an axis takes from its own offset to the next drawn one's,
        // and the last takes up to the rect's left margin.
        const int end = k + 1 < shown.size() ? shown[k + 1]->Axis->offset() : rect->margins().left();
        shown[k]->Width = std::max(1, end - shown[k]->Axis->offset());
        widest = std::max(widest, shown[k]->Width);
    }
    int room = static_cast<int>(shown.size());
    int width = rect->width();
    // Example: width 300, half 400, three drawn axes of 60 px each: dropping the last gives 360
    // with room 2, dropping another gives 420 with room 1. At least one axis always stays.
    if (width < half) {
        while (room > 1 && width < half)
            width += shown[static_cast<std::size_t>(--room)]->Width;
    } else {
        // Axes left out earlier are drawn again, in turn, as far as they fit now (by the width they took when
        // last drawn, or the widest drawn one's).
        for (const TAxisState* a : left) {
            // Width falls by the room each axis would take; the loop stops at the first axis that
            // no longer fits, so later ones wait too.
            width -= a->Width > 0 ? a->Width : widest;
            if (width < half)
                break;
            ++room;
        }
    }
    // No change in the count: the axes are left as they are, and false keeps the layout from being
    // fitted again.
    if (room == static_cast<int>(shown.size()))
        return false;
    d->ShownYAxes = room;
    return ApplyYAxisRoom();
}

// Shows the first ShownYAxes axes marked Visible, in channel order, and hides the rest; returns
// whether any axis was shown or hidden.
bool TSLScope::ApplyYAxisRoom()
{
    bool changed = false;
    int shown = 0;
    for (TAxisState& a : d->YAxes) {
        const bool show = a.Visible && shown < d->ShownYAxes;
        shown += show ? 1 : 0;
        if (a.Axis->visible() != show) {
            a.Axis->setVisible(show);
            changed = true;
        }
    }
    return changed;
}

bool TSLScope::FitLegend()
{
    // As many rows as fit in the data area inside the margins of its inset layout, which holds the legend
    // (and would let a taller legend run out over the X axis); the entries beyond go on in further columns,
    // as many as fit across the data area at its widest: with the first drawn Y axis alone (FitYAxes leaves
    // out the others for the legend's room). The entries beyond those give way to one that counts them.
    QCPLegend* legend = d->Plot->legend;
    if (!legend->visible())
        return false;
    QCPAxisRect* rect = d->Plot->axisRect();
    const int count = ChannelCount();
    std::vector<int> widths;
    // Rows are sized for the tallest entry, the counter entry included.
    int itemHeight = d->LegendMore->SizeFor(count).height();
    for (const TChannelState& c : d->Channels) {
        const QSize size = static_cast<const QCPLayoutElement*>(c.Legend)->minimumOuterSizeHint();
        widths.push_back(size.width());
        itemHeight = std::max(itemHeight, size.height());
    }
    const QMargins inset = rect->insetLayout()->margins();
    const QMargins own = legend->margins();
    const int usable = rect->height() - inset.top() - inset.bottom() - own.top() - own.bottom() - 2;
    // Example: 200 px usable, entries 14 px high, 2 px row spacing: (200 + 2) / (14 + 2) = 12
    // rows; never fewer than one.
    const int rows = std::max(1, (usable + legend->rowSpacing()) / (itemHeight + legend->rowSpacing()));

    // The data area at its widest: with what the drawn Y axes after the first take.
    int widest = rect->width();
    int drawn = 0;
    for (const TAxisState& a : d->YAxes)
        if (a.Axis->visible() && ++drawn == 2) {
            // From the left margin to the second drawn axis is what the second and later axes
            // take, so adding it gives the width left if only the first axis stayed.
            widest += rect->margins().left() - a.Axis->offset();
            break;
        }
    const int room = widest - inset.left() - inset.right();
    // The legend's width with the first `shown` channels' entries, and the count after them if any are left out.
    auto widthWith = [&](int shown) {
        const int entries = shown + (shown < count ? 1 : 0);
        int width = own.left() + own.right();
        for (int top = 0; top < entries; top += rows) {
            int column = 0;
            for (int i = top; i < std::min(entries, top + rows); ++i)
                column = std::max(column, i < shown ? widths[static_cast<std::size_t>(i)]
                                                    : d->LegendMore->SizeFor(count - shown).width());
            width += column + (top > 0 ? legend->columnSpacing() : 0);
        }
        return width;
    };
    int shown = count;
    // Channel entries are dropped from the end until the legend fits; at zero only the counter
    // entry remains.
    while (shown > 0 && widthWith(shown) > room)
        --shown;

    std::vector<QCPLayoutElement*> entries;
    for (int c = 0; c < shown; ++c)
        entries.push_back(d->Channel(c).Legend);
    if (shown < count)
        entries.push_back(d->LegendMore);
    std::vector<QCPLayoutElement*> now;
    for (int i = 0; i < legend->elementCount(); ++i)
        if (QCPLayoutElement* e = legend->elementAt(i))  // cells of the last column may be empty
            now.push_back(e);
    const int leftOut = count - shown;
    // When rows, order, entries and the count match what is already laid out, nothing is done and
    // false is returned, so repeated fitting comes to rest.
    if (rows == legend->wrap() && legend->fillOrder() == QCPLayoutGrid::foRowsFirst && now == entries &&
        leftOut == d->LegendMore->LeftOut)
        return false;
    d->LegendMore->LeftOut = leftOut;
    // Entries out of the legend are hidden: they would still be drawn, at the place they had.
    for (int i = 0; i < legend->elementCount(); ++i)
        if (QCPLayoutElement* e = legend->elementAt(i)) {
            // takeAt leaves an empty cell, which simplify then removes, so the grid can be rebuilt
            // from scratch.
            legend->takeAt(i);
            e->setVisible(false);
        }
    legend->simplify();
    legend->setWrap(rows);
    legend->setFillOrder(QCPLayoutGrid::foRowsFirst, false);
    for (QCPLayoutElement* e : entries) {
        e->setVisible(true);
        legend->addElement(e);
    }
    return true;
}

// Size of the counter text for the given count plus the entry's margins, at least as tall as the
// legend icon.
QSize TLegendMoreItem::SizeFor(int leftOut) const
{
    const QFontMetrics metrics(mParentLegend->font());
    const QRect text = metrics.boundingRect(0, 0, 0, 0, Qt::TextDontClip, Text(leftOut));
    return QSize(text.width() + mMargins.left() + mMargins.right(),
                 std::max(text.height(), mParentLegend->iconSize().height()) + mMargins.top() + mMargins.bottom());
}

void TLegendMoreItem::draw(QCPPainter* painter)
{
    painter->setFont(mParentLegend->font());
    painter->setPen(QPen(mParentLegend->textColor()));
    painter->drawText(mRect, Qt::AlignLeft | Qt::AlignVCenter, Text(LeftOut));
}

// Locale, format and precision are saved before the base class runs because the base class calls
// getTickStep, whose LabelsFit needs them to build label texts.
void TLabelTicker::generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                            QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels)
{
    FLocale = locale;
    FFormatChar = formatChar;
    FPrecision = precision;
    QCPAxisTicker::generate(range, locale, formatChar, precision, ticks, subTicks, tickLabels);
}

// Rounds a step up to the next rung: 1, 2, 5 per decade, or for time steps over 10 s, 15 s to 1 h,
// then hours on the same ladder. Examples: 0.03 → 0.05; 37 s → 60 s; 5000 s → 3600 ×
// LadderStep(1.39) = 7200 s. The 1e-9 tolerance keeps a step already on a rung, such as 0.2, from
// moving up.
double TLabelTicker::LadderStep(double step) const
{
    step = std::max(step, 1e-12);
    if (TimeSteps && step > 10) {
        for (const double s : {15.0, 30.0, 60.0, 120.0, 300.0, 600.0, 900.0, 1800.0, 3600.0})
            if (s >= step * (1 - 1e-9))
                return s;
        return 3600 * LadderStep(step / 3600);
    }
    const double magnitude = std::pow(10.0, std::floor(std::log10(step)));
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (m * magnitude >= step * (1 - 1e-9))
            return m * magnitude;
    return 10 * magnitude;
}

// A vertical axis only needs a tick pitch of one font height plus a gap. On a horizontal axis,
// neighbouring labels must fit their half-widths plus one blank within the pitch; for example,
// step 1 over a span of 10 on 500 px gives a 50 px pitch.
bool TLabelTicker::LabelsFit(double step, const QCPRange& range, int length)
{
    const double pitch = step * length / range.size();  // pixels from tick to tick
    const QFontMetrics metrics(Axis->tickLabelFont());
    if (Axis->orientation() == Qt::Vertical)
        return pitch >= metrics.height() + std::max(2, metrics.height() / 4);
    const int blank = metrics.horizontalAdvance(QLatin1Char(' '));
    if (pitch < blank + 2)
        return false;
    const double first = std::ceil(range.lower / step - 1e-9);
    const double last = std::floor(range.upper / step + 1e-9);
    double previousHalf = -1;
    for (double k = first; k <= last; ++k) {
        const QString text = getTickLabel(k * step, FLocale, FFormatChar, FPrecision);
        const double half = metrics.boundingRect(0, 0, 0, 0, Qt::TextDontClip, text).width() / 2.0;
        if (previousHalf >= 0 && previousHalf + half + blank > pitch)
            return false;
        previousHalf = half;
    }
    return true;
}

// Takes QCustomPlot's step, raises it to MinStep and puts it on the ladder, then climbs the
// ladder, at most 100 times, until the labels fit. The length used is stored for FitLayout's stale
// check.
double TLabelTicker::getTickStep(const QCPRange& range)
{
    double step = LadderStep(std::max(QCPAxisTicker::getTickStep(range), MinStep));
    if (!Axis || !Axis->axisRect())
        return step;
    const int length = Axis->orientation() == Qt::Horizontal ? Axis->axisRect()->width() : Axis->axisRect()->height();
    UsedLength = length;
    if (length <= 0 || !(range.size() > 0))
        return step;
    for (int tries = 0; tries < 100 && !LabelsFit(step, range, length); ++tries)
        step = LadderStep(step * (1 + 1e-6));
    return step;
}

// Draws a hidden channel's entry with a grey pen and grey scatter, then puts the graph's own pen
// and scatter back, so the trace keeps its colours.
void TLegendItem::draw(QCPPainter* painter)
{
    auto* graph = static_cast<QCPGraph*>(mPlottable);
    if (!Hidden || !graph) {
        QCPPlottableLegendItem::draw(painter);
        return;
    }
    // The icon in grey too, as the channel would be drawn.
    const QPen pen = graph->pen();
    const QCPScatterStyle scatter = graph->scatterStyle();
    QPen grey = pen;
    grey.setColor(HiddenEntryColor);
    graph->setPen(grey);
    if (!scatter.isNone()) {
        QCPScatterStyle greyScatter = scatter;
        greyScatter.setPen(grey);
        greyScatter.setBrush(HiddenEntryColor);
        graph->setScatterStyle(greyScatter);
    }
    QCPPlottableLegendItem::draw(painter);
    graph->setPen(pen);
    graph->setScatterStyle(scatter);
}

// --- IGraphScope ---

void TSLScope::BeginUpdate()
{
    // Calls nest; replots wait until the matching EndUpdate.
    ++d->UpdateDepth;
}

void TSLScope::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored rather than letting the depth go
    // below zero.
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
    // The new channel's index is also its Y axis index; the axis shares axis 0's track setting and
    // draws no grid.
    const int index = ChannelCount();
    QCPAxis* axis = d->Plot->axisRect()->addAxis(QCPAxis::atLeft);
    axis->grid()->setVisible(false);
    TAxisState a = MakeAxis(axis, index);
    a.Track = d->YAxes[0].Track;
    d->YAxes.push_back(a);
    // Colours cycle through the table of 12: channel 13 gets entry 13 % 12 = 1.
    const TScopeColor color = ChannelColors[static_cast<std::size_t>(index) % std::size(ChannelColors)];
    d->Channels.push_back(TChannelState{d->Plot->addGraph(d->Plot->xAxis, axis), nullptr,
                                        "Channel" + std::to_string(index), 0, true, TChannelMode::cmLine, color, 1});
    d->Channels.back().Graph->setAdaptiveSampling(false);
    d->Channels.back().Legend = new TLegendItem(d->Plot->legend, d->Channels.back().Graph);
    d->Plot->legend->addItem(d->Channels.back().Legend);
    d->ApplyChannelLook(d->Channels.back());
    SetAxisColor(index, 0xFFFFFF);
    d->Store.Resize(index + 1);
    // The new axis may stay hidden if the current room allows no more axes.
    ApplyYAxisRoom();
    // Applied again so that, with XY zoom on, the new axis joins the zoomed and dragged axes.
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
    d->DataDirty = true;  // a line breaks at gaps, points do not
    RequestReplot();
}

TChannelMode TSLScope::ChannelMode(int channel) const
{
    return d->Channel(channel).Mode;
}

void TSLScope::SetChannelColor(int channel, TScopeColor color)
{
    // Only the low 24 bits are kept.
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
    // The minimum tick step follows the decimals shown: 2 decimals give 0.01, so no two ticks
    // share a label.
    a.Precision = std::clamp(decimals, 0, 15);
    a.Axis->setNumberFormat(QStringLiteral("f"));
    a.Axis->setNumberPrecision(a.Precision);
    a.Ticker->MinStep = std::pow(10.0, -a.Precision);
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
    // The X axis is shown or hidden directly; a Y axis only through the room left for Y axes.
    if (axis == XAxisIndex)
        a.Axis->setVisible(visible);
    else
        ApplyYAxisRoom();
    // Re-applied so a hidden Y axis drops out of XY zoom and drag, and a shown one joins them.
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

// Non-finite bounds are ignored. Home is stored in order, and the range is set under
// ProgramChange, so this is neither a user zoom nor a history step.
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
    // A view still waiting to be fitted to new data is fitted first, so the range returned is the
    // one about to be drawn.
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

// Y entries with an axis index outside the existing axes are skipped. The view counts as zoomed
// only if a range was given, and no history step is recorded.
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

// The view before the change becomes an undo step and redo steps are dropped; the change runs
// under ProgramChange so the range handler does not record it a second time.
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
    // Any mode other than pan is taken as zoom. The wheel zooms in both modes; zoom mode adds the
    // rubber band, pan mode adds dragging.
    d->Nav = mode == nmPan ? nmPan : nmZoom;
    QCP::Interactions interactions = QCP::iRangeZoom;
    if (d->Nav == nmPan)
        interactions |= QCP::iRangeDrag;
    d->Plot->setInteractions(interactions);
    d->Plot->setSelectionRectMode(d->Nav == nmZoom ? QCP::srmZoom : QCP::srmNone);
    QList<QCPAxis*> vertical;
    // Y axes take part only with XY zoom on, and only those marked Visible.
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

bool TSLScope::CancelRubberBand()
{
    QCPSelectionRect* band = d->Plot->selectionRect();
    // Returns false when no band is being drawn.
    if (!band || !band->isActive())
        return false;
    band->cancel();
    d->Pending.reset();
    ReplotNow();  // the band leaves the picture at once, not with the release
    return true;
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

