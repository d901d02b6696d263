// What OK in the settings dialog does, without the widgets: the checks of the model page's edits, the
// take-over of the chosen values into the program's and the model's settings (noting what changed), and
// the follow-ups those changes call for, run through ISettingsFollowUps (the main window; tests record).
#pragma once

#include "app/appsettings.h"
#include "tables/buildsettings.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The selected model's values as the dialog's model page edits them.
struct TModelValues {
    TRxWarnings Warnings;
    TTimeGap TimeGap;
    friend bool operator==(const TModelValues&, const TModelValues&) = default;
};

// One number edit of the model page: its component name, the label naming it in messages, and the value
// it edits.
struct TModelNumberField {
    const char* Edit;
    const char* LabelName;
    const char* Label;
    uint16_t (*Get)(const TModelValues&);
    void (*Set)(TModelValues&, uint16_t);
};

// The seven limit edits and the gap edit, in the order they are shown and checked.
inline constexpr int LimitFieldCount = 7;
const std::array<TModelNumberField, LimitFieldCount>& LimitFields();
const TModelNumberField& TimeGapField();

// The texts of the model page's number edits, by edit name (LimitFields() order, then the gap).
struct TModelTexts {
    std::array<QString, LimitFieldCount> Limits;
    QString TimeGap;
    bool Use = false;
    bool TimeGapEnabled = false;
};

struct TModelTextsCheck {
    std::optional<QString> Error;  // the message of the first edit that failed
    const char* FailedEdit = nullptr;  // its component name
    TModelValues Values;               // valid without an error
};

// Each edit must hold a whole number from 0 to 65535 (spaces around it allowed); checked in the order
// of the fields, the first failure gives one message naming its field.
TModelTextsCheck CheckModelTexts(const TModelTexts& texts);

// What the take-over found changed.
struct TSettingsChanges {
    bool NameRule = false;
    bool TimeZone = false;
    bool AltZero = false;
    bool Warnings = false;
    bool TimeGap = false;
    bool TempUnit = false;
    bool LengthUnit = false;
    bool Rebuild = false;  // post-processing, or the smoothing window under smoothing
    bool RxFiltering = false;
    bool Parser = false;
    friend bool operator==(const TSettingsChanges&, const TSettingsChanges&) = default;
};

// The selected model while the dialog edits it: its name and the values it chose.
struct TChosenModel {
    std::string Name;
    TModelValues Values;
};

// Takes the chosen global values over into settings and, with a model, its values into model, noting
// what changed. A model's changed limits or time gap are written to its keys at once, whether storage is
// on or off; the global values wait for shut-down.
TSettingsChanges TakeOverSettings(TAppSettings& settings, const TAppSettings& chosen, TModelSettings& model,
                                  const std::optional<TChosenModel>& chosenModel, TSettingsStore& store);

// What the changes call for, done by the main window.
class ISettingsFollowUps {
public:
    virtual ~ISettingsFollowUps() = default;
    virtual void UpdateSessionDurations() = 0;
    virtual void UpdateTempCaptions() = 0;
    virtual void UpdateLengthCaptions() = 0;
    // The save question for the shown session, when it was changed.
    virtual void AskSaveSession() = 0;
    // Reads the loaded file again: through the open checks (the parser changed) or straight.
    virtual void OpenFile() = 0;
    virtual void LoadFile() = 0;
    virtual void RefreshSession() = 0;
};

// The follow-ups, in order: durations after a time-zone change, captions after a unit change, then a
// reload when the parser or the name rule changed and a file is loaded (after the save question), else a
// rebuild of the selected session when anything its tables depend on changed.
void RunSettingsFollowUps(const TSettingsChanges& changes, bool fileLoaded, bool rowSelected,
                          ISettingsFollowUps& followUps);
