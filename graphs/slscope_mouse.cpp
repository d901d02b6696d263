#include "graphs/slscope.h"
#include "graphs/slscope_private.h"
#include "graphs/scopeeditors.h"
#include "tables/numberformat.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>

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
    QCPAxisRect* rect = d->Plot->axisRect();
    int best = -1;
    double bestDistance = HitDistance + 1;
    std::pair<double, double> hit;
    if (rect->rect().contains(pos)) {
        const double x = d->XAxis.Axis->pixelToCoord(pos.x());
        for (int c = 0; c < ChannelCount() && c < d->Store.ChannelCount(); ++c) {
            if (!d->Channel(c).Visible)
                continue;
            const std::optional<std::pair<double, double>> s = d->Store.NearestSample(c, x);
            if (!s)
                continue;
            const double px = d->XAxis.Axis->coordToPixel(s->first);
            const double py = d->YAxes[static_cast<std::size_t>(c)].Axis->coordToPixel(s->second);
            const double distance = std::hypot(px - pos.x(), py - pos.y());
            if (distance < bestDistance) {
                bestDistance = distance;
                best = c;
                hit = *s;
            }
        }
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
    if (best >= 0) {
        const TAxisState& axis = d->YAxes[static_cast<std::size_t>(best)];
        std::string text = FormatFixed(hit.first, 2) + " : " +
                           (axis.Fixed ? FormatFixed(hit.second, axis.Precision) : FormatGeneral(hit.second, 7));
        if (OnCustomMouseHitLabel)
            OnCustomMouseHitLabel(hit.first, hit.second, text);
        d->HitMark->position->setAxes(d->XAxis.Axis, axis.Axis);
        d->HitMark->position->setCoords(hit.first, hit.second);
        d->HitMark->setPen(QPen(ToQColor(axis.Track), 2));
        d->HitMark->setVisible(true);
        d->HitLabel->setText(QString::fromStdString(text));
        d->HitLabel->position->setCoords(d->XAxis.Axis->coordToPixel(hit.first) + 6,
                                         axis.Axis->coordToPixel(hit.second) - 6);
        d->HitLabel->setVisible(true);
    } else {
        d->HitMark->setVisible(false);
        d->HitLabel->setVisible(false);
    }
    if (draw)
        d->Overlay->replot();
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
