/*
 * Turns a session record into the texts and field lists of the raw-data window, and finds the
 * record behind a table row. RawDataView reads a record's 20 raw bytes. The hexadecimal helpers
 * make the label texts, and StructList picks a layout from recordlayouts and lets FieldRows cut
 * the payload into rows. The layout is chosen by sensor identifier, by raw byte 5 for transmitter
 * input, and by the sub-record key for a smart battery. TRowRecordFinder first tries the row's
 * source index into the session's list, and otherwise falls back to a time index that it builds on
 * its first miss and keeps for its lifetime.
 */
#include "inspector/rawrecord.h"

#include "core/sensors.h"
#include "core/session.h"
#include "tables/table.h"

#include <algorithm>
#include <array>
#include <cstdio>

std::string HexByte(uint8_t b)
{
    // The high nibble picks the first digit and the low nibble the second: 0xA7 gives "A7".
    static constexpr char digits[] = "0123456789ABCDEF";
    return {digits[b >> 4], digits[b & 0x0F]};
}

std::string HexBytes(std::span<const uint8_t> bytes, bool trailing)
{
    std::string text;
    // Three characters per byte is exact with trailing blanks and one more than needed without
    // them.
    text.reserve(bytes.size() * 3);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0 && !trailing)
            text += ' ';
        text += HexByte(bytes[i]);
        if (trailing)
            text += ' ';
    }
    return text;
}

std::string OffsetText(uint64_t offset)
{
    char text[24];
    // Zero-padded to eight digits and widened when needed: 0x1A2B gives "00001A2B". A 64-bit
    // offset needs at most 16 digits, well inside the buffer.
    std::snprintf(text, sizeof text, "%08llX", static_cast<unsigned long long>(offset));
    return text;
}

std::string WithoutBlanks(std::string_view text)
{
    std::string out;
    // Only the space character is dropped; any other whitespace stays.
    std::copy_if(text.begin(), text.end(), std::back_inserter(out), [](char c) { return c != ' '; });
    return out;
}

namespace {

using TRaw = TSensorData::TTelemetryData;

// The payload follows the 4 timestamp bytes and the 2 identifier bytes and runs to the end of the
// 20-byte record.
constexpr size_t PayloadStart = 6;
constexpr size_t PayloadBytes = 14;

std::span<const uint8_t> PayloadOf(const TRaw& raw)
{
    return std::span(raw).subspan(PayloadStart, PayloadBytes);
}

std::string RawTimestampText(uint32_t raw)
{
    // The timestamp is shown in stored order, least significant byte first: 0x12345678 reads "78
    // 56 34 12".
    const std::array<uint8_t, 4> bytes{static_cast<uint8_t>(raw), static_cast<uint8_t>(raw >> 8),
                                       static_cast<uint8_t>(raw >> 16), static_cast<uint8_t>(raw >> 24)};
    return HexBytes(bytes, false);
}

TRecordTexts RecordTexts(const TRaw& raw, uint64_t offset, uint32_t timestampRaw, uint8_t sensorId,
                         std::string timestamp)
{
    TRecordTexts t;
    t.Offset = OffsetText(offset);
    t.Timestamp = std::move(timestamp);
    t.RawTimestamp = RawTimestampText(timestampRaw);
    t.SensorId = HexByte(sensorId);
    // Raw bytes 4 and 5, the identifier and sID, without a trailing blank.
    t.RawIds = HexBytes(std::span(raw).subspan(4, 2), false);
    t.Raw = HexBytes(PayloadOf(raw));
    t.RawData = HexBytes(raw);
    return t;
}

// The texts of no record: zeros in every byte.
TRecordTexts ZeroTexts(const std::string& timestamp)
{
    // Value-initialised, so every byte is zero and the texts have the same widths as those of a
    // real record.
    const TRaw zeros{};
    TRecordTexts t;
    t.Offset = OffsetText(0);
    t.Timestamp = timestamp;
    t.RawTimestamp = RawTimestampText(0);
    t.SensorId = HexByte(0);
    t.RawIds = HexBytes(std::span(zeros).subspan(4, 2), false);
    t.Raw = HexBytes(PayloadOf(zeros), false);
    t.RawData = HexBytes(zeros, false);
    return t;
}

// A field list of a layout found in a list, with the identifier rows first when asked.
TFieldList StructList(const TStructs& list, uint8_t key, const TRaw& raw, bool withIds)
{
    TFieldList fields;
    const TStruct* layout = FindStruct(list, key);
    // Without a layout the list keeps its <UNKNOWN> caption and has no rows at all, not even the
    // identifier rows.
    if (!layout)
        return fields;
    fields.Caption = layout->Name;
    if (withIds)
        fields.Rows = IdRows(raw);
    const std::vector<TFieldRow> rows = FieldRows(*layout, raw);
    fields.Rows.insert(fields.Rows.end(), rows.begin(), rows.end());
    return fields;
}

}  // namespace

std::vector<TFieldRow> IdRows(const TRaw& raw)
{
    return {{"identifier", "UINT8", HexByte(raw[4])}, {"sID", "UINT8", HexByte(raw[5])}};
}

