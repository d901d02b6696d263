/*
 * Holds the model page's field table, the checks of its edit texts and the take-over of chosen
 * settings. The dialog builds its edits from the table that LimitFields and TimeGapField expose,
 * and CheckModelTexts parses the texts in that same order. TakeOverSettings copies chosen values
 * over and records each change; RunSettingsFollowUps turns those records into calls on the
 * follow-up interface.
 */
#include "app/settingstakeover.h"

#include <charconv>

namespace {

// Builds one entry whose Get and Set reach the TRxWarnings member given as the template argument;
// the lambdas capture nothing, so they convert to the plain function pointers TModelNumberField
// holds.
template <uint16_t TRxWarnings::*Member>
constexpr TModelNumberField Limit(const char* edit, const char* labelName, const char* label)
{
    return {edit, labelName, label, [](const TModelValues& v) { return v.Warnings.*Member; },
            [](TModelValues& v, uint16_t x) { v.Warnings.*Member = x; }};
}

// Entry order sets the rows of the model page, the order of the checks and the index into
// TModelTexts::Limits.
constexpr std::array<TModelNumberField, LimitFieldCount> LimitFieldTable = {
    Limit<&TRxWarnings::A>("edAFade", "laAFade", "A fade"),
    Limit<&TRxWarnings::B>("edBFade", "laBFade", "B fade"),
    Limit<&TRxWarnings::R>("edRFade", "laRFade", "R fade"),
    Limit<&TRxWarnings::L>("edLFade", "laLFade", "L fade"),
    Limit<&TRxWarnings::Fades>("edTotalFades", "laTotalFades", "Total fades"),
    Limit<&TRxWarnings::Frames>("edFrameLoss", "laFrameLoss", "Frame loss"),
    Limit<&TRxWarnings::Holds>("edHolds", "laHolds", "Holds"),
};

constexpr TModelNumberField TimeGapFieldValue{
    "edTimegap", "laTimegap", "Time gap", [](const TModelValues& v) { return v.TimeGap.Gap; },
    [](TModelValues& v, uint16_t x) { v.TimeGap.Gap = x; }};

// Allows surrounding spaces and one leading plus, then requires from_chars to consume every
// remaining character of a decimal up to 0xFFFF. Examples: " +42 " gives 42; "" and "+" fail as
// empty; "12a" fails because parsing stops early; "70000" is out of range; "-1" fails because
// from_chars takes no sign for an unsigned type.
std::optional<uint16_t> ParseWord(const QString& text)
{
    const std::string s = text.trimmed().toStdString();
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (first != last && *first == '+')
        ++first;
    unsigned long long v = 0;
    auto [end, ec] = std::from_chars(first, last, v);
    if (first == last || ec != std::errc() || end != last || v > 0xFFFF)
        return std::nullopt;
    return static_cast<uint16_t>(v);
}

// On failure writes a message naming the label, plus the edit's name, into r and returns false; on
// success stores the value through the field's setter.
bool CheckField(const TModelNumberField& field, const QString& text, TModelTextsCheck& r)
{
    const std::optional<uint16_t> v = ParseWord(text);
    if (!v) {
        r.Error = QStringLiteral("\"%1\" must be a whole number from 0 to 65535").arg(QLatin1String(field.Label));
        r.FailedEdit = field.Edit;
        return false;
    }
    field.Set(r.Values, *v);
    return true;
}

// Assigns chosen only when it differs and reports whether it did, so every change flag marks a
// real change.
template <class T>
bool Take(T& field, const T& chosen)
{
    if (field == chosen)
        return false;
    field = chosen;
    return true;
}

}  // namespace

const std::array<TModelNumberField, LimitFieldCount>& LimitFields()
{
    return LimitFieldTable;
}

const TModelNumberField& TimeGapField()
{
    return TimeGapFieldValue;
}

