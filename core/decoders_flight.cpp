/*
 * Turns the raw bytes of flight-sensor records into typed values, each with a validity flag. Most
 * getters read a fixed payload offset, test the raw number against the no-data constants and
 * sometimes a range, then scale it and convert units when asked. GPS records take part of their
 * data from a second byte set: either the record that follows in the log or a copy held beside the
 * record. SetPosData picks between these by tagging the record, and PosOffset reads that tag. The
 * RPM and timestamp getters also read the owning session's poles, ratio, time range and update
 * rate, and the clock record writes its time into the session on Update.
 */
#include "core/decoders_flight.h"

#include "core/ansi.h"
#include "core/decoderutil.h"

#include <cstring>

using namespace decode;

// --- air data ---

TWordSensorValue TAirSpeedSensor::GetSpeed(TLengthUnits units) const
{
    TWordSensorValue v = Word(U16BE(0));
    // Only a valid value is converted; an invalid one keeps its raw number.
    if (v.Valid && units == luImperial)
        v.Value = static_cast<uint16_t>(RoundHalfEven(static_cast<double>(v.Value * MphPerKmh)));
    return v;
}

TWordSensorValue TAirSpeedSensor::GetSpeedMax(TLengthUnits units) const
{
    TWordSensorValue v = Word(U16BE(2));
    if (v.Valid && units == luImperial)
        v.Value = static_cast<uint16_t>(RoundHalfEven(static_cast<double>(v.Value * MphPerKmh)));
    return v;
}

TSingleSensorValue TAltSensor::GetAlt(TLengthUnits units) const
{
    // The raw value is in tenths with the factor 0.1, so 1234 gives 123.4 before any unit
    // conversion; $7FFF marks no data.
    return Length(I16BE(0), 0.1L, I16BE(0) != NoValueSmallInt, units);
}

TSingleSensorValue TAltSensor::GetAltMax(TLengthUnits units) const
{
    return Length(I16BE(2), 0.1L, I16BE(2) != NoValueSmallInt, units);
}

TSingleSensorValue TAltZeroSensor::GetAltZero(TLengthUnits units) const
{
    // Payload offset 2 is raw bytes 8..11, where MakeAltZeroMarkData stores the altitude in
    // tenths; the value is always valid.
    return Length(I32LE(2), 0.1L, true, units);
}

TSingleSensorValue TVarioSensor::GetAlt(TLengthUnits units) const
{
    return Length(I16BE(0), 0.1L, I16BE(0) != NoValueSmallInt, units);
}

TSingleSensorValue TVarioSensor::GetClimb(TLengthUnits units) const
{
    return Length(I16BE(2), 0.1L, I16BE(2) != NoValueSmallInt, units);
}

// --- attitude ---

namespace {

// Three axes of signed raw values, scaled.
std::array<TSingleSensorValue, 3> Axes(const int16_t (&raw)[3], long double factor)
{
    std::array<TSingleSensorValue, 3> a;
    for (int i = 0; i < 3; ++i)
        a[i] = Scaled(raw[i], factor, raw[i] != NoValueSmallInt);
    return a;
}

}  // namespace

TAccelSensor::TAxisArray TAccelSensor::Axis() const
{
    return Axes({I16BE(0), I16BE(2), I16BE(4)}, 0.01L);
}

TAccelSensor::TAxisArray TAccelSensor::AxisMax() const
{
    return Axes({I16BE(6), I16BE(8), I16BE(10)}, 0.01L);
}

TSingleSensorValue TAccelSensor::ZMin() const
{
    return Scaled(I16BE(12), 0.01L, I16BE(12) != NoValueSmallInt);
}

TGyroSensor::TAxisArray TGyroSensor::Axis() const
{
    return Axes({I16BE(0), I16BE(2), I16BE(4)}, 0.1L);
}

TGyroSensor::TAxisArray TGyroSensor::AxisMax() const
{
    return Axes({I16BE(6), I16BE(8), I16BE(10)}, 0.1L);
}

