// What the raw-data window shows for the row of a sensor page, decided without widgets: the record of
// the row, the texts of its bytes in hexadecimal and its payload split into named fields by its layout,
// and for a GPS record the paired position record, for a smart-battery record its sub-record. The window
// (rawdata.h) only puts these texts into its labels and lists.
#pragma once

#include "core/sensordata.h"
#include "inspector/recordlayouts.h"

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

class TTable;
class TTelemetrySession;

// Caption of a field list's tab while it shows no layout.
inline constexpr const char* UnknownStructCaption = "<UNKNOWN>";

// Hexadecimal texts: upper-case digits, two per byte.
std::string HexByte(uint8_t b);
// Each byte followed by a blank ("0A 1B "), or with trailing false separated by blanks ("0A 1B").
std::string HexBytes(std::span<const uint8_t> bytes, bool trailing = true);
// A file offset with at least 8 digits.
std::string OffsetText(uint64_t offset);
// The text with every blank removed: what a copy button puts on the clipboard.
std::string WithoutBlanks(std::string_view text);

// One row of a field list.
struct TFieldRow {
    std::string Field;
    std::string Type;
    std::string Data;
    friend bool operator==(const TFieldRow&, const TFieldRow&) = default;
};

// The rows of the record's two identifier bytes (raw bytes 4 and 5).
std::vector<TFieldRow> IdRows(const TSensorData::TTelemetryData& raw);
// The rows of a layout's fields over the raw record's payload: one per field with its bytes, and for an
// array one more per element. Bytes are shown as stored; nothing is decoded.
std::vector<TFieldRow> FieldRows(const TStruct& layout, const TSensorData::TTelemetryData& raw);

// A field list and its tab's caption.
struct TFieldList {
    std::string Caption = UnknownStructCaption;
    std::vector<TFieldRow> Rows;
    friend bool operator==(const TFieldList&, const TFieldList&) = default;
};

// The value labels of one record's tab.
struct TRecordTexts {
    std::string Offset;
    std::string Timestamp;
    std::string RawTimestamp;
    std::string SensorId;
    std::string Raw;      // the 14 payload bytes
    std::string RawIds;
    std::string RawData;  // the 20 raw bytes
    friend bool operator==(const TRecordTexts&, const TRecordTexts&) = default;
};

// Everything the window shows for one row.
struct TRawDataView {
    TRecordTexts Record;
    TFieldList Fields;
    bool Gps = false;  // a GPS record: the position tab shows its paired position record
    TRecordTexts GpsRecord;
    TFieldList GpsFields;
    bool SmartBatt = false;  // a smart-battery record: the second field tab shows its sub-record
    TFieldList SmartBattFields;
};

// The view of a record, the row's caption (its time text) as its time; without a record, every byte
// text reads zeros ("00000000" for the offset) beside the row's caption, and every list is empty.
TRawDataView RawDataView(const TSensorData* record, const std::string& rowCaption);

// Whether a record is of a page: its identifier is the page's, or the alias the page's table takes
// ($FE on $7E, $FF on $7F, $19 on $15).
bool PageTakesRecord(uint8_t pageSensorId, uint8_t recordSensorId);

// Finds the record behind a row of a sensor table: the record the row was made from (the table's row
// source) when the table knows it; otherwise the first record of the page in file order with the row's
// Timestamp, looked up in an index of the page's records made at the first such search.
class TRowRecordFinder {
public:
    TRowRecordFinder(const TTelemetrySession& session, const TTable& table);

    // The record of the row at a position in the table's current order; nullptr when there is none.
    const TSensorData* Find(uint32_t position);
    // The row's Timestamp.
    uint32_t RowTimestamp(uint32_t position) const;

private:
    const TSensorData* FirstAt(uint32_t timestamp);

    const TTelemetrySession& FSession;
    const TTable& FTable;
    uint8_t FPageSensorId;
    bool FIndexed = false;
    std::vector<std::pair<uint32_t, uint32_t>> FByTime;  // (Timestamp, position in the session's list)
};
