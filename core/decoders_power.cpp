/*
 * Decodes the payload of each power-sensor record into typed values at the moment a getter is
 * called. Each getter reads a field at a fixed payload offset through the decoderutil helpers
 * (big- or little-endian words, single bytes, BCD bytes), scales it, and marks it invalid when the
 * raw value hits that field's no-value marker. Derived values such as power call two getters and
 * are valid only when both inputs are. The smart-battery pages are read only when the record
 * reports that page as set.
 */
#include "core/decoders_power.h"

#include "core/decoderutil.h"

using namespace decode;

namespace {

// True only when both bytes hold valid BCD; multi-byte BCD numbers use it so that a single bad
// byte invalidates the whole value.
bool BothValidBcd(uint8_t a, uint8_t b)
{
    return IsValidBcd(a) && IsValidBcd(b);
}

}  // namespace

// --- voltage, current, power box ---

TSingleSensorValue TVoltageSensor::Voltage() const
{
    // Big-endian word in hundredths of a volt: raw 1234 gives 12.34.
    uint16_t raw = U16BE(0);
    return Scaled(raw, 0.01L, raw != NoValueWord);
}

TSingleSensorValue TCurrentSensor::Current() const
{
    int16_t raw = I16BE(0);
    // Signed word with an odd scale: raw 100 gives about 19.68.
    return Scaled(raw, 0.196791L, raw != NoValueSmallInt);
}

TPowerBoxSensor::TVolts TPowerBoxSensor::Volts() const
{
    TVolts v;
    for (int i = 0; i < 2; ++i) {
        // The two voltages sit at payload offsets 0 and 2, each in hundredths and each with its
        // own validity.
        uint16_t raw = U16BE(2 * i);
        v[i] = Scaled(raw, 0.01L, raw != NoValueWord);
    }
    return v;
}

TPowerBoxSensor::TCaps TPowerBoxSensor::Caps() const
{
    // The words at offsets 4 and 6 are returned unscaled.
    return {Word(U16BE(4)), Word(U16BE(6))};
}

TByteSensorValue TPowerBoxSensor::Alarms() const
{
    return Byte(P(13));
}

// --- receiver and flight packs ---

TSingleSensorValue TRXPackSensor::Current(int pack) const
{
    // Each pack takes 6 little-endian bytes (current at +0, capacity at +2, voltage at +4), so
    // pack 1 starts at offset 6; pack must be 0 or 1, as the array forms below pass. Current is in
    // hundredths.
    int16_t raw = I16LE(6 * pack);
    return Scaled(raw, 0.01L, raw != NoValueSmallInt);
}

TSingleSensorValue TRXPackSensor::Capacity(int pack) const
{
    int16_t raw = I16LE(6 * pack + 2);
    // Tenths: raw 25 gives 2.5.
    return Scaled(raw, 0.1L, raw != NoValueSmallInt);
}

TSingleSensorValue TRXPackSensor::Volt(int pack) const
{
    uint16_t raw = U16LE(6 * pack + 4);
    return Scaled(raw, 0.01L, raw != NoValueWord);
}

TSingleSensorValue TRXPackSensor::Power(int pack) const
{
    TSingleSensorValue c = Current(pack);
    TSingleSensorValue v = Volt(pack);
    // Product of current and voltage scaled by 0.001, valid only if both are: 2.5 and 8.4 give
    // 0.021.
    return Scaled(static_cast<long double>(c.Value) * v.Value, 0.001L, c.Valid && v.Valid);
}

TRXPackSensor::TValueArray TRXPackSensor::Current() const { return {Current(0), Current(1)}; }
TRXPackSensor::TValueArray TRXPackSensor::Capacity() const { return {Capacity(0), Capacity(1)}; }
TRXPackSensor::TValueArray TRXPackSensor::Volt() const { return {Volt(0), Volt(1)}; }
TRXPackSensor::TValueArray TRXPackSensor::Power() const { return {Power(0), Power(1)}; }

