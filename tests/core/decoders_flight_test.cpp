// Decoding of the air-data, attitude, GPS, link, input, RPM, clock, text and lap-timer records.
#include "decoder_testutil.h"

using namespace tlmtest;
using namespace dectest;

namespace {

using FlightDecoders = DecoderTest;

// Each case writes the same raw word as current and maximum speed (big-endian at bytes 0 and 2),
// so all four accessors must agree. The mph column is km/h divided by about 1.609, rounded to
// nearest: 250 gives 155.3, hence 155, 5 gives 3.1, hence 3, and 4 gives 2.49, hence 2. Only $FFFF
// marks the speed missing; zero is a valid reading.
TEST_F(FlightDecoders, AirspeedInKmhAndRoundedMph)
{
    struct Case { uint16_t raw; bool valid; uint16_t kmh, mph; } cases[] = {
        {100, true, 100, 62}, {250, true, 250, 155}, {4, true, 4, 2}, {5, true, 5, 3}, {0, true, 0, 0},
        {0xFFFF, false, 0, 0},
    };
    for (auto c : cases) {
        auto& r = Make<TAirSpeedSensor>(0x11, Payload().be16(0, c.raw).be16(2, c.raw));
        // Plain and Get-prefixed accessors are mixed, so each spelling must give the value for the
        // unit passed to it.
        for (auto v : {r.GetSpeed(luMetric), r.SpeedMax(luMetric)}) {
            EXPECT_EQ(v.Valid, c.valid) << c.raw;
            if (c.valid) {
                EXPECT_EQ(v.Value, c.kmh) << c.raw;
            }
        }
        for (auto v : {r.Speed(luImperial), r.GetSpeedMax(luImperial)}) {
            EXPECT_EQ(v.Valid, c.valid) << c.raw;
            if (c.valid) {
                EXPECT_EQ(v.Value, c.mph) << c.raw;
            }
        }
    }
}

// Altitudes are signed tenths of a metre: $FFF6 is -10, so -1.0 m, and 1234 is 123.4 m. Feet use
// the factor 3.28084, giving 404.855656 for the maximum. $7FFF in a word marks it missing in both
// unit systems.
TEST_F(FlightDecoders, AltimeterAndVariometerInMetresAndFeet)
{
    auto& alt = Make<TAltSensor>(0x12, Payload().be16(0, 0xFFF6).be16(2, 1234));
    ExpectValue(alt.GetAlt(luMetric), -1.0);
    ExpectValue(alt.Alt(luImperial), -3.28084);
    ExpectValue(alt.GetAltMax(luMetric), 123.4);
    ExpectValue(alt.AltMax(luImperial), 404.855656);
    auto& noAlt = Make<TAltSensor>(0x12, Payload().be16(0, 0x7FFF).be16(2, 0x7FFF));
    EXPECT_FALSE(noAlt.GetAlt(luMetric).Valid);
    EXPECT_FALSE(noAlt.GetAlt(luImperial).Valid);
    EXPECT_FALSE(noAlt.GetAltMax(luImperial).Valid);

    // The variometer keeps altitude and climb as signed tenths: 500 reads 50.0 and -25 reads -2.5,
    // or -8.2021 after the 3.28084 factor.
    auto& vario = Make<TVarioSensor>(0x40, Payload().be16(0, 500).be16(2, static_cast<uint16_t>(-25)));
    ExpectValue(vario.GetAlt(luMetric), 50.0);
    ExpectValue(vario.GetAlt(luImperial), 164.042);
    ExpectValue(vario.GetClimb(luMetric), -2.5);
    ExpectValue(vario.Climb(luImperial), -8.2021);
    auto& noVario = Make<TVarioSensor>(0x40, Payload().be16(0, 0x7FFF).be16(2, 0x7FFF));
    EXPECT_FALSE(noVario.Alt(luImperial).Valid);
    EXPECT_FALSE(noVario.GetClimb(luMetric).Valid);
}

TEST_F(FlightDecoders, AltitudeZeroMarkIsAlwaysValid)
{
    // The zero mark is a signed little-endian 32-bit count of tenths at byte 2. The $FF filler
    // around it is not read: -12345 reads -1234.5 m.
    auto& r = Make<TAltZeroSensor>(0x7B, Payload().fill(0xFF).le32(2, static_cast<uint32_t>(-12345)));
    ExpectValue(r.GetAltZero(luMetric), -1234.5);
    ExpectValue(r.AltZero(luImperial), -4050.19698);
    // Even $7FFFFFFF decodes as a valid 214748364.7, so no raw value marks the zero mark missing.
    ExpectValue(Make<TAltZeroSensor>(0x7B, Payload().le32(2, 0x7FFFFFFF)).GetAltZero(luMetric), 214748364.7);

    // A mark the user makes is built directly, with the user-record offset.
    TAltZeroSensor user(FSession, UserRecordOffset, MakeRecord(500, 0x7B, Payload().le32(2, 100)));
    // The offset passed to the constructor is kept as given, and the payload of 100 tenths reads
    // 10.0 m.
    EXPECT_EQ(user.Offset(), UserRecordOffset);
    ExpectValue(user.GetAltZero(luMetric), 10.0);
}

TEST_F(FlightDecoders, AccelerometerAndGyro)
{
    // One payload serves both records. Words 0..4 are the current axes, 6..10 the maxima and 12
    // the minimum Z, all signed big-endian; $7FFF marks a word missing.
    Payload p = Payload().be16(0, 100).be16(2, static_cast<uint16_t>(-250)).be16(4, 0x7FFF).be16(6, 300)
                    .be16(8, 0).be16(10, 1).be16(12, static_cast<uint16_t>(-150));
    // The accelerometer scales by 0.01: 100 is 1.0, -250 is -2.5 and 1 is 0.01.
    auto& acc = Make<TAccelSensor>(0x14, p);
    ExpectValue(acc.Axis()[0], 1.0);
    ExpectValue(acc.Axis()[1], -2.5);
    EXPECT_FALSE(acc.Axis()[2].Valid);
    ExpectValue(acc.AxisMax()[0], 3.0);
    ExpectValue(acc.AxisMax()[1], 0);
    ExpectValue(acc.AxisMax()[2], 0.01);
    ExpectValue(acc.ZMin(), -1.5);
    // $7FFF at byte 12 alone is enough to make the minimum Z invalid.
    EXPECT_FALSE(Make<TAccelSensor>(0x14, Payload().be16(12, 0x7FFF)).ZMin().Valid);

    // The gyro reads the same words at 0.1 per unit: 100 is 10.0 and 300 is 30.0.
    auto& gyro = Make<TGyroSensor>(0x1A, p);
    ExpectValue(gyro.Axis()[0], 10.0);
    ExpectValue(gyro.Axis()[1], -25.0);
    EXPECT_FALSE(gyro.Axis()[2].Valid);
    ExpectValue(gyro.AxisMax()[0], 30.0);
    ExpectValue(gyro.AxisMax()[2], 0.1);
}

TEST_F(FlightDecoders, CompassRangesApplyToRawValues)
{
    // Axis validity is judged on the raw signed value, before the 0.1 scale. -180 and 180 are
    // accepted and read ±18.0, while 181 and -181 are rejected. $7FFF is rejected as the missing
    // marker.
    struct Case { int16_t raw; bool valid; double degrees; } axes[] = {
        {181, false, 0}, {-181, false, 0}, {-180, true, -18.0}, {180, true, 18.0}, {0x7FFF, false, 0}, {45, true, 4.5},
    };
    for (auto c : axes) {
        auto& r = Make<TCompassSensor>(0x1B, Payload().be16(0, c.raw).be16(2, c.raw).be16(4, c.raw));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(r.Axis()[i].Valid, c.valid) << c.raw << " axis " << i;
            if (c.valid)
                ExpectValue(r.Axis()[i], c.degrees);
        }
    }
    // The heading is unsigned tenths at byte 12 and is accepted only below 4000: 3999 reads 399.9,
    // while 4000 and $FFFF are invalid.
    struct HCase { uint16_t raw; bool valid; double degrees; } headings[] = {
        {3999, true, 399.9}, {4000, false, 0}, {0xFFFF, false, 0}, {0, true, 0}, {1800, true, 180.0},
    };
    for (auto c : headings) {
        auto v = Make<TCompassSensor>(0x1B, Payload().be16(12, c.raw)).Heading();
        EXPECT_EQ(v.Valid, c.valid) << c.raw;
        if (c.valid)
            ExpectValue(v, c.degrees);
    }
    // The magnetometer words at bytes 6..10 are not scaled: 100 and -200 come back unchanged, and
    // $7FFF is missing.
    auto mag = Make<TCompassSensor>(0x1B, Payload().be16(6, 100).be16(8, static_cast<uint16_t>(-200)).be16(10, 0x7FFF))
                   .Mag();
    ExpectValue(mag[0], 100);
    ExpectValue(mag[1], -200);
    EXPECT_FALSE(mag[2].Valid);
}