TCompassSensor::TSensorAxisValues TCompassSensor::Axis() const
{
    // The range test is made on the raw tenths.
    TSensorAxisValues a;
    for (int i = 0; i < 3; ++i) {
        int16_t raw = I16BE(2 * i);
        // Raw 180 passes and gives 18.0; raw 181 fails even though it would give 18.1.
        a[i] = Scaled(raw, 0.1L, raw != NoValueSmallInt && raw >= -180 && raw <= 180);
    }
    return a;
}

TCompassSensor::TSensorMagValues TCompassSensor::Mag() const
{
    return {SmallInt(I16BE(6)), SmallInt(I16BE(8)), SmallInt(I16BE(10))};
}

TSingleSensorValue TCompassSensor::Heading() const
{
    uint16_t raw = U16BE(12);
    // The value is unsigned tenths: raw 3999 gives 399.9, and 4000 or above is invalid.
    return Scaled(raw, 0.1L, raw != NoValueWord && raw <= 3999);
}

// --- GPS ---

void TGPSSensor::SetPosData(const TTelemetryData& pos, uint64_t offset)
{
    // The position record that follows in the log needs no room; any other is copied beside a copy of
    // the record's own bytes.
    if (Tag() != rtPair && pos.data() == Raw() + 20 && Session()->LogBytes() &&
        Session()->LogBytes()->Holds(pos.data()) && offset == Offset() + 20)
        SetTag(rtAdjacent);
    else
        MakePair(pos, offset);
}

// rtAdjacent points 20 bytes past this record's own offset, rtPair reads an offset stored in the
// record's bytes, and any other tag answers 0.
uint64_t TGPSSensor::PosOffset() const
{
    switch (Tag()) {
    case rtAdjacent: return Offset() + 20;
    case rtPair: {
        uint64_t offset;
        // memcpy reads the eight bytes at any alignment, in the host's byte order.
        std::memcpy(&offset, Raw() + 48, 8);
        return offset;
    }
    default: return 0;
    }
}

bool TGPSSensor::Validate() const
{
    float lat = Latitude();
    float lon = Longitude();
    return VisibleSats() != 0 && Heading() <= 360 && lat >= -90 && lat <= 90 && lon >= -180 && lon <= 180;
}

uint8_t TGPSSensor::Fix() const
{
    // Bit 0x20 wins over 0x08: flags 0x28 give 2, and 0x08 alone gives 1.
    if (Flags() & 0x20)
        return 2;
    return Flags() & 0x08 ? 1 : 0;
}

float TGPSSensor::Heading() const
{
    // Q(10) gives the low two digits and Q(11) the high two, in tenths: if they give 45 and 12,
    // the heading is 124.5.
    return static_cast<float>((BcdToByte(Q(10)) + BcdToByte(Q(11)) * 100) * 0.1L);
}

long double TGPSSensor::Coordinate(int first) const
{
    // Bytes first .. first + 3: minutes / 10000 digits, minutes / 100 digits, whole minutes, degrees.
    // The minutes are held in single precision.
    float minutes = static_cast<float>(BcdToByte(Q(first + 2)) + BcdToByte(Q(first + 1)) / 100.0L +
                                       BcdToByte(Q(first)) / 10000.0L);
    return BcdToByte(Q(first + 3)) + minutes / 60.0L;
}

float TGPSSensor::Latitude() const
{
    long double lat = Coordinate(2);
    return static_cast<float>(Flags() & 0x01 ? lat : -lat);
}

float TGPSSensor::Longitude() const
{
    long double lon = Coordinate(6);
    // Bit 0x04 adds 100 degrees, so a degrees byte of 23 gives 123.
    if (Flags() & 0x04)
        lon += 100;
    return static_cast<float>(Flags() & 0x02 ? lon : -lon);
}

uint32_t TGPSSensor::Time() const
{
    // Each weight is 60 times the next except the last, which is 100 times it: bytes giving 1, 2,
    // 3 and 4 from P(5) down to P(2) make 360000 + 12000 + 300 + 4 = 372304.
    return BcdToByte(P(5)) * 360000u + BcdToByte(P(4)) * 6000u + BcdToByte(P(3)) * 100u + BcdToByte(P(2));
}

