// Column captions that follow the units and the session's receiver, checked field by field against a
// table written out here, and the per-model captions that must survive a selection.
#include "app/columns.h"
#include "platform/memorysettingsstore.h"
#include "tables/tabledefs.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {

struct TExpectedUnitCaption {
    const char* Table;
    const char* Field;
    const char* First;   // Celsius or metric
    const char* Second;  // Fahrenheit or imperial
};

const TExpectedUnitCaption ExpectedTemperature[] = {
    {"vtESC", "BECTemp", "BEC Temp (C)", "BEC Temp (F)"},
    {"vtESC", "FETTemp", "FET Temp (C)", "FET Temp (F)"},
    {"vtFlightPack", "TemperatureA", "Temperature A (C)", "Temperature A (F)"},
    {"vtFlightPack", "TemperatureB", "Temperature B (C)", "Temperature B (F)"},
    {"vtStandard", "Temperature", "Temperature (C)", "Temperature (F)"},
    {"vtLipomon", "Temp", "Temperature (C)", "Temperature (F)"},
    {"vtTurbine", "Temperature", "Temperature (C)", "Temperature (F)"},
    {"vtFuel", "TempA", "Temperature A (C)", "Temperature A (F)"},
    {"vtFuel", "TempB", "Temperature B (C)", "Temperature B (F)"},
    {"vtMultiCylinder", "Cylinder1", "Cylinder 1 (C)", "Cylinder 1 (F)"},
    {"vtMultiCylinder", "Cylinder2", "Cylinder 2 (C)", "Cylinder 2 (F)"},
    {"vtMultiCylinder", "Cylinder3", "Cylinder 3 (C)", "Cylinder 3 (F)"},
    {"vtMultiCylinder", "Cylinder4", "Cylinder 4 (C)", "Cylinder 4 (F)"},
    {"vtMultiCylinder", "Cylinder5", "Cylinder 5 (C)", "Cylinder 5 (F)"},
    {"vtMultiCylinder", "Cylinder6", "Cylinder 6 (C)", "Cylinder 6 (F)"},
    {"vtMultiCylinder", "Cylinder7", "Cylinder 7 (C)", "Cylinder 7 (F)"},
    {"vtMultiCylinder", "Cylinder8", "Cylinder 8 (C)", "Cylinder 8 (F)"},
    {"vtMultiCylinder", "Cylinder9", "Cylinder 9 (C)", "Cylinder 9 (F)"},
};

const TExpectedUnitCaption ExpectedLength[] = {
    {"vtAirSpeed", "Airspeed", "Airspeed (km/h)", "Airspeed (MPH)"},
    {"vtAirSpeed", "MaxAirspeed", "Max Airspeed (km/h)", "Max Airspeed (MPH)"},
    {"vtAlt", "Alt", "Altitude (m)", "Altitude (ft)"},
    {"vtAlt", "MaxAltitude", "Max Altitude (m)", "Max Altitude (ft)"},
    {"vtVario", "Alt", "Altitude (m)", "Altitude (ft)"},
    {"vtVario", "Climb", "Climb Rate (m/s)", "Climb Rate (ft/s)"},
    {"vtGPS", "Speed", "Speed (km/h)", "Speed (MPH)"},
    {"vtGPS", "Alt", "Altitude (m)", "Altitude (ft)"},
    {"vtGPS", "Distance", "Distance (m)", "Distance (ft)"},
};

// The receiver captions: raised flag, flag not raised.
struct TExpectedReceiverCaption {
    const char* Table;
    const char* Field;
    bool TFillResult::*Flag;
    const char* Raised;
    const char* NotRaised;
};

const TExpectedReceiverCaption ExpectedReceiver[] = {
    {"vtStandard", "A", &TFillResult::StandardAPercent, "RSSI (%)", "A level (dBm)"},
    {"vtStandard", "B", &TFillResult::StandardBPercent, "RSSI (%)", "B level (dBm)"},
    {"vtRX", "A", &TFillResult::LemonRx, "RSSI (%)", "A"},
};

using TFieldKey = std::pair<std::string, std::string>;

// What every field (after Timestamp) of every table shows for the given units and flags: the expected
// variant where the tables above list one, the definition's caption (or the field name) elsewhere.
std::map<TFieldKey, std::string> ExpectedCaptions(TTempUnits temp, TLengthUnits length, const TFillResult& flags)
{
    std::map<TFieldKey, std::string> expected;
    for (const TSensorTableDef& t : SensorTableDefs())
        for (const TTableFieldDef& f : t.Fields)
            expected[{t.Name, f.Name}] = *f.Caption ? f.Caption : f.Name;
    for (const TExpectedUnitCaption& c : ExpectedTemperature)
        expected.at({c.Table, c.Field}) = temp == tuCelcius ? c.First : c.Second;
    for (const TExpectedUnitCaption& c : ExpectedLength)
        expected.at({c.Table, c.Field}) = length == luMetric ? c.First : c.Second;
    for (const TExpectedReceiverCaption& c : ExpectedReceiver)
        expected.at({c.Table, c.Field}) = flags.*(c.Flag) ? c.Raised : c.NotRaised;
    return expected;
}

std::map<TFieldKey, std::string> ShownCaptions(const TSensorTables& tables)
{
    std::map<TFieldKey, std::string> shown;
    for (const auto& t : tables.All())
        for (int i = 1; i < t->FieldCount(); ++i)
            shown[{t->Name(), t->Fields(i).FieldName()}] = t->Fields(i).DisplayLabel();
    return shown;
}

