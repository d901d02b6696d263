/*
 * Wires a TSLScope to the settings store and to the shared dialogs. The constructor builds the
 * scope and the pop-up menu, installs the scope's label and click callbacks, and then FormCreate
 * loads the global settings. The first showEvent runs FormShow, which spreads the colours and
 * restores the zoom, and the destructor writes the settings and the zoom back. CurrentGlobal and
 * ApplyGlobal convert between a TGraphGlobal and the scope's state plus the two switches, and the
 * settings menu passes through both around TfmGraphSettings. FChannel, set by the hover callbacks,
 * picks the channel the hit label is formatted for.
 */
#include "graphs/graphwindow.h"

#include "graphs/channelsettings.h"
#include "graphs/graphsettings.h"
#include "graphs/slscope.h"
#include "graphs/timetext.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

TfmGraph::TfmGraph(QWidget* owner, TSettingsStore& store, std::string settingsKey, IGraphServices& services)
    : QDialog(owner), FStore(store), FSettingsKey(std::move(settingsKey)), FServices(services)
{
    setObjectName(QStringLiteral("fmGraph"));
    setWindowTitle(QStringLiteral("Graph Data"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    // Adds the minimise and maximise buttons, so the window can be minimised, which changeEvent
    // reacts to.
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    resize(772, 509);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    SLScope = new TSLScope(services, this);
    layout->addWidget(SLScope);
    SLScope->SetAxisLabel(XAxisIndex, "Time");
    SLScope->SetXAxisZeroLineVisible(false);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    miCopyToClipboard = PopupMenu->addAction(QStringLiteral("Copy to clipboard"));
    miCopyToClipboard->setObjectName(QStringLiteral("miCopyToClipboard"));
    miCopyToClipboard->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    PopupMenu->addSeparator()->setObjectName(QStringLiteral("miSeparator1"));
    miSettings = PopupMenu->addAction(QStringLiteral("Settings..."));
    miSettings->setObjectName(QStringLiteral("miSettings"));
    // Adding the action to the window makes Ctrl+C work while the menu is closed.
    addAction(miCopyToClipboard);
    // Copying presses the scope's own Copy button, so the menu and the toolbar copy the same way.
    connect(miCopyToClipboard, &QAction::triggered, this, [this] { SLScope->Button(TScopeButton::Copy)->click(); });
    connect(miSettings, &QAction::triggered, this, [this] { miSettingsClick(); });
    // The pointer moved over the menu unseen by the graph: once the menu goes, the hit label follows it.
    connect(PopupMenu, &QMenu::aboutToHide, this, [this] { SLScope->FollowPointer(); });
    // The scope asks for a custom menu, and the menu opens at the click point mapped to screen
    // coordinates.
    SLScope->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(SLScope, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu->popup(SLScope->mapToGlobal(pos)); });

    SLScope->OnXAxisCustomLabel = [](double value, std::string& text) { text = SecondsToTimeText(value); };
    // Only a Y axis that belongs to a channel with tag 1 shows clock time; every other axis keeps
    // the scope's text.
    SLScope->OnYAxisCustomLabel = [this](int axis, double value, std::string& text) {
        if (axis < SLScope->ChannelCount() && SLScope->ChannelTag(axis) == 1)
            text = ClockTimeText(value);
    };
    SLScope->OnOverChannel = [this](int channel) { FChannel = channel; };
    SLScope->OnLeaveChannel = [this] { FChannel = -1; };
    // The text stays as the scope made it unless the hovered channel is valid and its axis has
    // fixed precision; then x and y are formatted with that channel's precision.
    SLScope->OnCustomMouseHitLabel = [this](double x, double y, std::string& text) {
        if (FChannel < 0 || FChannel >= SLScope->ChannelCount() || !SLScope->AxisFixedPrecision(FChannel))
            return;
        text = HitPointLabel(x, y, SLScope->ChannelTag(FChannel) == 1, SLScope->AxisPrecision(FChannel));
    };
    // Axis button, setup and legend clicks all take one route: to the channel settings dialog when
    // Simple settings is on, and otherwise back to the scope.
    SLScope->OnAxisButtonClick = [this](int, bool& handled) { RouteToChannelSettings(handled); };
    SLScope->OnSetupClick = [this](bool& handled) { RouteToChannelSettings(handled); };
    SLScope->OnLegendItemClick = [this](int, bool& handled) { RouteToChannelSettings(handled); };

    FormCreate();
}

TfmGraph::~TfmGraph()
{
    // Writes the global values even when none changed, so the key exists after the first graph
    // closes.
    WriteGraphGlobal(FStore, FSettingsKey, CurrentGlobal());
    SaveZoom();
}

IGraphScope& TfmGraph::GraphScope()
{
    return *SLScope;
}

TGraphGlobal TfmGraph::CurrentGlobal() const
{
    TGraphGlobal g;
    g.XAxisColor = SLScope->XAxisColor();
    g.LegendColor = SLScope->LegendColor();
    g.TitleColor = SLScope->TitleColor();
    g.Background = SLScope->BackgroundColor();
    g.GridColor = SLScope->GridColor();
    // Only the track colour at index 0 is kept; ApplyColors copies it to every axis.
    g.TrackColor = SLScope->TrackColor(0);
    g.DataHintColor = SLScope->DataHintColor();
    g.ToolbarSize = SLScope->ButtonSize();
    g.NavMode = SLScope->NavigateMode();
    g.SaveZooming = FSaveZooming;
    g.SimpleSettings = FSimpleSettings;
    return g;
}

void TfmGraph::ApplyGlobal(const TGraphGlobal& g)
{
    SLScope->SetXAxisColor(g.XAxisColor);
    SLScope->SetLegendColor(g.LegendColor);
    SLScope->SetTitleColor(g.TitleColor);
    SLScope->SetBackgroundColor(g.Background);
    SLScope->SetGridColor(g.GridColor);
    SLScope->SetTrackColor(0, g.TrackColor);
    SLScope->SetDataHintColor(g.DataHintColor);
    SLScope->SetButtonSize(g.ToolbarSize);
    // Any mode other than nmPan falls back to nmZoom.
    SLScope->SetNavigateMode(g.NavMode == nmPan ? nmPan : nmZoom);
    FSaveZooming = g.SaveZooming;
    FSimpleSettings = g.SimpleSettings;
}

void TfmGraph::FormCreate()
{
    FChannel = -1;
    // Starting from the scope's own values means any value missing from the store keeps the
    // scope's setting.
    TGraphGlobal g = CurrentGlobal();
    // Set before reading so that a key without NavMode gives zoom mode.
    g.NavMode = nmZoom;
    // With no stored key nothing is applied, and both switches stay off.
    if (ReadGraphGlobal(FStore, FSettingsKey, g))
        ApplyGlobal(g);
}

void TfmGraph::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FShown makes the colours and the zoom load only on the first show; it also tells SaveZoom
    // that the window was shown.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TfmGraph::FormShow()
{
    ApplyColors();
    LoadZoom();
}

void TfmGraph::ApplyColors()
{
    // The grid gets back its own colour, the X axis text takes the X axis colour, and the track
    // colour at index 0 goes to the X axis and to each Y axis from 1 up.
    SLScope->SetGridColor(SLScope->GridColor());
    SLScope->SetXAxisTextColor(SLScope->XAxisColor());
    SLScope->SetLegendColor(SLScope->LegendColor());
    const TScopeColor track = SLScope->TrackColor(0);
    SLScope->SetTrackColor(XAxisIndex, track);
    for (int axis = 1; axis < SLScope->YAxisCount(); ++axis)
        SLScope->SetTrackColor(axis, track);
}

void TfmGraph::LoadZoom()
{
    // Nothing is restored unless Save zooming is on, and nothing when the stored flag says the
    // graph was not zoomed.
    if (!FSaveZooming)
        return;
    std::vector<std::string> names;
    for (int c = 0; c < SLScope->ChannelCount(); ++c)
        names.push_back(SLScope->ChannelName(c));
    const std::optional<TStoredZoom> zoom = ReadGraphZoom(FStore, FSettingsKey, names);
    if (!zoom || !zoom->Zoomed)
        return;
    // Keyed by channel index, with an entry only for channels whose name has a stored range: with
    // channels "A" and "B" and only "B" stored, axes holds just index 1.
    std::map<int, TZoomRange> axes;
    for (int c = 0; c < SLScope->ChannelCount(); ++c)
        if (const auto it = zoom->Channels.find(names[static_cast<std::size_t>(c)]); it != zoom->Channels.end())
            axes[c] = it->second;
    SLScope->RestoreZoom(zoom->X, axes);
}

void TfmGraph::SaveZoom()
{
    // A window that was never shown has no zoom of the user's to keep.
    if (!FSaveZooming || !FShown)
        return;
    std::vector<std::pair<std::string, TZoomRange>> channels;
    for (int c = 0; c < SLScope->ChannelCount(); ++c)
        channels.emplace_back(SLScope->ChannelName(c), SLScope->AxisRange(c));
    // Every channel's current range is written, along with the X axis range and whether the scope
    // is zoomed.
    WriteGraphZoom(FStore, FSettingsKey, SLScope->IsZoomed(), SLScope->AxisRange(XAxisIndex), channels);
}

void TfmGraph::RouteToChannelSettings(bool& handled)
{
    // handled is false while Simple settings is off, leaving the click to the scope.
    handled = FSimpleSettings;
    if (FSimpleSettings)
        ShowChannelSettings();
}

void TfmGraph::ShowChannelSettings()
{
    TfmChannelSettings dialog(*SLScope, FServices, this);
    dialog.exec();
    // Runs after the dialog closes, whether it was accepted or not.
    ApplyColors();
}

void TfmGraph::miSettingsClick()
{
    TfmGraphSettings dialog(FServices, this);
    dialog.SetValues(CurrentGlobal());
    if (dialog.exec() == QDialog::Accepted) {
        TGraphGlobal g = dialog.Values();
        // The dialog does not edit the navigation mode, so the scope's current mode is kept.
        g.NavMode = SLScope->NavigateMode();
        ApplyGlobal(g);
        ApplyColors();
    }
    // The pointer may have moved while the dialog was open, and a new toolbar size moves the graph under it.
    SLScope->FollowPointer();
}

void TfmGraph::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // owner is the top-level window holding the parent widget; it is null for a window without a
    // parent.
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const bool minimized = isMinimized();
    if (owner && (isModal() || !owner->isVisible())) {
        // The program goes down to the task bar with its modal graph, and comes back with it.
        if (minimized && !FMinimized)
            owner->showMinimized();
        else if (!minimized && FMinimized)
            owner->showNormal();
    }
    // Remembered so that only a change between minimised and normal moves the owner.
    FMinimized = minimized;
}

void TfmGraph::keyPressEvent(QKeyEvent* event)
{
    // The window has no cancel button, so Esc does not close it (as a dialog's Esc would): it cancels a
    // rubber-band zoom being dragged, and does nothing otherwise.
    if (event->matches(QKeySequence::Cancel)) {
        SLScope->CancelRubberBand();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
