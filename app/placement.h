// A window's placement in the settings store: size and position of its restored (normal) state and
// whether it is minimised or maximised, under the settings key + "\" + the window's component name.
#pragma once

#include "platform/settingsstore.h"

#include <QList>
#include <QRect>

#include <optional>
#include <string_view>

enum TWindowState : int32_t { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };

struct TFormPlacement {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t State = wsNormal;

    QRect Rect() const { return QRect(Left, Top, Width, Height); }
    friend bool operator==(const TFormPlacement&, const TFormPlacement&) = default;
};

// The stored placement of formName, a missing value taken from defaults (its State is not used: a
// missing "State" is normal); std::nullopt when the window has no key.
std::optional<TFormPlacement> LoadFormPlacement(TSettingsStore& store, std::string_view formName,
                                                const TFormPlacement& defaults);
// Writes "Width", "Height", "Left", "Top" and "State", creating the key; nothing when it cannot be made.
void SaveFormPlacement(TSettingsStore& store, std::string_view formName, const TFormPlacement& placement);

// A stored placement made fit for the screens there are now: a state other than normal, minimised or
// maximised becomes normal; a width or height below 1 or above MaxWindowExtent takes the default size;
// a window whose top edge would not be reachable on any screen (less than 100 x 50 pixels of it on a
// screen, or its top above or near the bottom of every screen that shows it) takes the default position.
inline constexpr int32_t MaxWindowExtent = 32767;
TFormPlacement FitPlacement(const TFormPlacement& stored, const TFormPlacement& defaults, const QList<QRect>& screens);