// A statistics record and its position record: 125.0 knots, 12:15:30.45 UTC, 9 satellites, 1234.5 m,
// 47.5 N, 122.125 W, course 125.0, 3D fix with data received.
struct GpsBytes {
    // Every byte holds two decimal digits. Bytes 0..1 are the speed in tenths of a knot, low pair
    // first. Bytes 2..5 are the time from hundredths up to hours. Byte 6 is the satellite count,
    // and byte 7 is the ten-thousands digit of the altitude.
    Payload stats{0x50, 0x12, 0x45, 0x30, 0x15, 0x12, 0x09, 0x01};
    // Bytes 0..1 are the low four altitude digits. Bytes 2..5 are the latitude as minutes
    // (fraction first) then degrees, giving 47°30.0000'. Bytes 6..9 are the longitude in the same
    // form, giving 22°07.5000' plus 100 from a flag. Bytes 10..11 are the course in tenths, and
    // byte 13 holds the flags.
    Payload pos{0x45, 0x23, 0x00, 0x00, 0x30, 0x47, 0x00, 0x50, 0x07, 0x22, 0x50, 0x12, 0x00, 0x3D};
};

TEST_F(FlightDecoders, GpsValues)
{
    GpsBytes b;
    auto& r = Make<TGPSSensor>(0x17, b.stats);
    // The position record is attached after creation, with its own offset. The altitude needs both
    // records, since its top digit comes from the statistics record.
    r.SetPosData(MakeRecord(1234, 0x16, b.pos), 777);
    // The time comes back in hundredths: 12×360000 + 15×6000 + 30×100 + 45 = 4413045. The 125.0
    // knots give 125×1.85 = 231.25 km/h and 125×1.15 = 143.75 mph.
    EXPECT_EQ(r.Time(), 4413045u);  // 12:15:30.45
    EXPECT_EQ(r.VisibleSats(), 9);
    EXPECT_EQ(r.AltitudeRaw(), 12345);
    EXPECT_FLOAT_EQ(r.GetAlt(luMetric), 1234.5f);
    EXPECT_FLOAT_EQ(r.Alt(luImperial), 4050.19698f);
    EXPECT_FLOAT_EQ(r.Latitude(), 47.5f);
    EXPECT_FLOAT_EQ(r.Longitude(), -122.125f);
    EXPECT_FLOAT_EQ(r.Heading(), 125.0f);
    EXPECT_FLOAT_EQ(r.GetSpeed(luMetric), 231.25f);
    EXPECT_FLOAT_EQ(r.Speed(luImperial), 143.75f);
    // Flags $3D set both $20 and $08, and $20 wins with fix 2. $10 sets data received.
    EXPECT_EQ(r.Fix(), 2);
    EXPECT_TRUE(r.DataReceived());
    EXPECT_TRUE(r.Validate());
}

