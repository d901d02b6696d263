// The GPS table: the record's own values, the distance from a home point and the GPS altitude zero.
#include "tables/builders.h"

#include "core/decoders_flight.h"
#include "core/decoderutil.h"
#include "tables/gpsmath.h"

#include <cmath>

namespace {

// Satellites needed to take the home point, and to compute a distance once it is taken.
constexpr int HomeSats = 6;
constexpr int DistanceSats = 3;
// A distance further than this (metres) from the last accepted one is a jump: the peak and smoothing
// modes drop the record.
constexpr float DistanceJump = 1000.0f;

class TGpsBuilder final : public TTableBuilder {
public:
    explicit TGpsBuilder(TBuildContext& c) : TTableBuilder(c, "vtGPS") {}

    void Add(const TSensorData& record) override
    {
        const auto& r = static_cast<const TGPSSensor&>(record);
        const TLengthUnits units = Settings().LengthUnits;
        const uint32_t ts = r.Timestamp();
        const float alt = r.GetAlt(units);
        const float heading = r.Heading();
        const float lat = r.Latitude();
        const float lon = r.Longitude();
        const uint8_t sats = r.VisibleSats();

        // A record of nothing but zeros carries no position.
        if (Mode() != ppNone && heading == 0 && alt == 0 && lat == 0 && lon == 0)
            return;

        const bool hasPosition = lat != 0 && lon != 0;
        if (!FHomeSet && sats > HomeSats && hasPosition) {
            FHomeSet = true;
            FHomeLat = lat;
            FHomeLon = lon;
            FPrevDistance = 0;
        }

        float distance = FPrevDistance;
        if (FHomeSet && sats > DistanceSats && hasPosition) {
            distance = GpsDistance(FHomeLat, FHomeLon, lat, lon);
            if ((Mode() == ppPeak || Mode() == ppSmooth) && std::fabs(FPrevDistance - distance) > DistanceJump)
                return;
            FPrevDistance = distance;
        }
        if (units == luImperial)
            distance = static_cast<float>(distance * decode::FeetPerMetre);

        TAltZeroState& zero = Context().AltZero;
        TNum shownAlt = alt;
        ApplyOffset(shownAlt, zero.GpsOffset, zero.GpsOffsetUseSensor);

        AppendNumbers({ts, r.Time(), r.GetSpeed(units), shownAlt, heading, lat, lon, distance, sats, r.Fix()});
        CheckGap(ts);
    }

protected:
    void ClearState() override
    {
        FHomeSet = false;
        FHomeLat = 0;
        FHomeLon = 0;
        FPrevDistance = 0;
    }

private:
    bool FHomeSet = false;
    float FHomeLat = 0;
    float FHomeLon = 0;
    float FPrevDistance = 0;  // metres, the last accepted distance
};

}  // namespace

std::unique_ptr<TTableBuilder> MakeGpsBuilder(TBuildContext& c) { return std::make_unique<TGpsBuilder>(c); }
