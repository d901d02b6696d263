/*
 * Walks the GPS table in time order by position, taking the minimum and maximum of speed, altitude
 * and distance over the rows with enough satellites and adding up leg lengths between accepted
 * positions. The index is switched to time order for the walk, and a guard puts the old one back
 * however the walk ends. GpsTrackTexts then turns the summary into texts with unit labels for
 * metric or imperial lengths.
 */
#include "tables/gpstrack.h"

#include "core/decoderutil.h"
#include "tables/gpsmath.h"
#include "tables/numberformat.h"
#include "tables/table.h"

namespace {

constexpr const char* TimeOrder = "Timestamp ASC";

// Puts the table's index back when the walk ends, however it ends.
class TIndexRestore {
public:
    explicit TIndexRestore(TTable& table) : FTable(table), FNames(table.IndexFieldNames()) {}
    TIndexRestore(const TIndexRestore&) = delete;
    TIndexRestore& operator=(const TIndexRestore&) = delete;
    ~TIndexRestore()
    {
        // Only a changed index is set back, so a table that was already in time order is not
        // re-indexed.
        if (FTable.IndexFieldNames() != FNames)
            FTable.SetIndexFieldNames(FNames);  // cannot fail: these names were valid before
    }

private:
    TTable& FTable;
    std::string FNames;
};

float Single(const TField& field, uint32_t row)
{
    // A Null cell reads as 0, like the field's own accessors.
    return field.IsNullAt(row) ? 0.0f : static_cast<float>(field.ValueAt(row).AsDouble());
}

int64_t Integer(const TField& field, uint32_t row)
{
    return field.IsNullAt(row) ? 0 : field.ValueAt(row).AsInt64();
}

void Extend(TGpsTrackRange& range, float value)
{
    // The range is seeded with Min equal to Max, so a value can never be both below Min and above
    // Max.
    if (value < range.Min)
        range.Min = value;
    else if (value > range.Max)
        range.Max = value;
}

// Each unit text carries its own leading space.
std::string Text(float value, const char* unit)
{
    return FormatFixed(value, 2) + unit;
}

}  // namespace

std::optional<TGpsTrackSummary> SummariseGpsTrack(TTable& gps)
{
    const TField& timestamp = gps.FieldByName("Timestamp");
    const TField& speed = gps.FieldByName("Speed");
    const TField& alt = gps.FieldByName("Alt");
    const TField& heading = gps.FieldByName("Heading");
    const TField& latitude = gps.FieldByName("Latitude");
    const TField& longitude = gps.FieldByName("Longitude");
    const TField& distance = gps.FieldByName("Distance");
    const TField& sats = gps.FieldByName("Sats");

    const uint32_t count = gps.RecordCount();
    // An empty table returns before the index is touched.
    if (count == 0)
        return std::nullopt;

    // The walk reads rows by position and leaves the cursor where it was.
    TIndexRestore restore(gps);
    if (gps.IndexFieldNames() != TimeOrder)
        gps.SetIndexFieldNames(TimeOrder);

    TGpsTrackSummary s;
    bool fix = false;
    bool started = false;  // the track has a start point
    float prevLat = 0;
    float prevLon = 0;
    // Read after the switch to time order, so row 0 holds the earliest timestamp.
    const auto first = static_cast<uint32_t>(Integer(timestamp, gps.RowAt(0)));
    uint32_t last = first;
    for (uint32_t pos = 0; pos < count; ++pos) {
        const uint32_t row = gps.RowAt(pos);
        // Every row updates the last time, fixed or not, so timestamps 100 to 160 give a duration
        // of 60 even when only the middle rows have a fix.
        last = static_cast<uint32_t>(Integer(timestamp, row));
        // Rows with fewer satellites take part in neither the ranges nor the legs.
        if (Integer(sats, row) < GpsTrackFixSats)
            continue;

        const float v = Single(speed, row);
        const float a = Single(alt, row);
        const float d = Single(distance, row);
        // The first fixed row seeds every range with its own values.
        if (!fix) {
            s.Speed = {v, v};
            s.Alt = {a, a};
            s.Distance = {d, d};
            fix = true;
        } else {
            Extend(s.Speed, v);
            Extend(s.Alt, a);
            Extend(s.Distance, d);
        }

        const float lat = Single(latitude, row);
        const float lon = Single(longitude, row);
        // The start point is the first fixed row with either coordinate non-zero.
        if (!started) {
            // No leg ever starts at 0°, 0°: that is a receiver without a position yet.
            if (lat != 0 || lon != 0) {
                prevLat = lat;
                prevLon = lon;
                started = true;
            }
        } else if (lat != 0 && lon != 0 && Single(heading, row) != 0) {
            s.LengthMetres += GpsDistance(prevLat, prevLon, lat, lon);
            prevLat = lat;
            prevLon = lon;
        }
    }
    // A table with rows but none fixed gives no summary.
    if (!fix)
        return std::nullopt;
    s.Duration = last - first;
    return s;
}

TGpsTrackTexts GpsTrackTexts(const TGpsTrackSummary& s, TLengthUnits units)
{
    const bool imperial = units == luImperial;
    const char* speedUnit = imperial ? " mph" : " km/h";
    const char* lengthUnit = imperial ? " ft" : " m";
    // Only the track length, summed in metres, is multiplied by FeetPerMetre; the other values are
    // formatted as they are stored.
    const float length =
        imperial ? static_cast<float>(s.LengthMetres * decode::FeetPerMetre) : s.LengthMetres;
    return {
        Text(s.Speed.Min, speedUnit),    Text(s.Speed.Avg(), speedUnit),    Text(s.Speed.Max, speedUnit),
        Text(s.Alt.Min, lengthUnit),     Text(s.Alt.Avg(), lengthUnit),     Text(s.Alt.Max, lengthUnit),
        Text(s.Distance.Min, lengthUnit), Text(s.Distance.Avg(), lengthUnit), Text(s.Distance.Max, lengthUnit),
        TimestampToStr(s.Duration),
        Text(length, lengthUnit),
    };
}
