#include "graphs/slscope.h"
#include "graphs/slscope_private.h"
#include "graphs/scopeeditors.h"
#include "tables/numberformat.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>

namespace {

// Pixels from `p` to the segment from `a` to `b`.
double SegmentDistance(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0) : 0.0;
    const QPointF q = a + t * ab - p;
    return std::hypot(q.x(), q.y());
}

// Where the hit label of `size` goes for the sample at `at`: right of it and above, on the other side of it
// where that would leave the data area or cover the legend, else moved into the area and clear of the legend.
// None when the area has no room for it.
std::optional<QRect> PlaceHitLabel(const QSize& size, const QPoint& at, const QRect& area, const QRect& legend)
{
    if (size.width() > area.width() || size.height() > area.height())
        return std::nullopt;
    constexpr int Gap = 6;  // pixels between the sample and the label
    auto fits = [&](const QRect& r) { return area.contains(r) && !r.intersects(legend); };
    auto inside = [&](QRect r) {
        r.moveLeft(std::clamp(r.left(), area.left(), area.right() + 1 - r.width()));
        r.moveTop(std::clamp(r.top(), area.top(), area.bottom() + 1 - r.height()));
        return r;
    };
    const int right = at.x() + Gap, left = at.x() - Gap - size.width();
    const int above = at.y() - Gap - size.height(), below = at.y() + Gap;
    const QRect sides[] = {QRect(QPoint(right, above), size), QRect(QPoint(left, above), size),
                           QRect(QPoint(right, below), size), QRect(QPoint(left, below), size)};
    for (const QRect& r : sides)
        if (fits(r))
            return r;
    for (const QRect& r : sides)
        if (fits(inside(r)))
            return inside(r);
    // Crowded by the legend: beside it, on whichever side there is room.
    const QRect first = inside(sides[0]);
    const QRect beside[] = {
        first.translated(0, legend.bottom() + 1 - first.top()), first.translated(0, legend.top() - 1 - first.bottom()),
        first.translated(legend.left() - 1 - first.right(), 0), first.translated(legend.right() + 1 - first.left(), 0)};
    for (const QRect& r : beside)
        if (fits(inside(r)))
            return inside(r);
    return std::nullopt;
}

}  // namespace

// --- mouse ---

bool TSLScope::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != d->Plot)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        // The right button opens the pop-up menu (the context-menu event that follows the press) and nothing
        // else: no zoom, no pan, no editor.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
            return true;
        break;
    case QEvent::ContextMenu: {
        // The plot takes the context-menu event for itself and it never reaches the scope: the scope's own
        // menu opens here, wherever on the plot the mouse is.
        auto* e = static_cast<QContextMenuEvent*>(event);
        QContextMenuEvent forwarded(e->reason(), d->Plot->mapTo(this, e->pos()), e->globalPos(), e->modifiers());
        QCoreApplication::sendEvent(this, &forwarded);
        e->accept();
        return true;
    }
    default:
        break;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        d->PressPos = e->pos();
        if (d->ViewDirty && !d->Zoomed)
            d->ResetView();
        d->Pending = d->View();
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton && (e->pos() - d->PressPos).manhattanLength() < ClickSlack) {
            const QPoint pos = e->pos();
            // After the library has seen the release: an editor may open from here.
            QMetaObject::invokeMethod(this, [this, pos] { HandleClick(pos); }, Qt::QueuedConnection);
        }
        break;
    }
    case QEvent::Wheel:
        if (d->ViewDirty && !d->Zoomed)
            d->ResetView();
        d->Pending = d->View();
        break;
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        d->Pointer = e->pos();
        if (e->buttons() == Qt::NoButton)
            TrackMouse(e->pos());
        break;
    }
    case QEvent::Leave:
        d->Pointer = QPoint(-1, -1);
        TrackMouse(d->Pointer);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TSLScope::HandleClick(const QPoint& pos)
{
    QCPLegend* legend = d->Plot->legend;
    if (legend->visible() && legend->outerRect().contains(pos)) {
        for (int i = 0; i < legend->itemCount(); ++i) {
            auto* item = qobject_cast<QCPPlottableLegendItem*>(legend->item(i));
            if (!item || !item->rect().contains(pos))
                continue;
            for (int c = 0; c < ChannelCount(); ++c) {
                if (d->Channel(c).Graph != item->plottable())
                    continue;
                bool handled = false;
                if (OnLegendItemClick)
                    OnLegendItemClick(c, handled);
                if (!handled) {
                    TScopeChannelEditor editor(*this, d->Services, c, this);
                    editor.exec();
                }
                return;
            }
        }
        TScopeLegendEditor editor(*this, this);
        editor.exec();
        return;
    }
    for (int axis = XAxisIndex; axis < YAxisCount(); ++axis) {
        const TAxisState& a = d->Axis(axis);
        if (!a.Axis->visible() || a.Axis->selectTest(pos, false) < 0)
            continue;
        bool handled = false;
        if (OnAxisButtonClick)
            OnAxisButtonClick(axis, handled);
        if (!handled) {
            TScopeAxisEditor editor(*this, d->Services, axis, this);
            editor.exec();
        }
        return;
    }
}