TSingleSensorValue TFlightPackSensor::Current(int pack) const
{
    int16_t raw = I16LE(6 * pack);
    // Same 6-byte layout as the receiver packs, but current is in tenths and capacity is unscaled.
    return Scaled(raw, 0.1L, raw != NoValueSmallInt);
}

TSingleSensorValue TFlightPackSensor::Capacity(int pack) const
{
    int16_t raw = I16LE(6 * pack + 2);
    return Scaled(raw, 1.0L, raw != NoValueSmallInt);
}

TFlightPackSensor::TValueArray TFlightPackSensor::Current() const { return {Current(0), Current(1)}; }
TFlightPackSensor::TValueArray TFlightPackSensor::Capacity() const { return {Capacity(0), Capacity(1)}; }

TFlightPackSensor::TValueArray TFlightPackSensor::GetTemp(TTempUnits units) const
{
    TValueArray t;
    for (int i = 0; i < 2; ++i) {
        // An unsigned field that the pack marks empty with the signed marker.
        uint16_t raw = U16LE(6 * i + 4);
        t[i] = decode::Temperature(raw, 0.1L, raw != NoValueSmallInt, units);
    }
    return t;
}

// --- speed controller ---

TSingleSensorValue TEscSensor::RPM() const
{
    uint16_t raw = U16BE(0);
    TSingleSensorValue v;
    // Any raw value at or above NoValueWord is treated as no reading.
    v.Valid = raw < NoValueWord;
    if (!v.Valid)
        return v;
    const TTelemetrySession& s = *Session();
    // raw * 10 is computed in int after promotion, so even 65534 cannot overflow.
    long double rpm = raw * 10;
    float ratio = s.RatioESC();
    // A zero gear ratio or pole count from the session skips that step instead of dividing by
    // zero. With raw 1200, ratio 2 and 14 poles: 12000 / 2 = 6000, then 6000 * 2 / 14 ≈ 857.1.
    if (ratio != 0)
        rpm /= ratio;
    if (s.PolesESC() != 0)
        rpm = rpm * 2 / s.PolesESC();
    v.Value = static_cast<float>(rpm);
    return v;
}

TSingleSensorValue TEscSensor::Volt() const
{
    uint16_t raw = U16BE(2);
    return Scaled(raw, 0.01L, raw < NoValueWord);
}

TSingleSensorValue TEscSensor::GetFETTemp(TTempUnits units) const
{
    uint16_t raw = U16BE(4);
    // Unlike the other ESC fields, only the exact marker is rejected here.
    return decode::Temperature(raw, 0.1L, raw != NoValueWord, units);
}

TSingleSensorValue TEscSensor::Current() const
{
    uint16_t raw = U16BE(6);
    return Scaled(raw, 0.01L, raw < NoValueWord);
}

TSingleSensorValue TEscSensor::GetBECTemp(TTempUnits units) const
{
    uint16_t raw = U16BE(8);
    return decode::Temperature(raw, 0.1L, raw < NoValueWord, units);
}

// BEC current is in tenths and BEC voltage in 0.05 steps (raw 100 gives 5.0). Throttle and output
// use half steps, so raw 200 gives 100.
TSingleSensorValue TEscSensor::BECCurrent() const { return Scaled(P(10), 0.1L, P(10) < NoValueByte); }
TSingleSensorValue TEscSensor::BECVolt() const { return Scaled(P(11), 0.05L, P(11) < NoValueByte); }
TSingleSensorValue TEscSensor::Throttle() const { return Scaled(P(12), 0.5L, P(12) < NoValueByte); }
TSingleSensorValue TEscSensor::Output() const { return Scaled(P(13), 0.5L, P(13) < NoValueByte); }

TSingleSensorValue TEscSensor::BECPower() const
{
    TSingleSensorValue c = BECCurrent();
    TSingleSensorValue v = BECVolt();
    // The scale argument carries the voltage, so the result is current times voltage.
    return Scaled(c.Value, v.Value, c.Valid && v.Valid);
}

TSingleSensorValue TEscSensor::Power() const
{
    TSingleSensorValue c = Current();
    TSingleSensorValue v = Volt();
    return Scaled(c.Value, v.Value, c.Valid && v.Valid);
}