TEST_F(FlightDecoders, GpsAltitudeSignAndWrap)
{
    // The altitude is the statistics digit times 10000 plus the four position digits, kept in 16
    // bits. Digit 7 with 0000 makes 70000, which wraps to 4464 and reads 446.4 m. Flag $80 negates
    // the metres.
    struct Case { uint8_t s7, q1, q0, flags; uint16_t raw; double metres; } cases[] = {
        {0x01, 0x23, 0x45, 0x00, 12345, 1234.5}, {0x01, 0x23, 0x45, 0x80, 12345, -1234.5},
        {0x07, 0x00, 0x00, 0x00, 4464, 446.4},  // 70000 modulo 65536
        {0x00, 0x00, 0x00, 0x80, 0, 0},
    };
    for (auto c : cases) {
        auto& r = Make<TGPSSensor>(0x17, Payload().u8(7, c.s7));
        r.SetPosData(MakeRecord(0, 0x16, Payload().u8(0, c.q0).u8(1, c.q1).u8(13, c.flags)), 0);
        EXPECT_EQ(r.AltitudeRaw(), c.raw);
        EXPECT_FLOAT_EQ(r.GetAlt(luMetric), static_cast<float>(c.metres));
        EXPECT_FLOAT_EQ(r.GetAlt(luImperial), static_cast<float>(c.metres * 3.28084));
    }
}

