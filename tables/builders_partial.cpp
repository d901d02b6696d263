// Builders whose records carry part of a row each: the smart battery (real-time values and three cell
// pages in separate messages) and the transmitter inputs (switches, sticks and pots in separate
// captures). Each keeps a row over the build, overwrites the part a record carries and appends the
// whole row. The post-processing mode does not apply to them and they mark no time gaps.
#include "tables/builders.h"

#include "core/sensors.h"
#include "tables/smartbatt.h"

#include <algorithm>
#include <array>

namespace {

// One builder for both smart-battery tables: battery 0 fills vtSmartBatt1, battery 1 vtSmartBatt2.
class TSmartBattBuilder final : public TTableBuilder {
public:
    explicit TSmartBattBuilder(TBuildContext& c)
        : TTableBuilder(c, "vtSmartBatt1"), FSecond(c.Tables["vtSmartBatt2"]) {}

    void Add(const TSensorData& record) override
    {
        const auto& r = static_cast<const TSmartBatterySensor&>(record);
        const int battery = SmartBattTableOf(r.BattNum());
        if (battery < 0)
            return;
        TRow& row = FRows[static_cast<size_t>(battery)];
        bool present = false;
        if (r.RealTimeSet()) {
            const auto rt = r.RealTime();
            row[kTemperature] = rt.Temperature;
            row[kDischarge] = rt.DischargeCurrent;
            row[kUsage] = rt.CapacityUsage;
            row[kMin] = rt.MinCellVoltage;
            row[kMax] = rt.MaxCellVoltage;
            present = true;
        }
        for (int page = 1; page <= 3; ++page) {
            if (!r.CellsSet(page))
                continue;
            const auto cells = r.Cells(page);
            row[kTemperature] = cells.Temperature;
            for (size_t j = 0; j < cells.Cells.size(); ++j)
                row[kCell1 + 6 * static_cast<size_t>(page - 1) + j] = cells.Cells[j];
            present = true;
        }
        // Identity and limits messages carry no page.
        if (!present)
            return;
        std::array<TValue, kValues + 1> out;
        out[0] = TValue(r.Timestamp());
        std::copy(row.begin(), row.end(), out.begin() + 1);
        if (battery == 0)
            Append(out);
        else
            AppendTo(FSecond, out);
    }

protected:
    void ClearState() override
    {
        for (TRow& row : FRows)
            row.fill(Null);
    }

private:
    // Field positions after Timestamp.
    enum : size_t { kTemperature, kDischarge, kUsage, kMin, kMax, kCell1, kValues = kCell1 + SmartBattCellFields };
    using TRow = std::array<TValue, kValues>;

    TTable& FSecond;
    std::array<TRow, 2> FRows;  // Null after the reset
};

class TTxInputBuilder final : public TTableBuilder {
public:
    explicit TTxInputBuilder(TBuildContext& c) : TTableBuilder(c, "vtTxInput") {}

    void Add(const TSensorData& record) override
    {
        const auto& r = static_cast<const TInputSensor&>(record);
        switch (r.CaptureId()) {
        case 0:
        case 3: {
            const auto s = r.Switches();
            for (size_t k = 0; k < TInputSensor::SwitchFields.size(); ++k)
                FValues[k] = TValue(s.*TInputSensor::SwitchFields[k]);
            break;
        }
        case 1: {
            const auto s = r.Sticks();
            FValues[kRKnob] = TValue(s.knob_R);
            FValues[kThr] = TValue(s.stick_Thr);
            FValues[kThr + 1] = TValue(s.stick_Ele);
            FValues[kThr + 2] = TValue(s.stick_Ail);
            FValues[kThr + 3] = TValue(s.stick_Rud);
            FValues[kThr + 4] = TValue(s.slider_L);
            FValues[kThr + 5] = TValue(s.slider_R);
            break;
        }
        case 2: {
            const auto p = r.Pots();
            FValues[kLKnob] = TValue(p.knob_L);
            FValues[kPot3] = TValue(p.pot_3);
            FValues[kPot3 + 1] = TValue(p.pot_4);
            FValues[kPot3 + 2] = TValue(p.pot_5);
            FValues[kPot3 + 3] = TValue(p.pot_6);
            FValues[kTbd1] = TValue(p.tbd_1);
            FValues[kTbd1 + 1] = TValue(p.tbd_2);
            break;
        }
        default:
            break;  // other captures repeat the current row
        }
        std::array<TValue, kValues + 1> out;
        out[0] = TValue(r.Timestamp());
        std::copy(FValues.begin(), FValues.end(), out.begin() + 1);
        Append(out);
    }

protected:
    void ClearState() override { FValues.fill(Null); }

private:
    // Field positions after Timestamp: 32 switches, the right and left knobs, the six sticks and
    // sliders, four pots, two spare values.
    enum : size_t { kRKnob = 32, kLKnob, kThr, kPot3 = kThr + 6, kTbd1 = kPot3 + 4, kValues = kTbd1 + 2 };

    std::array<TValue, kValues> FValues;  // Null while not seen since the reset
};

}  // namespace

std::unique_ptr<TTableBuilder> MakeSmartBattBuilder(TBuildContext& c)
{
    return std::make_unique<TSmartBattBuilder>(c);
}

std::unique_ptr<TTableBuilder> MakeTxInputBuilder(TBuildContext& c)
{
    return std::make_unique<TTxInputBuilder>(c);
}
