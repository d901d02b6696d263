// The CSV and KML texts of tables and mixed tables, byte for byte, and the export file they go to.
#include "progressrecorder.h"
#include "support/folderfiles.h"
#include "support/tempfiles.h"

#include "tables/csvexport.h"
#include "tables/exportfile.h"
#include "tables/kmlexport.h"
#include "tables/scratchtable.h"
#include "tables/sensortables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

void Fill(TTable& t, std::initializer_list<std::vector<TValue>> rows)
{
    if (!t.Active())
        t.Open();
    for (const auto& r : rows)
        t.AppendRecord(r);
}

// The page's table copied to the scratch table as the export does.
TTable& ScratchCopy(TSensorTables& tables, TTable& source)
{
    TProgressRecorder progress;
    PrepareTempTable(tables.Temp(), source);
    CopyToTempTable(tables.Temp(), source, progress);
    return tables.Temp();
}

std::string Csv(const TTable& table, char separator)
{
    TProgressRecorder progress;
    TStringSink sink;
    WriteTableCsv(table, separator, progress, sink);
    return sink.Text;
}

}  // namespace

TEST(CsvExport, ListSeparatorFollowsTheDecimalPoint)
{
    EXPECT_EQ(CsvListSeparator("."), ',');
    EXPECT_EQ(CsvListSeparator(","), ';');
    EXPECT_EQ(CsvListSeparator("\xD9\xAB"), ',');  // the Arabic decimal separator
}

TEST(CsvExport, QuotingTable)
{
    struct Case {
        std::string Text;
        char Separator;
        std::string Field;
        TCsvCellForm Form;
    };
    const auto P = TCsvCellForm::Plain, Q = TCsvCellForm::Quoted, T = TCsvCellForm::AsText;
    const Case cases[] = {
        {"plain", ',', "plain", P},
        {"", ',', "", P},
        {"a,b", ',', "\"a,b\"", Q},
        {"a,b", ';', "a,b", P},
        {"a;b", ';', "\"a;b\"", Q},
        {"a;b", ',', "a;b", P},
        {"say \"hi\"", ',', "\"say \"\"hi\"\"\"", Q},
        {"\"", ';', "\"\"\"\"", Q},
        {"two\nlines", ',', "\"two\nlines\"", Q},
        {"cr\r", ',', "\"cr\r\"", Q},
        {"tab\tinside", ',', "tab\tinside", P},
        // Texts a spreadsheet would read as a formula get a leading apostrophe inside the quotes.
        {"=SUM(A1:A9)", ',', "\"'=SUM(A1:A9)\"", T},
        {"@cmd", ',', "\"'@cmd\"", T},
        {"+x", ',', "\"'+x\"", T},
        {"-", ',', "\"'-\"", T},
        {"-n/a", ';', "\"'-n/a\"", T},
        {"\tindented", ',', "\"'\tindented\"", T},
        {"\rreturn", ',', "\"'\rreturn\"", T},
        {"=say \"hi\", twice", ',', "\"'=say \"\"hi\"\", twice\"", T},
        {"-1E", ',', "\"'-1E\"", T},
        {"-1.5.2", ',', "\"'-1.5.2\"", T},
        // Numbers stay numbers, whatever their sign.
        {"-1.5", ',', "-1.5", P},
        {"+12", ',', "+12", P},
        {"-1E-7", ',', "-1E-7", P},
        {"+1.5E20", ',', "+1.5E20", P},
        {"-.5", ',', "-.5", P},
        {"1-2", ',', "1-2", P},
        {"n/a", ',', "n/a", P},
        {"'quoted'", ',', "'quoted'", P},
        {"0:01:02.50", ';', "0:01:02.50", P},
    };
    for (const Case& c : cases) {
        std::string line = "x";
        AppendCsvField(line, c.Text, c.Separator);
        EXPECT_EQ(line, "x" + c.Field) << c.Text << " with " << c.Separator;
        EXPECT_EQ(CsvCellForm(std::string_view(c.Text), c.Separator), c.Form) << c.Text;
    }
}

