/*
 * Holds the scope's appearance setters and its toolbar actions. Each colour setter keeps the low
 * 24 bits of the colour, stores it in the private state, hands it to the plot element that shows
 * it and asks for a merged replot. Picture, print and save first draw whatever replot is pending,
 * then hide the mouse read-out layer while the image is taken. OnButton dispatches toolbar
 * presses: the zoom-off and history buttons move views between the Back and Forward lists, zoom in
 * and out go through UserZoom, and setup opens an editor modally unless OnSetupClick marks the
 * press handled.
 */
#include "graphs/slscope.h"
#include "graphs/slscope_private.h"
#include "graphs/scopeeditors.h"

#include <QLayout>
#include <QToolBar>
#include <QToolButton>

// --- appearance ---

TScopeColor TSLScope::XAxisColor() const
{
    return d->XAxis.Color;
}

void TSLScope::SetXAxisColor(TScopeColor color)
{
    // Only the low 24 bits are kept, so 0x12FF8000 is stored as 0xFF8000.
    d->XAxis.Color = color & 0xFFFFFF;
    d->ApplyAxisLook(d->XAxis);
    RequestReplot();
}

TScopeColor TSLScope::LegendColor() const
{
    return d->LegendColor;
}

void TSLScope::SetLegendColor(TScopeColor color)
{
    d->LegendColor = color & 0xFFFFFF;
    d->Plot->legend->setTextColor(ToQColor(d->LegendColor));
    d->Plot->legend->setBorderPen(QPen(ToQColor(d->LegendColor)));
    // Every channel's legend entry carries its own look and is styled again with the new legend
    // colour.
    for (TChannelState& c : d->Channels)
        d->ApplyLegendLook(c);
    RequestReplot();
}

TScopeColor TSLScope::TitleColor() const
{
    return d->TitleColor;
}

void TSLScope::SetTitleColor(TScopeColor color)
{
    d->TitleColor = color & 0xFFFFFF;
    d->TitleElement->setTextColor(ToQColor(d->TitleColor));
    RequestReplot();
}

TScopeColor TSLScope::BackgroundColor() const
{
    return d->Background;
}

void TSLScope::SetBackgroundColor(TScopeColor color)
{
    d->Background = color & 0xFFFFFF;
    d->Plot->setBackground(QBrush(ToQColor(d->Background)));
    // The legend stands on the background, so the curves behind it do not show through its text.
    d->Plot->legend->setBrush(QBrush(ToQColor(d->Background)));
    RequestReplot();
}

TScopeColor TSLScope::GridColor() const
{
    return d->GridColor;
}

void TSLScope::SetGridColor(TScopeColor color)
{
    d->GridColor = color & 0xFFFFFF;
    const QColor c = ToQColor(d->GridColor);
    // Only the X axis and the main Y axis have their grid recoloured.
    for (QCPAxis* axis : {d->XAxis.Axis, d->YAxes[0].Axis}) {
        axis->grid()->setPen(QPen(c, 0, Qt::DotLine));
        // The zero line is recoloured only where it is drawn, so a zero line with a NoPen pen
        // stays hidden.
        if (axis->grid()->zeroLinePen().style() != Qt::NoPen)
            axis->grid()->setZeroLinePen(QPen(c));
    }
    RequestReplot();
}

TScopeColor TSLScope::TrackColor(int axis) const
{
    return d->Axis(axis).Track;
}

void TSLScope::SetTrackColor(int axis, TScopeColor color)
{
    // No replot is requested: the colour is read at the next mouse read-out.
    d->Axis(axis).Track = color & 0xFFFFFF;
}

TScopeColor TSLScope::DataHintColor() const
{
    return d->DataHintColor;
}

void TSLScope::SetDataHintColor(TScopeColor color)
{
    d->DataHintColor = color & 0xFFFFFF;
    d->HitLabel->setColor(ToQColor(d->DataHintColor));
}

int TSLScope::ButtonSize() const
{
    return d->ButtonSize;
}

void TSLScope::SetButtonSize(int pixels)
{
    // For example, a request below MinToolbarSize is stored as MinToolbarSize.
    d->ButtonSize = std::clamp(pixels, MinToolbarSize, MaxToolbarSize);
    const QSize size(d->ButtonSize, d->ButtonSize);
    d->ToolBar->setIconSize(size);
    // The buttons are widgets of their own on the toolbar: its icon size does not reach them.
    for (QToolButton* b : d->Buttons)
        b->setIconSize(size);
    // Laid out now, so the window shows the new size with its next picture.
    d->ToolBar->layout()->activate();
    layout()->activate();
}

bool TSLScope::LegendVisible() const
{
    return d->Plot->legend->visible();
}

void TSLScope::SetLegendVisible(bool visible)
{
    d->Plot->legend->setVisible(visible);
    RequestReplot();
}

std::string TSLScope::LegendMoreText() const
{
    // The extra entry is visible only while some channels' entries are left out.
    return d->LegendMore->visible() ? TLegendMoreItem::Text(d->LegendMore->LeftOut).toStdString() : std::string();
}

TLegendPosition TSLScope::LegendPosition() const
{
    return d->LegendPos;
}