TEST_F(FlightDecoders, GpsCoordinatesAndFix)
{
    // Latitude is degrees plus minutes/60, so 47 with 12.3456 minutes gives 47.20576. Flag $01
    // keeps it positive; without that flag the value is negated.
    struct Case { uint8_t q2, q3, q4, q5, flags; float lat; } lats[] = {
        {0x00, 0x00, 0x30, 0x47, 0x01, 47.5f}, {0x00, 0x00, 0x30, 0x47, 0x00, -47.5f},
        {0x56, 0x34, 0x12, 0x47, 0x01, 47.20576f},  // 12.3456 minutes
    };
    for (auto c : lats) {
        auto& r = Make<TGPSSensor>(0x17, Payload());
        r.SetPosData(MakeRecord(0, 0x16, Payload().u8(2, c.q2).u8(3, c.q3).u8(4, c.q4).u8(5, c.q5).u8(13, c.flags)), 0);
        EXPECT_FLOAT_EQ(r.Latitude(), c.lat);
    }
    // Minutes 07.5000 add 0.125 to the degree byte 22. Flag $04 adds 100 degrees and flag $02
    // keeps the value positive, so $04 alone gives -122.125 and $06 gives 122.125.
    struct LCase { uint8_t q9, flags; float lon; } lons[] = {
        {0x22, 0x04, -122.125f}, {0x22, 0x06, 122.125f}, {0x22, 0x02, 22.125f}, {0x22, 0x00, -22.125f},
    };
    for (auto c : lons) {
        auto& r = Make<TGPSSensor>(0x17, Payload());
        r.SetPosData(MakeRecord(0, 0x16, Payload().u8(7, 0x50).u8(8, 0x07).u8(9, c.q9).u8(13, c.flags)), 0);
        EXPECT_FLOAT_EQ(r.Longitude(), c.lon) << int(c.flags);
    }
    // Fix 2 comes from $20, and fix 1 from $08 alone; $20 overrides $08. Data received follows
    // only $10.
    struct FCase { uint8_t flags, fix; bool received; } fixes[] = {
        {0x28, 2, false}, {0x20, 2, false}, {0x08, 1, false}, {0x00, 0, false}, {0x10, 0, true}, {0xFF, 2, true},
    };
    for (auto c : fixes) {
        auto& r = Make<TGPSSensor>(0x17, Payload());
        r.SetPosData(MakeRecord(0, 0x16, Payload().u8(13, c.flags)), 0);
        EXPECT_EQ(r.Fix(), c.fix) << int(c.flags);
        EXPECT_EQ(r.DataReceived(), c.received) << int(c.flags);
    }
}

TEST_F(FlightDecoders, GpsValidate)
{
    // Each case changes one field of the recorded bytes. Satellites must be nonzero, the course at
    // most 360.0, latitude at most 90 and longitude at most 180, with the limits included.
    // "latitude 90.5" keeps the record's 30 minutes, and "longitude 181" keeps the +100 flag and
    // the 7.5 minutes.
    struct Case { const char* what; void (*change)(GpsBytes&); bool valid; } cases[] = {
        {"as recorded", [](GpsBytes&) {}, true},
        {"no satellites", [](GpsBytes& b) { b.stats.u8(6, 0x00); }, false},
        {"course 360.0", [](GpsBytes& b) { b.pos.u8(10, 0x00).u8(11, 0x36); }, true},
        {"course 360.1", [](GpsBytes& b) { b.pos.u8(10, 0x01).u8(11, 0x36); }, false},
        {"latitude 90.0", [](GpsBytes& b) { b.pos.u8(4, 0x00).u8(5, 0x90); }, true},
        {"latitude 90.5", [](GpsBytes& b) { b.pos.u8(5, 0x90); }, false},
        {"longitude 180.0", [](GpsBytes& b) { b.pos.u8(7, 0x00).u8(8, 0x00).u8(9, 0x80); }, true},
        {"longitude 181", [](GpsBytes& b) { b.pos.u8(9, 0x81); }, false},
    };
    for (auto c : cases) {
        GpsBytes b;
        c.change(b);
        auto& r = Make<TGPSSensor>(0x17, b.stats);
        r.SetPosData(MakeRecord(0, 0x16, b.pos), 0);
        EXPECT_EQ(r.Validate(), c.valid) << c.what;
    }
}