TEST(CsvExport, VoltagePageByteForByte)
{
    TSensorTables tables;
    TTable& volts = tables["vtVoltage"];
    Fill(volts, {{250u, 11.254}, {100u, 12.5}, {360000u, 0.0}});
    volts.SetIndexFieldNames("Timestamp ASC");
    const TTable& temp = ScratchCopy(tables, volts);
    const std::string body = "0:00:01.00{}12.50\r\n0:00:02.50{}11.25\r\n1:00:00.00{}0.00\r\n";
    auto with = [&](char sep) {
        std::string s = std::string("Timestamp") + sep + "Voltage (V)\r\n" + body;
        for (size_t at; (at = s.find("{}")) != std::string::npos;)
            s.replace(at, 2, 1, sep);
        return s;
    };
    EXPECT_EQ(Csv(temp, ','), with(','));
    // A locale with a decimal comma: ";" between the fields, the numbers keep their ".".
    EXPECT_EQ(Csv(temp, CsvListSeparator(",")), with(';'));
}

TEST(CsvExport, HiddenFieldsMarkerAndProgress)
{
    TSensorTables tables;
    TTable& gps = tables["vtGPS"];
    // UTC time, speed, altitude, heading, latitude, longitude, distance, satellites, fix.
    Fill(gps, {{100u, 4294967295u, 12.5, 100.25, 90.0, 47.5, 8.25, 10.0, 9, 2},
               {200u, 4500000u, Null, Null, Null, -47.5, -8.25, Null, Null, 1}});
    for (int i = 0; i < gps.FieldCount(); ++i)
        gps.Fields(i).Visible = i == 0 || gps.Fields(i).FieldName() == "UTCTime" ||
                                gps.Fields(i).FieldName() == "Latitude" || gps.Fields(i).FieldName() == "Fix";
    TTable& temp = ScratchCopy(tables, gps);
    TProgressRecorder progress;
    TStringSink sink;
    WriteTableCsv(temp, ',', progress, sink);
    EXPECT_EQ(sink.Text,
              "Timestamp,UTC Time,Latitude,Fix\r\n"
              "0:00:01.00,,+47.5000000,3D fix\r\n"  // the no-data marker gives an empty cell
              "0:00:02.00,12:30:00.00,-47.5000000,Fix\r\n");
    EXPECT_EQ(progress.Calls, (std::vector<std::string>{"step 0", "step 1"}));

    // Every field hidden: an empty header and empty rows.
    for (int i = 0; i < temp.FieldCount(); ++i)
        temp.Fields(i).Visible = false;
    EXPECT_EQ(Csv(temp, ','), "\r\n\r\n\r\n");
}

TEST(CsvExport, TextsAndCaptionsAreQuotedWhenTheyMustBe)
{
    TTable t("vtText");
    t.AddField({"Timestamp", fcLongWord});
    t.AddField({"Text", fcString, 40});
    t.Fields(1).Caption = "Text; \"quoted\"";
    t.Fields(0).OnGetText = thTimestamp;
    Fill(t, {{1u, "a;b"}, {2u, "=1+1"}, {3u, "-12.5"}, {4u, "two\r\nlines"}});
    EXPECT_EQ(Csv(t, ';'),
              "Timestamp;\"Text; \"\"quoted\"\"\"\r\n"
              "0:00:00.01;\"a;b\"\r\n"
              "0:00:00.02;\"'=1+1\"\r\n"
              "0:00:00.03;-12.5\r\n"
              "0:00:00.04;\"two\r\nlines\"\r\n");
    EXPECT_EQ(CsvBlockSeparatorLine(';'), ";\r\n");
}

