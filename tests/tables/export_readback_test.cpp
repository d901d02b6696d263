// Export files read back by other programs: the KML by GDAL's ogrinfo, the CSV by Python's csv module
// and by a spreadsheet's importer (Gnumeric's ssconvert).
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
    // popen runs the command through the shell, which is why every path goes through Quoted. On
    // failure the status is -1 and the output is empty.
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        status = -1;
        return output;
    }
    char buf[4096];
    // Reads until fread returns 0, at the end of the output or on an error.
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        output.append(buf, n);
    // pclose waits for the command and returns its wait status, so 0 means it exited normally with
    // code 0.
    status = pclose(p);
    return output;
}

// Wraps s in single quotes for the shell and turns each apostrophe into '\'' (close, escaped
// apostrophe, reopen), so it's becomes 'it'\''s'.
std::string Quoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Decodes one word printed by the cell script: "-" stands for an empty cell, otherwise two hex
// digits give one byte, so "616263" gives "abc"; an odd trailing digit is ignored. Hex keeps
// commas, spaces and line breaks inside a cell from splitting the words.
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

    // A temporary folder per test; the exports and every file the called programs write go into
    // it.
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
    // The expected line starts at this record: the first record, at latitude 0, gives no point.
    // The fourth, at the third's position with altitude 120.5, still gives one.
    gps.AppendRecord({200u, 0u, 0.0, 100.0, 0.0, 47.25, 8.5, 0.0, 5, 1});
    gps.AppendRecord({300u, 0u, 0.0, 100.0, 0.0, 47.375, 8.625, 0.0, 5, 1});
    gps.AppendRecord({400u, 0u, 0.0, 120.5, 0.0, 47.375, 8.625, 0.0, 5, 1});
    TProgressRecorder progress;
    // The KML is written from the temp table, so it is prepared from the GPS table and then filled
    // from it.
    PrepareTempTable(tables.Temp(), gps);
    CopyToTempTable(tables.Temp(), gps, progress);
    const std::string file = Path("track.kml");
    {
        // The block ends the TExportFile, after Commit, before ogrinfo opens the file.
        TExportFile out(file);
        // The name mixes &, <, >, double quotes and non-ASCII UTF-8 bytes, and must come back
        // unchanged as the layer name.
        WriteKml(tables.Temp(), "Cub & <Co> \"Fl\xC3\xBCgel\"", false, progress, out);
        out.Commit();
    }
    int status = 0;
    // -ro opens the file read-only and -al lists every layer with its features; 2>&1 adds
    // ogrinfo's errors to the text shown on failure.
    const std::string info = RunCommand(std::string(QUORLIN_OGRINFO) + " -ro -al " + Quoted(file) + " 2>&1", status);
    ASSERT_EQ(status, 0) << info;
    EXPECT_NE(info.find("Layer name: Cub & <Co> \"Fl\xC3\xBCgel\"\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Feature Count: 1"), std::string::npos) << info;
    // ogrinfo gives each point as longitude, latitude, altitude, and the whole track is one
    // feature.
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
    // A caption with a comma and double quotes makes the header row test quoting as well.
    t.Fields(1).Caption = "Text, \"quoted\"";
    t.Fields(2).DisplayFormat = "#0.00";
    t.Open();
    // Each text and the cell Python reads: the text itself, or, for a text a spreadsheet would take for
    // a formula, the text after the apostrophe that makes a spreadsheet read it as text.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"plain", "plain"},        {"a,b", "a,b"},         {"a;b", "a;b"},
        {"say \"hi\"", "say \"hi\""}, {"two\r\nlines", "two\r\nlines"}, {"=1+2", "'=1+2"},
        {"@home", "'@home"},       {"-12.5", "-12.5"},     {"-", "'-"},
        {"", ""},                  {"\tTab", "'\tTab"},    {"Fl\xC3\xBCgel", "Fl\xC3\xBCgel"},
        {" padded ", " padded "}};
    // Record i has timestamp i * 10 and value -1.5 * i.
    for (size_t i = 0; i < texts.size(); ++i)
        t.AppendRecord({static_cast<uint32_t>(i * 10), texts[i].first, -1.5 * static_cast<double>(i)});

    // Both passes write the same file name, so each one overwrites it and checks the reader with
    // its own separator.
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
            // Each line is one row and each whitespace-separated word one cell; the hex words
            // themselves hold no whitespace.
            for (std::string w; words >> w;)
                row.push_back(FromHex(w));
            rows.push_back(row);
        }
        std::vector<std::vector<std::string>> expected = {{"Timestamp", "Text, \"quoted\"", "Value"}};
        for (uint32_t r = 0; r < t.RecordCount(); ++r)
            expected.push_back({t.Fields(0).DisplayTextAt(r), texts[r].second, t.Fields(2).DisplayTextAt(r)});
        EXPECT_EQ(rows, expected);
        // Row 0 is the header, so row 5 belongs to texts[4]; this pins that the CR LF text is
        // expected as one intact cell.
        EXPECT_EQ(expected[5][1], "two\r\nlines");
    }
}