void TSLScope::SetLegendPosition(TLegendPosition position)
{
    d->LegendPos = position;
    Qt::Alignment align;
    switch (position) {
    case TLegendPosition::TopLeft: align = Qt::AlignTop | Qt::AlignLeft; break;
    case TLegendPosition::TopRight: align = Qt::AlignTop | Qt::AlignRight; break;
    case TLegendPosition::BottomLeft: align = Qt::AlignBottom | Qt::AlignLeft; break;
    case TLegendPosition::BottomRight: align = Qt::AlignBottom | Qt::AlignRight; break;
    }
    d->Plot->axisRect()->insetLayout()->setInsetAlignment(0, align);
    RequestReplot();
}

QToolButton* TSLScope::Button(TScopeButton button) const
{
    // Indexed by the enum's value, so Buttons must hold the buttons in TScopeButton order.
    return d->Buttons[static_cast<int>(button)];
}

namespace {

// While it lives, pictures of the plot leave out the layer of the mouse read-out: it follows the pointer,
// which stands wherever the picture was asked for (on a toolbar button, a menu item) and is no part of it.
class TWithoutReadOut {
public:
    explicit TWithoutReadOut(QCPLayer* overlay)
        : FOverlay(overlay),
          FVisible(overlay->visible())
    {
        FOverlay->setVisible(false);
    }
    // Restores the layer's earlier visibility, so a read-out that was already hidden stays hidden.
    ~TWithoutReadOut() { FOverlay->setVisible(FVisible); }
    TWithoutReadOut(const TWithoutReadOut&) = delete;
    TWithoutReadOut& operator=(const TWithoutReadOut&) = delete;

private:
    QCPLayer* FOverlay;
    bool FVisible;
};

}  // namespace

QImage TSLScope::Picture() const
{
    // The pending replot is drawn first, otherwise the picture could show data from before the
    // last change.
    const_cast<TSLScope*>(this)->ReplotNow();
    const TWithoutReadOut clean(d->Overlay);
    return d->Plot->toPixmap().toImage();
}

std::size_t TSLScope::DataBytes() const
{
    // Counts the store's bytes plus one QCPGraphData for each point handed to the drawing library.
    return d->Store.Bytes() + d->DrawnPoints * sizeof(QCPGraphData);
}

std::size_t TSLScope::DrawnPointCount() const
{
    return d->DrawnPoints;
}

int TSLScope::DataViewWidth() const
{
    return d->Plot->axisRect()->width();
}

// --- toolbar ---

void TSLScope::OnButton(TScopeButton button)
{
    switch (button) {
    // Run and Hold do nothing here.
    case TScopeButton::Run:
    case TScopeButton::Hold:
        break;
    case TScopeButton::Setup: {
        bool handled = false;
        if (OnSetupClick)
            OnSetupClick(handled);
        if (!handled) {
            // The editor opens on channel 0.
            TScopeChannelEditor editor(*this, d->Services, 0, this);
            editor.exec();
        }
        break;
    }
    case TScopeButton::ZoomOff:
        // An out-of-date view the user has not zoomed is reset first, so the view pushed onto Back
        // is current.
        if (d->ViewDirty && !d->Zoomed)
            d->ResetView();
        d->Back.push_back(d->View());
        // A new step drops whatever could be redone.
        d->Forward.clear();
        d->ResetView();
        RequestReplot();
        break;
    case TScopeButton::ZoomPrevious:
        if (d->StepHistory(d->Back, d->Forward))
            RequestReplot();
        break;
    case TScopeButton::ZoomNext:
        if (d->StepHistory(d->Forward, d->Back))
            RequestReplot();
        break;
    case TScopeButton::ZoomIn:
    case TScopeButton::ZoomOut: {
        // scaleRange scales the span about its centre: 0..10 becomes 2.5..7.5 at 0.5 and -5..15 at
        // 2.0.
        const double factor = button == TScopeButton::ZoomIn ? 0.5 : 2.0;
        UserZoom([&] {
            d->XAxis.Axis->scaleRange(factor);
            if (d->XYZoom)
                for (TAxisState& a : d->YAxes)
                    a.Axis->scaleRange(factor);
        });
        break;
    }
    case TScopeButton::ZoomMode:
        SetNavigateMode(nmZoom);
        break;
    case TScopeButton::PanMode:
        SetNavigateMode(nmPan);
        break;
    case TScopeButton::XYZoomOn:
        SetXYZoom(Button(TScopeButton::XYZoomOn)->isChecked());
        break;
    case TScopeButton::Copy:
        d->Services.SetClipboardImage(Picture());
        break;
    case TScopeButton::Print: {
        ReplotNow();
        QImage picture;
        {
            // The block ends before the print call, so the read-out layer is visible again while
            // printing runs.
            const TWithoutReadOut clean(d->Overlay);
            // A width and height of 0 take the plot's own size, and the scale of 3 triples the
            // pixels: 800x400 gives 2400x1200.
            picture = d->Plot->toPixmap(0, 0, 3.0).toImage();
        }
        d->Services.PrintImage(this, picture);
        break;
    }
    case TScopeButton::Save: {
        const std::optional<QString> name =
            d->Services.GetSaveFileName(this, QStringLiteral("PNG picture (*.png);;PDF document (*.pdf)"));
        if (!name)
            break;
        ReplotNow();
        const TWithoutReadOut clean(d->Overlay);
        // Only a name ending in .pdf, in any letter case, gives a PDF; every other name is saved
        // as PNG.
        if (name->endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            d->Plot->savePdf(*name);
        else
            d->Plot->savePng(*name);
        break;
    }
    }
}

