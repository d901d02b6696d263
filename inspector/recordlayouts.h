// The record layouts: for each kind of log record, the named fields of its 14-byte payload with their
// type names and element counts, in byte order. The first field starts at raw byte 6 and each next one
// where the previous ends; a layout may describe fewer than the 14 bytes. Three lists: by sensor
// identifier, by smart-battery sub-record and by transmitter-input capture. Built once on first use and
// read-only from then on. No Qt here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One field: its type name ("UINT16"), its name and its element count (1, or more for an array).
struct TFieldDef {
    std::string DataType;
    std::string Name;
    uint8_t Len = 1;
};
using TFieldDefs = std::vector<TFieldDef>;

// One layout: its key in its list, its name and its fields.
struct TStruct {
    uint8_t Id = 0;
    std::string Name;
    TFieldDefs Fields;
};
// A list of layouts, searched from the first entry; its keys are distinct.
using TStructs = std::vector<TStruct>;

struct TRecordLayouts {
    TStructs SensorStructs;     // keyed by the sensor identifier
    TStructs SmartBattStructs;  // keyed by SmartBattStructKey of a smart-battery record
    TStructs TxStructs;         // keyed by the capture id (raw byte 5) of a transmitter-input record
};

// Fills the three lists in their fixed order.
TRecordLayouts BuildStructs();
// The lists, built by BuildStructs at the first call.
const TRecordLayouts& RecordLayouts();
inline const TStructs& SensorStructs() { return RecordLayouts().SensorStructs; }
inline const TStructs& SmartBattStructs() { return RecordLayouts().SmartBattStructs; }
inline const TStructs& TxStructs() { return RecordLayouts().TxStructs; }

// The first layout of the list with the key, or nullptr.
const TStruct* FindStruct(const TStructs& list, uint8_t key);
// The key of a smart-battery record's sub-record layout: payload byte 0 (raw byte 6) with its battery
// number (the low four bits) cleared.
constexpr uint8_t SmartBattStructKey(uint8_t payload0) { return payload0 & 0xF0; }

// Bytes of one element of a type name: 1, 2, 4 or 8; 0 for a name the layouts do not know (such a
// field shows no bytes and takes none).
int ElementSize(std::string_view dataType);
// Payload bytes a layout covers.
int StructBytes(const TStruct& layout);