TEST_F(FlightDecoders, GpsPositionRecord)
{
    // Session time starts at 1000, so timestamps are read relative to it: 1100 gives 100 and 1250
    // gives 250.
    FSession.SetTime({1000, 5000});
    GpsBytes b;
    auto& r = Make<TGPSSensor>(0x17, b.stats, 0, 1100);
    // Before the position record is attached, everything of it is zero.
    EXPECT_EQ(r.PosOffset(), 0u);
    EXPECT_EQ(r.PosSensorID(), 0);
    EXPECT_EQ(r.PosTimestampRaw(), 0u);
    EXPECT_EQ(r.PosRawData(), Raw{});
    EXPECT_EQ(r.PosData(), Raw{});

    Raw pos = MakeRecord(1250, 0x16, b.pos);
    // The full 64-bit offset is kept unchanged. PosRawData returns the whole record, while PosData
    // returns only its payload, zero-padded to the Raw size.
    r.SetPosData(pos, 0x123456789ull);
    EXPECT_EQ(r.PosOffset(), 0x123456789ull);
    EXPECT_EQ(r.PosSensorID(), 0x16);
    EXPECT_EQ(r.PosTimestampRaw(), 1250u);
    EXPECT_EQ(r.PosTimestamp(), 250u);
    EXPECT_EQ(r.Timestamp(), 100u);
    EXPECT_EQ(r.PosRawData(), pos);
    Raw expected{};
    std::copy(b.pos.b.begin(), b.pos.b.end(), expected.begin());
    EXPECT_EQ(r.PosData(), expected);

    r.SetPosData(MakeRecord(900, 0x16, b.pos), 1);
    EXPECT_EQ(r.PosTimestamp(), 0u);  // below the session's first time
}

TEST_F(FlightDecoders, ReceiverCounters)
{
    // The six counters come back raw and the voltage in hundredths, so 480 reads 4.80; $FFFF marks
    // the voltage missing. An ordinary receiver reports IsLemon false.
    auto& r = Make<TRXSensor>(0x7F, Payload().be16(0, 1).be16(2, 2).be16(4, 3).be16(6, 4).be16(8, 5).be16(10, 6)
                                             .be16(12, 480));
    ExpectValue(r.A(), 1);
    ExpectValue(r.B(), 2);
    ExpectValue(r.L(), 3);
    ExpectValue(r.R(), 4);
    ExpectValue(r.FrameLoss(), 5);
    ExpectValue(r.Holds(), 6);
    ExpectValue(r.Volt(), 4.80);
    ExpectValue(r.IsLemon(), false);
    EXPECT_FALSE(Make<TRXSensor>(0x7F, Payload().be16(12, 0xFFFF)).Volt().Valid);
}

TEST_F(FlightDecoders, ReceiverThatReportsOnlyA)
{
    // Identifier $FF with $8000 in B, L, R and frame loss, A reported and holds $8000 is a lemon,
    // and then those counters and the holds turn invalid. If A is also $8000, or the holds are
    // counted, it is not a lemon. Holds of $FFFF leave the lemon flag itself invalid.
    struct Case { const char* what; uint16_t a, holds; bool lemonValid, lemon; } cases[] = {
        {"A only", 5, 0x8000, true, true},
        {"all filler", 0x8000, 0x8000, true, false},
        {"holds counted", 5, 1, true, false},
        {"holds missing", 5, 0xFFFF, false, false},
    };
    for (auto c : cases) {
        auto& r = Make<TRXSensor>(0xFF, Payload().be16(0, c.a).be16(2, 0x8000).be16(4, 0x8000).be16(6, 0x8000)
                                                 .be16(8, 0x8000).be16(10, c.holds).be16(12, 500));
        auto lemon = r.IsLemon();
        EXPECT_EQ(lemon.Valid, c.lemonValid) << c.what;
        EXPECT_EQ(lemon.Value, c.lemon) << c.what;
        ExpectValue(r.A(), c.a, c.what);
        ExpectValue(r.Volt(), 5.0, c.what);
        for (auto v : {r.B(), r.L(), r.R(), r.FrameLoss()}) {
            EXPECT_EQ(v.Valid, !c.lemon) << c.what;
        }
        EXPECT_EQ(r.Holds().Valid, !c.lemon && c.holds != 0xFFFF) << c.what;
    }
}