namespace {

std::string KmlHead(const std::string& name)
{
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\r\n"
        "  <Document>\r\n"
        "    <name>" + name + "</name>\r\n"
        "    <description></description>\r\n";
    const char* styles[][3] = {{"RedLine", "7f0000ff", "7f0000ff"},
                               {"OrangeLine", "7f0085ff", "7f0085ff"},
                               {"GreenLine", "7f00ff00", "7f00ff00"},
                               {"YellowLine", "7f00ffff", "7f00ffFF"},
                               {"yellowLineGreenPoly", "7f00ffff", "7f00ff00"}};
    for (const auto& st : styles)
        s += std::string("    <Style id=\"") + st[0] + "\">\r\n      <LineStyle>\r\n        <color>" + st[1] +
             "</color>\r\n        <width>4</width>\r\n      </LineStyle>\r\n      <PolyStyle>\r\n        <color>" +
             st[2] + "</color>\r\n      </PolyStyle>\r\n    </Style>\r\n";
    s += "    <Placemark>\r\n"
         "      <name>Absolute</name>\r\n"
         "      <description>Flight Path</description>\r\n"
         "      <styleUrl>#yellowLineGreenPoly</styleUrl>\r\n"
         "      <LineString>\r\n"
         "        <extrude>0</extrude>\r\n"
         "        <tessellate>0</tessellate>\r\n"
         "        <altitudeMode>absolute</altitudeMode>\r\n"
         "        <coordinates>\r\n";
    return s;
}

const std::string KmlTail =
    "        </coordinates>\r\n"
    "      </LineString>\r\n"
    "    </Placemark>\r\n"
    "  </Document>\r\n"
    "</kml>\r\n";

std::string Kml(const TTable& table, const std::string& model, bool imperial)
{
    TProgressRecorder progress;
    TStringSink sink;
    WriteKml(table, model, imperial, progress, sink);
    return sink.Text;
}

}  // namespace

TEST(KmlExport, TrackByteForByte)
{
    TSensorTables tables;
    TTable& gps = tables["vtGPS"];
    // Timestamp, UTC time, speed, altitude, heading, latitude, longitude, ...
    Fill(gps, {
                  {100u, 0u, 0.0, 50.0, 0.0, 0.0, 8.5, 0.0, 5, 1},        // no latitude: skipped
                  {200u, 0u, 0.0, 50.0, 0.0, 47.25, 0.0, 0.0, 5, 1},      // no longitude: skipped
                  {300u, 0u, 0.0, 100.0, 0.0, 47.25, 8.5, 0.0, 5, 1},     // written
                  {400u, 0u, 0.0, 100.0, 0.0, 47.25, 8.5, 0.0, 5, 1},     // repeats all three: skipped
                  {500u, 0u, 0.0, 100.0, 0.0, 47.375, 8.625, 0.0, 5, 1},  // level flight: written
                  {600u, 0u, 0.0, 120.5, 0.0, 47.375, 8.625, 0.0, 5, 1},  // climbs on the spot: written
                  {700u, 0u, 0.0, Null, 0.0, -33.5, -70.75, 0.0, 5, 1},   // no altitude: 0
              });
    const TTable& temp = ScratchCopy(tables, gps);
    EXPECT_EQ(Kml(temp, "Cub & <Co>", false), KmlHead("Cub &amp; &lt;Co&gt;") +
                                                  "8.50000000,47.25000000,100.00\r\n"
                                                  "8.62500000,47.37500000,100.00\r\n"
                                                  "8.62500000,47.37500000,120.50\r\n"
                                                  "-70.75000000,-33.50000000,0.00\r\n" +
                                                  KmlTail);
}

TEST(KmlExport, ImperialAltitudesBecomeMetres)
{
    TSensorTables tables;
    TTable& gps = tables["vtGPS"];
    Fill(gps, {{100u, 0u, 0.0, 1000.0, 0.0, 10.0, 20.0, 0.0, 5, 1}});
    EXPECT_EQ(Kml(ScratchCopy(tables, gps), "M", true),
              KmlHead("M") + "20.00000000,10.00000000,304.80\r\n" + KmlTail);
}

TEST(KmlExport, TablesWithoutCoordinates)
{
    TSensorTables tables;
    TTable& volts = tables["vtVoltage"];
    Fill(volts, {});
    EXPECT_EQ(Kml(ScratchCopy(tables, volts), "M", false), KmlHead("M") + KmlTail) << "no rows, no points";
    DropTempTable(tables.Temp());
    Fill(volts, {{100u, 12.0}});
    TProgressRecorder progress;
    TStringSink sink;
    EXPECT_THROW(WriteKml(ScratchCopy(tables, volts), "M", false, progress, sink), TTableError);
}

