// Builders whose row depends on its record alone: the user-defined records, the link quality, the
// turbine, the lap timer, the multi-cylinder engine, the tank pressures and the text generator. They
// append at once in every mode (smoothing mode treats their records as the filtered modes do) and
// differ in the rule that keeps a record outside mode None and in where they mark time gaps.
#include "tables/builders.h"

#include "core/sensors.h"
#include "tables/tablebuilders.h"

#include <algorithm>

namespace {

// The modes in which a builder makes the time-gap mark after its row.
enum class TGapMark { Never, NoneOnly, Always };

// Whether a row (Timestamp first) has a value, or has every value, after its Timestamp.
bool AnyValue(std::span<const TValue> row)
{
    return std::any_of(row.begin() + 1, row.end(), [](const TValue& v) { return !v.IsNull(); });
}
bool AllValues(std::span<const TValue> row)
{
    return std::none_of(row.begin() + 1, row.end(), [](const TValue& v) { return v.IsNull(); });
}

class TDirectBuilder : public TTableBuilder {
protected:
    TDirectBuilder(TBuildContext& c, std::string_view table, TGapMark gap) : TTableBuilder(c, table), FGap(gap) {}

    // Appends the row unless the mode is not None and keep is false (a dropped record), then the mark.
    void Put(uint32_t t, std::span<const TValue> row, bool keep)
    {
        if (Mode() != ppNone && !keep)
            return;
        Append(row);
        if (FGap == TGapMark::Always || (FGap == TGapMark::NoneOnly && Mode() == ppNone))
            CheckGap(t);
    }

private:
    TGapMark FGap;
};

// The user-defined records keep their raw numbers, no-data markers included; a record is kept when
// at least one of its values is valid.
template <class R, auto... Getters>
class TUserBuilder final : public TDirectBuilder {
public:
    TUserBuilder(TBuildContext& c, std::string_view table) : TDirectBuilder(c, table, TGapMark::NoneOnly) {}

    void Add(const TSensorData& record) override
    {
        const auto& r = static_cast<const R&>(record);
        PutRaw(r.Timestamp(), (r.*Getters)()...);
    }

private:
    template <class... V>
    void PutRaw(uint32_t t, const V&... v)
    {
        const TValue row[] = {TValue(t), TValue(v.Value)...};
        Put(t, row, (v.Valid || ...));
    }
};

class TCrossfireBuilder final : public TDirectBuilder {
public:
    explicit TCrossfireBuilder(TBuildContext& c) : TDirectBuilder(c, "vtCrossfires", TGapMark::NoneOnly) {}

    void Add(const TSensorData& record) override
    {
        const auto& r = static_cast<const TCrossfireQosSensor&>(record);
        const uint32_t t = r.Timestamp();
        const TValue row[] = {TValue(t), r.Ant1(), r.Ant2(), r.Quality(), r.SNR(), r.ActiveAnt(),
                              r.RFMode(), r.UpPower(), r.DownLink(), r.QualityDown(), r.SNRDown()};
        Put(t, row, AllValues(row));
    }
};

class TLapTimerBuilder final : public TDirectBuilder {
public:
    explicit TLapTimerBuilder(TBuildContext& c) : TDirectBuilder(c, "vtLapTimer", TGapMark::NoneOnly) {}

    void Add(const TSensorData& record) override
    {
        const auto& r = static_cast<const TLapTimerSensor&>(record);
        const uint32_t t = r.Timestamp();
        const TValue row[] = {TValue(t), r.LapNumber(), r.GateNumber(), r.LastLapTime(), r.GateTime()};
        Put(t, row, AllValues(row));
    }
};

class TMultiCylinderBuilder final : public TDirectBuilder {
public:
    explicit TMultiCylinderBuilder(TBuildContext& c) : TDirectBuilder(c, "vtMultiCylinder", TGapMark::NoneOnly) {}

    void Add(const TSensorData& record) override
    {
        const auto& r = static_cast<const TMultiTempSensor&>(record);
        const uint32_t t = r.Timestamp();
        const auto temps = r.Temp(Settings().TempUnits);
        const TValue row[] = {TValue(t), temps[0], temps[1], temps[2], temps[3], temps[4], temps[5], temps[6],
                              temps[7], temps[8], r.Throttle(), r.Rpm(), r.Batt()};
        Put(t, row, AnyValue(row));
    }
};

class TTankPressureBuilder final : public TDirectBuilder {
public:
    explicit TTankPressureBuilder(TBuildContext& c) : TDirectBuilder(c, "vtTankPressure", TGapMark::Always) {}

