// What the raw-data window shows, decided without widgets: the texts of a record's bytes, its fields by
// layout, the GPS position and smart-battery tabs, the texts without a record, and the record found for
// a page's row.
#include "inspector/rawrecord.h"
#include "tables/buildertest.h"

#include <gtest/gtest.h>

using namespace buildertest;
using tlmtest::Payload;

namespace {

// Column 0 is the field name, 1 is the type, and any other index is the data text.
std::vector<std::string> Column(const TFieldList& list, int column)
{
    std::vector<std::string> texts;
    for (const TFieldRow& r : list.Rows)
        texts.push_back(column == 0 ? r.Field : column == 1 ? r.Type : r.Data);
    return texts;
}

}  // namespace

TEST(RawRecord, HexTexts)
{
    const uint8_t bytes[] = {0x0A, 0xFF, 0x00};
    // A blank follows every byte unless the second argument is false, which drops the last one.
    EXPECT_EQ(HexBytes(bytes), "0A FF 00 ");
    EXPECT_EQ(HexBytes(bytes, false), "0A FF 00");
    // Offsets pad to eight upper-case hex digits and grow past them, e.g. 0x123456789 gives nine.
    EXPECT_EQ(OffsetText(0x1234), "00001234");
    EXPECT_EQ(OffsetText(0x123456789ULL), "123456789");
    EXPECT_EQ(OffsetText(0xABCDEF), "00ABCDEF");
    EXPECT_EQ(OffsetText(0xFEDCBA98), "FEDCBA98");
    EXPECT_EQ(OffsetText(0xA0B0C0D0E0ULL), "A0B0C0D0E0");
    EXPECT_EQ(WithoutBlanks("10 27 00 00"), "10270000");
}

TEST(RawRecord, VoltageRecordTexts)
{
    TTestSession s;
    // Each record takes 20 bytes, so the second starts at 0x14, shown as 00000014; its time 10000
    // is raw 10 27 00 00.
    s.Add(5, siVoltage).Add(10000, siVoltage, Payload().be16(0, 0x01F4).u8(13, 0xEE));
    // The time text is taken as passed in, not worked out from the record.
    const TRawDataView v = RawDataView(s.Session().Data()[1], "0:01:40.00");
    EXPECT_EQ(v.Record, (TRecordTexts{"00000014", "0:01:40.00", "10 27 00 00", "01",
                                      "01 F4 00 00 00 00 00 00 00 00 00 00 00 EE ", "01 00",
                                      "10 27 00 00 01 00 01 F4 00 00 00 00 00 00 00 00 00 00 00 EE "}));
    EXPECT_EQ(WithoutBlanks(v.Record.RawTimestamp), "10270000");
    EXPECT_EQ(v.Fields.Caption, "STRU_TELE_VOLTAGE");
    // The two-byte voltage is payload bytes 0 and 1 in file order, 01 F4, while the id rows have
    // no trailing blank.
    EXPECT_EQ(v.Fields.Rows, (std::vector<TFieldRow>{{"identifier", "UINT8", "01"}, {"sID", "UINT8", "00"},
                                                      {"voltage", "UINT16", "01 F4 "}}));
    EXPECT_FALSE(v.Gps);
    EXPECT_FALSE(v.SmartBatt);
}

TEST(RawRecord, ArrayFieldsGetARowPerElement)
{
    TTestSession s;
    Payload p;
    p.u8(0, 2);
    for (int n = 1; n <= 13; ++n)
        p.u8(n, static_cast<uint8_t>('a' + n - 1));
    s.Add(100, siTextGen, p);
    const TFieldList f = RawDataView(s.Session().Data()[0], "").Fields;
    EXPECT_EQ(f.Caption, "STRU_TELE_TEXTGEN");
    // There are two id rows, lineNumber, the text array row, and one row per element: 2 + 2 + 13.
    ASSERT_EQ(f.Rows.size(), 2u + 2u + 13u);
    EXPECT_EQ(f.Rows[2], (TFieldRow{"lineNumber", "UINT8", "02 "}));
    // The array row names its length and holds all 13 bytes; element rows leave the name empty and
    // put the element name in the type column.
    EXPECT_EQ(f.Rows[3], (TFieldRow{"text[13]", "char", "61 62 63 64 65 66 67 68 69 6A 6B 6C 6D "}));
    for (int k = 0; k < 13; ++k)
        EXPECT_EQ(f.Rows[4 + static_cast<size_t>(k)],
                  (TFieldRow{"", "text[" + std::to_string(k) + "]", HexByte(static_cast<uint8_t>('a' + k))}));
}

