// Colours of the sensor lists: rows after a time gap, GPS rows beyond the alarm distance, receiver
// cells at or above the model's link-quality limits. The rules are decided when a page is refreshed and
// kept with its list, so painting reads no settings. No widgets.
#pragma once

#include "app/listsort.h"
#include "core/session.h"
#include "tables/buildsettings.h"

#include <cstdint>
#include <optional>
#include <string_view>

// Rows sorted by time are checked for gaps only with post-processing None and the model's time gap on.
bool GapColoursOn(TPostprocessing mode, const TTimeGap& gap);

// Whether a row is drawn white on red: the list is sorted by time (the time column's arrow), and the
// step from its neighbour (the row above when ascending, the row below when descending; none at the
// ends) taken as an unsigned 32-bit number is larger than the gap.
bool GapRow(TSortArrow timeArrow, uint32_t timestamp, std::optional<uint32_t> neighbour, uint16_t gap);

// The GPS alarm distance in the table's length unit (metres, or feet with imperial units); none when the
// session's alarm is off.
std::optional<double> GpsAlarmDistance(const TGPSSettings& settings, TLengthUnits units);
// A GPS row whose distance lies beyond the alarm distance shows every value cell in red.
inline bool GpsRowAlarm(std::optional<double> alarmDistance, float distance)
{
    return alarmDistance && distance > *alarmDistance;
}

// The limit of a receiver field by its name ("A", "B", "R", "L", "FrameLoss", "Holds"), whatever its
// column is captioned; none for any other field, when the limits are off, and for A when the receiver
// gives A as a signal strength in percent. A cell is red when its value (unsigned 32-bit; Null reads 0)
// is at or above the limit.
std::optional<uint16_t> RxColumnLimit(std::string_view fieldName, const TRxWarnings& limits, bool aPercent);
inline bool RxCellAlarm(std::optional<uint16_t> limit, uint32_t value) { return limit && value >= *limit; }

enum class TCellColour : uint8_t { Black, White, Red };
struct TCellPaint {
    TCellColour Text = TCellColour::Black;
    TCellColour Background = TCellColour::White;
    bool Bold = false;
    friend bool operator==(const TCellPaint&, const TCellPaint&) = default;
};

// A cell's colours: a gap row is white on red; on lists with a cell rule (GPS always, receiver with its
// limits on) every value cell's text is red or black by that rule, on the row's background. Red text
// would not show on a gap row: there an alarm cell is white bold.
TCellPaint CellPaint(bool gapRow, int column, bool hasCellRule, bool cellAlarm);