    void Add(const TSensorData& record) override
    {
        const auto& r = static_cast<const TTankPressureSensor&>(record);
        const uint32_t t = r.Timestamp();
        const auto p = r.Pressure();
        const TValue row[] = {TValue(t), p[0], p[1], p[2], p[3]};
        Put(t, row, true);
    }
};

class TTextGenBuilder final : public TDirectBuilder {
public:
    explicit TTextGenBuilder(TBuildContext& c) : TDirectBuilder(c, "vtTextGen", TGapMark::Never) {}

    void Add(const TSensorData& record) override
    {
        const auto& r = static_cast<const TTextGenSensor&>(record);
        const uint32_t t = r.Timestamp();
        const TValue row[] = {TValue(t), TValue(r.LineNum()), TValue(r.Text())};
        Put(t, row, true);
    }
};

// The turbine row pairs the last engine-controller record with the last fuel record; the fuel values
// may be missing, the controller's may not (outside mode None).
class TTurbineBuilder final : public TTurbinePairBuilder {
public:
    explicit TTurbineBuilder(TBuildContext& c) : TTurbinePairBuilder(c, "vtTurbine") {}

    void AddPair(const TJetCatSensor& ecu, const TJetCat2Sensor& fuel, uint32_t t) override
    {
        const TValue row[] = {TValue(t), ecu.Status(), ecu.Throttle(), ecu.PackVoltage(), ecu.PumpVoltage(),
                              ecu.RPM(), ecu.Temperature(Settings().TempUnits), ecu.OffCondition(),
                              fuel.FuelFlow(), fuel.RestFuel()};
        if (Mode() == ppNone) {
            Append(row);
            CheckGap(t);
        } else if (AllValues(std::span<const TValue>(row).first(8))) {
            Append(row);
        }
    }
};

}  // namespace

std::unique_ptr<TTableBuilder> MakeUser16SUBuilder(TBuildContext& c)
{
    using R = TUser16SUSensor;
    return std::make_unique<TUserBuilder<R, &R::SignedField1, &R::SignedField2, &R::SignedField3,
                                         &R::UnsignedField1, &R::UnsignedField2, &R::UnsignedField3,
                                         &R::UnsignedField4>>(c, "vt16s16u");
}

std::unique_ptr<TTableBuilder> MakeUser16SU32UBuilder(TBuildContext& c)
{
    using R = TUser16SU32USensor;
    return std::make_unique<TUserBuilder<R, &R::SignedField1, &R::SignedField2, &R::UnsignedField1,
                                         &R::UnsignedField2, &R::UnsignedField3, &R::UnsignedField4>>(
        c, "vt16s16u32u");
}

std::unique_ptr<TTableBuilder> MakeUser16SU32SBuilder(TBuildContext& c)
{
    using R = TUser16SU32SSensor;
    return std::make_unique<TUserBuilder<R, &R::SignedField1, &R::SignedField2, &R::UnsignedField1,
                                         &R::UnsignedField2, &R::UnsignedField3, &R::SignedField3>>(
        c, "vt16s16u32s");
}

std::unique_ptr<TTableBuilder> MakeUser16U32SUBuilder(TBuildContext& c)
{
    using R = TUser16U32SUSensor;
    return std::make_unique<
        TUserBuilder<R, &R::UnsignedField1, &R::SignedField1, &R::UnsignedField2, &R::UnsignedField3>>(
        c, "vt16u32s32u");
}

std::unique_ptr<TTableBuilder> MakeCrossfireBuilder(TBuildContext& c)
{
    return std::make_unique<TCrossfireBuilder>(c);
}

std::unique_ptr<TTableBuilder> MakeLapTimerBuilder(TBuildContext& c)
{
    return std::make_unique<TLapTimerBuilder>(c);
}

std::unique_ptr<TTableBuilder> MakeMultiCylinderBuilder(TBuildContext& c)
{
    return std::make_unique<TMultiCylinderBuilder>(c);
}

std::unique_ptr<TTableBuilder> MakeTankPressureBuilder(TBuildContext& c)
{
    return std::make_unique<TTankPressureBuilder>(c);
}

std::unique_ptr<TTableBuilder> MakeTextGenBuilder(TBuildContext& c)
{
    return std::make_unique<TTextGenBuilder>(c);
}

std::unique_ptr<TTurbinePairBuilder> MakeTurbineBuilder(TBuildContext& c)
{
    return std::make_unique<TTurbineBuilder>(c);
}