uint8_t TGPSSensor::VisibleSats() const
{
    return BcdToByte(P(6));
}

bool TGPSSensor::DataReceived() const
{
    return Flags() & 0x10;
}

uint16_t TGPSSensor::AltitudeRaw() const
{
    // There are two digits per byte, low first: 34, 12 and 0 from Q(0), Q(1) and P(7) give 1234,
    // which is 123.4 after GetAlt's factor.
    uint32_t raw = BcdToByte(Q(0)) + BcdToByte(Q(1)) * 100u + BcdToByte(P(7)) * 10000u;
    return static_cast<uint16_t>(raw);
}

float TGPSSensor::GetAlt(TLengthUnits units) const
{
    long double m = AltitudeRaw() * 0.1L;
    if (Flags() & 0x80)
        m = -m;
    return static_cast<float>(units == luImperial ? m * FeetPerMetre : m);
}

float TGPSSensor::GetSpeed(TLengthUnits units) const
{
    int raw = BcdToByte(P(0)) + BcdToByte(P(1)) * 100;
    // Raw 100 gives 18.5 in metric units and 11.5 in imperial units.
    return static_cast<float>(raw * (units == luImperial ? 0.115L : 0.185L));
}

TSensorData::TTelemetryData TGPSSensor::PosData() const
{
    TTelemetryData d{};
    for (int i = 0; i < 14; ++i)
        d[i] = Q(i);
    return d;
}