std::vector<TFieldRow> FieldRows(const TStruct& layout, const TRaw& raw)
{
    std::vector<TFieldRow> rows;
    // Fields are laid end to end from the first payload byte, so each field's position is the sum
    // of the sizes of all fields before it.
    size_t pos = PayloadStart;
    for (const TFieldDef& f : layout.Fields) {
        const auto size = static_cast<size_t>(ElementSize(f.DataType));
        const std::string count = std::to_string(f.Len);
        // The head row names an array with its count ("cell[6]") and carries all of its bytes; a
        // single element keeps the bare name.
        rows.push_back({f.Len == 1 ? f.Name : f.Name + "[" + count + "]", f.DataType, {}});
        // A type that ElementSize does not know shows an empty data cell and leaves pos unchanged,
        // so the next field reads the same bytes.
        if (size == 0)
            continue;
        // A layout never reaches beyond the record; the bytes are clipped to it all the same.
        const auto bytes = [&](size_t from, size_t n) {
            // The start is clamped first so that raw.size() - from cannot underflow; past the end
            // the span is empty.
            from = std::min(from, raw.size());
            return std::span(raw).subspan(from, std::min(n, raw.size() - from));
        };
        rows.back().Data = HexBytes(bytes(pos, size * f.Len));
        // For STRU_TELE_LIPOMON, cell[6] covers raw bytes 6 to 17 and adds one row per element,
        // two bytes apart; temp then reads bytes 18 and 19.
        if (f.Len > 1)
            for (size_t k = 0; k < f.Len; ++k)
                rows.push_back({{}, f.Name + "[" + std::to_string(k) + "]", HexBytes(bytes(pos + k * size, size), false)});
        pos += size * f.Len;
    }
    return rows;
}

TRawDataView RawDataView(const TSensorData* record, const std::string& rowCaption)
{
    TRawDataView view;
    // Without a record, both record tabs read zeros and every field list keeps its default caption
    // with no rows; Gps and SmartBatt stay false.
    if (!record) {
        view.Record = view.GpsRecord = ZeroTexts(rowCaption);
        return view;
    }
    const TRaw& raw = record->RawData();
    const uint8_t id = record->SensorID();
    view.Record = RecordTexts(raw, record->Offset(), record->TimestampRaw(), id, rowCaption);
    // For transmitter input, the capture id in raw byte 5 picks the layout rather than the
    // identifier.
    if (id == siInput)
        view.Fields = StructList(TxStructs(), raw[5], raw, true);
    else
        view.Fields = StructList(SensorStructs(), id, raw, true);

    if (id == siGpsStats) {
        // The cast relies on the identifier alone: each siGpsStats record is taken as a TGPSSensor
        // carrying its paired position record.
        const auto& gps = static_cast<const TGPSSensor&>(*record);
        const TRaw& pos = gps.PosRawData();
        view.Gps = true;
        view.GpsRecord = RecordTexts(pos, gps.PosOffset(), gps.PosTimestampRaw(), gps.PosSensorID(),
                                     TimestampToStr(gps.PosTimestamp()));
        view.GpsFields = StructList(SensorStructs(), siGpsPosition, pos, true);
    } else {
        // Other records still fill the position tab's labels, with zeros beside the row's caption.
        view.GpsRecord = ZeroTexts(rowCaption);
    }

    if (id == siSmartBattery) {
        view.SmartBatt = true;
        // The key drops the battery number, so payload byte 0x11 selects the layout at 0x10. The
        // identifier rows are already in Fields and are not repeated here.
        view.SmartBattFields = StructList(SmartBattStructs(), SmartBattStructKey(raw[PayloadStart]), raw, false);
    }
    return view;
}

bool PageTakesRecord(uint8_t pageSensorId, uint8_t recordSensorId)
{
    if (recordSensorId == pageSensorId)
        return true;
    switch (pageSensorId) {
    case siRPM: return recordSensorId == siRPMAlias;
    case siRX: return recordSensorId == siRXAlias;
    case siJetCat: return recordSensorId == siJetCat2;
    default: return false;
    }
}

TRowRecordFinder::TRowRecordFinder(const TTelemetrySession& session, const TTable& table)
    : FSession(session), FTable(table), FPageSensorId(static_cast<uint8_t>(table.Tag & 0xFF))
{
}

uint32_t TRowRecordFinder::RowTimestamp(uint32_t position) const
{
    // The position is first mapped through the table's current order; column 0 of that row holds
    // its timestamp.
    return static_cast<uint32_t>(FTable.Fields(0).ValueAt(FTable.RowAt(position)).AsInt64());
}

const TSensorData* TRowRecordFinder::Find(uint32_t position)
{
    // Positions past the table's last row have no record.
    if (position >= FTable.RecordCount())
        return nullptr;
    const uint32_t timestamp = RowTimestamp(position);
    const uint32_t source = FTable.RowSource(FTable.RowAt(position));
    const auto& records = FSession.Data();
    // The row's own record, unless the session's records changed since the table was built.
    if (source < records.size()) {
        const TSensorData* r = records[source];
        // Both the time and the page must match, so a source index that now points at some other
        // record is not used.
        if (r->Timestamp() == timestamp && PageTakesRecord(FPageSensorId, r->SensorID()))
            return r;
    }
    return FirstAt(timestamp);
}

const TSensorData* TRowRecordFinder::FirstAt(uint32_t timestamp)
{
    const auto& records = FSession.Data();
    // The index is built once, from the session's list at the first search, and is reused
    // afterwards.
    if (!FIndexed) {
        for (size_t i = 0; i < records.size(); ++i)
            if (PageTakesRecord(FPageSensorId, records[i]->SensorID()))
                FByTime.emplace_back(records[i]->Timestamp(), static_cast<uint32_t>(i));
        // Sorted by time, and within one time in file order.
        std::stable_sort(FByTime.begin(), FByTime.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        FIndexed = true;
    }
    // lower_bound finds the first entry with that time, which after the stable sort is the
    // earliest in file order; if no entry has exactly that time, the result is nullptr.
    const auto it = std::lower_bound(FByTime.begin(), FByTime.end(), timestamp,
                                     [](const auto& e, uint32_t t) { return e.first < t; });
    if (it == FByTime.end() || it->first != timestamp)
        return nullptr;
    return records[it->second];
}
