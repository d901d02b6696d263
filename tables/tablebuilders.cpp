#include "tables/tablebuilders.h"

#include "core/sensors.h"
#include "core/session.h"
#include "tables/builders.h"

#include <bitset>
#include <exception>

TTableBuilders::TTableBuilders(TSensorTables& tables, IProgressDisplay& progress) : FContext(tables, progress)
{
    // The reset order: every builder is called without a record in this order. Each line registers the
    // builder of a table with the identifiers it takes.
    Register(MakeVoltageBuilder(FContext), {siVoltage});
    Register(MakeCurrentBuilder(FContext), {siCurrent});
    Register(MakePowerBoxBuilder(FContext), {siPowerBox});
    Register(MakeLapTimerBuilder(FContext), {siLapTimer});
    Register(MakeTextGenBuilder(FContext), {siTextGen});
    Register(MakeAirSpeedBuilder(FContext), {siAirSpeed});
    Register(MakeAltBuilder(FContext), {siAlt});
    Register(MakeAccelBuilder(FContext), {siAccel});
    Register(MakeTurbineBuilder(FContext), {});
    Register(MakeGpsBuilder(FContext), {siGpsStats});
    Register(MakeRXPackBuilder(FContext), {siRXPack});
    Register(MakeGyroBuilder(FContext), {siGyro});
    Register(MakeCompassBuilder(FContext), {siCompass});
    Register(MakeEscBuilder(FContext), {siEsc});
    Register(MakeFuelBuilder(FContext), {siFuel});
    Register(MakeFlightPackBuilder(FContext), {siFlightPack});
    Register(MakeTankPressureBuilder(FContext), {siTankPressure});
    Register(MakeLipomonBuilder(FContext), {siLipomon});
    Register(MakeLipomon14Builder(FContext), {siLipomon14});
    Register(MakeVarioBuilder(FContext), {siVario});
    Register(MakeSmartBattBuilder(FContext), {siSmartBattery});
    Register(MakeUser16SUBuilder(FContext), {siUser16SU});
    Register(MakeUser16SU32UBuilder(FContext), {siUser16SU32U});
    Register(MakeUser16SU32SBuilder(FContext), {siUser16SU32S});
    Register(MakeUser16U32SUBuilder(FContext), {siUser16U32SU});
    Register(MakeMultiCylinderBuilder(FContext), {siMultiTemp});
    Register(MakeCrossfireBuilder(FContext), {siCrossfireQos});
    Register(MakeTxInputBuilder(FContext), {siInput});
    Register(MakeStandardBuilder(FContext), {siRPM, siRPMAlias});
    Register(MakeRxBuilder(FContext), {siRX, siRXAlias});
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

void TTableBuilders::ReserveRows(const TTelemetrySession& session)
{
    std::array<uint32_t, 256> perId{};
    for (const TSensorData* r : session.Data())
        ++perId[r->SensorID()];
    for (const auto& b : FBuilders) {
        uint32_t records = 0;
        for (size_t id = 0; id < perId.size(); ++id)
            if (FById[id] == b.get())
                records += perId[id];
        if (records > 0)
            b->Reserve(records);
    }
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
        bool Finished = false;
        ~TCleanUp()
        {
            b.FContext.Progress.HideProgress();
            if (Finished)
                return;
            // The build failed (memory ran out) and that failure is on its way to the caller; the tables
            // are made browsable as far as memory allows, and a second failure here must not end the
            // program: the first one is reported.
            try {
                b.OpenTables(false);
            } catch (const std::exception&) {
            }
        }
    } cleanUp{*this};

    ResetTableBuilders(false);
    ReserveRows(session);
    TFillResult result;
    // Last Timestamp per mapped identifier; a repeated Timestamp of an identifier already seen is skipped.
    // An identifier's first record is never a repeat, whatever came before it: an altitude-zero mark made
    // on the session's first record stands before it with the same Timestamp, and must not cost it its row.
    // The alias identifiers of the standard and receiver records share the entry of their record kind.
    // The turbine's engine (21) and fuel (25) records keep an entry each: the two are sent together, often
    // with one Timestamp, and a fuel record counted as a repeat of its engine record would leave the
    // turbine without a single row.
    std::array<uint32_t, 256> last{};
    std::bitset<256> seen;
    FContext.AltZero.Clear();
    const TJetCatSensor* ecu = nullptr;
    const TJetCat2Sensor* fuel = nullptr;

    for (size_t i = 0; i < records.size(); ++i) {
        progress.StepProgress(static_cast<int32_t>(i));
        const TSensorData& r = *records[i];
        FContext.Record = static_cast<uint32_t>(i);
        const uint8_t id = r.SensorID();
        uint8_t mapped = id;
        if (id == siRPMAlias)
            mapped = siRPM;
        else if (id == siRXAlias)
            mapped = siRX;
        const uint32_t ts = r.Timestamp();
        if (seen[mapped] && last[mapped] == ts)
            continue;
        seen[mapped] = true;
        last[mapped] = ts;

        switch (id) {
        case siJetCat:
            ecu = static_cast<const TJetCatSensor*>(&r);
            if (fuel && FTurbine)
                FTurbine->AddPair(*ecu, *fuel, ts);
            break;
        case siJetCat2:
            fuel = static_cast<const TJetCat2Sensor*>(&r);
            if (ecu && FTurbine)
                FTurbine->AddPair(*ecu, *fuel, ts);
            break;
        case siAltZero:
            AddAltZero(static_cast<const TAltZeroSensor&>(r));
            break;
        default:
            if (TTableBuilder* b = FById[id])
                b->Add(r);
            if (id == siRPM || id == siRPMAlias) {
                const auto& rpm = static_cast<const TRPMSensor&>(r);
                if (rpm.A().Valid && rpm.A().Value > 0)
                    result.StandardAPercent = true;
                if (rpm.B().Valid && rpm.B().Value > 0)
                    result.StandardBPercent = true;
            } else if (id == siRX || id == siRXAlias) {
                const TBooleanSensorValue lemon = static_cast<const TRXSensor&>(r).IsLemon();
                if (lemon.Valid && lemon.Value)
                    result.LemonRx = true;
            }
            break;
        }
    }
    FContext.Record = TTable::NoRowSource;
    if (FContext.Settings.PostProcessing == ppSmooth)
        ResetTableBuilders(true);
    OpenTables(false);
    cleanUp.Finished = true;
    return result;
}