void TSLScope::TrackMouse(const QPoint& pos, bool draw)
{
    // The library draws the data area's content one pixel row higher than the area: from the row above its
    // top down to the row above its bottom, where the lowest value of the range lies.
    const QRect area = d->Plot->axisRect()->rect();
    const QRect drawn = area.translated(0, -1);
    QCPLegend* legend = d->Plot->legend;
    // The legend's box with its frame; the curves under it are hidden.
    const QRect legendBox = legend->visible() ? legend->outerRect().adjusted(-1, -1, 1, 1) : QRect();
    int best = -1;
    THit hit;
    // Over the legend the pointer is on the legend, not on the data: no read-out.
    if ((area.contains(pos) || drawn.contains(pos)) && !legendBox.contains(pos)) {
        for (int c = 0; c < ChannelCount() && c < d->Store.ChannelCount(); ++c) {
            const std::optional<THit> h = HitChannel(c, pos, drawn, legendBox);
            if (h && (best < 0 || h->Distance < hit.Distance)) {
                best = c;
                hit = *h;
            }
        }
        const double x = d->XAxis.Axis->pixelToCoord(pos.x());
        d->TrackLine->point1->setCoords(x, 0);
        d->TrackLine->point2->setCoords(x, 1);
        d->TrackLine->setPen(QPen(ToQColor(d->XAxis.Track), 0, Qt::DashLine));
        d->TrackLine->setVisible(true);
    } else {
        d->TrackLine->setVisible(false);
    }
    if (best != d->HoverChannel) {
        if (d->HoverChannel >= 0 && OnLeaveChannel)
            OnLeaveChannel();
        d->HoverChannel = best;
        if (best >= 0 && OnOverChannel)
            OnOverChannel(best);
    }
    std::optional<QRect> labelBox;
    if (best >= 0) {
        const TAxisState& axis = d->YAxes[static_cast<std::size_t>(best)];
        std::string text = FormatFixed(hit.Seconds, 2) + " : " +
                           (axis.Fixed ? FormatFixed(hit.Value, axis.Precision) : FormatGeneral(hit.Value, 7));
        if (OnCustomMouseHitLabel)
            OnCustomMouseHitLabel(hit.Seconds, hit.Value, text);
        d->HitMark->position->setAxes(d->XAxis.Axis, axis.Axis);
        d->HitMark->position->setCoords(hit.Seconds, hit.Value);
        d->HitMark->setPen(QPen(ToQColor(axis.Track), 2));
        d->HitMark->setVisible(true);
        d->HitLabel->setText(QString::fromStdString(text));
        // The label's box as the library draws it: the text's bounding box and the padding around it.
        const QFontMetrics metrics(d->HitLabel->font(), d->Plot);
        const QMargins pad = d->HitLabel->padding();
        const QSize size =
            metrics.boundingRect(0, 0, 0, 0, Qt::TextDontClip | d->HitLabel->textAlignment(), d->HitLabel->text())
                .size()
                .grownBy(pad);
        const QPoint at(static_cast<int>(std::lround(d->XAxis.Axis->coordToPixel(hit.Seconds))),
                        static_cast<int>(std::lround(axis.Axis->coordToPixel(hit.Value))));
        labelBox = PlaceHitLabel(size, at, area.intersected(drawn), legendBox);
        if (labelBox)  // the label is aligned at its bottom left corner
            d->HitLabel->position->setCoords(labelBox->left(), labelBox->top() + labelBox->height());
    } else {
        d->HitMark->setVisible(false);
    }
    d->HitLabel->setVisible(labelBox.has_value());
    if (draw)
        d->Overlay->replot();
}