namespace {

// A cell as the spreadsheet holds it after reading the CSV: its value type (Gnumeric's numbers: 40 a
// number, 60 a text; none for a formula) and its content (the formula's text for a formula).
struct TSheetCell {
    // Zero-based; row 0 holds the captions in the test below.
    int Row = 0;
    int Col = 0;
    // Taken from ValueType; empty when the tag has none, which is how a formula cell shows.
    std::string Type;
    std::string Content;
};

// Returns the value of name="..." in one start tag, up to the next double quote and undecoded, or
// an empty string if the attribute is absent. The leading space keeps Row from matching an
// attribute name that merely ends in Row.
std::string XmlAttribute(const std::string& tag, const std::string& name)
{
    const std::string key = " " + name + "=\"";
    const size_t at = tag.find(key);
    if (at == std::string::npos)
        return {};
    const size_t from = at + key.size();
    return tag.substr(from, tag.find('"', from) - from);
}

// Undoes XML escaping for the five named entities and for decimal or hex character references,
// each reference becoming one char. An unknown entity is dropped, and i jumps to its semicolon.
std::string XmlText(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out += s[i];
            continue;
        }
        const size_t end = s.find(';', i);
        const std::string entity = s.substr(i + 1, end - i - 1);
        if (entity == "amp")
            out += '&';
        else if (entity == "lt")
            out += '<';
        else if (entity == "gt")
            out += '>';
        else if (entity == "quot")
            out += '"';
        else if (entity == "apos")
            out += '\'';
        else if (entity.starts_with("#x"))
            out += static_cast<char>(std::stoi(entity.substr(2), nullptr, 16));
        else if (entity.starts_with("#"))
            out += static_cast<char>(std::stoi(entity.substr(1)));
        i = end;
    }
    return out;
}

// The cells of the spreadsheet's own file (Gnumeric's uncompressed XML), in the order written.
std::vector<TSheetCell> SheetCells(const std::string& xml)
{
    std::vector<TSheetCell> cells;
    const std::string open = "<gnm:Cell ", close = "</gnm:Cell>";
    // Searching again from at + 1 moves on to the next cell's start tag.
    for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
        const size_t tagEnd = xml.find('>', at);
        const std::string tag = xml.substr(at, tagEnd - at);
        TSheetCell cell;
        cell.Row = std::stoi(XmlAttribute(tag, "Row"));
        cell.Col = std::stoi(XmlAttribute(tag, "Col"));
        cell.Type = XmlAttribute(tag, "ValueType");
        // A self-closing tag ends in "/>" and has no content; otherwise the content runs up to the
        // closing tag.
        if (xml[tagEnd - 1] != '/')
            cell.Content = XmlText(xml.substr(tagEnd + 1, xml.find(close, tagEnd) - tagEnd - 1));
        cells.push_back(cell);
    }
    return cells;
}

}  // namespace

