// The columns of the sensor lists: default captions, per-model field settings, unit and receiver
// captions, smart-battery cells and stored widths, on the tables and a settings store in memory.
#include "app/appsettings.h"
#include "app/columns.h"
#include "platform/memorysettingsstore.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// Reads DisplayLabel rather than Caption because that is the text a list header shows; the
// model-settings test sets Caption directly and reads it back this way.
std::string Caption(TSensorTables& t, const char* table, const char* field)
{
    return t[table].FieldByName(field).DisplayLabel();
}

bool Visible(TSensorTables& t, const char* table, const char* field)
{
    return t[table].FieldByName(field).Visible;
}

// Only the model name varies between sessions, and model field settings are stored and looked up
// by that name, so "Trainer" and "Heli" get separate stored sets.
std::unique_ptr<TTelemetrySession> Session(const std::string& model)
{
    return std::make_unique<TTelemetrySession>(TTelemetrySession::VLMR_TLM_SESSION_HEADER{}, 0, 1, model, 0, 10000);
}

// Collects the captions in column order so a whole header can be checked with one comparison.
std::vector<std::string> Captions(const std::vector<TListColumn>& columns)
{
    std::vector<std::string> out;
    for (const TListColumn& c : columns)
        out.push_back(c.Caption);
    return out;
}

class Columns : public ::testing::Test {
protected:
    // Writes the default captions to the store before every test, so the default-key checks and
    // the fallback to default captions have something to read.
    Columns() { Settings.WriteDefaultCaptions(); }

    // Puts the flags before noStore, unlike LoadModelFields, so most calls name only the session;
    // Celsius and metric are the default units.
    void Load(const TTelemetrySession& s, bool noStore = false, TFillResult flags = {},
              TTempUnits temp = tuCelcius, TLengthUnits length = luMetric)
    {
        Settings.LoadModelFields(s, flags, noStore, temp, length);
    }

    // Store and Tables are declared before Settings, which takes references to both; members are
    // built in declaration order, so moving Settings up would bind it to unbuilt objects.
    TMemorySettingsStore Store;
    TSensorTables Tables;
    TFieldSettings Settings{Store, Tables};
};

}  // namespace

TEST_F(Columns, DefaultCaptionsAreTheDesignCaptions)
{
    // Opened with false so the key is not made here; the assertion passes only because the
    // fixture's constructor wrote it.
    ASSERT_TRUE(Store.OpenKey(DefaultFieldsKey("vtAlt"), false));
    EXPECT_EQ(Store.ReadString("Alt"), "Alttitude (m)");
    EXPECT_EQ(Store.ReadString("MaxAltitude"), "Max Altitude (m)");
    // Timestamp gets no default entry at all.
    EXPECT_FALSE(Store.ValueExists("Timestamp"));
    ASSERT_TRUE(Store.OpenKey(DefaultFieldsKey("vtStandard"), false));
    EXPECT_EQ(Store.ReadString("RPM"), "RPM") << "a field without a caption of its own is stored by name";
    // The key is SettingsKey plus backslash-separated parts ending in the table name.
    EXPECT_EQ(DefaultFieldsKey("vtAlt"), std::string(SettingsKey) + "\\default\\fields\\vtAlt");
}

TEST_F(Columns, UnitCaptions)
{
    // Only captions that carry a unit change: the smart battery's temperature stays in C after the
    // switch to Fahrenheit.
    UpdateTempCaptions(Tables, tuFahrenheit);
    UpdateLengthCaptions(Tables, luImperial);
    EXPECT_EQ(Caption(Tables, "vtESC", "BECTemp"), "BEC Temp (F)");
    EXPECT_EQ(Caption(Tables, "vtMultiCylinder", "Cylinder9"), "Cylinder 9 (F)");
    EXPECT_EQ(Caption(Tables, "vtFuel", "TempB"), "Temperature B (F)");
    EXPECT_EQ(Caption(Tables, "vtSmartBatt1", "Temperature"), "Temperature (C)") << "not a unit caption";
    EXPECT_EQ(Caption(Tables, "vtGPS", "Distance"), "Distance (ft)");
    EXPECT_EQ(Caption(Tables, "vtVario", "Climb"), "Climb Rate (ft/s)");
    EXPECT_EQ(Caption(Tables, "vtAlt", "Alt"), "Altitude (ft)");
    // Switching back proves the captions are rewritten both ways, not only once.
    UpdateTempCaptions(Tables, tuCelcius);
    UpdateLengthCaptions(Tables, luMetric);
    EXPECT_EQ(Caption(Tables, "vtESC", "FETTemp"), "FET Temp (C)");
    EXPECT_EQ(Caption(Tables, "vtMultiCylinder", "Cylinder1"), "Cylinder 1 (C)");
    EXPECT_EQ(Caption(Tables, "vtAirSpeed", "MaxAirspeed"), "Max Airspeed (km/h)");
}