// A field of a type the layouts do not know shows no bytes and takes none.
TEST(RawRecord, UnknownTypeTakesNoBytes)
{
    const TStruct layout{1, "L", {{"UINT8", "a", 1}, {"FLOAT", "b", 2}, {"UINT16", "c", 2}}};
    TSensorData::TTelemetryData raw{};
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<uint8_t>(i);
    // Field bytes start at byte 6 of the raw array: a is 06, the FLOAT takes none, so c's four
    // bytes are 07 to 0A.
    EXPECT_EQ(FieldRows(layout, raw),
              (std::vector<TFieldRow>{{"a", "UINT8", "06 "},
                                      {"b[2]", "FLOAT", ""},
                                      {"c[2]", "UINT16", "07 08 09 0A "},
                                      {"", "c[0]", "07 08"},
                                      {"", "c[1]", "09 0A"}}));
}

TEST(RawRecord, RadioInputLaidOutByCapture)
{
    TTestSession s;
    s.Add(100, siInput, Payload().le64(0, 0x0123456789ABCDEFULL), 0x00).Add(110, siInput, Payload(), 0x03);
    const TFieldList digital = RawDataView(s.Session().Data()[0], "").Fields;
    EXPECT_EQ(digital.Caption, "STRU_TX_DIGITAL");
    // A UINT64 shows its bytes in file order, so the little-endian 0x0123456789ABCDEF reads EF CD
    // AB 89 67 45 23 01.
    EXPECT_EQ(digital.Rows, (std::vector<TFieldRow>{{"identifier", "UINT8", "7A"}, {"sID", "UINT8", "00"},
                                                     {"swDigital", "UINT64", "EF CD AB 89 67 45 23 01 "}}));
    // No layout for the capture: not even the identifier rows.
    EXPECT_EQ(RawDataView(s.Session().Data()[1], "").Fields, TFieldList{});
}

TEST(RawRecord, GpsRecordShowsItsPositionRecord)
{
    TTestSession s;
    s.Add(100, siGpsStats, Payload().u8(6, 0x05));
    auto& gps = static_cast<TGPSSensor&>(s.Last());
    // The position record comes with its own offset, and its time 150 becomes 0:00:01.50 from its
    // own timestamp, unlike the main time text.
    gps.SetPosData(tlmtest::MakeRecord(150, siGpsPosition, Payload().u8(13, 0x1B)), 0x1234);
    const TRawDataView v = RawDataView(&gps, "0:00:01.00");
    EXPECT_TRUE(v.Gps);
    EXPECT_EQ(v.Fields.Caption, "STRU_TELE_GPS_STAT");
    EXPECT_EQ(v.GpsRecord, (TRecordTexts{"00001234", "0:00:01.50", "96 00 00 00", "16",
                                         "00 00 00 00 00 00 00 00 00 00 00 00 00 1B ", "16 00",
                                         "96 00 00 00 16 00 00 00 00 00 00 00 00 00 00 00 00 00 00 1B "}));
    EXPECT_EQ(v.GpsFields.Caption, "STRU_TELE_GPS_LOC");
    EXPECT_EQ(Column(v.GpsFields, 0), (std::vector<std::string>{"identifier", "sID", "altitudeLow", "latitude",
                                                                 "longitude", "course", "HDOP", "GPSflags"}));
    EXPECT_EQ(v.GpsFields.Rows.back().Data, "1B ");
}

TEST(RawRecord, SmartBatteryShowsItsSubRecord)
{
    TTestSession s;
    // Byte 0 picks the sub-record layout: 0x12 has one, 0x47 has none.
    s.Add(100, siSmartBattery, Payload().u8(0, 0x12).u8(1, 0x19)).Add(110, siSmartBattery, Payload().u8(0, 0x47));
    const TRawDataView cells = RawDataView(s.Session().Data()[0], "");
    EXPECT_EQ(cells.Fields.Caption, "STRU_SMARTBATT_HEADER");
    EXPECT_TRUE(cells.SmartBatt);
    EXPECT_EQ(cells.SmartBattFields.Caption, "STRU_SMARTBATT_CELLS");
    EXPECT_EQ(Column(cells.SmartBattFields, 0),
              (std::vector<std::string>{"typeChannel", "temperature_C", "cellVoltage_mV[6]", "", "", "", "", "", ""}));
    EXPECT_EQ(cells.SmartBattFields.Rows[1].Data, "19 ");
    const TRawDataView unknown = RawDataView(s.Session().Data()[1], "");
    EXPECT_TRUE(unknown.SmartBatt);
    // SmartBatt stays true when byte 0 has no layout; only the sub-record list is empty.
    EXPECT_EQ(unknown.SmartBattFields, TFieldList{});
}

