/*
 * Wraps each new TfmGraph in a window object that owns it and forwards the scope, the widget, the
 * caption and modal showing to it; the factory gives every window the settings store, the settings
 * key and one shared set of graph services.
 */
#include "app/graphwindow.h"

#include "app/appsettings.h"
#include "graphs/graphservices.h"
#include "graphs/graphwindow.h"

namespace {

class TGraphWindow final : public IGraphWindow {
public:
    explicit TGraphWindow(std::unique_ptr<TfmGraph> window) : FWindow(std::move(window)) {}
    IGraphScope& Scope() override { return FWindow->GraphScope(); }
    QWidget* Widget() override { return FWindow.get(); }
    void SetCaption(const QString& caption) override { FWindow->SetCaption(caption); }
    void ShowModal() override { FWindow->ShowModal(); }

private:
    std::unique_ptr<TfmGraph> FWindow;
};

}  // namespace

// With no services given, the factory makes and owns a TQtGraphServices; FOwnServices is declared
// before FServices, so it exists when FServices binds to it.
TGraphWindows::TGraphWindows(TSettingsStore& store, IGraphServices* services)
    : FStore(store),
      FOwnServices(services ? nullptr : std::make_unique<TQtGraphServices>()),
      FServices(services ? *services : *FOwnServices)
{
}

TGraphWindows::~TGraphWindows() = default;

std::unique_ptr<IGraphWindow> TGraphWindows::CreateGraphWindow(QWidget* owner)
{
    return std::make_unique<TGraphWindow>(
        std::make_unique<TfmGraph>(owner, FStore, std::string(SettingsKey), FServices));
}
