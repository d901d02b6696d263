// Builders of the power-sensor tables: voltage, current, speed controller, flight packs, fuel flow and
// receiver packs. Each reads one value per field of its table; the filtered modes drop a record that has
// no value left after the range filters, and every builder checks the time gap in "None" only.
#include "core/sensors.h"
#include "tables/builders.h"
#include "tables/channelbuilder.h"

#include <array>

namespace {

bool Above150(float c) { return c > 150; }

// Voltage: a single channel; a record without a voltage is dropped.
class TVoltageBuilder final : public TChannelBuilder {
public:
    explicit TVoltageBuilder(TBuildContext& c) : TChannelBuilder(c, "vtVoltage", 1, false) {}

    void Add(const TSensorData& record) override
    {
        const auto& r = static_cast<const TVoltageSensor&>(record);
        const std::array<TNum, 1> v{ToNum(r.Voltage())};
        Put(r.Timestamp(), v, AnyValue(v));
    }
};

// Current: a single channel, plausible from -150 to 150 A (both included).
class TCurrentBuilder final : public TChannelBuilder {
public:
    explicit TCurrentBuilder(TBuildContext& c) : TChannelBuilder(c, "vtCurrent", 1, false) {}

    void Add(const TSensorData& record) override
    {
        const auto& r = static_cast<const TCurrentSensor&>(record);
        std::array<TNum, 1> v{ToNum(r.Current())};
        if (Mode() != ppNone && v[0] && (*v[0] < -150 || *v[0] > 150))
            v[0].reset();
        Put(r.Timestamp(), v, AnyValue(v));
    }
};

// Speed controller: eleven held channels; a temperature of 999.9 Celsius or more is no reading, the RPM
// follows a peak window of 500 in "Peak filter", and the smoothed Power starts its merge at 0.
class TEscBuilder final : public TChannelBuilder {
    enum { BECCurrent, BECVolt, BECPower, BECTemp, Current, Volt, Power, FETTemp, Throttle, Output, RPM, Count };

public:
    explicit TEscBuilder(TBuildContext& c) : TChannelBuilder(c, "vtESC", Count, true) { SetPeakWindow(RPM, 500); }

    void Add(const TSensorData& record) override
    {
        const auto& r = static_cast<const TEscSensor&>(record);
        const TTempUnits units = Settings().TempUnits;
        std::array<TNum, Count> v{
            ToNum(r.BECCurrent()), ToNum(r.BECVolt()), ToNum(r.BECPower()), ToNum(r.BECTemp(units)),
            ToNum(r.Current()),    ToNum(r.Volt()),    ToNum(r.Power()),    ToNum(r.FETTemp(units)),
            ToNum(r.Throttle()),   ToNum(r.Output()),  ToNum(r.RPM()),
        };
        if (Mode() != ppNone) {
            auto noReading = [](float c) { return c >= 999.9f; };
            NullIfCelsius(v[BECTemp], r.BECTemp(tuCelcius), noReading);
            NullIfCelsius(v[FETTemp], r.FETTemp(tuCelcius), noReading);
        }
        Put(r.Timestamp(), v, AnyValue(v));
    }

protected:
    TNum MergeStart(int channel) const override { return channel == Power ? TNum(0.0f) : TNum(); }
};

// Flight packs A and B: current, capacity and temperature of each, held; a temperature above
// 150 Celsius is no reading.
class TFlightPackBuilder final : public TChannelBuilder {
    enum { CurrentA, CapacityA, TemperatureA, CurrentB, CapacityB, TemperatureB, Count };

public:
    explicit TFlightPackBuilder(TBuildContext& c) : TChannelBuilder(c, "vtFlightPack", Count, true) {}

