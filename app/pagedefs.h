// The 31 sensor pages in page order, which is the order of the sensor tables' definitions: the tab
// sheet's and the list's component names and the list's short hint.
#pragma once

#include <cstdint>

struct TPageDef {
    const char* TabName;   // "tsGPS"
    const char* ListName;  // "lvGPS"
    const char* Hint;      // "GPS"
};

inline constexpr int PageCount = 31;
extern const TPageDef PageDefs[PageCount];

// Indexes of pages the other parts of the window name.
inline constexpr int AltPage = 2;
inline constexpr int CurrentPage = 3;
inline constexpr int RXPage = 6;
inline constexpr int VarioPage = 10;
inline constexpr int GPSPage = 11;
inline constexpr int UserDefined1Page = 18;
inline constexpr int UserDefined4Page = 21;
inline constexpr int TextGenPage = 22;
inline constexpr int SmartBatt1Page = 25;
inline constexpr int SmartBatt2Page = 26;
inline constexpr int TxInputPage = 29;
inline constexpr int VoltagePage = 30;

// The first page, in page order, whose table takes records of this sensor identifier; -1 when none.
int FindPageBySensorId(uint8_t sensorId);
