/*
 * Maps a table name and a field name to a caption rule and two captions, one with the rule off and
 * one with it on. Lookup is a linear search for the entry matching both names; no table and field
 * pair appears twice, so the order of the entries does not change any result. ResolveCaption picks
 * the on or off caption from the user's choice, and falls back to the caller's own caption only
 * when no entry matches.
 */
#include "tables/fieldcaptions.h"

#include <algorithm>

namespace {

// Each entry reads table, field, rule, caption with the rule off, caption with it on; the standard
// A and B levels both become "RSSI (%)" when raised, and the vtRX A field keeps the bare "A" when
// its rule is off.
constexpr TRuleCaptions kRuleCaptions[] = {
    // Temperatures. The smart batteries report Celsius only and keep "Temperature (C)".
    {"vtESC", "BECTemp", crFahrenheit, "BEC Temp (C)", "BEC Temp (F)"},
    {"vtESC", "FETTemp", crFahrenheit, "FET Temp (C)", "FET Temp (F)"},
    {"vtFlightPack", "TemperatureA", crFahrenheit, "Temperature A (C)", "Temperature A (F)"},
    {"vtFlightPack", "TemperatureB", crFahrenheit, "Temperature B (C)", "Temperature B (F)"},
    {"vtStandard", "Temperature", crFahrenheit, "Temperature (C)", "Temperature (F)"},
    {"vtLipomon", "Temp", crFahrenheit, "Temperature (C)", "Temperature (F)"},
    {"vtTurbine", "Temperature", crFahrenheit, "Temperature (C)", "Temperature (F)"},
    {"vtFuel", "TempA", crFahrenheit, "Temperature A (C)", "Temperature A (F)"},
    {"vtFuel", "TempB", crFahrenheit, "Temperature B (C)", "Temperature B (F)"},
    {"vtMultiCylinder", "Cylinder1", crFahrenheit, "Cylinder 1 (C)", "Cylinder 1 (F)"},
    {"vtMultiCylinder", "Cylinder2", crFahrenheit, "Cylinder 2 (C)", "Cylinder 2 (F)"},
    {"vtMultiCylinder", "Cylinder3", crFahrenheit, "Cylinder 3 (C)", "Cylinder 3 (F)"},
    {"vtMultiCylinder", "Cylinder4", crFahrenheit, "Cylinder 4 (C)", "Cylinder 4 (F)"},
    {"vtMultiCylinder", "Cylinder5", crFahrenheit, "Cylinder 5 (C)", "Cylinder 5 (F)"},
    {"vtMultiCylinder", "Cylinder6", crFahrenheit, "Cylinder 6 (C)", "Cylinder 6 (F)"},
    {"vtMultiCylinder", "Cylinder7", crFahrenheit, "Cylinder 7 (C)", "Cylinder 7 (F)"},
    {"vtMultiCylinder", "Cylinder8", crFahrenheit, "Cylinder 8 (C)", "Cylinder 8 (F)"},
    {"vtMultiCylinder", "Cylinder9", crFahrenheit, "Cylinder 9 (C)", "Cylinder 9 (F)"},
    // Lengths and speeds. The altimeter's definition spells its caption "Alttitude (m)"; the unit
    // caption it shows is spelled right.
    {"vtAirSpeed", "Airspeed", crImperial, "Airspeed (km/h)", "Airspeed (MPH)"},
    {"vtAirSpeed", "MaxAirspeed", crImperial, "Max Airspeed (km/h)", "Max Airspeed (MPH)"},
    {"vtAlt", "Alt", crImperial, "Altitude (m)", "Altitude (ft)"},
    {"vtAlt", "MaxAltitude", crImperial, "Max Altitude (m)", "Max Altitude (ft)"},
    {"vtVario", "Alt", crImperial, "Altitude (m)", "Altitude (ft)"},
    {"vtVario", "Climb", crImperial, "Climb Rate (m/s)", "Climb Rate (ft/s)"},
    {"vtGPS", "Speed", crImperial, "Speed (km/h)", "Speed (MPH)"},
    {"vtGPS", "Alt", crImperial, "Altitude (m)", "Altitude (ft)"},
    {"vtGPS", "Distance", crImperial, "Distance (m)", "Distance (ft)"},
    // Receivers that give their signal in percent.
    {"vtStandard", "A", crStandardAPercent, "A level (dBm)", "RSSI (%)"},
    {"vtStandard", "B", crStandardBPercent, "B level (dBm)", "RSSI (%)"},
    {"vtRX", "A", crLemonRx, "A", "RSSI (%)"},
};

}  // namespace

// Unit rules compare against the first unit, Celsius or metric, so any other unit raises them; the
// three receiver rules just read their flags.
bool TCaptionChoice::Raised(TCaptionRule rule) const
{
    switch (rule) {
    case crFahrenheit: return Temp != tuCelcius;
    case crImperial: return Length != luMetric;
    case crStandardAPercent: return StandardAPercent;
    case crStandardBPercent: return StandardBPercent;
    case crLemonRx: return LemonRx;
    }
    // Reached only by a rule value outside the enum, which counts as not raised.
    return false;
}

std::span<const TRuleCaptions> RuleCaptions()
{
    return kRuleCaptions;
}

// The names are compared by content, a string_view against each entry's text; the pointer returned
// points into the static table and stays valid for the whole run.
const TRuleCaptions* FindRuleCaptions(std::string_view table, std::string_view field)
{
    auto it = std::find_if(std::begin(kRuleCaptions), std::end(kRuleCaptions),
                           [&](const TRuleCaptions& c) { return table == c.Table && field == c.Field; });
    return it == std::end(kRuleCaptions) ? nullptr : &*it;
}

std::string_view ResolveCaption(std::string_view table, std::string_view field, const TCaptionChoice& choice,
                                std::string_view own)
{
    // A matching entry ignores own entirely: vtGPS Alt gives "Altitude (ft)" with any length unit
    // but metric and "Altitude (m)" with metric, whatever caption was stored.
    if (const TRuleCaptions* c = FindRuleCaptions(table, field))
        return choice.Raised(c->Rule) ? c->On : c->Off;
    return own;
}