TEST(KmlExport, XmlText)
{
    EXPECT_EQ(XmlEscaped("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e&apos;f");
    EXPECT_EQ(XmlEscaped(std::string("x\x01y\tz\x1F", 6)), "xy\tz");
    EXPECT_EQ(XmlEscaped("Flügel"), "Flügel");
}

// --- The mixed CSV ---------------------------------------------------------------------------------

namespace {

// The hint suffix of a table in these tests: its name without the "vt".
std::string TestSuffix(const TTable& t)
{
    return " (" + t.Name().substr(2) + ")";
}

// The mixed CSV of the fields marked with Tag 1 in these tables.
std::string MixedCsv(std::initializer_list<TTable*> tables, char sep = ',')
{
    const std::vector<TTable*> chosen(tables);
    TProgressRecorder progress;
    const TMixedTable mixed = BuildMixedTable(chosen, TestSuffix, progress);
    TStringSink sink;
    WriteMixedCsv(mixed, TestSuffix, sep, progress, sink);
    return sink.Text;
}

}  // namespace

TEST(MixedCsv, FieldsOfTablesThatNeverShareATimeCarryTheirLastText)
{
    // Voltage rows at 1 s and 3 s, current rows at 2 s and 4 s (appended out of order): every line holds
    // one fresh value; the current is "0" until its first row; a current row without a value repeats
    // the last text.
    TSensorTables tables;
    TTable& volts = tables["vtVoltage"];
    TTable& amps = tables["vtCurrent"];
    Fill(volts, {{300u, 12.25}, {100u, 12.5}});
    Fill(amps, {{200u, 3.0}, {400u, Null}});
    volts.FieldByName("Voltage").Tag = 1;
    amps.FieldByName("Current").Tag = 1;
    const std::string volt = volts.FieldByName("Voltage").DisplayLabel() + " (Voltage)";
    const std::string amp = amps.FieldByName("Current").DisplayLabel() + " (Current)";
    EXPECT_EQ(MixedCsv({&volts, &amps}, ';'),
              "Timestamp;" + volt + ";" + amp + "\r\n"
              "0:00:01.00;12.50;0\r\n"
              "0:00:02.00;12.50;3.00\r\n"
              "0:00:03.00;12.25;3.00\r\n"
              "0:00:04.00;12.25;3.00\r\n");
    // The tables' order is the columns' order; lines stay in time order.
    EXPECT_EQ(MixedCsv({&amps, &volts}),
              "Timestamp," + amp + "," + volt + "\r\n"
              "0:00:01.00,0,12.50\r\n"
              "0:00:02.00,3.00,12.50\r\n"
              "0:00:03.00,3.00,12.25\r\n"
              "0:00:04.00,3.00,12.25\r\n");
}

TEST(MixedCsv, FieldsOfOneTableChangeTogether)
{
    TSensorTables tables;
    TTable& gps = tables["vtGPS"];
    TTable& volts = tables["vtVoltage"];
    gps.Open();
    for (const auto& [time, alt, fix] : {std::tuple(100u, 100.0, 2), std::tuple(200u, 150.5, 1)}) {
        gps.Insert();
        gps.Fields(0).SetValue(time);
        gps.FieldByName("Alt").SetValue(alt);
        gps.FieldByName("Fix").SetValue(fix);
        gps.Post();
    }
    Fill(volts, {{200u, 11.5}});
    gps.FieldByName("Fix").Tag = 1;
    gps.FieldByName("Alt").Tag = 1;
    volts.FieldByName("Voltage").Tag = 1;
    TTable& empty = tables["vtCurrent"];
    Fill(empty, {});
    empty.FieldByName("Current").Tag = 1;
    // Field order within a table; rows of equal time stay on lines of their own, the earlier table's
    // first; the fix shows its handler's text; a table without rows keeps its "0".
    const std::string alt = gps.FieldByName("Alt").DisplayLabel();
    const std::string current = empty.FieldByName("Current").DisplayLabel();
    ASSERT_LT(gps.FieldByName("Alt").Index(), gps.FieldByName("Fix").Index());
    EXPECT_EQ(MixedCsv({&gps, &empty, &volts}),
              "Timestamp," + alt + " (GPS),Fix (GPS)," + current + " (Current),Voltage (V) (Voltage)\r\n"
              "0:00:01.00,100.00,3D fix,0,0\r\n"
              "0:00:02.00,150.50,Fix,0,0\r\n"
              "0:00:02.00,150.50,Fix,0,11.50\r\n");
}

TEST(MixedCsv, CellTextsAsTheTableCsvWritesThem)
{
    TTable src("vtX");
    src.AddField({"Timestamp", fcLongWord});
    src.AddField({"Count", fcLongWord});
    src.AddField({"Name", fcString, 40});
    src.AddField({"Unchosen", fcLongWord});
    Fill(src, {{100u, 4294967294u, "x", 1u},
               {200u, 4294967295u, "4294967295", 2u},  // the no-data marker: no number, but a text is a text
               {300u, Null, Null, 3u},                  // Null cells repeat the last texts, the empty one too
               {400u, 16777217u, "say \"hi\", then", 4u},
               {400u, 7u, "-x", 5u}});                  // a second row at the same time has a line of its own
    src.Fields(1).Tag = 1;
    src.Fields(2).Tag = 1;
    EXPECT_EQ(MixedCsv({&src}),
              "Timestamp,Count (X),Name (X)\r\n"
              "0:00:01.00,4294967294,x\r\n"
              "0:00:02.00,,4294967295\r\n"
              "0:00:03.00,,4294967295\r\n"
              "0:00:04.00,16777217,\"say \"\"hi\"\", then\"\r\n"
              "0:00:04.00,7,\"'-x\"\r\n");  // a text a spreadsheet would take for a formula

    // The header is not cut, however long the caption; a caption holding the separator is quoted.
    src.Fields(1).Caption = std::string(300, 'c');
    src.Fields(2).Caption = "a;b";
    const std::string csv = MixedCsv({&src}, ';');
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "Timestamp;" + std::string(300, 'c') + " (X);\"a;b (X)\"");
}