// Stops at the first failing field, leaving later values at their defaults; the check states are
// copied only once every edit has parsed.
TModelTextsCheck CheckModelTexts(const TModelTexts& texts)
{
    TModelTextsCheck r;
    for (size_t i = 0; i < LimitFieldTable.size(); ++i)
        if (!CheckField(LimitFieldTable[i], texts.Limits[i], r))
            return r;
    if (!CheckField(TimeGapFieldValue, texts.TimeGap, r))
        return r;
    r.Values.Warnings.Use = texts.Use;
    r.Values.TimeGap.Enabled = texts.TimeGapEnabled;
    return r;
}

// UseMenuForColumns is copied without a flag, since no follow-up depends on it; the three AltZero
// changes are gathered with |=.
TSettingsChanges TakeOverSettings(TAppSettings& settings, const TAppSettings& chosen, TModelSettings& model,
                                  const std::optional<TChosenModel>& chosenModel, TSettingsStore& store)
{
    TSettingsChanges c;
    settings.UseMenuForColumns = chosen.UseMenuForColumns;
    c.NameRule = Take(settings.FixNameReading, chosen.FixNameReading);
    c.TimeZone = Take(settings.TimeZoneIndex, chosen.TimeZoneIndex);
    c.AltZero |= Take(settings.AltZeroProcessing, chosen.AltZeroProcessing);
    c.AltZero |= Take(settings.GpsAltZeroProcessing, chosen.GpsAltZeroProcessing);
    c.AltZero |= Take(settings.VarioAltZeroProcessing, chosen.VarioAltZeroProcessing);
    // Model values are saved under the model's name only when they differ from the current ones.
    if (chosenModel) {
        if (Take(model.Warnings, chosenModel->Values.Warnings)) {
            TModelSettings::SaveWarnings(store, chosenModel->Name, model.Warnings);
            c.Warnings = true;
        }
        if (Take(model.TimeGap, chosenModel->Values.TimeGap)) {
            TModelSettings::SaveTimeGap(store, chosenModel->Name, model.TimeGap);
            c.TimeGap = true;
        }
    }
    c.TempUnit = Take(settings.TempUnits, chosen.TempUnits);
    c.LengthUnit = Take(settings.LengthUnits, chosen.LengthUnits);
    c.Rebuild = Take(settings.PostProcessing, chosen.PostProcessing);
    // The check reads the post-processing mode just taken over, so a new window counts under a
    // newly chosen Smooth as well.
    if (Take(settings.Apperture, chosen.Apperture) && settings.PostProcessing == ppSmooth)
        c.Rebuild = true;
    c.RxFiltering = Take(settings.EnableRxFiltering, chosen.EnableRxFiltering);
    // With Ask each time, UseNewParser stays as it was and Parser stays false.
    if (chosen.DoNotAsk) {
        c.Parser = Take(settings.UseNewParser, chosen.UseNewParser);
        settings.DoNotAsk = true;
    } else {
        settings.DoNotAsk = false;
    }
    return c;
}

// Durations and captions update whatever else changed. A changed parser or name rule with a file
// loaded reloads it after the save question, through OpenFile when the parser changed (which wins
// when both did) or else LoadFile, and returns without the refresh below; otherwise a change the
// tables depend on refreshes the session only when a row is selected.
void RunSettingsFollowUps(const TSettingsChanges& c, bool fileLoaded, bool rowSelected, ISettingsFollowUps& f)
{
    if (c.TimeZone)
        f.UpdateSessionDurations();
    if (c.TempUnit)
        f.UpdateTempCaptions();
    if (c.LengthUnit)
        f.UpdateLengthCaptions();
    if ((c.Parser || c.NameRule) && fileLoaded) {
        f.AskSaveSession();
        if (c.Parser)
            f.OpenFile();
        else
            f.LoadFile();
        return;
    }
    const bool tablesChanged = c.Rebuild || c.LengthUnit || c.TempUnit || c.Warnings || c.RxFiltering ||
                               c.TimeGap || c.AltZero;
    if (tablesChanged && rowSelected)
        f.RefreshSession();
}
