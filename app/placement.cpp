#include "app/placement.h"

#include "app/appsettings.h"

namespace {

std::string FormKeyPath(std::string_view formName)
{
    std::string path(SettingsKey);
    path += '\\';
    path += formName;
    return path;
}

bool Reachable(const QRect& window, const QList<QRect>& screens)
{
    for (const QRect& screen : screens) {
        QRect shown = screen.intersected(window);
        if (shown.width() >= 100 && shown.height() >= 50 && window.top() >= screen.top() &&
            window.top() <= screen.bottom() - 50)
            return true;
    }
    return false;
}

}  // namespace

std::optional<TFormPlacement> LoadFormPlacement(TSettingsStore& store, std::string_view formName,
                                                const TFormPlacement& defaults)
{
    if (!store.OpenKey(FormKeyPath(formName), false))
        return std::nullopt;
    TFormPlacement p;
    p.Width = ReadIntegerDef(store, "Width", defaults.Width);
    p.Height = ReadIntegerDef(store, "Height", defaults.Height);
    p.Left = ReadIntegerDef(store, "Left", defaults.Left);
    p.Top = ReadIntegerDef(store, "Top", defaults.Top);
    p.State = ReadIntegerDef(store, "State", wsNormal);
    store.CloseKey();
    return p;
}

void SaveFormPlacement(TSettingsStore& store, std::string_view formName, const TFormPlacement& placement)
{
    if (!store.OpenKey(FormKeyPath(formName), true))
        return;
    store.WriteInteger("Width", placement.Width);
    store.WriteInteger("Height", placement.Height);
    store.WriteInteger("Left", placement.Left);
    store.WriteInteger("Top", placement.Top);
    store.WriteInteger("State", placement.State);
    store.CloseKey();
}

TFormPlacement FitPlacement(const TFormPlacement& stored, const TFormPlacement& defaults, const QList<QRect>& screens)
{
    TFormPlacement p = stored;
    if (p.State < wsNormal || p.State > wsMaximized)
        p.State = wsNormal;
    auto badExtent = [](int32_t v) { return v < 1 || v > MaxWindowExtent; };
    if (badExtent(p.Width) || badExtent(p.Height)) {
        p.Width = defaults.Width;
        p.Height = defaults.Height;
    }
    // Far-off positions would overflow the rectangle arithmetic; they are off every screen anyway.
    auto farOff = [](int32_t v) { return v < -MaxWindowExtent || v > MaxWindowExtent; };
    if (farOff(p.Left) || farOff(p.Top) || !Reachable(p.Rect(), screens)) {
        p.Left = defaults.Left;
        p.Top = defaults.Top;
    }
    return p;
}
