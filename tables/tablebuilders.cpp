#include "tables/tablebuilders.h"

#include "core/sensors.h"
#include "core/session.h"
#include "tables/builders.h"

#include <bitset>

TTableBuilders::TTableBuilders(TSensorTables& tables, IProgressDisplay& progress) : FContext(tables, progress)
{
    // The reset order: every builder is called without a record in this order. Each line registers the
    // builder of a table with the identifiers it takes.
    // Voltage {0x01}
    // Current {0x03}
    // PowerBox {0x0A}
    // LapTimer {0x0B}
    // TextGen {0x0C}
    // AirSpeed {0x11}
    // Alt {0x12}
    // Accel {0x14}
    // Turbine (pairs 0x15 and 0x19; registered without identifiers)
    // Gps {0x17}
    // RXPack {0x18}
    // Gyro {0x1A}
    // Compass {0x1B}
    // Esc {0x20}
    // Fuel {0x22}
    // FlightPack {0x34}
    // TankPressure {0x36}
    // Lipomon {0x3A}
    // Lipomon14 {0x3F}
    // Vario {0x40}
    // SmartBatt {0x42}
    // User16SU {0x50}
    // User16SU32U {0x52}
    // User16SU32S {0x54}
    // User16U32SU {0x56}
    // MultiCylinder {0x59}
    // Crossfire {0x71}
    // TxInput {0x7A}
    // Standard {0x7E, 0xFE}
    // RX {0x7F, 0xFF}
}

TTableBuilders::~TTableBuilders() = default;

void TTableBuilders::Register(std::unique_ptr<TTableBuilder> builder, std::initializer_list<uint8_t> ids)
{
    for (uint8_t id : ids)
        FById[id] = builder.get();
    if (auto* turbine = dynamic_cast<TTurbinePairBuilder*>(builder.get()))
        FTurbine = turbine;
    FBuilders.push_back(std::move(builder));
}

void TTableBuilders::ResetTableBuilders(bool flush)
{
    FContext.GapPages.clear();
    for (auto& b : FBuilders)
        b->Reset(flush);
}

void TTableBuilders::AddAltZero(const TAltZeroSensor& record)
{
    const TBuildSettings& s = FContext.Settings;
    TAltZeroState& z = FContext.AltZero;
    if (s.AltZeroProcessing == azVirtual)
        z.AltOffsetUseSensor = true;
    else if (s.AltZeroProcessing == azMessage)
        z.AltOffset = record.GetAltZero(s.LengthUnits).Value;
    if (s.GpsAltZeroProcessing == azVirtual)
        z.GpsOffsetUseSensor = true;
    if (s.VarioAltZeroProcessing == azVirtual)
        z.VarioOffsetUseSensor = true;
    else if (s.VarioAltZeroProcessing == azMessage)
        z.VarioOffset = record.GetAltZero(s.LengthUnits).Value;
    z.AltZeros.push_back(&record);
}

void TTableBuilders::OpenTables(bool open)
{
    for (const auto& t : FContext.Tables.All()) {
        if (open) {
            t->Open();
        } else {
            t->SetIndexFieldNames(t->Fields(0).FieldName());
            t->First();
        }
    }
}

TFillResult TTableBuilders::FillSessionTables(const TTelemetrySession& session)
{
    IProgressDisplay& progress = FContext.Progress;
    const auto& records = session.Data();
    progress.ShowProgress("Parsing session data...", static_cast<int32_t>(records.size()) - 1);
    OpenTables(true);
    struct TCleanUp {
        TTableBuilders& b;
        ~TCleanUp()
        {
            b.FContext.Progress.HideProgress();
            b.OpenTables(false);
        }
    } cleanUp{*this};

    ResetTableBuilders(false);
    TFillResult result;
    // Last Timestamp per mapped identifier; a repeated Timestamp of an identifier already seen is skipped.
    std::array<uint32_t, 256> last{};
    std::bitset<256> seen;
    FContext.AltZero.Clear();
    const TJetCatSensor* ecu = nullptr;
    const TJetCat2Sensor* fuel = nullptr;

    for (size_t i = 0; i < records.size(); ++i) {
        progress.StepProgress(static_cast<int32_t>(i));
        const TSensorData& r = *records[i];
        const uint8_t id = r.SensorID();
        uint8_t mapped = id;
        if (id == 25)
            mapped = 21;
        else if (id == 254)
            mapped = 126;
        else if (id == 255)
            mapped = 127;
        const uint32_t ts = r.Timestamp();
        if (seen[mapped] && last[mapped] == ts)
            continue;
        seen[mapped] = true;
        last[mapped] = ts;

        switch (id) {
        case 21:
            ecu = static_cast<const TJetCatSensor*>(&r);
            if (fuel && FTurbine)
                FTurbine->AddPair(*ecu, *fuel, ts);
            break;
        case 25:
            fuel = static_cast<const TJetCat2Sensor*>(&r);
            if (ecu && FTurbine)
                FTurbine->AddPair(*ecu, *fuel, ts);
            break;
        case 123:
            AddAltZero(static_cast<const TAltZeroSensor&>(r));
            break;
        default:
            if (TTableBuilder* b = FById[id])
                b->Add(r);
            if (id == 126 || id == 254) {
                const auto& rpm = static_cast<const TRPMSensor&>(r);
                if (rpm.A().Valid && rpm.A().Value > 0)
                    result.StandardAPercent = true;
                if (rpm.B().Valid && rpm.B().Value > 0)
                    result.StandardBPercent = true;
            } else if (id == 127 || id == 255) {
                const TBooleanSensorValue lemon = static_cast<const TRXSensor&>(r).IsLemon();
                if (lemon.Valid && lemon.Value)
                    result.LemonRx = true;
            }
            break;
        }
    }
    if (FContext.Settings.PostProcessing == ppSmooth)
        ResetTableBuilders(true);
    return result;
}
