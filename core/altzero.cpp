/*
 * Makes, inserts and removes the user's altitude-zero marks in a session. InsertAltZeroMark walks
 * the records in order and stops at the first one of the page's sensor with the asked timestamp.
 * It builds the mark's bytes from that record with MakeAltZeroMarkData and inserts the new record
 * before it. RemoveAltZeroMarks takes a set of marks out of the caller's list and out of the
 * session.
 */
#include "core/altzero.h"

#include "core/decoders_flight.h"

#include <algorithm>
#include <unordered_set>

bool IsAltZeroPageRecord(TSensorId pageSensor, uint8_t sensorId)
{
    switch (pageSensor) {
    case siAlt:
    case siVario: return sensorId == pageSensor;
    case siGpsPosition:
    case siGpsStats: return sensorId == siGpsPosition || sensorId == siGpsStats;
    default: return false;
    }
}

bool MakeAltZeroMarkData(const TSensorData& record, TSensorData::TTelemetryData& mark)
{
    const TSensorData::TTelemetryData& raw = record.RawData();
    mark = {};
    for (int i = 0; i < 4; ++i)
        mark[i] = raw[i];
    mark[4] = siAltZero;
    const uint8_t id = record.SensorID();
    if (id == siAlt || id == siVario) {
        // Big-endian: raw bytes 6 and 7 holding 0x01 and 0x2C give 300.
        const auto alt = static_cast<int16_t>(raw[6] << 8 | raw[7]);
        if (alt == NoValueSmallInt)
            return false;
        // The value is sign-extended, then stored low byte first: -5 becomes FB FF FF FF in bytes
        // 8..11.
        const auto wide = static_cast<uint32_t>(static_cast<int32_t>(alt));
        for (int i = 0; i < 4; ++i)
            mark[8 + i] = static_cast<uint8_t>(wide >> (8 * i));
    }
    return true;
}

TAltZeroResult InsertAltZeroMark(TTelemetrySession& session, TSensorId pageSensor, uint32_t timestamp)
{
    const auto& records = session.Data();
    for (std::size_t i = 0; i < records.size(); ++i) {
        const TSensorData& r = *records[i];
        if (!IsAltZeroPageRecord(pageSensor, r.SensorID()) || r.Timestamp() != timestamp)
            continue;
        TSensorData::TTelemetryData bytes;
        // The search ends at the first matching record even when it has no altitude; later records
        // are not tried.
        if (!MakeAltZeroMarkData(r, bytes))
            return {TAltZeroOutcome::NoAltitude, 0};
        TAltZeroSensor* mark = session.NewRecord<TAltZeroSensor>(session, UserRecordOffset, bytes);
        mark->Update();
        session.Insert(i, mark);
        return {TAltZeroOutcome::Inserted, i};
    }
    return {TAltZeroOutcome::NoRecord, 0};
}

std::size_t RemoveAltZeroMarks(TTelemetrySession& session, std::vector<const TAltZeroSensor*>& altZeros,
                               std::span<const TAltZeroSensor* const> marks)
{
    if (marks.empty())
        return 0;
    const std::unordered_set<const TSensorData*> gone(marks.begin(), marks.end());
    std::erase_if(altZeros, [&gone](const TAltZeroSensor* mark) { return gone.contains(mark); });
    return session.DeleteIf([&gone](const TSensorData* record) { return gone.contains(record); });
}