// --- fuel and tank pressure ---

TSingleSensorValue TFuelSensor::ConsumedA() const { return Scaled(U16LE(0), 0.1L, U16LE(0) < NoValueWord); }
TSingleSensorValue TFuelSensor::FlowRateA() const { return Scaled(U16LE(2), 0.01L, U16LE(2) < NoValueWord); }
TSingleSensorValue TFuelSensor::ConsumedB() const { return Scaled(U16LE(6), 0.1L, U16LE(6) < NoValueWord); }
TSingleSensorValue TFuelSensor::FlowRateB() const { return Scaled(U16LE(8), 0.01L, U16LE(8) < NoValueWord); }

TSingleSensorValue TFuelSensor::GetTempA(TTempUnits units) const
{
    return decode::Temperature(U16LE(4), 0.01L, U16LE(4) != NoValueWord, units);
}

TSingleSensorValue TFuelSensor::GetTempB(TTempUnits units) const
{
    return decode::Temperature(U16LE(10), 0.01L, U16LE(10) != NoValueWord, units);
}

TSingleSensorValue TTankPressureSensor::Pressure(int i) const
{
    // Four little-endian channels from offset 4, in tenths: raw 125 gives 12.5. Value is left at
    // its default when the channel is invalid.
    uint16_t raw = U16LE(4 + 2 * i);
    TSingleSensorValue v;
    v.Valid = raw != NoValueWord;
    if (v.Valid)
        v.Value = static_cast<float>(raw / 10.0L);
    return v;
}

TTankPressureSensor::TValueArray TTankPressureSensor::Pressure() const
{
    return {Pressure(0), Pressure(1), Pressure(2), Pressure(3)};
}

// --- turbine ---

TByteSensorValue TJetCatSensor::Status() const
{
    return Byte(P(0));
}

TByteSensorValue TJetCatSensor::Throttle() const
{
    // One BCD byte holding two decimal digits: 0x75 gives 75.
    return {BcdToByte(P(1)), IsValidBcd(P(1))};
}

TSingleSensorValue TJetCatSensor::PackVoltage() const
{
    // P(3) is the whole-volt part and P(2) the hundredths: 0x12 and 0x34 give 12.34.
    return Scaled(BcdToByte(P(3)) + BcdToByte(P(2)) * 0.01L, 1.0L, BothValidBcd(P(2), P(3)));
}

TSingleSensorValue TJetCatSensor::PumpVoltage() const
{
    return Scaled(BcdToByte(P(5)) + BcdToByte(P(4)) * 0.01L, 1.0L, BothValidBcd(P(4), P(5)));
}

TCardinalSensorValue TJetCatSensor::RPM() const
{
    TCardinalSensorValue v;
    // Four BCD bytes, least significant first, each holding two digits: P(9)..P(6) = 00 12 34 56
    // gives 123456.
    v.Valid = BothValidBcd(P(6), P(7)) && BothValidBcd(P(8), P(9));
    if (v.Valid)
        v.Value = BcdToByte(P(9)) * 1000000u + BcdToByte(P(8)) * 10000u + BcdToByte(P(7)) * 100u + BcdToByte(P(6));
    return v;
}

TSingleSensorValue TJetCatSensor::GetTemperature(TTempUnits units) const
{
    // P(11) supplies the hundreds and P(10) the last two digits: 0x08 and 0x50 give 850.
    int c = BcdToByte(P(11)) * 100 + BcdToByte(P(10));
    return decode::Temperature(c, 1.0L, BothValidBcd(P(10), P(11)), units);
}

TByteSensorValue TJetCatSensor::OffCondition() const
{
    TByteSensorValue v;
    v.Valid = IsValidBcd(P(12));
    if (v.Valid) {
        TByteSensorValue status = Status();
        // While the status is valid and nonzero, the off condition reads as 0; otherwise the BCD
        // byte is decoded.
        v.Value = status.Valid && status.Value != 0 ? 0 : BcdToByte(P(12));
    }
    return v;
}

