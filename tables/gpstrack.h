// The summary of a session's GPS track: the extremes and midpoints of speed, altitude and distance from
// home over the rows with a satellite fix, the length of the flown track and its duration.
#pragma once

#include "core/sensordata.h"

#include <cstdint>
#include <optional>
#include <string>

class TTable;

// Rows with at least this many satellites have a fix.
inline constexpr int GpsTrackFixSats = 4;

struct TGpsTrackRange {
    float Min = 0;
    float Max = 0;
    // The midpoint of the extremes, not the mean of the rows.
    float Avg() const { return (Min + Max) / 2; }
    friend bool operator==(const TGpsTrackRange&, const TGpsTrackRange&) = default;
};

struct TGpsTrackSummary {
    TGpsTrackRange Speed;     // in the table's unit, km/h or mph
    TGpsTrackRange Alt;       // metres or feet
    TGpsTrackRange Distance;  // distance from home, metres or feet
    float LengthMetres = 0;   // the track summed from the coordinates, always metres
    uint32_t Duration = 0;    // hundredths of a second from the first row to the last, fix or not
    friend bool operator==(const TGpsTrackSummary&, const TGpsTrackSummary&) = default;
};

// Walks the rows of a GPS table (Timestamp, Speed, Alt, Heading, Latitude, Longitude, Distance, Sats) in
// Timestamp order. Speed, altitude and distance come from the rows with a fix. The track starts at the
// first fix row whose latitude and longitude are not both 0; each later fix row with latitude, longitude
// and heading all non-zero adds the great-circle leg from the last point that added one. A Null cell
// counts as 0. std::nullopt when no row has a fix (or the table has no rows). The table's index and
// current record are as before when it returns, also after an exception; the sort in between is the
// only change to the table. TTableError when a field is missing.
std::optional<TGpsTrackSummary> SummariseGpsTrack(TTable& gps);

// The texts shown for a summary: numbers with two decimals and "." whatever the locale, with the unit of
// the user's length units; the duration as TimestampToStr. The track length is shown in metres, or in
// feet with imperial units, like every other distance.
struct TGpsTrackTexts {
    std::string MinSpeed, AvgSpeed, MaxSpeed;
    std::string MinAlt, AvgAlt, MaxAlt;
    std::string MinDist, AvgDist, MaxDist;
    std::string TrackTime;
    std::string Length;
    friend bool operator==(const TGpsTrackTexts&, const TGpsTrackTexts&) = default;
};

TGpsTrackTexts GpsTrackTexts(const TGpsTrackSummary& summary, TLengthUnits units);
