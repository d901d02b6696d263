// One session holding a record of every kind fills every one of the 31 sensor tables, in every mode.
#include "buildertest.h"

#include "tables/tabledefs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace buildertest;

namespace {

struct Rec {
    uint8_t id;
    tlmtest::Payload payload;
    uint8_t id2 = 0;
};

// Records whose values pass every builder's range filters and keep rules. A payload of zeros reads as
// valid zeros for most kinds; the GPS record gets an altitude (an all-zero GPS record is dropped
// outside mode None) and each smart battery a real-time page.
TTestSession SessionOfEveryKind()
{
    const std::vector<Rec> recs = {
        {0x01, {}},                                // vtVoltage
        {0x03, {}},                                // vtCurrent
        {0x0A, {}},                                // vtPowerBox
        {0x0B, {}},                                // vtLapTimer
        {0x0C, tlmtest::Payload({1, 'T', 'E', 'X', 'T'})},  // vtTextGen
        {0x11, {}},                                // vtAirSpeed
        {0x12, {}},                                // vtAlt
        {0x14, {}},                                // vtAccel
        {0x15, {}},                                // vtTurbine, with the fuel record below
        {0x17, tlmtest::Payload().u8(6, 0x08).u8(7, 0x01)},  // vtGPS: 8 satellites, 1000 m
        {0x18, {}},                                // vtRXPack
        {0x19, {}},                                // vtTurbine
        {0x1A, {}},                                // vtGyro
        {0x1B, {}},                                // vtCompass
        {0x20, {}},                                // vtESC
        {0x22, {}},                                // vtFuel
        {0x34, {}},                                // vtFlightPack
        {0x36, {}},                                // vtTankPressure
        {0x3A, {}},                                // vtLipomon
        {0x3F, {}},                                // vtLipomon14
        {0x40, {}},                                // vtVario
        {0x42, tlmtest::Payload().u8(0, 0x00)},    // vtSmartBatt1: battery 0, real-time page
        {0x42, tlmtest::Payload().u8(0, 0x01)},    // vtSmartBatt2: battery 1, real-time page
        {0x50, {}},                                // vt16s16u
        {0x52, {}},                                // vt16s16u32u
        {0x54, {}},                                // vt16s16u32s
        {0x56, {}},                                // vt16u32s32u
        {0x59, {}},                                // vtMultiCylinder
        {0x71, {}},                                // vtCrossfires
        {0x7A, {}, 1},                             // vtTxInput: the sticks
        {0x7B, {}},                                // altitude zero: no table
        {0x7C, {}},                                // clock: no table
        {0x7E, {}},                                // vtStandard
        {0x7F, {}},                                // vtRX
        {0xFE, {}},                                // vtStandard
        {0xFF, {}},                                // vtRX
    };
    TTestSession s;
    uint32_t t = 0;
    for (const Rec& r : recs)
        s.Add(t += 10, r.id, r.payload, r.id2);
    return s;
}

// Whether the build has a builder for the table (it is missing while its line in the TTableBuilders
// constructor is still a comment).
bool HasBuilder(const TTableBuilders& builders, const TSensorTableDef& def)
{
    if (builders.BuilderFor(def.SensorId))
        return true;
    for (const auto& b : builders.Builders())
        if (b->Table().Name() == def.Name)
            return true;
    return false;
}

}  // namespace

TEST(AllTables, EveryTableGetsRowsInEveryMode)
{
    const TTestSession s = SessionOfEveryKind();
    for (TPostprocessing mode : AllModes) {
        TBuild b(mode);
        b.Builders.FillSessionTables(s.Session());
        ASSERT_EQ(b.Tables.All().size(), 31u);
        for (const TSensorTableDef& def : SensorTableDefs()) {
            const bool registered = HasBuilder(b.Builders, def);
            EXPECT_GT(b.Tables[def.Name].RecordCount(), 0u)
                << def.Name << " has no row in mode " << PostprocessingName(mode)
                << (registered ? ""
                               : ": no builder is registered for it yet (its line in the TTableBuilders "
                                 "constructor is still a comment)");
        }
    }
}
