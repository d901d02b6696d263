// Builder of the standard telemetry table (RPM, temperature, voltage, signal levels, fast boot, uptime).
#include "core/sensors.h"
#include "tables/builders.h"
#include "tables/channelbuilder.h"

#include <array>

namespace {

// Standard telemetry: seven held channels. An RPM of 999 or less is shown as Null wherever it goes into a
// row, yet it is a value: it keeps a record and replaces the held RPM (inside a peak window of 500 in
// "Peak filter"); it adds no smoothing sample. A temperature outside -50 to 200 Celsius is no reading,
// tested after the keep test. A, B, Fastbooted and Uptime are integer fields.
class TStandardBuilder final : public TChannelBuilder {
    enum { RPM, Temperature, Voltage, A, B, Fastbooted, Uptime, Count };

public:
    explicit TStandardBuilder(TBuildContext& c) : TChannelBuilder(c, "vtStandard", Count, true)
    {
        SetPeakWindow(RPM, 500);
    }

    void Add(const TSensorData& record) override
    {
        const auto& r = static_cast<const TRPMSensor&>(record);
        std::array<TNum, Count> v{
            ToNum(r.RPM()), ToNum(r.Temp(Settings().TempUnits)), ToNum(r.Volt()), ToNum(r.A()),
            ToNum(r.B()),   ToNum(r.FastBoot()),                  ToNum(r.Uptime()),
        };
        const bool keep = AnyValue(v);
        if (Mode() != ppNone) {
            NullIfCelsius(v[Temperature], r.Temp(tuCelcius), [](float c) { return c < -50 || c > 200; });
            if (Mode() == ppSmooth && v[RPM] && !ShowsRpm(*v[RPM]))
                v[RPM].reset();
        }
        Put(r.Timestamp(), v, keep);
    }

protected:
    void Show(std::span<TNumber> values) const override
    {
        if (values[RPM] && !ShowsRpm(static_cast<float>(*values[RPM])))
            values[RPM].reset();
    }

private:
    static bool ShowsRpm(float v) { return v > 999; }
};

}  // namespace

std::unique_ptr<TTableBuilder> MakeStandardBuilder(TBuildContext& c) { return std::make_unique<TStandardBuilder>(c); }