TWordSensorValue TJetCat2Sensor::FuelFlow() const
{
    TWordSensorValue v;
    v.Valid = BothValidBcd(P(0), P(1));
    if (v.Valid)
        v.Value = static_cast<uint16_t>(BcdToByte(P(1)) * 100 + BcdToByte(P(0)));
    return v;
}

TCardinalSensorValue TJetCat2Sensor::RestFuel() const
{
    TCardinalSensorValue v;
    v.Valid = BothValidBcd(P(2), P(3)) && BothValidBcd(P(4), P(5));
    if (v.Valid)
        v.Value = BcdToByte(P(5)) * 1000000u + BcdToByte(P(4)) * 10000u + BcdToByte(P(3)) * 100u + BcdToByte(P(2));
    return v;
}

// --- multi-cylinder engine ---

TMultiTempSensor::TTempArray TMultiTempSensor::GetTemperature(TTempUnits units) const
{
    TTempArray t;
    // Nine cylinder bytes 0..8, each stored 30 below the value. Raw 70 gives 100, or (630 + 270) /
    // 5 + 32 = 212 for Fahrenheit, rounded half to even.
    for (int i = 0; i < 9; ++i) {
        uint8_t raw = P(i);
        t[i].Valid = raw != NoValueByte;
        if (!t[i].Valid)
            continue;
        if (units == tuFahrenheit)
            t[i].Value = static_cast<uint16_t>(RoundHalfEven((raw * 9 + 270) / 5.0 + 32));
        else
            t[i].Value = static_cast<uint16_t>(raw + 30);
    }
    return t;
}

TByteSensorValue TMultiTempSensor::Throttle() const
{
    return Byte(P(9));
}

TWordSensorValue TMultiTempSensor::Rpm() const
{
    // Only the low 12 bits of the word at offset 10 count, and all twelve bits set means no
    // reading. A masked value of 100 gives 100 * 4 + 400 = 800.
    uint16_t masked = U16LE(10) & 0x0FFF;
    TWordSensorValue v;
    v.Valid = masked != 0x0FFF;
    if (v.Valid)
        v.Value = static_cast<uint16_t>(masked * 4 + 400);
    return v;
}

TSingleSensorValue TMultiTempSensor::Batt() const
{
    // Tenths above 3.5: raw 5 gives 4.0.
    return Scaled(P(12) * 0.1L + 3.5L, 1.0L, P(12) != NoValueByte);
}

// --- cell monitors ---

TSingleSensorValue TLipomonSensor::Cells(int i) const
{
    uint16_t raw = U16LE(2 * i);
    // Six little-endian cell words at offsets 0..10, in hundredths, rejected against the signed
    // marker.
    return Scaled(raw, 0.01L, raw != NoValueSmallInt);
}

TLipomonSensor::T6SLiPoCells TLipomonSensor::Cells() const
{
    T6SLiPoCells c;
    for (int i = 0; i < 6; ++i)
        c[i] = Cells(i);
    return c;
}

TSingleSensorValue TLipomonSensor::GetTemp(TTempUnits units) const
{
    // Unlike the cells, this field is big-endian, at offset 12.
    uint16_t raw = U16BE(12);
    return decode::Temperature(raw, 0.01L, raw != NoValueWord, units);
}

TSingleSensorValue TLipomon14Sensor::Cells(int i) const
{
    // Each cell is one byte with 256 added before scaling to hundredths: raw 160 gives 4.16.
    return Scaled(P(i) + 256, 0.01L, P(i) != NoValueByte);
}

TLipomon14Sensor::T14SLiPoCells TLipomon14Sensor::Cells() const
{
    T14SLiPoCells c;
    for (int i = 0; i < 14; ++i)
        c[i] = Cells(i);
    return c;
}

// --- smart battery ---