std::optional<TSLScope::THit> TSLScope::HitChannel(int channel, const QPoint& pos, const QRect& area,
                                                   const QRect& legend) const
{
    const TChannelState& ch = d->Channel(channel);
    const int tb = d->Store.ChannelTimeBase(channel);
    if (!ch.Visible || tb < 0 || static_cast<std::size_t>(tb) >= d->DrawnBounds.size() || d->DrawnColumns <= 0)
        return std::nullopt;
    const std::vector<uint32_t>& bounds = d->DrawnBounds[static_cast<std::size_t>(tb)];
    if (bounds.size() < 2)
        return std::nullopt;
    QCPAxis* yAxis = d->YAxes[static_cast<std::size_t>(channel)].Axis;
    auto pixel = [&](int64_t index) {
        const auto [seconds, value] = d->Store.Sample(channel, static_cast<std::size_t>(index));
        return QPointF(d->XAxis.Axis->coordToPixel(seconds), yAxis->coordToPixel(value));
    };
    auto sample = [&](int64_t index, double distance) {
        const auto [seconds, value] = d->Store.Sample(channel, static_cast<std::size_t>(index));
        return THit{distance, seconds, value};
    };
    // The pixel column the pointer is in, as the curve was drawn: column c is what went on the c-th pixel.
    const int64_t columns = static_cast<int64_t>(bounds.size()) - 1;
    const double width = (d->DrawnX1 - d->DrawnX0) / d->DrawnColumns;
    const double at = (d->XAxis.Axis->pixelToCoord(pos.x()) - d->DrawnX0) / width;
    if (!std::isfinite(at))
        return std::nullopt;
    const int64_t column = std::clamp<int64_t>(static_cast<int64_t>(std::floor(at + 0.5)), 0, columns - 1);
    const QPointF p(pos);
    const bool line = ch.Mode == TChannelMode::cmLine;
    auto underLegend = [&](const QPointF& q) { return legend.contains(q.toPoint()); };
    // Drawn in sight: on the data area, its edges included, and not under the legend.
    const QRectF edges(area);
    auto shown = [&](const QPointF& q) { return edges.contains(q) && !underLegend(q); };

    // On the curve where the pointer's column holds samples: the sample drawn there nearest to the pointer in
    // height, even where the line runs on to it past an edge; none that the legend hides. A dense curve is
    // drawn as a line through the extremes of each column, and what the line covers of the column lies between
    // them or on the way to the columns beside it.
    const TColumnPoints here = d->Store.ColumnPoints(channel, bounds, static_cast<std::size_t>(column));
    if (!here.Samples.empty()) {
        double onCurve = std::numeric_limits<double>::infinity();
        QPointF previous = pixel(here.Samples.front());
        if (line && here.Before >= 0 && !here.GapBefore)
            onCurve = SegmentDistance(p, pixel(here.Before), previous);
        for (const uint32_t i : here.Samples) {
            const QPointF q = pixel(i);
            const double r = line ? SegmentDistance(p, previous, q) : std::hypot(q.x() - p.x(), q.y() - p.y());
            onCurve = std::min(onCurve, r);
            previous = q;
        }
        if (line && here.After >= 0 && !here.GapAfter)
            onCurve = std::min(onCurve, SegmentDistance(p, previous, pixel(here.After)));
        if (onCurve <= HitDistance) {
            int64_t nearest = -1;
            double dy = 0, dx = 0;
            for (const uint32_t i : here.Samples) {
                const QPointF q = pixel(i);
                const double y = std::fabs(q.y() - p.y()), x = std::fabs(q.x() - p.x());
                if (nearest < 0 || y < dy || (y == dy && x < dx)) {
                    nearest = i;
                    dy = y;
                    dx = x;
                }
            }
            if (nearest >= 0 && !underLegend(pixel(nearest)))
                return sample(nearest, onCurve);
        }
    }
    // Elsewhere: the drawn sample nearest to the pointer, within reach.
    int64_t nearest = -1;
    double distance = HitDistance;
    std::vector<uint32_t> samples;
    const int64_t from = std::max<int64_t>(0, column - HitDistance), to = std::min(columns - 1, column + HitDistance);
    for (int64_t c = from; c <= to; ++c) {
        d->Store.ColumnSamples(channel, bounds, static_cast<std::size_t>(c), samples);
        for (const uint32_t i : samples) {
            const QPointF q = pixel(i);
            const double r = std::hypot(q.x() - p.x(), q.y() - p.y());
            if (shown(q) && (r < distance || (nearest < 0 && r == distance))) {
                nearest = i;
                distance = r;
            }
        }
    }
    if (nearest < 0)
        return std::nullopt;
    return sample(nearest, distance);
}

std::string TSLScope::HitLabelText() const
{
    return d->HitLabel->visible() ? d->HitLabel->text().toStdString() : std::string();
}

void TSLScope::FollowPointer()
{
    const QPoint at = d->Plot->mapFromGlobal(QCursor::pos());
    d->Pointer = d->Plot->rect().contains(at) ? at : QPoint(-1, -1);
    TrackMouse(d->Pointer);
}