// Regression: a text such as "=1+1" was only put in double quotes, and a spreadsheet still read it as a
// formula (a column captioned "=SUM(1)" came out as 1); a text beginning with a tab was written bare.
TEST_F(ReadBack, SpreadsheetReadsTextsAsTextAndNumbersAsNumbers)
{
    if (std::string(QUORLIN_SSCONVERT).empty())
        GTEST_SKIP() << "ssconvert is not installed (scripts/deps.sh installs gnumeric)";
    TTable t("vtText");
    t.AddField({"Timestamp", fcLongWord});
    t.AddField({"Text", fcString, 60});
    t.AddField({"Value", fcSingle});
    t.Fields(0).OnGetText = thTimestamp;
    // Both captions look like a formula or a reference and must still arrive as text cells.
    t.Fields(1).Caption = "=SUM(1)";
    t.Fields(2).Caption = "@Value";
    t.Fields(2).DisplayFormat = "#0.00";
    t.Open();
    // The texts; a text that is a number is one to the spreadsheet too.
    struct TCase {
        std::string Text;
        bool Number;
    };
    // Only -12.5 and +7 are numbers; lookalikes such as -1+1, -SUM(1) and a lone - must stay text.
    const std::vector<TCase> texts = {
        {"=1+1", false},  {"+1+1", false},     {"-1+1", false}, {"@SUM(1)", false}, {"\tTab", false},
        {"-", false},     {"=say \"hi\", two", false},           {"plain", false},  {"-12.5", true},
        {"+7", true},     {"=A1", false},      {"-SUM(1)", false}};
    // Value 2.25 - i runs down to -8.75 for the twelfth record, so negative values must reach the
    // sheet as numbers too.
    for (size_t i = 0; i < texts.size(); ++i)
        t.AppendRecord({static_cast<uint32_t>(i * 10), texts[i].Text, 2.25 - static_cast<double>(i)});

    const std::string file = Path("cells.csv");
    {
        TProgressRecorder progress;
        TExportFile out(file);
        WriteTableCsv(t, ',', progress, out);
        out.Commit();
    }
    const std::string sheet = Path("cells.xml");
    int status = 0;
    // The importer keeps its preferences in memory and its files in the test's folder, not the user's.
    const std::string environment = "GSETTINGS_BACKEND=memory HOME=" + Quoted(FFolder.Path()) +
                                    " XDG_CONFIG_HOME=" + Quoted(Path("config")) + " XDG_CACHE_HOME=" +
                                    Quoted(Path("cache")) + " ";
    // -T names the exporter that writes the workbook as the XML SheetCells reads; 2>&1 shows the
    // importer's messages on failure.
    const std::string output = RunCommand(environment + std::string(QUORLIN_SSCONVERT) + " -T Gnumeric_XmlIO:sax:0 " +
                                              Quoted(file) + " " + Quoted(sheet) + " 2>&1",
                                          status);
    ASSERT_EQ(status, 0) << output;
    const std::vector<TSheetCell> cells = SheetCells(ReadFileBytes(sheet));
    // Three columns of a header plus twelve rows make 39 cells; a missing or extra cell stops the
    // test before any lookup.
    ASSERT_EQ(cells.size(), 3 * (texts.size() + 1)) << ReadFileBytes(sheet);

    const std::string text = "60", number = "40";
    // A missing cell records a failure and returns the first cell, so the caller still gets a
    // reference; the ASSERT above guarantees that cell exists.
    auto cell = [&](int row, int col) -> const TSheetCell& {
        for (const TSheetCell& c : cells)
            if (c.Row == row && c.Col == col)
                return c;
        ADD_FAILURE() << "no cell at row " << row << ", column " << col;
        return cells.front();
    };
    const std::string captions[] = {"Timestamp", "=SUM(1)", "@Value"};
    // The captions come back as text without the apostrophe the CSV puts before them, while
    // Python's reader keeps it.
    for (int col = 0; col < 3; ++col) {
        EXPECT_EQ(cell(0, col).Type, text) << captions[col];
        EXPECT_EQ(cell(0, col).Content, captions[col]);
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        SCOPED_TRACE(texts[i].Text);
        // A formula cell has no ValueType, so a non-empty type shows the time was not read as a
        // formula.
        EXPECT_FALSE(cell(row, 0).Type.empty()) << "the time is no formula: " << cell(row, 0).Content;
        const TSheetCell& c = cell(row, 1);
        if (texts[i].Number) {
            EXPECT_EQ(c.Type, number);
            // Compared by value, so whatever text the sheet stores for +7 still matches 7.
            EXPECT_EQ(std::stod(c.Content), std::stod(texts[i].Text));
        } else {
            EXPECT_EQ(c.Type, text);
            // A text cell must hold the text unchanged, with no apostrophe left in front.
            EXPECT_EQ(c.Content, texts[i].Text);
        }
        const TSheetCell& v = cell(row, 2);
        EXPECT_EQ(v.Type, number) << v.Content;
        EXPECT_EQ(std::stod(v.Content), 2.25 - static_cast<double>(i));
    }
}