TEST(MixedCsv, NothingChosenGivesTheHeaderAlone)
{
    EXPECT_EQ(MixedCsv({}), "Timestamp\r\n");
    TSensorTables tables;
    TTable& volts = tables["vtVoltage"];
    Fill(volts, {{100u, 12.5}});
    EXPECT_EQ(MixedCsv({&volts}), "Timestamp\r\n0:00:01.00\r\n");  // a table without a chosen field
}

// --- The export file ------------------------------------------------------------------------------

TEST(ExportFile, WritesTheMarkAndReplacesOnlyWhenCommitted)
{
    TTempDir folder;
    const std::string target = folder / "out.csv";
    {
        TExportFile f(target);
        f.Write("a,b\r\n");
        f.Commit();
    }
    EXPECT_EQ(ReadFileBytes(target), "\xEF\xBB\xBF" "a,b\r\n");

    // Abandoned half way (an error while writing): the old file stays, nothing else is left.
    {
        TExportFile f(target);
        f.Write(std::string(3u << 20, 'x'));  // more than one buffer reaches the temporary file
    }
    EXPECT_EQ(ReadFileBytes(target), "\xEF\xBB\xBF" "a,b\r\n");
    EXPECT_EQ(tlmtest::FilesIn(folder.Path()), std::vector<std::string>{"out.csv"});
}

TEST(ExportFile, FailuresSayWhy)
{
    TTempDir folder;
    EXPECT_THROW(TExportFile(folder / "missing/x.csv"), TExportError);
    fs::create_directory(folder / "dir.csv");
    try {
        TExportFile f(folder / "dir.csv");
        f.Commit();
        ADD_FAILURE() << "a folder was replaced";
    } catch (const TExportError& e) {
        EXPECT_NE(std::string(e.what()).find("dir.csv"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fs::is_directory(folder / "dir.csv"));
}