TEST_F(Columns, ReceiverCaptionsFollowTheBuild)
{
    auto s = Session("M");
    // With these flags the standard table's A reads as RSSI and B as a dBm level, and vtRX's A is
    // also captioned RSSI.
    Load(*s, false, {true, false, true});
    EXPECT_EQ(Caption(Tables, "vtStandard", "A"), "RSSI (%)");
    EXPECT_EQ(Caption(Tables, "vtStandard", "B"), "B level (dBm)");
    EXPECT_EQ(Caption(Tables, "vtRX", "A"), "RSSI (%)");
    // With the first two flags swapped the two captions swap; with the third off, vtRX's A drops
    // back to its bare field name.
    Load(*s, true, {false, true, false});
    EXPECT_EQ(Caption(Tables, "vtStandard", "A"), "A level (dBm)");
    EXPECT_EQ(Caption(Tables, "vtStandard", "B"), "RSSI (%)");
    EXPECT_EQ(Caption(Tables, "vtRX", "A"), "A") << "the next session without a Lemon receiver";
}

TEST_F(Columns, ModelSettingsComeBackForTheSameModel)
{
    auto a = Session("Trainer");
    auto other = Session("Heli");
    // Loads once before editing so the tables hold this model's settings when they are changed and
    // saved.
    Load(*a);
    Tables["vt16s16u"].Fields(1).Caption = "Pressure";
    Tables["vtGPS"].FieldByName("Heading").Visible = false;
    // false means storage is on, so every table's visibility and captions are written under
    // "Trainer".
    Settings.SaveModelFields("Trainer", false);

    // Loading a different model resets the edited caption and visibility to the defaults instead
    // of keeping the Trainer edits.
    Load(*other);
    EXPECT_EQ(Tables["vt16s16u"].Fields(1).DisplayLabel(), "Signed Field 1") << "another model: the default caption";
    EXPECT_TRUE(Visible(Tables, "vtGPS", "Heading"));

    Load(*a);
    EXPECT_EQ(Tables["vt16s16u"].Fields(1).DisplayLabel(), "Pressure");
    EXPECT_FALSE(Visible(Tables, "vtGPS", "Heading"));
    // Visibility is stored as a bool under the field name and each caption under the field name
    // plus "_DisplayName".
    ASSERT_TRUE(Store.OpenKey(ModelFieldsKey("Trainer", "vtGPS"), false));
    EXPECT_EQ(Store.ReadBool("Heading"), false);
    EXPECT_EQ(Store.ReadString("Speed_DisplayName"), "Speed (km/h)") << "every caption is written";
}

TEST_F(Columns, UnitAndReceiverRulesWinOverStoredCaptions)
{
    auto s = Session("Trainer");
    Load(*s);
    Tables["vtRX"].FieldByName("A").Caption = "Signal";
    // The stored Celsius and "Signal" captions are read back first; the unit and receiver rules
    // then overwrite them, so the Fahrenheit, MPH and RSSI captions win.
    Settings.SaveModelFields("Trainer", false);  // stores "(C)" captions and "Signal"
    Load(*s, false, {false, false, true}, tuFahrenheit, luImperial);
    EXPECT_EQ(Caption(Tables, "vtESC", "BECTemp"), "BEC Temp (F)");
    EXPECT_EQ(Caption(Tables, "vtGPS", "Speed"), "Speed (MPH)");
    EXPECT_EQ(Caption(Tables, "vtRX", "A"), "RSSI (%)");
}

TEST_F(Columns, StorageOff)
{
    auto s = Session("Trainer");
    Tables["vtGPS"].FieldByName("Heading").Visible = false;
    // With true nothing reaches the store.
    Settings.SaveModelFields("Trainer", true);
    EXPECT_FALSE(Store.KeyExists(ModelFieldsKey("Trainer", "vtGPS"))) << "nothing is written";
    // With noStore the tables are left as they are rather than reset, so the column hidden before
    // the save stays hidden.
    Load(*s, true);
    EXPECT_FALSE(Visible(Tables, "vtGPS", "Heading")) << "a hidden column stays hidden for the next session";
}

