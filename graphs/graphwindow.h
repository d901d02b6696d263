// The graph window: a modal window holding a scope. It adds what every graph shares: the global appearance
// and two switches read from the settings store when the window is made and written when it goes, the
// remembered zoom, time texts on the X axis, on clock-time Y axes and in the hit label, a pop-up menu to copy
// the picture and open the global settings, and with "Simple settings" on the channel settings dialog in
// place of the scope's own editors. Minimising the shown window minimises the program's main window with it.
// It has no cancel button: Esc never closes it, and cancels a rubber-band zoom being dragged.
//
// The graph-data code makes it, fills its scope, applies the channels' appearance and the placement, shows
// it modally and then destroys it.
#pragma once

#include "graphs/graphstore.h"

#include <QDialog>

#include <string>

class IGraphScope;
class IGraphServices;
class QAction;
class QMenu;
class TSLScope;
class TSettingsStore;

class TfmGraph final : public QDialog {
    Q_OBJECT
public:
    // settingsKey: the program's settings key, below which "GraphGlobal" and "GraphZoom" live.
    TfmGraph(QWidget* owner, TSettingsStore& store, std::string settingsKey, IGraphServices& services);
    // Writes "GraphGlobal" and, with saving of zoom on, "GraphZoom".
    ~TfmGraph() override;

    TSLScope& Scope() { return *SLScope; }
    IGraphScope& GraphScope();
    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    int ShowModal() { return exec(); }

    bool SaveZooming() const { return FSaveZooming; }
    bool SimpleSettings() const { return FSimpleSettings; }
    // The channel under the mouse; -1 for none.
    int HoveredChannel() const { return FChannel; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void ApplyColors();
    void LoadZoom();
    void SaveZoom();
    void ShowChannelSettings();
    void RouteToChannelSettings(bool& handled);
    void miSettingsClick();
    TGraphGlobal CurrentGlobal() const;
    void ApplyGlobal(const TGraphGlobal& global);

    TSettingsStore& FStore;
    std::string FSettingsKey;
    IGraphServices& FServices;
    TSLScope* SLScope;
    QMenu* PopupMenu;
    QAction* miCopyToClipboard;
    QAction* miSettings;
    int FChannel = -1;
    bool FSaveZooming = false;
    bool FSimpleSettings = false;
    bool FShown = false;
    bool FMinimized = false;
};