TEST_F(FlightDecoders, LongRangeLink)
{
    // Antenna and downlink bytes are negated (90 gives -90), and SNR is a signed byte. The active
    // antenna, RF mode and uplink power are table codes: 1 gives antenna 2, 2 gives mode 150 and 4
    // gives 500. Downlink quality 101 and SNR $7F in the last two bytes are invalid.
    auto& r = Make<TCrossfireQosSensor>(0x71, Payload{90, 85, 100, static_cast<uint8_t>(-5), 1, 2, 4, 70, 101, 0x7F});
    ExpectValue(r.Ant1(), -90);
    ExpectValue(r.Ant2(), -85);
    ExpectValue(r.Quality(), 100);
    ExpectValue(r.SNR(), -5);
    ExpectValue(r.ActiveAnt(), 2);
    ExpectValue(r.RFMode(), 150);
    ExpectValue(r.UpPower(), 500);
    ExpectValue(r.DownLink(), -70);
    EXPECT_FALSE(r.QualityDown().Valid);
    EXPECT_FALSE(r.SNRDown().Valid);

    // With every byte $FF, the invalid values still carry distinct placeholders: $7FFF for the
    // negated bytes, $FF for the antenna, 0 for the mode and $FFFF for the power.
    auto& none = Make<TCrossfireQosSensor>(0x71, Payload().fill(0xFF));
    for (auto v : {none.Ant1(), none.Ant2(), none.DownLink()}) {
        EXPECT_FALSE(v.Valid);
        EXPECT_EQ(v.Value, 0x7FFF);
    }
    EXPECT_EQ(none.ActiveAnt().Value, 0xFF);
    EXPECT_FALSE(none.ActiveAnt().Valid);
    EXPECT_EQ(none.RFMode().Value, 0);
    EXPECT_FALSE(none.RFMode().Valid);
    EXPECT_EQ(none.UpPower().Value, 0xFFFF);
    EXPECT_FALSE(none.UpPower().Valid);
    EXPECT_FALSE(none.Quality().Valid);
    ExpectValue(none.SNR(), -1);  // only $7F marks a missing SNR
}

TEST_F(FlightDecoders, LongRangeLinkCodes)
{
    // Antenna codes 0 and 1 map to 1 and 2, and code 2 is invalid. Mode codes 0..2 map to 4, 50
    // and 150, and code 3 is invalid. Power codes 0..6 map to 0 through 2000, and code 7 is
    // invalid. Quality 0 is still valid.
    const int antennas[] = {1, 2, -1};
    for (uint8_t raw = 0; raw < 3; ++raw) {
        auto v = Make<TCrossfireQosSensor>(0x71, Payload().u8(4, raw)).ActiveAnt();
        EXPECT_EQ(v.Valid, antennas[raw] > 0) << int(raw);
        if (v.Valid) {
            EXPECT_EQ(v.Value, antennas[raw]);
        }
    }
    const int modes[] = {4, 50, 150, -1};
    for (uint8_t raw = 0; raw < 4; ++raw) {
        auto v = Make<TCrossfireQosSensor>(0x71, Payload().u8(5, raw)).RFMode();
        EXPECT_EQ(v.Valid, modes[raw] > 0) << int(raw);
        if (v.Valid) {
            EXPECT_EQ(v.Value, modes[raw]);
        }
    }
    const int powers[] = {0, 10, 25, 100, 500, 1000, 2000, -1};
    for (uint8_t raw = 0; raw < 8; ++raw) {
        auto v = Make<TCrossfireQosSensor>(0x71, Payload().u8(6, raw)).UpPower();
        EXPECT_EQ(v.Valid, powers[raw] >= 0) << int(raw);
        if (v.Valid) {
            EXPECT_EQ(v.Value, powers[raw]);
        }
    }
    EXPECT_TRUE(Make<TCrossfireQosSensor>(0x71, Payload().u8(2, 0)).Quality().Valid);
    EXPECT_FALSE(Make<TCrossfireQosSensor>(0x71, Payload().u8(8, 101)).QualityDown().Valid);
}

TEST_F(FlightDecoders, InputSwitchesByCaptureId)
{
    // Capture ids 0 and 3 both decode the switch block at two bits per switch, low bits first.
    // Byte 0 $1B gives A=3, B=2, C=1 and D=0, byte 4 gives S and byte 7 gives RFU3. Five fields
    // end up nonzero, and the stick and pot blocks stay zero.
    for (uint8_t capture : {0, 3}) {
        auto& r = Make<TInputSensor>(0x7A, Payload().u8(0, 0x1B).u8(4, 0x03).u8(7, 0xC0), capture);
        EXPECT_EQ(r.SensorID(), 0x7A);
        EXPECT_EQ(r.CaptureId(), capture);
        auto s = r.Switches();
        EXPECT_EQ(s.A, 3);
        EXPECT_EQ(s.B, 2);
        EXPECT_EQ(s.C, 1);
        EXPECT_EQ(s.D, 0);
        EXPECT_EQ(s.S, 3);  // bits 32..33
        EXPECT_EQ(s.RFU3, 3);  // bits 62..63
        int set = 0;
        for (auto f : TInputSensor::SwitchFields)
            set += s.*f != 0;
        EXPECT_EQ(set, 5);
        EXPECT_EQ(r.Sticks().knob_R, 0);
        EXPECT_EQ(r.Pots().pot_3, 0);
    }
}