TSmartBatterySensor::TSmartBattRealTime TSmartBatterySensor::ReadRealTime() const
{
    TSmartBattRealTime r;
    // Raw fields with no scaling: a signed temperature byte at 1, a 32-bit discharge current at 2,
    // then words at 6, 8 and 10.
    r.Temperature = ShortInt(S8(1));
    r.DischargeCurrent = Cardinal(U32LE(2));
    r.CapacityUsage = Word(U16LE(6));
    r.MinCellVoltage = Word(U16LE(8));
    r.MaxCellVoltage = Word(U16LE(10));
    r.Rfu = {};
    return r;
}

TSmartBatterySensor::TSmartBattCells TSmartBatterySensor::ReadCells() const
{
    TSmartBattCells c;
    c.Temperature = ShortInt(S8(1));
    // Six little-endian cell words from byte 2 through byte 13.
    for (int j = 0; j < 6; ++j)
        c.Cells[j] = Word(U16LE(2 + 2 * j));
    return c;
}

TSmartBatterySensor::TSmartBattRealTime TSmartBatterySensor::RealTime() const
{
    // Returns a value-initialised struct, all fields zero and invalid, when the record does not
    // hold the real-time page.
    return RealTimeSet() ? ReadRealTime() : TSmartBattRealTime{};
}

TSmartBatterySensor::TSmartBattCells TSmartBatterySensor::Cells(int page) const
{
    // The same applies per cell page: the decode runs only if CellsSet reports the requested page.
    return CellsSet(page) ? ReadCells() : TSmartBattCells{};
}

// --- user-defined records: raw numbers, little-endian ---

TSmallIntSensorValue TUser16SUSensor::SignedField1() const { return SmallInt(I16LE(0)); }
TSmallIntSensorValue TUser16SUSensor::SignedField2() const { return SmallInt(I16LE(2)); }
TSmallIntSensorValue TUser16SUSensor::SignedField3() const { return SmallInt(I16LE(4)); }
TWordSensorValue TUser16SUSensor::UnsignedField1() const { return Word(U16LE(6)); }
TWordSensorValue TUser16SUSensor::UnsignedField2() const { return Word(U16LE(8)); }
TWordSensorValue TUser16SUSensor::UnsignedField3() const { return Word(U16LE(10)); }
TWordSensorValue TUser16SUSensor::UnsignedField4() const { return Word(U16LE(12)); }

TSmallIntSensorValue TUser16SU32USensor::SignedField1() const { return SmallInt(I16LE(0)); }
TSmallIntSensorValue TUser16SU32USensor::SignedField2() const { return SmallInt(I16LE(2)); }
TWordSensorValue TUser16SU32USensor::UnsignedField1() const { return Word(U16LE(4)); }
TWordSensorValue TUser16SU32USensor::UnsignedField2() const { return Word(U16LE(6)); }
TWordSensorValue TUser16SU32USensor::UnsignedField3() const { return Word(U16LE(8)); }
// The 32-bit field fills bytes 10 through 13.
TCardinalSensorValue TUser16SU32USensor::UnsignedField4() const { return Cardinal(U32LE(10)); }

TSmallIntSensorValue TUser16SU32SSensor::SignedField1() const { return SmallInt(I16LE(0)); }
TSmallIntSensorValue TUser16SU32SSensor::SignedField2() const { return SmallInt(I16LE(2)); }
TWordSensorValue TUser16SU32SSensor::UnsignedField1() const { return Word(U16LE(4)); }
TWordSensorValue TUser16SU32SSensor::UnsignedField2() const { return Word(U16LE(6)); }
TWordSensorValue TUser16SU32SSensor::UnsignedField3() const { return Word(U16LE(8)); }
TIntegerSensorValue TUser16SU32SSensor::SignedField3() const { return Integer(I32LE(10)); }

TWordSensorValue TUser16U32SUSensor::UnsignedField1() const { return Word(U16LE(0)); }
TIntegerSensorValue TUser16U32SUSensor::SignedField1() const { return Integer(I32LE(2)); }
TCardinalSensorValue TUser16U32SUSensor::UnsignedField2() const { return Cardinal(U32LE(6)); }
TCardinalSensorValue TUser16U32SUSensor::UnsignedField3() const { return Cardinal(U32LE(10)); }
