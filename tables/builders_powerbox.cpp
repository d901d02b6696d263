// The PowerBox builder: two supply voltages, two capacities and the alarm byte. Each row names one
// alarm, so a record whose alarm byte has several bits set gives one row per bit.
#include "tables/builders.h"

#include "core/sensors.h"

namespace {

// Whole numbers (capacities, alarm bits) go into their integer fields as integers.
TValue IntValue(const TNum& v)
{
    return v ? TValue(static_cast<int64_t>(RoundHalfEven(*v))) : TValue();
}

class TPowerBoxBuilder final : public TTableBuilder {
public:
    explicit TPowerBoxBuilder(TBuildContext& c) : TTableBuilder(c, "vtPowerBox") { UseChannels(chCount); }

    void Add(const TSensorData& record) override
    {
        const auto& r = static_cast<const TPowerBoxSensor&>(record);
        const uint32_t t = r.Timestamp();
        const auto volts = r.Volts();
        const auto caps = r.Caps();
        const TNum volt1 = ToNum(volts[0]);
        const TNum volt2 = ToNum(volts[1]);
        const TNum cap1 = ToNum(caps[0]);
        const TNum cap2 = ToNum(caps[1]);
        const TNum alarms = ToNum(r.Alarms());

        if (Mode() == ppNone) {
            AppendRows(t, volt1, cap1, volt2, cap2, alarms);
            CheckGap(t);
            return;
        }
        // The alarm byte alone does not keep a record.
        if (AllNull({volt1, cap1, volt2, cap2}))
            return;
        if (Mode() == ppSmooth) {
            BufferTimestamp(t);
            BufferSample(chCap1, t, cap1);
            BufferSample(chVolt1, t, volt1);
            BufferSample(chCap2, t, cap2);
            BufferSample(chVolt2, t, volt2);
            BufferSample(chAlarms, t, alarms);
            return;
        }
        Hold(FVolt1, volt1);
        Hold(FCap1, cap1);
        Hold(FVolt2, volt2);
        Hold(FCap2, cap2);
        AppendRows(t, FVolt1, FCap1, FVolt2, FCap2, alarms);
    }

protected:
    // Smoothed per supply, capacity first; the alarm bits are merged as they came.
    enum { chCap1, chVolt1, chCap2, chVolt2, chAlarms, chCount };

    bool SmoothsChannel(int channel) const override { return channel != chAlarms; }

    void AppendFlushed(uint32_t timestamp, std::span<const TNum> v) override
    {
        AppendRows(timestamp, v[chVolt1], v[chCap1], v[chVolt2], v[chCap2], v[chAlarms]);
    }

    void ClearState() override { FVolt1 = FCap1 = FVolt2 = FCap2 = 0; }

private:
    // One row when no alarm is set (Alarms 0) or the alarm byte has no value (Alarms Null); otherwise
    // one row per bit set, in ascending order of the bits, each holding its bit alone.
    void AppendRows(uint32_t t, const TNum& volt1, const TNum& cap1, const TNum& volt2, const TNum& cap2,
                    const TNum& alarms)
    {
        TValue row[] = {TValue(t), ToValue(volt1), IntValue(cap1), ToValue(volt2), IntValue(cap2), IntValue(alarms)};
        if (!alarms || *alarms == 0) {
            Append(row);
            return;
        }
        const auto bits = static_cast<uint32_t>(*alarms);
        for (uint32_t bit = 1; bit <= 128; bit <<= 1) {
            if (bits & bit) {
                row[5] = TValue(bit);
                Append(row);
            }
        }
    }

    float FVolt1 = 0;
    float FCap1 = 0;
    float FVolt2 = 0;
    float FCap2 = 0;
};

}  // namespace

std::unique_ptr<TTableBuilder> MakePowerBoxBuilder(TBuildContext& c)
{
    return std::make_unique<TPowerBoxBuilder>(c);
}