TEST(RawRecord, NoRecordShowsZeros)
{
    const TRawDataView v = RawDataView(nullptr, "0:00:02.00");
    const std::string zeros14 = "00 00 00 00 00 00 00 00 00 00 00 00 00 00";
    // Without a record, every byte text is zeros of the usual length and only the given time text
    // is kept; the GPS texts are the same.
    const TRecordTexts zero{"00000000", "0:00:02.00", "00 00 00 00", "00", zeros14, "00 00",
                            "00 00 00 00 00 00 " + zeros14};
    EXPECT_EQ(v.Record, zero);
    EXPECT_EQ(v.GpsRecord, zero);
    EXPECT_EQ(v.Fields, TFieldList{});
    EXPECT_FALSE(v.Gps);
    EXPECT_FALSE(v.SmartBatt);
}

TEST(RawRecord, PagesTakeTheirAliases)
{
    // A page takes its own kind and its alias, not the reverse: the RPM page takes RPMAlias
    // records, but the RPMAlias page takes no RPM ones.
    EXPECT_TRUE(PageTakesRecord(siRPM, siRPMAlias));
    EXPECT_TRUE(PageTakesRecord(siRX, siRXAlias));
    EXPECT_TRUE(PageTakesRecord(siJetCat, siJetCat2));
    EXPECT_TRUE(PageTakesRecord(siVoltage, siVoltage));
    EXPECT_FALSE(PageTakesRecord(siRPMAlias, siRPM));
    EXPECT_FALSE(PageTakesRecord(siJetCat2, siJetCat));
    EXPECT_FALSE(PageTakesRecord(siVoltage, siCurrent));
}

// Two records of one page share a time: each row shows the record it was made from, not the first of
// that time in the file.
TEST(RowRecordFinder, EachRowFindsItsOwnRecord)
{
    TTestSession s;
    s.Add(100, siSmartBattery, Payload().u8(0, 0x00))   // 0: the first battery at 100
        .Add(110, siSmartBattery, Payload().u8(0, 0x00))  // 1
        .Add(100, siSmartBattery, Payload().u8(0, 0x01))  // 2: the second battery at 100
        .Add(200, siJetCat)                               // 3
        .Add(200, siJetCat2)                              // 4: the turbine's first row
        .Add(300, siRXAlias);                             // 5
    TBuild b(ppNone);
    b.Run(s, "vtSmartBatt2");
    const auto& records = s.Session().Data();
    TRowRecordFinder second(s.Session(), b.Tables["vtSmartBatt2"]);
    // Row 0 at time 100 finds record 2, the second battery's, not record 0 of the same time.
    EXPECT_EQ(second.Find(0), records[2]);
    EXPECT_EQ(second.RowTimestamp(0), 100u);
    TRowRecordFinder turbine(s.Session(), b.Tables["vtTurbine"]);
    // The turbine's row 0 is the JetCat2 record, not the JetCat at 200 just before it.
    EXPECT_EQ(turbine.Find(0), records[4]);
    TRowRecordFinder rx(s.Session(), b.Tables["vtRX"]);
    // The RX page takes its alias record.
    EXPECT_EQ(rx.Find(0), records[5]);
    EXPECT_EQ(rx.Find(1), nullptr);  // beyond the rows
}

// Rows that do not name their record (rows added by hand, or a list the records no longer match) find
// the first record of the page, aliases included, with the row's time; a time without one finds none.
TEST(RowRecordFinder, RowsWithoutTheirRecordFindTheFirstOfTheirTime)
{
    TTestSession s;
    s.Add(100, siVoltage).Add(100, siRXAlias).Add(100, siRX).Add(200, siRX);
    TSensorTables tables;
    TTable& t = tables["vtRX"];
    t.Open();
    // These rows hold only a time: 200 finds record 3, 100 finds record 1 (the alias, as the first
    // page record of that time), and 150 finds none.
    t.AppendRecord({TValue(200)});
    t.AppendRecord({TValue(100)});
    t.AppendRecord({TValue(150)});
    t.AppendRecord(std::vector<TValue>{TValue(100)}, 99);  // a source beyond the records
    TRowRecordFinder finder(s.Session(), t);
    const auto& records = s.Session().Data();
    EXPECT_EQ(finder.Find(0), records[3]);
    EXPECT_EQ(finder.Find(1), records[1]);
    EXPECT_EQ(finder.Find(2), nullptr);
    EXPECT_EQ(finder.Find(3), records[1]);
}
