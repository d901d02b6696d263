// The 6-cell and 14-cell monitor builders.
#include "channelcases.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace channelcases;
using tlmtest::Payload;

namespace {

// Raw cell word that the cases use for a cell with no value; it shows as "null", except in the
// smoothing merge, where a cell that gets a value later shows "0" on the earlier rows.
constexpr uint16_t NoCell = 0x7FFF;
// Default temperature word; every case that leaves it in place expects "null" in the last column.
constexpr uint16_t NoTemp = 0xFFFF;

// Six cells in hundredths of a volt and a temperature in hundredths of a degree Celsius.
Payload Cells6(std::array<uint16_t, 6> cells, uint16_t temp = NoTemp)
{
    // Cells go in little-endian at bytes 0 to 11 and the temperature goes in big-endian at byte
    // 12, so one record mixes both byte orders; for example, cell 375 reads back as "3.75" and
    // temperature 2500 as "25".
    Payload p;
    for (int i = 0; i < 6; ++i)
        p.le16(2 * i, cells[i]);
    return p.be16(12, temp);
}

// Fourteen cells, each byte the cell's hundredths of a volt less 256 (0xFF: no value).
Payload Cells14(std::initializer_list<std::pair<int, uint8_t>> cells)
{
    // Filling with 0xFF first makes every cell not listed carry the no-value byte; for example,
    // byte 119 is 119 + 256 = 375 hundredths, shown as "3.75".
    Payload p;
    p.fill(0xFF);
    for (auto [i, v] : cells)
        p.u8(i, v);
    return p;
}

// Short name for the Null text so the expected rows stay readable.
const std::string n = "null";

}  // namespace

// Rows hold Timestamp, six cells and the temperature. A record without a temperature keeps its row
// in every mode. The filter holds nothing: row 200 shows Null for cells 2 to 6 instead of the
// values from row 100. A record with only a temperature gets a row only in mode None.
TEST(CellMonitorBuilders, SixCells)
{
    const Payload all = Cells6({375, 400, 425, 350, 325, 300});
    // Trailing zeros are dropped from the text, so 400 hundredths shows as "4".
    const std::vector<std::string> allRow = {"100", "3.75", "4", "4.25", "3.5", "3.25", "3", n};
    const Payload tempOnly = Cells6({NoCell, NoCell, NoCell, NoCell, NoCell, NoCell}, 2500);
    RunCases(0x3A, "vtLipomon", {
        {"no temperature", ppNone, {{100, all}}, {allRow}},
        {"no temperature sensor: kept", ppFilter, {{100, all}}, {allRow}},
        {"no temperature sensor: kept", ppPeak, {{100, all}}, {allRow}},
        {"one cell and the temperature; no holds", ppFilter,
         {{100, all}, {200, Cells6({375, NoCell, NoCell, NoCell, NoCell, NoCell}, 2500)}},
         {allRow, {"200", "3.75", n, n, n, n, n, "25"}}},
        {"temperature in Fahrenheit", ppPeak, {{100, Cells6({375, NoCell, NoCell, NoCell, NoCell, NoCell}, 2500)}},
         {{"100", "3.75", n, n, n, n, n, "77"}}, tuFahrenheit},
        {"a temperature without cells: a row as read", ppNone, {{100, tempOnly}}, {{"100", n, n, n, n, n, n, "25"}}},
        {"a temperature without cells: dropped", ppFilter, {{100, tempOnly}}, {}},
        {"a temperature without cells: dropped", ppSmooth, {{100, tempOnly}}, {}},
    });
}

// In smoothing, a cell that first has a value in a later record starts the merge at 0 (cell 2 in
// rows 10 and 20). A channel with no value anywhere in the session stays Null.
TEST(CellMonitorBuilders, SixCellsSmoothingStartsAtZero)
{
    // Cell 2 has its first value in the third record; cells 3 to 6 and the temperature never have one.
    RunCases(0x3A, "vtLipomon", {
        {"merge", ppSmooth,
         {{10, Cells6({375, NoCell, NoCell, NoCell, NoCell, NoCell})},
          {20, Cells6({400, NoCell, NoCell, NoCell, NoCell, NoCell})},
          {30, Cells6({425, 350, NoCell, NoCell, NoCell, NoCell})}},
         {{"10", "3.75", "0", n, n, n, n, n}, {"20", "4", "0", n, n, n, n, n}, {"30", "4.25", "3.5", n, n, n, n, n}}},
        {"a record without a temperature is buffered", ppSmooth,
         {{10, Cells6({375, NoCell, NoCell, NoCell, NoCell, NoCell}, 2500)},
          {20, Cells6({400, NoCell, NoCell, NoCell, NoCell, NoCell})}},
         {{"10", "3.75", n, n, n, n, n, "25"}, {"20", "4", n, n, n, n, n, n}}},
    });
}

TEST(CellMonitorBuilders, FourteenCells)
{
    // Builds the 15 expected texts: Timestamp, then the 14 cells. Zero-based cell index i goes to
    // position i + 1, and every cell not given stays "null".
    auto row = [](const char* t, std::initializer_list<std::pair<int, const char*>> cells) {
        std::vector<std::string> r(15, "null");
        r[0] = t;
        for (auto [i, v] : cells)
            r[static_cast<size_t>(i) + 1] = v;
        return r;
    };
    // Every byte is 0xFF, so no cell has a value.
    const Payload none = Cells14({});
    const Payload lastTwo = Cells14({{12, 119}, {13, 144}});  // 3.75 V and 4 V
    // An all-Null record gives a Null row in mode None and no row in the other modes. Cells 13 and
    // 14 (indices 12 and 13) fill the last two columns. The peak filter does not hold row 100's
    // cells into row 200. In smoothing, cell 14 reads 0 until its first sample at 30, where byte
    // 94 gives 350, shown as "3.5".
    RunCases(0x3F, "vtLipomon14", {
        {"no cell: a Null row", ppNone, {{100, none}}, {row("100", {})}},
        {"no cell: dropped", ppFilter, {{100, none}}, {}},
        {"no cell: dropped", ppPeak, {{100, none}}, {}},
        {"no cell: dropped", ppSmooth, {{100, none}}, {}},
        {"cells 13 and 14 are the last fields", ppFilter, {{100, lastTwo}}, {row("100", {{12, "3.75"}, {13, "4"}})}},
        {"no holds", ppPeak, {{100, lastTwo}, {200, Cells14({{0, 169}})}},
         {row("100", {{12, "3.75"}, {13, "4"}}), row("200", {{0, "4.25"}})}},
        {"merge starts at 0", ppSmooth,
         {{10, Cells14({{0, 119}})}, {20, Cells14({{0, 144}})}, {30, Cells14({{0, 169}, {13, 94}})}},
         {row("10", {{0, "3.75"}, {13, "0"}}), row("20", {{0, "4"}, {13, "0"}}),
          row("30", {{0, "4.25"}, {13, "3.5"}})}},
    });
}
