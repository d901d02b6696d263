/*
 * Reads and writes a window's placement as five integers under the window's own settings key, and
 * corrects a placement against the current screens. The PlacementValues table ties each value name
 * to its field, so loading and saving always handle the same five values. FitPlacement checks a
 * placement such as LoadFormPlacement returns, using the caller's defaults.
 */
#include "app/placement.h"

#include "app/appsettings.h"

namespace {

// The values of a window's key, each naming its field of the placement.
struct TPlacementValue {
    std::string_view Name;
    // This is a pointer to member, so one loop can read or write any of the five fields through
    // p.*v.Field.
    int32_t TFormPlacement::*Field;
};
constexpr TPlacementValue PlacementValues[] = {
    {"Width", &TFormPlacement::Width}, {"Height", &TFormPlacement::Height}, {"Left", &TFormPlacement::Left},
    {"Top", &TFormPlacement::Top},     {"State", &TFormPlacement::State},
};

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
        // Example: a window at 0,0 sized 800x600 on a 1920x1080 screen at 0,0 shows 800x600. Its
        // top is 0, which lies between 0 and bottom() - 50 = 1079 - 50 = 1029, so the window is
        // reachable.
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
    // The key is opened without creating it, so a window never saved yields nullopt rather than
    // the defaults.
    if (!store.OpenKey(FormKeyPath(formName), false))
        return std::nullopt;
    TFormPlacement p = defaults;
    p.State = wsNormal;
    for (const TPlacementValue& v : PlacementValues)
        p.*v.Field = ReadIntegerDef(store, v.Name, p.*v.Field);
    store.CloseKey();
    return p;
}

void SaveFormPlacement(TSettingsStore& store, std::string_view formName, const TFormPlacement& placement)
{
    if (!store.OpenKey(FormKeyPath(formName), true))
        return;
    for (const TPlacementValue& v : PlacementValues)
        store.WriteInteger(v.Name, placement.*v.Field);
    store.CloseKey();
}

TFormPlacement FitPlacement(const TFormPlacement& stored, const TFormPlacement& defaults, const QList<QRect>& screens)
{
    TFormPlacement p = stored;
    if (p.State < wsNormal || p.State > wsMaximized)
        p.State = wsNormal;
    // Both sides are replaced together, so a stored width of 0 with a good height still yields the
    // default width and height.
    auto badExtent = [](int32_t v) { return v < 1 || v > MaxWindowExtent; };
    if (badExtent(p.Width) || badExtent(p.Height)) {
        p.Width = defaults.Width;
        p.Height = defaults.Height;
    }
    // Far-off positions would overflow the rectangle arithmetic; they are off every screen anyway.
    auto farOff = [](int32_t v) { return v < -MaxWindowExtent || v > MaxWindowExtent; };
    // The size has already been corrected here, so the reachability test uses the fitted width and
    // height.
    if (farOff(p.Left) || farOff(p.Top) || !Reachable(p.Rect(), screens)) {
        p.Left = defaults.Left;
        p.Top = defaults.Top;
    }
    return p;
}
