// The record factory, the shared text conversion and what all record classes have in common.
#include "decoder_testutil.h"

#include "core/ansi.h"

#include <set>
#include <typeindex>

using namespace tlmtest;
using namespace dectest;

namespace {

using SensorFactory = DecoderTest;

// True when the record's dynamic type is T or derives from T; as a plain function it can be stored
// as a pointer, one check per table row.
template <class T>
bool Is(const TSensorData* r)
{
    return dynamic_cast<const T*>(r) != nullptr;
}

// One factory expectation: the identifier byte, the class check it must pass and the class name
// for failure messages.
struct FactoryCase {
    uint8_t id;
    bool (*is)(const TSensorData*);
    const char* name;
};

// #T turns the class argument into its name as written, so a failure message names the class
// exactly as the table lists it.
#define CASE(id, T) FactoryCase{id, &Is<T>, #T}
// 35 rows but 33 classes: 0x7E and 0xFE both make TRPMSensor, and 0x7F and 0xFF both make
// TRXSensor.
const FactoryCase FactoryTable[] = {
    CASE(0x01, TVoltageSensor), CASE(0x03, TCurrentSensor), CASE(0x0A, TPowerBoxSensor),
    CASE(0x0B, TLapTimerSensor), CASE(0x0C, TTextGenSensor), CASE(0x11, TAirSpeedSensor),
    CASE(0x12, TAltSensor), CASE(0x14, TAccelSensor), CASE(0x15, TJetCatSensor), CASE(0x17, TGPSSensor),
    CASE(0x18, TRXPackSensor), CASE(0x19, TJetCat2Sensor), CASE(0x1A, TGyroSensor), CASE(0x1B, TCompassSensor),
    CASE(0x20, TEscSensor), CASE(0x22, TFuelSensor), CASE(0x34, TFlightPackSensor),
    CASE(0x36, TTankPressureSensor), CASE(0x3A, TLipomonSensor), CASE(0x3F, TLipomon14Sensor),
    CASE(0x40, TVarioSensor), CASE(0x42, TSmartBatterySensor), CASE(0x50, TUser16SUSensor),
    CASE(0x52, TUser16SU32USensor), CASE(0x54, TUser16SU32SSensor), CASE(0x56, TUser16U32SUSensor),
    CASE(0x59, TMultiTempSensor), CASE(0x71, TCrossfireQosSensor), CASE(0x7A, TInputSensor),
    CASE(0x7B, TAltZeroSensor), CASE(0x7C, TRtcSensor), CASE(0x7E, TRPMSensor), CASE(0xFE, TRPMSensor),
    CASE(0x7F, TRXSensor), CASE(0xFF, TRXSensor),
};
#undef CASE

// Each record must also carry back what it was made from: identifier, offset, raw bytes, timestamp
// and the session that owns it.
TEST_F(SensorFactory, EveryIdentifierMakesItsClass)
{
    // type_index makes typeid results ordered, so the set counts distinct classes and the two
    // alias pairs collapse to one entry each.
    std::set<std::type_index> classes;
    for (const auto& c : FactoryTable) {
        // Filling the payload with 0x11 gives every decoder nonzero input, and the timestamp
        // 0x01020304 has a different value in each of its four bytes.
        Raw raw = MakeRecord(0x01020304, c.id, Payload().fill(0x11));
        TSensorData* r = TSensorData::CreateSensor(FSession, 42, raw);
        ASSERT_NE(r, nullptr) << c.name;
        EXPECT_TRUE(c.is(r)) << int(c.id) << " should make " << c.name;
        EXPECT_EQ(r->SensorID(), c.id) << c.name;
        EXPECT_EQ(r->Offset(), 42u) << c.name;
        EXPECT_EQ(r->RawData(), raw) << c.name;
        EXPECT_EQ(r->TimestampRaw(), 0x01020304u) << c.name;
        EXPECT_EQ(r->Session(), &FSession) << c.name;
        classes.insert(typeid(*r));
    }
    EXPECT_EQ(std::size(FactoryTable), 35u);
    // 35 rows minus the 2 alias identifiers leaves 33 classes.
    EXPECT_EQ(classes.size(), 33u);
}

TEST_F(SensorFactory, IdentifiersWithoutAClassMakeNothing)
{
    int known = 0;
    // id stays below 256, so the cast to uint8_t keeps its value.
    for (int id = 0; id < 256; ++id) {
        TSensorData* r = TSensorData::CreateSensor(FSession, 0, MakeRecord(0, static_cast<uint8_t>(id)));
        EXPECT_EQ(r != nullptr, IsKnownSensorId(static_cast<uint8_t>(id))) << id;
        // The comparison adds 1 for each identifier that made a record.
        known += r != nullptr;
    }
    // The count equals the table's size, so the table covers every identifier the factory accepts.
    EXPECT_EQ(known, 35);
    EXPECT_FALSE(IsKnownSensorId(0x16));  // the GPS position record only travels with its $17 record
    EXPECT_FALSE(IsKnownSensorId(0x00));
}

TEST_F(SensorFactory, TheIdentifierComesFromByteFiveWhenSet)
{
    // The fourth MakeRecord argument sets byte 5; byte 4 is zero here, so 0x7E comes from byte 5
    // alone and is reported as the sensor id.
    TSensorData* rpm = TSensorData::CreateSensor(FSession, 0, MakeRecord(0, 0x00, {}, 0x7E));
    EXPECT_TRUE(Is<TRPMSensor>(rpm));
    EXPECT_EQ(rpm->SensorID(), 0x7E);

    // Byte 4 of an input record wins whatever byte 5 holds (its capture id).
    TSensorData* input = TSensorData::CreateSensor(FSession, 0, MakeRecord(0, 0x7A, {}, 3));
    ASSERT_TRUE(Is<TInputSensor>(input));
    EXPECT_EQ(static_cast<TInputSensor*>(input)->CaptureId(), 3);

    EXPECT_EQ(TSensorData::CreateSensor(FSession, 0, MakeRecord(0, 0x00, {}, 0x00)), nullptr);
    // Byte 5 (0x16) overrides byte 4 (0x01) even though 0x16 makes no record, so the call returns
    // null.
    EXPECT_EQ(TSensorData::CreateSensor(FSession, 0, MakeRecord(0, 0x01, {}, 0x16)), nullptr);
}

TEST_F(SensorFactory, AliasIdentifiersKeepTheirOwnSensorId)
{
    for (uint8_t id : {0x7E, 0xFE}) {
        // A raw value of 1000 at payload offset 0 reads as 60000 RPM with the session's default
        // settings.
        TSensorData* r = TSensorData::CreateSensor(FSession, 0, MakeRecord(0, id, Payload().be16(0, 1000)));
        ASSERT_TRUE(Is<TRPMSensor>(r));
        EXPECT_EQ(r->SensorID(), id);
        EXPECT_FLOAT_EQ(static_cast<TRPMSensor*>(r)->RPM().Value, 60000.0f);
    }
    for (uint8_t id : {0x7F, 0xFF}) {
        // A raw value of 500 at payload offset 12 reads as 5.0 V, which means hundredths of a
        // volt.
        TSensorData* r = TSensorData::CreateSensor(FSession, 0, MakeRecord(0, id, Payload().be16(12, 500)));
        ASSERT_TRUE(Is<TRXSensor>(r));
        EXPECT_EQ(r->SensorID(), id);
        EXPECT_FLOAT_EQ(static_cast<TRXSensor*>(r)->Volt().Value, 5.0f);
    }
}

TEST_F(SensorFactory, OnlyGpsRecordsCanBeRejected)
{
    for (const auto& c : FactoryTable) {
        // The payload is left all zero; r is not checked for null because every table identifier
        // makes a record.
        TSensorData* r = TSensorData::CreateSensor(FSession, 0, MakeRecord(0, c.id));
        EXPECT_EQ(r->Validate(), c.id != 0x17) << c.name;  // an all-zero GPS record sees no satellites
    }
}

// The ESC settings change only TEscSensor records and the plain settings change only TRPMSensor
// records; UpdateSensors runs after each change, before the values are read.
TEST_F(SensorFactory, SettingChangesReachTheSessionsRecords)
{
    TSensorData* esc = TSensorData::CreateSensor(FSession, 0, MakeRecord(10, 0x20, Payload().be16(0, 1000)));
    TSensorData* rpm = TSensorData::CreateSensor(FSession, 20, MakeRecord(20, 0xFE, Payload().be16(0, 1000)));
    FSession.Add(esc);
    FSession.Add(rpm);
    // Indexes 0 and 1 follow the order of the Add calls.
    auto escRpm = [&] { return static_cast<TEscSensor*>(FSession.Data()[0])->RPM().Value; };
    auto stdRpm = [&] { return static_cast<TRPMSensor*>(FSession.Data()[1])->RPM().Value; };
    EXPECT_FLOAT_EQ(escRpm(), 10000.0f);
    EXPECT_FLOAT_EQ(stdRpm(), 60000.0f);

    // With 4 and 200 the ESC reading drops from 10000 to 2500, a quarter, while the standard RPM
    // record keeps 60000.
    FSession.SetEscPolesAndRatio(4, 200);
    FSession.UpdateSensors();
    EXPECT_FLOAT_EQ(escRpm(), 2500.0f);
    EXPECT_FLOAT_EQ(stdRpm(), 60000.0f);

    FSession.SetPolesAndRatio(4, 200);
    FSession.UpdateSensors();
    EXPECT_FLOAT_EQ(escRpm(), 2500.0f);
    EXPECT_FLOAT_EQ(stdRpm(), 15000.0f);

    // Zero for both values brings back the default readings: 10000 for the ESC record and 60000
    // for the RPM record.
    FSession.SetEscPolesAndRatio(0, 0);
    FSession.SetPolesAndRatio(0, 0);
    FSession.UpdateSensors();
    EXPECT_FLOAT_EQ(escRpm(), 10000.0f);
    EXPECT_FLOAT_EQ(stdRpm(), 60000.0f);
}

// Loaded logs hold millions of records: each object stays small and leaves nothing to destroy.
template <class... T>
constexpr bool AllSmall = ((sizeof(T) + sizeof(void*) < 100 && std::is_trivially_destructible_v<T>) && ...);
// Checked at compile time as a fold over all 33 classes: each one's size plus one pointer must
// stay under 100 bytes, and none may need a destructor.
static_assert(AllSmall<TVoltageSensor, TCurrentSensor, TPowerBoxSensor, TLapTimerSensor, TTextGenSensor,
                       TAirSpeedSensor, TAltSensor, TAccelSensor, TJetCatSensor, TGPSSensor, TRXPackSensor,
                       TJetCat2Sensor, TGyroSensor, TCompassSensor, TEscSensor, TFuelSensor, TFlightPackSensor,
                       TTankPressureSensor, TLipomonSensor, TLipomon14Sensor, TVarioSensor, TSmartBatterySensor,
                       TUser16SUSensor, TUser16SU32USensor, TUser16SU32SSensor, TUser16U32SUSensor,
                       TMultiTempSensor, TCrossfireQosSensor, TInputSensor, TAltZeroSensor, TRtcSensor,
                       TRPMSensor, TRXSensor>);

// AnsiToUtf8 reads at most n bytes and stops at the first zero byte.
TEST(AnsiToUtf8, ConvertsWindows1252)
{
    // Bytes 0xA0 to 0xFF keep their code point. In 0x80 to 0x9F the code page's special characters
    // map to other code points, and the bytes it leaves undefined (0x81, 0x9D) keep their own
    // value.
    struct Case { const char* what; std::vector<uint8_t> bytes; std::size_t n; std::string text; } cases[] = {
        {"ascii", {'M', 'o', 'd', 'e', 'l'}, 5, "Model"},
        {"stops at zero", {'A', 0, 'B'}, 3, "A"},
        {"stops at n", {'A', 'B', 'C'}, 2, "AB"},
        {"empty", {}, 0, ""},
        {"latin-1 range", {0xA0, 0xC4, 0xFF}, 3, "\u00A0\u00C4\u00FF"},
        {"code page specials", {0x80, 0x8A, 0x99, 0x9F}, 4, "\u20AC\u0160\u2122\u0178"},
        {"undefined bytes", {0x81, 0x9D}, 2, "\u0081\u009D"},
    };
    for (auto& c : cases) {
        // The empty case passes an empty vector's data() with n = 0, so no bytes are read.
        EXPECT_EQ(AnsiToUtf8(c.bytes.data(), c.n), c.text) << c.what;
    }
}

}  // namespace