TEST_F(FlightDecoders, InputSticksAndPots)
{
    // Capture id 1 reads seven little-endian signed words as sticks, and id 2 reads the same words
    // as pots. Id 4 leaves the switch, stick and pot blocks zero, and the Touch block stays zero
    // for capture id 0 even with every byte $FF.
    Payload p;
    for (int j = 0; j < 7; ++j)
        p.le16(2 * j, static_cast<uint16_t>(j * 100 - 300));
    auto& sticks = Make<TInputSensor>(0x7A, p, 1);
    auto st = sticks.Sticks();
    EXPECT_EQ(st.knob_R, -300);
    EXPECT_EQ(st.stick_Thr, -200);
    EXPECT_EQ(st.slider_R, 300);
    for (int j = 0; j < 7; ++j) {
        EXPECT_EQ(st.*TInputSensor::StickFields[j], j * 100 - 300);
    }
    EXPECT_EQ(sticks.Switches().A, 0);
    EXPECT_EQ(sticks.Pots().pot_3, 0);

    auto& pots = Make<TInputSensor>(0x7A, p, 2);
    auto po = pots.Pots();
    EXPECT_EQ(po.pot_3, -300);
    EXPECT_EQ(po.knob_L, 100);
    EXPECT_EQ(po.tbd_2, 300);
    EXPECT_EQ(pots.Sticks().stick_Ail, 0);

    auto& other = Make<TInputSensor>(0x7A, Payload().fill(0xFF), 4);
    EXPECT_EQ(other.Switches().A, 0);
    EXPECT_EQ(other.Sticks().knob_R, 0);
    EXPECT_EQ(other.Pots().tbd_1, 0);
    for (auto f : TInputSensor::SwitchFields) {
        EXPECT_EQ(Make<TInputSensor>(0x7A, Payload().fill(0xFF), 0).Touch().*f, 0);
    }
}

TEST_F(FlightDecoders, StandardTelemetryRpm)
{
    // RPM is 60000000 divided by the raw word and is accepted from 200 up, so 200 gives 300000 and
    // 199 is invalid. Nonzero poles divide by poles/2 and a nonzero ratio by ratio/100: 4 poles
    // with 200 give 60000/2/2 = 15000. The settings are applied after the record is made, so RPM
    // must read them when called.
    struct Case { uint16_t raw; uint8_t poles; uint16_t ratioRaw; bool valid; double rpm; } cases[] = {
        {199, 0, 0, false, 0}, {200, 0, 0, true, 300000}, {1000, 0, 0, true, 60000}, {1000, 4, 200, true, 15000},
        {1000, 0, 200, true, 30000}, {1000, 4, 0, true, 30000}, {0xFFFF, 0, 0, false, 0},
    };
    for (auto c : cases) {
        auto& r = Make<TRPMSensor>(0x7E, Payload().be16(0, c.raw));
        FSession.SetPolesAndRatio(c.poles, c.ratioRaw);
        auto v = r.RPM();
        EXPECT_EQ(v.Valid, c.valid) << c.raw;
        if (c.valid)
            ExpectValue(v, c.rpm, std::to_string(c.raw));
    }
}

TEST_F(FlightDecoders, StandardTelemetryValues)
{
    // Identifier $FE is decoded here with the same layout. Voltage is in hundredths, temperature
    // in °F with Celsius derived as (F−32)×5/9, and byte 6 is signed; $7F in byte 7 marks B
    // missing.
    auto& r = Make<TRPMSensor>(0xFE, Payload().be16(2, 500).be16(4, 212).u8(6, static_cast<uint8_t>(-60)).u8(7, 0x7F)
                                              .be16(12, 0x8005));
    ExpectValue(r.Volt(), 5.0);
    ExpectValue(r.GetTemp(tuFahrenheit), 212.0);
    ExpectValue(r.Temp(tuCelcius), 100.0);
    ExpectValue(r.A(), -60);
    EXPECT_FALSE(r.B().Valid);

    // 33 °F must give exactly 5/9 °C, so the Celsius value is not rounded to whole degrees.
    struct TCase { int16_t raw; double c; } temps[] = {{-40, -40.0}, {33, 5.0 / 9}, {32, 0}};
    for (auto c : temps)
        ExpectValue(Make<TRPMSensor>(0x7E, Payload().be16(4, static_cast<uint16_t>(c.raw))).GetTemp(tuCelcius), c.c);
    auto& noTemp = Make<TRPMSensor>(0x7E, Payload().be16(2, 0xFFFF).be16(4, 0x7FFF));
    EXPECT_FALSE(noTemp.GetTemp(tuCelcius).Valid);
    EXPECT_FALSE(noTemp.GetTemp(tuFahrenheit).Valid);
    EXPECT_FALSE(noTemp.Volt().Valid);

    // The boot word at byte 12 holds fast boot in its top bit and uptime in the lower 15 bits.
    // Only $FFFF makes both invalid, so $FFFE gives fast boot 1 and uptime $7FFE.
    struct BCase { uint16_t word; bool valid; uint8_t fast; uint16_t up; } boots[] = {
        {0x8005, true, 1, 5}, {0x0005, true, 0, 5}, {0xFFFF, false, 0, 0}, {0xFFFE, true, 1, 0x7FFE},
    };
    for (auto c : boots) {
        auto& s = Make<TRPMSensor>(0x7E, Payload().be16(12, c.word));
        EXPECT_EQ(s.FastBoot().Valid, c.valid) << c.word;
        EXPECT_EQ(s.Uptime().Valid, c.valid) << c.word;
        if (c.valid) {
            EXPECT_EQ(s.FastBoot().Value, c.fast) << c.word;
            EXPECT_EQ(s.Uptime().Value, c.up) << c.word;
        }
    }
}