// Lists every field whose caption differs, so a failure names the wrong entries.
void ExpectCaptions(const std::map<TFieldKey, std::string>& expected, const std::map<TFieldKey, std::string>& shown,
                    const std::string& what)
{
    ASSERT_EQ(expected.size(), shown.size()) << what;
    for (const auto& [key, caption] : expected) {
        auto it = shown.find(key);
        ASSERT_NE(it, shown.end()) << key.first << "." << key.second;
        EXPECT_EQ(it->second, caption) << what << ": " << key.first << "." << key.second;
    }
}

bool FollowsARule(const TFieldKey& key)
{
    auto listed = [&](const auto& list) {
        for (const auto& c : list)
            if (key == TFieldKey{c.Table, c.Field})
                return true;
        return false;
    };
    return listed(ExpectedTemperature) || listed(ExpectedLength) || listed(ExpectedReceiver);
}

std::unique_ptr<TTelemetrySession> Session(const std::string& model)
{
    return std::make_unique<TTelemetrySession>(TTelemetrySession::VLMR_TLM_SESSION_HEADER{}, 0, 1, model, 0, 10000);
}

struct TUnitCase {
    TTempUnits Temp;
    TLengthUnits Length;
    const char* Name;
};
const TUnitCase UnitCases[] = {
    {tuCelcius, luMetric, "Celsius, metric"},
    {tuFahrenheit, luImperial, "Fahrenheit, imperial"},
    {tuCelcius, luImperial, "Celsius, imperial"},
    {tuFahrenheit, luMetric, "Fahrenheit, metric"},
};

const TFillResult FlagCases[] = {
    {false, false, false}, {true, false, false}, {false, true, false}, {false, false, true}, {true, true, true},
};

class Captions : public ::testing::Test {
protected:
    Captions() { Settings.WriteDefaultCaptions(); }

    TMemorySettingsStore Store;
    TSensorTables Tables;
    TFieldSettings Settings{Store, Tables};
};

}  // namespace

// The unit captions as set at start-up and by a change of units, before any session.
TEST_F(Captions, UnitCaptionsOfEveryField)
{
    for (const TUnitCase& u : UnitCases) {
        UpdateTempCaptions(Tables, u.Temp);
        UpdateLengthCaptions(Tables, u.Length);
        std::map<TFieldKey, std::string> expected = ExpectedCaptions(u.Temp, u.Length, {});
        // The receiver fields keep their definition's captions until a session is shown.
        expected.at({"vtRX", "A"}) = "A";
        ExpectCaptions(expected, ShownCaptions(Tables), u.Name);
    }
}

// After a session is selected every field shows the caption of the units and the build's flags, with
// storage on and off, and whatever the session before it showed.
TEST_F(Captions, SelectedSessionCaptionsOfEveryField)
{
    auto session = Session("Trainer");
    for (bool noStore : {false, true})
        for (const TUnitCase& u : UnitCases)
            for (const TFillResult& flags : FlagCases) {
                // The units are set at start-up or by the settings dialog before a session is selected.
                UpdateTempCaptions(Tables, u.Temp);
                UpdateLengthCaptions(Tables, u.Length);
                Settings.LoadModelFields(*session, flags, noStore, u.Temp, u.Length);
                const std::string what = std::string(u.Name) + (noStore ? ", storage off" : ", storage on") +
                                         ", flags " + std::to_string(flags.StandardAPercent) +
                                         std::to_string(flags.StandardBPercent) + std::to_string(flags.LemonRx);
                ExpectCaptions(ExpectedCaptions(u.Temp, u.Length, flags), ShownCaptions(Tables), what);
            }
}

// A model's own captions come back with it, in every table, and neither another model's selection nor
// the loading of the tables after them in the same selection overwrites them; the unit and receiver
// fields follow their rules whatever is stored.
TEST_F(Captions, StoredCaptionsOfEveryTableSurviveTheSelection)
{
    auto trainer = Session("Trainer");
    auto heli = Session("Heli");
    Settings.LoadModelFields(*trainer, {}, false, tuCelcius, luMetric);

    // A caption of its own for the last field of every table.
    std::map<TFieldKey, std::string> own;
    for (const auto& t : Tables.All()) {
        TField& f = t->Fields(t->FieldCount() - 1);
        f.Caption = "Own " + t->Name();
        own[{t->Name(), f.FieldName()}] = f.Caption;
    }
    // And a stored text for a unit field and a receiver field, which their rules override.
    Tables["vtGPS"].FieldByName("Speed").Caption = "Ground speed";
    Tables["vtRX"].FieldByName("A").Caption = "Signal";
    Settings.SaveModelFields("Trainer", false);

    Settings.LoadModelFields(*heli, {}, false, tuCelcius, luMetric);
    ExpectCaptions(ExpectedCaptions(tuCelcius, luMetric, {}), ShownCaptions(Tables), "another model");

    const TFillResult lemon{false, false, true};
    Settings.LoadModelFields(*trainer, lemon, false, tuFahrenheit, luImperial);
    std::map<TFieldKey, std::string> expected = ExpectedCaptions(tuFahrenheit, luImperial, lemon);
    for (const auto& [key, caption] : own)
        if (!FollowsARule(key))
            expected.at(key) = caption;
    ExpectCaptions(expected, ShownCaptions(Tables), "the same model again");
}
