// The sensor tables as data: every table's fields with their classes, captions, widths, formats and
// text handlers. Field 0 of every table is Timestamp (TimestampFieldDef); the lists hold the fields after it.
#pragma once

#include "tables/fieldclass.h"

#include <cstdint>
#include <span>
#include <string_view>

struct TTableFieldDef {
    const char* Name;
    TFieldClass Class;
    const char* Caption;        // "": the field has no caption of its own and its name serves
    uint16_t Width;
    const char* DisplayFormat;  // "": none
    TTextHandler Handler;
    const char* EditFormat = "";
    uint16_t Size = 0;               // text fields: characters at most
    const char* Component = nullptr;  // the field object's name when it is not table name + field name
};

struct TSensorTableDef {
    const char* Name;    // component name, "vtGPS"
    uint8_t SensorId;    // the table's Tag
    const char* Page;    // caption of the table's page
    std::span<const TTableFieldDef> Fields;  // after Timestamp
};

inline constexpr uint16_t TextGenTextSize = 20;

extern const TTableFieldDef TimestampFieldDef;

// The 31 sensor tables.
std::span<const TSensorTableDef> SensorTableDefs();
const TSensorTableDef* FindSensorTableDef(std::string_view name);