TEST_F(FlightDecoders, ClockGoesToTheSessionOnceAndFirstWins)
{
    // Making the first clock record copies its 64-bit time (little-endian at byte 6) and its
    // timestamp into the session. A later record, added and run through UpdateSensors, keeps its
    // own time but leaves the session's clock as it was.
    EXPECT_FALSE(FSession.RtcSet());
    auto& first = Make<TRtcSensor>(0x7C, Payload().le64(6, 0x0123456789ABCDEFull), 0, 4321);
    EXPECT_EQ(first.Time(), 0x0123456789ABCDEFull);
    EXPECT_TRUE(FSession.RtcSet());
    EXPECT_EQ(FSession.Rtc(), 0x0123456789ABCDEFull);
    EXPECT_EQ(FSession.RtcTimestamp(), 4321u);

    auto& second = Make<TRtcSensor>(0x7C, Payload().le64(6, 1700000000), 0, 9999);
    EXPECT_EQ(second.Time(), 1700000000u);
    FSession.Add(&second);
    FSession.UpdateSensors();
    EXPECT_EQ(FSession.Rtc(), 0x0123456789ABCDEFull);
    EXPECT_EQ(FSession.RtcTimestamp(), 4321u);
}

TEST_F(FlightDecoders, TextLines)
{
    // Byte 0 is the line number and up to 13 characters follow. A zero byte ends the text, and
    // line $FF yields empty text. Bytes above $7F are converted to UTF-8 through a code page in
    // which $80 is the euro sign.
    struct Case { const char* what; Payload p; uint8_t line; std::string text; } cases[] = {
        {"plain", Payload{3, 'H', 'e', 'l', 'l', 'o'}, 3, "Hello"},
        {"line $FF", Payload{0xFF, 'H', 'e', 'l', 'l', 'o'}, 0xFF, ""},
        {"thirteen", Payload{0, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M'}, 0, "ABCDEFGHIJKLM"},
        {"stops at zero", Payload{1, 'A', 'B', 0, 'C'}, 1, "AB"},
        {"code page", Payload{2, 0x80, ' ', 0xE9, 0xFF}, 2, "\u20AC \u00E9\u00FF"},
    };
    for (auto& c : cases) {
        auto& r = Make<TTextGenSensor>(0x0C, c.p);
        EXPECT_EQ(r.LineNum(), c.line) << c.what;
        EXPECT_EQ(r.Text(), c.text) << c.what;
    }
}

TEST_F(FlightDecoders, LapTimer)
{
    // Lap and gate numbers are single bytes, and the lap and gate times are big-endian 32-bit
    // words. All-$FF bytes make every value invalid.
    auto& r = Make<TLapTimerSensor>(0x0B, Payload().u8(0, 3).u8(1, 2).be32(2, 65432).be32(6, 123456789));
    ExpectValue(r.LapNumber(), 3);
    ExpectValue(r.GateNumber(), 2);
    ExpectValue(r.LastLapTime(), 65432u);
    ExpectValue(r.GateTime(), 123456789u);
    auto& none = Make<TLapTimerSensor>(0x0B, Payload().fill(0xFF));
    EXPECT_FALSE(none.LapNumber().Valid);
    EXPECT_FALSE(none.GateNumber().Valid);
    EXPECT_FALSE(none.LastLapTime().Valid);
    EXPECT_FALSE(none.GateTime().Valid);
}

}  // namespace