TEST_F(Columns, SmartBatteryCells)
{
    auto s = Session("M");
    TSmartBatteryId six;
    six.Cells = 6;
    // Battery 0's identity drives vtSmartBatt1; the test expects cells 1 to 6 shown and 7 to 18
    // hidden with EditMask "-".
    s->AddSmartBattInfo(0, six);
    Load(*s);
    TTable& t = Tables["vtSmartBatt1"];
    for (int n = 1; n <= 18; ++n) {
        const TField& f = t.FieldByName("Cell" + std::to_string(n));
        EXPECT_EQ(f.Visible, n <= 6) << n;
        EXPECT_EQ(f.EditMask, n <= 6 ? "" : "-") << n;
    }
    // Battery 1 has no identity in this session, so vtSmartBatt2 is not touched.
    EXPECT_TRUE(Visible(Tables, "vtSmartBatt2", "Cell18")) << "a battery without identity keeps its table as it is";

    // More cells than the table holds: every cell field shown.
    auto big = Session("M");
    TSmartBatteryId many;
    many.Cells = 40;
    big->AddSmartBattInfo(1, many);
    // The returned vector holds 1, the index of the only battery given an identity; 40 cells is
    // more than the 18 fields, so all of them stay shown.
    EXPECT_EQ(UpdateSmartBattColumns(Tables, big->SmartBatts()), std::vector<int>{1});
    EXPECT_TRUE(Visible(Tables, "vtSmartBatt2", "Cell18"));
}

TEST_F(Columns, ColumnsAndTheirWidths)
{
    TTable& gps = Tables["vtGPS"];
    gps.FieldByName("Heading").Visible = false;
    // The hidden Heading field is left out, so nine columns remain.
    std::vector<TListColumn> columns = DefaultColumns(gps);
    EXPECT_EQ(Captions(columns), (std::vector<std::string>{"Timestamp", "UTC Time", "Speed (km/h)", "Altitude (m)",
                                                           "Latitude", "Longitude", "Distance (m)", "Visible sats",
                                                           "Fix"}));
    // Timestamp and Speed start at 100, and Altitude at 80.
    EXPECT_EQ(columns[0].Width, 100);
    EXPECT_EQ(columns[2].Width, 100);
    EXPECT_EQ(DefaultColumns(Tables["vtTextGen"]).back().Width, 100) << "a text field";

    // Widths belong to the list: stored under its name, read for any model.
    columns[2].Width = 133;
    // Widths are saved under the list name "lvGPS" in the non-default set (false), with no model
    // in the key.
    SaveColumnWidths(Store, "lvGPS", false, columns);
    std::vector<TListColumn> again = DefaultColumns(gps);
    LoadColumnWidths(Store, "lvGPS", false, again);
    EXPECT_EQ(again[2].Width, 133);
    // Altitude reads back the 80 it was saved with.
    EXPECT_EQ(again[3].Width, 80);
    std::vector<TListColumn> defaults = DefaultColumns(gps);
    // The default set (true) was never written, so Speed keeps its starting width of 100.
    LoadColumnWidths(Store, "lvGPS", true, defaults);
    EXPECT_EQ(defaults[2].Width, 100) << "the default set has no value";
    EXPECT_EQ(ColumnWidthsKey("lvGPS", true), std::string(SettingsKey) + "\\lvGPS\\Default");
}

// A text field's widest texts: "n/a" and, for every character the logs' code page prints, the field full
// of it; no control character, which draws nothing.
TEST_F(Columns, TextFieldsWidestTextsFillTheFieldWithEveryPrintableCharacter)
{
    const TField& text = Tables["vtTextGen"].FieldByName("Text");
    // The test counts in characters, so the field must hold 20 of them.
    ASSERT_EQ(text.Size(), 20);
    const std::vector<std::string> texts = WidestValueTexts(text);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "n/a");
    std::set<char32_t> characters;
    for (size_t i = 1; i < texts.size(); ++i) {
        // UTF-8 to UTF-32, so a character that takes several bytes still counts as one.
        const std::u32string t = QString::fromStdString(texts[i]).toStdU32String();
        ASSERT_EQ(t.size(), 20u) << texts[i];
        EXPECT_EQ(t, std::u32string(20, t.front())) << texts[i];
        // Rules out C0 controls, DEL and the C1 range 0x7F to 0x9F.
        EXPECT_FALSE(t.front() < 0x20 || (t.front() >= 0x7F && t.front() < 0xA0)) << texts[i];
        characters.insert(t.front());
    }
    // 95 of ASCII, 27 of the 32 codes from $80 (five are undefined), 96 from $A0.
    EXPECT_EQ(characters.size(), 95u + 27u + 96u);
    // The set size equals the text count only if no character is repeated.
    EXPECT_EQ(characters.size(), texts.size() - 1) << "each character once";
    for (char32_t c : {U'W', U'@', U'\u2030', U'\u2014', U'\u00C6', U'\u00FF'})
        EXPECT_TRUE(characters.count(c)) << static_cast<uint32_t>(c);
    // A number field keeps its own texts.
    EXPECT_EQ(WidestValueTexts(Tables["vtTextGen"].FieldByName("LineNumer")),
              (std::vector<std::string>{"n/a", "-32768", "-1", "0", "1", "32767"}));
}
