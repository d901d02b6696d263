// Builders whose record gives one value per channel of the table, in field order. The builder reads the
// values, applies its range filters and its keep rule, and hands the record to Put, which does what the
// mode asks: the row as read in "None", else a row of held (or filtered) values, or smoothing samples.
#pragma once

#include "tables/builder.h"

#include <span>
#include <string_view>
#include <vector>

class TChannelBuilder : public TTableBuilder {
public:
    // With holds, the filtered modes show each channel's held value (0 until the first value arrives);
    // without, they show the record's filtered values.
    TChannelBuilder(TBuildContext& context, std::string_view tableName, int channels, bool holds);

protected:
    // One record. "None": a row of the values as read, then the time-gap check. Other modes, only when
    // keep: "Simple filter" and "Peak filter" append a row, "Smooth" buffers the timestamp (several
    // channels) and each filtered value that is not Null.
    void Put(uint32_t timestamp, std::span<const TNum> asRead, std::span<const TNum> filtered, bool keep);

    // A held value takes a channel's non-Null value; a builder with a peak window overrides this.
    virtual void TakeHeld(int channel, float& held, const TNum& v)
    {
        (void)channel;
        Hold(held, v);
    }
    // A channel value as it goes into a row: a display rule, or an integer for an integer field.
    virtual TValue Shown(int channel, const TNum& v) const
    {
        (void)channel;
        return ToValue(v);
    }

    void AppendFlushed(uint32_t timestamp, std::span<const TNum> values) override;
    void ClearState() override;

private:
    void AppendRow(uint32_t timestamp, std::span<const TNum> values);

    bool FHolds;
    std::vector<float> FHeld;
};

inline bool AnyValue(std::span<const TNum> values)
{
    for (const TNum& v : values)
        if (v)
            return true;
    return false;
}

// Null when the value's Celsius reading is valid and out (the row keeps the user's unit).
inline void NullIfCelsius(TNum& v, const TSingleSensorValue& celsius, bool (*out)(float))
{
    if (celsius.Valid && out(celsius.Value))
        v.reset();
}

// A rounded integer cell (halves to even), or Null.
TValue IntegerValue(const TNum& v);
