// The flight-sensor builders: altimeter, variometer, airspeed, accelerometer, gyro and compass. They share
// one path: every channel is held in the filtered modes and smoothed and merged in smoothing mode; they
// differ in their channels, the kind of hold of each channel and a few rules of their own.
#include "tables/builders.h"

#include "core/sensors.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace {

enum THoldKind : uint8_t {
    hkHold,        // a value replaces the held one (within the peak window in peak mode, if any)
    hkMaxOrEqual,  // running maximum, replaced when greater or equal
    hkMaxStrict,   // running maximum, replaced only when greater
    hkMinOrEqual,  // running minimum, replaced when smaller or equal
};

// Integer fields (airspeed, magnetometer) round the values themselves.
struct TChannelDef {
    THoldKind Hold = hkHold;
    float PeakWindow = 0;  // > 0: the peak window of peak mode
};

// The altitude-zero offset a builder subtracts from its first channel: its two members of the build's
// TAltZeroState; none for a builder without one.
struct TZeroOffset {
    float TAltZeroState::*Offset = nullptr;
    bool TAltZeroState::*UseSensor = nullptr;
};

// The family's common path. A builder reads its record into one value per channel (field order),
// applies its every-mode rules and range filters, and hands the values to Put.
class TFlightBuilder : public TTableBuilder {
public:
    TFlightBuilder(TBuildContext& c, std::string_view table, std::initializer_list<TChannelDef> channels,
                   TZeroOffset zero = {})
        : TTableBuilder(c, table), FDefs(channels), FHeld(channels.size(), 0.0f), FZero(zero)
    {
        UseChannels(static_cast<int>(FDefs.size()));
    }

protected:
    void Put(uint32_t timestamp, std::span<TNum> values)
    {
        const size_t n = FDefs.size();
        if (Mode() == ppNone) {
            ApplyZeroOffset(values[0]);
            const std::span<TNumber> row = NumberRow(timestamp);
            for (size_t c = 0; c < n; ++c)
                row[c + 1] = values[c];
            AppendNumbers(row);
            CheckGap(timestamp);
            return;
        }
        bool any = false;
        for (size_t c = 0; c < n; ++c)
            any = any || values[c].has_value();
        if (!any)
            return;  // dropped
        if (Mode() == ppSmooth) {
            // Buffered before any offset: the offset is taken at the flush.
            BufferTimestamp(timestamp);
            for (size_t c = 0; c < n; ++c)
                BufferSample(static_cast<int>(c), timestamp, values[c]);
            return;
        }
        ApplyZeroOffset(values[0]);
        const std::span<TNumber> row = NumberRow(timestamp);
        for (size_t c = 0; c < n; ++c) {
            const TNum& v = values[c];
            float& held = FHeld[c];
            switch (FDefs[c].Hold) {
            case hkHold:
                if (FDefs[c].PeakWindow > 0 && Mode() == ppPeak)
                    PeakHold(held, v, FDefs[c].PeakWindow);
                else
                    Hold(held, v);
                break;
            case hkMaxOrEqual: RunningMax(held, v, true); break;
            case hkMaxStrict: RunningMax(held, v, false); break;
            case hkMinOrEqual: RunningMin(held, v, true); break;
            }
            row[c + 1] = held;
        }
        AppendNumbers(row);
    }

    TNum TakeSmoothed(int channel, float value) override
    {
        TNum v = value;
        if (channel == 0)
            ApplyZeroOffset(v);
        return v;
    }

    void ClearState() override { std::fill(FHeld.begin(), FHeld.end(), 0.0f); }

private:
    // The altitude-zero step of the first channel; applied when a value is appended or held, and in
    // smoothing mode once to each value taken from the smoothed samples.
    void ApplyZeroOffset(TNum& v)
    {
        if (!FZero.Offset)
            return;
        TAltZeroState& z = Context().AltZero;
        ApplyOffset(v, z.*FZero.Offset, z.*FZero.UseSensor);
    }

    std::vector<TChannelDef> FDefs;
    std::vector<float> FHeld;
    TZeroOffset FZero;
};

// A sensor that reports its own maximum: the maximum is hidden until the live values have reached it
// once; from then on every reported maximum is shown. Compared before any offset.
struct TReportedMax {
    float Highest = 0;
    bool Reached = false;

    void Live(const TNum& v)
    {
        if (v && !Reached && *v > Highest)
            Highest = *v;
    }
    void Check(TNum& max)
    {
        if (!max || Reached)
            return;
        if (*max > Highest)
            max.reset();
        else
            Reached = true;
    }
};

// A live value and the sensor's own maximum of it (altimeter, airspeed), under the reported-maximum rule.
template <class Sensor, class Value>
class TReportedMaxBuilder final : public TFlightBuilder {
public:
    using TGetter = Value (Sensor::*)(TLengthUnits) const;

    TReportedMaxBuilder(TBuildContext& c, std::string_view table, TGetter live, TGetter max, TZeroOffset zero = {})
        : TFlightBuilder(c, table, {{hkHold}, {hkMaxOrEqual}}, zero), FLive(live), FMaxGetter(max)
    {
    }

