// Export files read back by other programs: the KML by GDAL's ogrinfo, the CSV by Python's csv module.
#include "progressrecorder.h"
#include "support/tempfiles.h"

#include "tables/csvexport.h"
#include "tables/exportfile.h"
#include "tables/kmlexport.h"
#include "tables/scratchtable.h"
#include "tables/sensortables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs a command and answers what it printed; the exit status goes to `status`.
std::string RunCommand(const std::string& command, int& status)
{
    std::string output;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        status = -1;
        return output;
    }
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        output.append(buf, n);
    status = pclose(p);
    return output;
}

std::string Quoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string FromHex(const std::string& hex)
{
    if (hex == "-")
        return {};
    std::string s;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        s.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return s;
}

class ReadBack : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return FFolder / name; }

    TTempDir FFolder;
};

}  // namespace

TEST_F(ReadBack, OgrinfoReadsTheTrackAndTheName)
{
    if (std::string(QUORLIN_OGRINFO).empty())
        GTEST_SKIP() << "ogrinfo is not installed (scripts/deps.sh installs gdal-bin)";
    TSensorTables tables;
    TTable& gps = tables["vtGPS"];
    gps.Open();
    // Timestamp, UTC time, speed, altitude, heading, latitude, longitude, ...
    gps.AppendRecord({100u, 0u, 0.0, 50.0, 0.0, 0.0, 8.5, 0.0, 5, 1});
    gps.AppendRecord({200u, 0u, 0.0, 100.0, 0.0, 47.25, 8.5, 0.0, 5, 1});
    gps.AppendRecord({300u, 0u, 0.0, 100.0, 0.0, 47.375, 8.625, 0.0, 5, 1});
    gps.AppendRecord({400u, 0u, 0.0, 120.5, 0.0, 47.375, 8.625, 0.0, 5, 1});
    TProgressRecorder progress;
    PrepareTempTable(tables.Temp(), gps);
    CopyToTempTable(tables.Temp(), gps, progress);
    const std::string file = Path("track.kml");
    {
        TExportFile out(file);
        WriteKml(tables.Temp(), "Cub & <Co> \"Fl\xC3\xBCgel\"", false, progress, out);
        out.Commit();
    }
    int status = 0;
    const std::string info = RunCommand(std::string(QUORLIN_OGRINFO) + " -ro -al " + Quoted(file) + " 2>&1", status);
    ASSERT_EQ(status, 0) << info;
    EXPECT_NE(info.find("Layer name: Cub & <Co> \"Fl\xC3\xBCgel\"\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Feature Count: 1"), std::string::npos) << info;
    EXPECT_NE(info.find("LINESTRING Z (8.5 47.25 100,8.625 47.375 100,8.625 47.375 120.5)"), std::string::npos)
        << info;
}

TEST_F(ReadBack, PythonCsvReadsTheCells)
{
    if (std::string(QUORLIN_PYTHON3).empty())
        GTEST_SKIP() << "python3 is not installed (scripts/deps.sh installs it)";
    TTable t("vtText");
    t.AddField({"Timestamp", fcLongWord});
    t.AddField({"Text", fcString, 60});
    t.AddField({"Value", fcSingle});
    t.Fields(0).OnGetText = thTimestamp;
    t.Fields(1).Caption = "Text, \"quoted\"";
    t.Fields(2).DisplayFormat = "#0.00";
    t.Open();
    const std::vector<std::string> texts = {"plain", "a,b", "a;b", "say \"hi\"", "two\r\nlines", "=1+2",
                                            "@home", "-12.5", "-", "", "Fl\xC3\xBCgel", " padded "};
    for (size_t i = 0; i < texts.size(); ++i)
        t.AppendRecord({static_cast<uint32_t>(i * 10), texts[i], -1.5 * static_cast<double>(i)});

    for (char separator : {',', ';'}) {
        SCOPED_TRACE(std::string("separator ") + separator);
        const std::string file = Path("cells.csv");
        {
            TProgressRecorder progress;
            TExportFile out(file);
            WriteTableCsv(t, separator, progress, out);
            out.Commit();
        }
        int status = 0;
        const std::string cells = RunCommand(std::string(QUORLIN_PYTHON3) + " " + Quoted(QUORLIN_CSVCELLS) + " " +
                                          Quoted(file) + " " + Quoted(std::string(1, separator)) + " 2>&1",
                                      status);
        ASSERT_EQ(status, 0) << cells;
        std::vector<std::vector<std::string>> rows;
        std::istringstream lines(cells);
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> row;
            std::istringstream words(line);
            for (std::string w; words >> w;)
                row.push_back(FromHex(w));
            rows.push_back(row);
        }
        std::vector<std::vector<std::string>> expected = {{"Timestamp", "Text, \"quoted\"", "Value"}};
        for (uint32_t r = 0; r < t.RecordCount(); ++r)
            expected.push_back({t.Fields(0).DisplayTextAt(r), t.Fields(1).DisplayTextAt(r), t.Fields(2).DisplayTextAt(r)});
        EXPECT_EQ(rows, expected);
        EXPECT_EQ(expected[5][1], "two\r\nlines");
    }
}
