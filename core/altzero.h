// Altitude-zero marks made by the user: a $7B record inserted into a session before the record of the
// altimeter, variometer or GPS row the user picked. The next build of the tables applies it by the
// altitude-zero settings.
#pragma once

#include "core/sensorids.h"
#include "core/session.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class TAltZeroSensor;

// Shown in a warning box when the picked row has no altitude to take as the zero.
inline constexpr const char* AltZeroNoAltitudeText = "This row has no altitude: no altitude zero mark was set.";

enum class TAltZeroOutcome : uint8_t {
    Inserted,    // the mark stands in the session's records at Index
    NoRecord,    // no record of the page's sensor at that Timestamp: nothing changed
    NoAltitude,  // the record's altitude is "no data": nothing changed (warn with AltZeroNoAltitudeText)
};

struct TAltZeroResult {
    TAltZeroOutcome Outcome = TAltZeroOutcome::NoRecord;
    std::size_t Index = 0;  // of the mark; the record it was made for follows at Index + 1
};

// Whether a record is of the page's sensor: siAlt and siVario take their own records; the GPS page
// (siGpsPosition or siGpsStats) takes either GPS identifier (a session holds the pairs as $17 records).
bool IsAltZeroPageRecord(TSensorId pageSensor, uint8_t sensorId);

// The 20 raw bytes of a mark made for a record: the record's raw timestamp (bytes 0..3), identifier $7B
// (byte 4) and, for an altimeter or variometer record, its altitude in tenths of a metre (payload bytes
// 0..1, big-endian signed) as a little-endian signed 32-bit number in bytes 8..11; 0 there for GPS.
// Every other byte is 0. Answers false when the altimeter or variometer altitude is "no data" ($7FFF).
// A GPS altitude has no "no data" value (it is packed decimal digits and a sign flag), so a GPS row
// always gives a mark.
bool MakeAltZeroMarkData(const TSensorData& record, TSensorData::TTelemetryData& mark);

// Looks for the first record of the page's sensor whose Timestamp equals the given one (from the first
// record on) and inserts a mark made for it directly before it, with the offset UserRecordOffset
// (core/sensordata.h).
TAltZeroResult InsertAltZeroMark(TTelemetrySession& session, TSensorId pageSensor, uint32_t timestamp);

// Takes altitude-zero marks out of a session: each of `marks` leaves the session's records and the list
// of marks a build met (`altZeros`, the offsets list), whether it came from the file or was made by the
// user. A mark that is not in the session changes nothing. Answers how many records left the session.
std::size_t RemoveAltZeroMarks(TTelemetrySession& session, std::vector<const TAltZeroSensor*>& altZeros,
                               std::span<const TAltZeroSensor* const> marks);