    void Add(const TSensorData& record) override
    {
        const auto& r = static_cast<const Sensor&>(record);
        std::array<TNum, 2> v{ToNum((r.*FLive)(Settings().LengthUnits)), {}};
        FMax.Live(v[0]);
        v[1] = ToNum((r.*FMaxGetter)(Settings().LengthUnits));
        FMax.Check(v[1]);
        Put(record.Timestamp(), v);
    }

protected:
    void ClearState() override
    {
        TFlightBuilder::ClearState();
        FMax = {};
    }

private:
    TGetter FLive;
    TGetter FMaxGetter;
    TReportedMax FMax;
};

class TVarioBuilder final : public TFlightBuilder {
public:
    explicit TVarioBuilder(TBuildContext& c)
        : TFlightBuilder(c, "vtVario", {{hkHold}, {hkHold, 5}},
                         {&TAltZeroState::VarioOffset, &TAltZeroState::VarioOffsetUseSensor})
    {
    }

    void Add(const TSensorData& record) override
    {
        const auto& r = static_cast<const TVarioSensor&>(record);
        std::array<TNum, 2> v{ToNum(r.GetAlt(Settings().LengthUnits)), ToNum(r.GetClimb(Settings().LengthUnits))};
        Put(record.Timestamp(), v);
    }
};

class TAccelBuilder final : public TFlightBuilder {
public:
    explicit TAccelBuilder(TBuildContext& c)
        : TFlightBuilder(c, "vtAccel",
                         {{hkHold}, {hkMaxStrict}, {hkHold}, {hkMaxStrict}, {hkHold}, {hkMinOrEqual}, {hkMaxStrict}})
    {
    }

    void Add(const TSensorData& record) override
    {
        const auto& r = static_cast<const TAccelSensor&>(record);
        const auto axis = r.Axis();
        const auto max = r.AxisMax();
        std::array<TNum, 7> v{ToNum(axis[0]), ToNum(max[0]), ToNum(axis[1]), ToNum(max[1]),
                              ToNum(axis[2]), ToNum(r.ZMin()), ToNum(max[2])};
        if (Mode() != ppNone)
            for (TNum& x : v)
                if (x && (*x < -40 || *x > 40))
                    x.reset();
        Put(record.Timestamp(), v);
    }
};

class TGyroBuilder final : public TFlightBuilder {
public:
    explicit TGyroBuilder(TBuildContext& c)
        : TFlightBuilder(c, "vtGyro", {{hkHold}, {hkHold}, {hkHold}, {hkHold}, {hkHold}, {hkHold}}) {}

    void Add(const TSensorData& record) override
    {
        const auto& r = static_cast<const TGyroSensor&>(record);
        const auto axis = r.Axis();
        const auto max = r.AxisMax();
        std::array<TNum, 6> v{ToNum(axis[0]), ToNum(axis[1]), ToNum(axis[2]),
                              ToNum(max[0]), ToNum(max[1]), ToNum(max[2])};
        Put(record.Timestamp(), v);
    }
};

class TCompassBuilder final : public TFlightBuilder {
public:
    explicit TCompassBuilder(TBuildContext& c)
        : TFlightBuilder(c, "vtCompass",
                         {{hkHold}, {hkHold}, {hkHold}, {hkHold}, {hkHold}, {hkHold}, {hkHold}})
    {
    }

    void Add(const TSensorData& record) override
    {
        // Roll, pitch, yaw and heading are floats; the magnetometer values signed 16-bit integers.
        const auto& r = static_cast<const TCompassSensor&>(record);
        const auto axis = r.Axis();
        const auto mag = r.Mag();
        std::array<TNum, 7> v{ToNum(axis[0]), ToNum(axis[1]), ToNum(axis[2]),
                              ToNum(mag[0]),  ToNum(mag[1]),  ToNum(mag[2]), ToNum(r.Heading())};
        Put(record.Timestamp(), v);
    }
};

}  // namespace

std::unique_ptr<TTableBuilder> MakeAltBuilder(TBuildContext& c)
{
    return std::make_unique<TReportedMaxBuilder<TAltSensor, TSingleSensorValue>>(
        c, "vtAlt", &TAltSensor::GetAlt, &TAltSensor::GetAltMax,
        TZeroOffset{&TAltZeroState::AltOffset, &TAltZeroState::AltOffsetUseSensor});
}
std::unique_ptr<TTableBuilder> MakeVarioBuilder(TBuildContext& c) { return std::make_unique<TVarioBuilder>(c); }
std::unique_ptr<TTableBuilder> MakeAirSpeedBuilder(TBuildContext& c)
{
    // Unsigned 16-bit values: exact as floats.
    return std::make_unique<TReportedMaxBuilder<TAirSpeedSensor, TWordSensorValue>>(
        c, "vtAirSpeed", &TAirSpeedSensor::GetSpeed, &TAirSpeedSensor::GetSpeedMax);
}
std::unique_ptr<TTableBuilder> MakeAccelBuilder(TBuildContext& c) { return std::make_unique<TAccelBuilder>(c); }
std::unique_ptr<TTableBuilder> MakeGyroBuilder(TBuildContext& c) { return std::make_unique<TGyroBuilder>(c); }
std::unique_ptr<TTableBuilder> MakeCompassBuilder(TBuildContext& c) { return std::make_unique<TCompassBuilder>(c); }