    void Add(const TSensorData& record) override
    {
        const auto& r = static_cast<const TFlightPackSensor&>(record);
        const auto temp = r.Temp(Settings().TempUnits);
        const auto celsius = r.Temp(tuCelcius);
        std::array<TNum, Count> v{
            ToNum(r.Current(0)), ToNum(r.Capacity(0)), ToNum(temp[0]),
            ToNum(r.Current(1)), ToNum(r.Capacity(1)), ToNum(temp[1]),
        };
        if (Mode() != ppNone) {
            NullIfCelsius(v[TemperatureA], celsius[0], Above150);
            NullIfCelsius(v[TemperatureB], celsius[1], Above150);
        }
        Put(r.Timestamp(), v, AnyValue(v));
    }
};

// Fuel flow of tanks A and B, held; a temperature above 150 Celsius is no reading.
class TFuelBuilder final : public TChannelBuilder {
    enum { ConsumedA, FlowRateA, TempA, ConsumedB, FlowRateB, TempB, Count };

public:
    explicit TFuelBuilder(TBuildContext& c) : TChannelBuilder(c, "vtFuel", Count, true) {}

    void Add(const TSensorData& record) override
    {
        const auto& r = static_cast<const TFuelSensor&>(record);
        const TTempUnits units = Settings().TempUnits;
        std::array<TNum, Count> v{
            ToNum(r.ConsumedA()), ToNum(r.FlowRateA()), ToNum(r.TempA(units)),
            ToNum(r.ConsumedB()), ToNum(r.FlowRateB()), ToNum(r.TempB(units)),
        };
        if (Mode() != ppNone) {
            NullIfCelsius(v[TempA], r.TempA(tuCelcius), Above150);
            NullIfCelsius(v[TempB], r.TempB(tuCelcius), Above150);
        }
        Put(r.Timestamp(), v, AnyValue(v));
    }
};

// Receiver packs A and B, held: capacity and current are never negative, a voltage lies from 0 to
// 16 V (both included); the power is not filtered.
class TRXPackBuilder final : public TChannelBuilder {
    enum { CapacityA, CurrentA, VoltA, PowerA, CapacityB, CurrentB, VoltB, PowerB, Count };

public:
    explicit TRXPackBuilder(TBuildContext& c) : TChannelBuilder(c, "vtRXPack", Count, true) {}

    void Add(const TSensorData& record) override
    {
        const auto& r = static_cast<const TRXPackSensor&>(record);
        std::array<TNum, Count> v{
            ToNum(r.Capacity(0)), ToNum(r.Current(0)), ToNum(r.Volt(0)), ToNum(r.Power(0)),
            ToNum(r.Capacity(1)), ToNum(r.Current(1)), ToNum(r.Volt(1)), ToNum(r.Power(1)),
        };
        if (Mode() != ppNone) {
            for (int c : {CapacityA, CurrentA, CapacityB, CurrentB})
                if (v[c] && *v[c] < 0)
                    v[c].reset();
            for (int c : {VoltA, VoltB})
                if (v[c] && (*v[c] < 0 || *v[c] > 16))
                    v[c].reset();
        }
        Put(r.Timestamp(), v, AnyValue(v));
    }
};

}  // namespace

std::unique_ptr<TTableBuilder> MakeVoltageBuilder(TBuildContext& c) { return std::make_unique<TVoltageBuilder>(c); }
std::unique_ptr<TTableBuilder> MakeCurrentBuilder(TBuildContext& c) { return std::make_unique<TCurrentBuilder>(c); }
std::unique_ptr<TTableBuilder> MakeEscBuilder(TBuildContext& c) { return std::make_unique<TEscBuilder>(c); }
std::unique_ptr<TTableBuilder> MakeFlightPackBuilder(TBuildContext& c)
{
    return std::make_unique<TFlightPackBuilder>(c);
}
std::unique_ptr<TTableBuilder> MakeFuelBuilder(TBuildContext& c) { return std::make_unique<TFuelBuilder>(c); }
std::unique_ptr<TTableBuilder> MakeRXPackBuilder(TBuildContext& c) { return std::make_unique<TRXPackBuilder>(c); }
