// Captions that follow the user's units and the session's receiver, as data beside the table
// definitions: per field, its caption with its rule off and on. Every other field shows the caption of
// its definition, or the one the user gave it (stored per model).
#pragma once

#include "core/sensordata.h"
#include "tables/tabledefs.h"

#include <cstdint>
#include <span>
#include <string_view>

// What a field's caption follows.
enum TCaptionRule : uint8_t {
    crFahrenheit,        // temperatures in Fahrenheit
    crImperial,          // lengths and speeds in imperial units
    crStandardAPercent,  // the standard telemetry's A level is a percentage
    crStandardBPercent,  // the same for B
    crLemonRx,           // the receiver gives its signal strength in percent in A
};

struct TRuleCaptions {
    const char* Table;  // the table's name, "vtGPS"
    const char* Field;  // the field's name
    TCaptionRule Rule;
    const char* Off;
    const char* On;
};

// The units of the captions and the receiver flags of the build shown.
struct TCaptionChoice {
    TTempUnits Temp = tuCelcius;
    TLengthUnits Length = luMetric;
    bool StandardAPercent = false;
    bool StandardBPercent = false;
    bool LemonRx = false;

    // A unit rule is raised by any unit other than the first.
    bool Raised(TCaptionRule rule) const;
};

std::span<const TRuleCaptions> RuleCaptions();
// The rule captions of a table's field, or nullptr when its caption follows no rule.
const TRuleCaptions* FindRuleCaptions(std::string_view table, std::string_view field);

// The one place a field's caption is decided: the caption of its rule when it follows one (rules win
// over anything stored), else `own`: the model's stored caption, the stored default caption or what the
// field shows now, whichever the caller has.
std::string_view ResolveCaption(std::string_view table, std::string_view field, const TCaptionChoice& choice,
                                std::string_view own);

// A definition's caption: its own, or its field name when it has none.
inline const char* DesignCaption(const TTableFieldDef& def)
{
    return *def.Caption ? def.Caption : def.Name;
}
