// How the main window reaches a graph window: a window that owns a scope, is placed as a widget, takes a
// caption and is shown modally; and a factory that makes one, owned by the main window. The program gives
// the factory of the real graph window; tests give a window with a recording scope.
#pragma once

#include "graphs/graphscope.h"

#include <QString>

#include <memory>

class QWidget;

class IGraphWindow {
public:
    virtual ~IGraphWindow() = default;
    // The scope the graph data is set up on. A new window's scope holds channel 0 on the main Y axis.
    virtual IGraphScope& Scope() = 0;
    // The top-level widget, for its placement ("fmGraph") and centring.
    virtual QWidget* Widget() = 0;
    virtual void SetCaption(const QString& caption) = 0;
    // Shows the window modally and returns when the user has closed it.
    virtual void ShowModal() = 0;
};

class IGraphWindowFactory {
public:
    virtual ~IGraphWindowFactory() = default;
    // A new graph window owned by (standing over) owner.
    virtual std::unique_ptr<IGraphWindow> CreateGraphWindow(QWidget* owner) = 0;
};

class TSettingsStore;
class IGraphServices;

// The program's graph windows: TfmGraph over the settings store, with the desktop's dialogs, clipboard
// and printers unless other graph services are given.
class TGraphWindows final : public IGraphWindowFactory {
public:
    explicit TGraphWindows(TSettingsStore& store, IGraphServices* services = nullptr);
    ~TGraphWindows() override;
    std::unique_ptr<IGraphWindow> CreateGraphWindow(QWidget* owner) override;

private:
    TSettingsStore& FStore;
    std::unique_ptr<IGraphServices> FOwnServices;  // when none are given
    IGraphServices& FServices;
};