uint32_t TGPSSensor::PosTimestampRaw() const
{
    const uint8_t* p = PosRaw();
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

uint32_t TGPSSensor::PosTimestamp() const
{
    return RawToTimestamp(PosTimestampRaw(), Session()->Time().Min, Session()->UpdateRate());
}

// --- receiver link ---

namespace {

constexpr uint16_t LemonFiller = 0x8000;

}  // namespace

TWordSensorValue TRXSensor::Counter(int n) const
{
    TWordSensorValue v = Word(U16BE(n));
    // In a lemon record only A keeps its own validity; B through Holds then read as invalid.
    if (n > 0 && Lemon())
        v.Valid = false;
    return v;
}

// This is true only when none of the six words is no data, the first word is not the filler, and
// all five others equal the filler.
bool TRXSensor::Lemon() const
{
    for (int n = 0; n <= 10; n += 2)
        if (U16BE(n) == NoValueWord)
            return false;
    if (U16BE(0) == LemonFiller)
        return false;
    for (int n = 2; n <= 10; n += 2)
        if (U16BE(n) != LemonFiller)
            return false;
    return true;
}

TWordSensorValue TRXSensor::A() const { return Counter(0); }
TWordSensorValue TRXSensor::B() const { return Counter(2); }
TWordSensorValue TRXSensor::L() const { return Counter(4); }
TWordSensorValue TRXSensor::R() const { return Counter(6); }
TWordSensorValue TRXSensor::FrameLoss() const { return Counter(8); }
TWordSensorValue TRXSensor::Holds() const { return Counter(10); }

TSingleSensorValue TRXSensor::Volt() const
{
    uint16_t raw = U16BE(12);
    return Scaled(raw, 0.01L, raw != NoValueWord);
}

TBooleanSensorValue TRXSensor::IsLemon() const
{
    TBooleanSensorValue v;
    v.Valid = true;
    for (int n = 0; n <= 10; n += 2)
        v.Valid = v.Valid && U16BE(n) != NoValueWord;
    v.Value = v.Valid && Lemon();
    return v;
}

// --- long-range link ---

TSmallIntSensorValue TCrossfireQosSensor::Level(int n) const
{
    if (P(n) == NoValueByte)
        return {NoValueSmallInt, false};
    // The stored byte is negated: 85 gives -85.
    return {static_cast<int16_t>(-P(n)), true};
}

TByteSensorValue TCrossfireQosSensor::Limited(int n, int limit) const
{
    return {P(n), P(n) != NoValueByte && P(n) <= limit};
}

TSmallIntSensorValue TCrossfireQosSensor::Ant1() const { return Level(0); }
TSmallIntSensorValue TCrossfireQosSensor::Ant2() const { return Level(1); }
TByteSensorValue TCrossfireQosSensor::Quality() const { return Limited(2, 100); }
TShortIntSensorValue TCrossfireQosSensor::SNR() const { return ShortInt(S8(3)); }
TSmallIntSensorValue TCrossfireQosSensor::DownLink() const { return Level(7); }
TByteSensorValue TCrossfireQosSensor::QualityDown() const { return Limited(8, 100); }
TShortIntSensorValue TCrossfireQosSensor::SNRDown() const { return ShortInt(S8(9)); }

TByteSensorValue TCrossfireQosSensor::ActiveAnt() const
{
    TByteSensorValue v = Limited(4, 1);
    v.Value = v.Valid ? static_cast<uint8_t>(v.Value + 1) : NoValueByte;
    return v;
}

TByteSensorValue TCrossfireQosSensor::RFMode() const
{
    static constexpr uint8_t Hz[3] = {4, 50, 150};
    TByteSensorValue v = Limited(5, 2);
    // The limit of 2 keeps the index inside the three-entry table: a stored 1 gives 50.
    v.Value = v.Valid ? Hz[v.Value] : 0;
    return v;
}

TWordSensorValue TCrossfireQosSensor::UpPower() const
{
    static constexpr uint16_t MilliWatts[7] = {0, 10, 25, 100, 500, 1000, 2000};
    TByteSensorValue stored = Limited(6, 6);
    // The limit of 6 keeps the index inside the seven entries: a stored 3 gives 100.
    return {stored.Valid ? MilliWatts[stored.Value] : NoValueWord, stored.Valid};
}

// --- transmitter inputs ---

using TSw = TInputSensor::TSwitchesState;
using TSt = TInputSensor::TSticksState;
using TPo = TInputSensor::TPotsState;

// Entry k is filled from bits 2k and 2k+1 of the 64-bit word in Switches, so this order fixes
// which bits each switch takes.
const std::array<uint8_t TSw::*, 32> TInputSensor::SwitchFields = {
    &TSw::A, &TSw::B, &TSw::C, &TSw::D, &TSw::E, &TSw::F, &TSw::G, &TSw::H,
    &TSw::I, &TSw::J, &TSw::K, &TSw::L, &TSw::M, &TSw::N, &TSw::O, &TSw::P,
    &TSw::S, &TSw::T, &TSw::LTP, &TSw::RTP, &TSw::LST, &TSw::RST, &TSw::TRN, &TSw::CLR,
    &TSw::BCK, &TSw::ROL, &TSw::FNC, &TSw::LLEVER, &TSw::RLEVER, &TSw::RFU1, &TSw::RFU2, &TSw::RFU3,
};
const std::array<int16_t TSt::*, 7> TInputSensor::StickFields = {
    &TSt::knob_R, &TSt::stick_Thr, &TSt::stick_Ele, &TSt::stick_Ail, &TSt::stick_Rud, &TSt::slider_L,
    &TSt::slider_R,
};
const std::array<int16_t TPo::*, 7> TInputSensor::PotFields = {
    &TPo::pot_3, &TPo::pot_4, &TPo::pot_5, &TPo::pot_6, &TPo::knob_L, &TPo::tbd_1, &TPo::tbd_2,
};

TInputSensor::TSwitchesState TInputSensor::Switches() const
{
    TSwitchesState s{};
    // Only capture ids 0 and 3 carry switches; any other id gives all zeros.
    if (CaptureId() != 0 && CaptureId() != 3)
        return s;
    // U32LE(4) is the high half: with v = 0b1101, switch A gets 1 and switch B gets 3.
    uint64_t v = uint64_t{U32LE(4)} << 32 | U32LE(0);
    for (int k = 0; k < 32; ++k)
        s.*SwitchFields[k] = static_cast<uint8_t>(v >> (2 * k) & 3);
    return s;
}

TInputSensor::TSticksState TInputSensor::Sticks() const
{
    TSticksState s{};
    // Sticks come only with capture id 1 and Pots only with id 2; each reads seven words at
    // offsets 0, 2 .. 12.
    if (CaptureId() == 1)
        for (int j = 0; j < 7; ++j)
            s.*StickFields[j] = I16LE(2 * j);
    return s;
}

TInputSensor::TPotsState TInputSensor::Pots() const
{
    TPotsState s{};
    if (CaptureId() == 2)
        for (int j = 0; j < 7; ++j)
            s.*PotFields[j] = I16LE(2 * j);
    return s;
}

// --- standard telemetry ---

TSingleSensorValue TRPMSensor::RPM() const
{
    uint16_t raw = U16BE(0);
    TSingleSensorValue v;
    // Raw values below 200 are invalid, as is the no-data word.
    v.Valid = raw != NoValueWord && raw >= 200;
    if (!v.Valid)
        return v;
    const TTelemetrySession& s = *Session();
    // A session value of 0 falls back to 2 poles and a ratio of 1: raw 1000 then gives 120000000 /
    // 2 / 1000 = 60000.
    long double poles = s.Poles() != 0 ? s.Poles() : 2;
    long double ratio = s.Ratio() != 0 ? s.Ratio() : 1.0L;
    v.Value = static_cast<float>(120000000.0L / poles / raw / ratio);
    return v;
}

TSingleSensorValue TRPMSensor::Volt() const
{
    uint16_t raw = U16BE(2);
    return Scaled(raw, 0.01L, raw != NoValueWord);
}

TSingleSensorValue TRPMSensor::GetTemp(TTempUnits units) const
{
    int16_t raw = I16BE(4);
    // The raw value is Fahrenheit and Celsius is worked out from it, so raw 212 gives 100.
    long double t = units == tuFahrenheit ? raw : (raw - 32) * 5 / 9.0L;
    return Scaled(t, 1.0L, raw != NoValueSmallInt);
}

TShortIntSensorValue TRPMSensor::A() const { return ShortInt(S8(6)); }
TShortIntSensorValue TRPMSensor::B() const { return ShortInt(S8(7)); }

TByteSensorValue TRPMSensor::FastBoot() const
{
    uint16_t word = U16BE(12);
    // One word holds both values: 0x8005 gives FastBoot 1 and Uptime 5.
    return {static_cast<uint8_t>(word >> 15), word != NoValueWord};
}

TWordSensorValue TRPMSensor::Uptime() const
{
    uint16_t word = U16BE(12);
    return {static_cast<uint16_t>(word & 0x7FFF), word != NoValueWord};
}

// --- clock, text, lap timer ---

uint64_t TRtcSensor::TimeOf(const uint8_t* raw)
{
    // Payload bytes 6..9 (raw 12..15) hold the low word, 10..13 (raw 16..19) the high one.
    auto le32 = [raw](int at) {
        return uint32_t{raw[at]} | uint32_t{raw[at + 1]} << 8 | uint32_t{raw[at + 2]} << 16 |
               uint32_t{raw[at + 3]} << 24;
    };
    // With raw 12..15 = 01 00 00 00 and raw 16..19 = 02 00 00 00, the time is 0x0000000200000001.
    return uint64_t{le32(16)} << 32 | le32(12);
}

void TRtcSensor::Update()
{
    Session()->SetRtc(Time(), TimestampRaw());
}

std::string TTextGenSensor::Text() const
{
    if (LineNum() == 0xFF)
        return {};
    // Reads the 13 bytes after payload byte 0, stopping at the first zero byte.
    return AnsiToUtf8(Payload() + 1, 13);
}

TByteSensorValue TLapTimerSensor::LapNumber() const { return Byte(P(0)); }
TByteSensorValue TLapTimerSensor::GateNumber() const { return Byte(P(1)); }
// Both times are 32-bit words at payload offsets 2 and 6.
TCardinalSensorValue TLapTimerSensor::LastLapTime() const { return Cardinal(U32BE(2)); }
TCardinalSensorValue TLapTimerSensor::GateTime() const { return Cardinal(U32BE(6)); }
