// Decoding of the power, engine, battery and user-defined sensor records.
#include "decoder_testutil.h"

using namespace tlmtest;
using namespace dectest;

namespace {

using PowerDecoders = DecoderTest;

TEST_F(PowerDecoders, Voltage)
{
    // Voltage is big-endian unsigned hundredths: $01F4 is 500, hence 5.00 V, and $FFFE still reads
    // 655.34. Only $FFFF marks it missing.
    struct Case { uint16_t raw; bool valid; double volts; } cases[] = {
        {0x01F4, true, 5.00}, {0, true, 0}, {0xFFFE, true, 655.34}, {0xFFFF, false, 0},
    };
    for (auto c : cases) {
        auto v = Make<TVoltageSensor>(0x01, Payload().be16(0, c.raw)).Voltage();
        EXPECT_EQ(v.Valid, c.valid) << c.raw;
        if (c.valid)
            ExpectValue(v, c.volts, std::to_string(c.raw));
    }
}

TEST_F(PowerDecoders, CurrentIsSignedBigEndian)
{
    // The word is read signed and multiplied by 0.196791 A. $FF9C is -100, giving -19.6791, and
    // $8000 is -32768, giving -6448.447488. $7FFF is the missing marker, so the largest positive
    // word never yields a value.
    struct Case { uint16_t raw; bool valid; double amps; } cases[] = {
        {0xFF9C, true, -19.6791}, {100, true, 19.6791}, {0x8000, true, -6448.447488}, {0x7FFF, false, 0},
    };
    for (auto c : cases) {
        auto v = Make<TCurrentSensor>(0x03, Payload().be16(0, c.raw)).Current();
        EXPECT_EQ(v.Valid, c.valid) << c.raw;
        if (c.valid)
            ExpectValue(v, c.amps, std::to_string(c.raw));
    }
    // The product is rounded once, to the float nearest the exact decimal.
    EXPECT_EQ(Make<TCurrentSensor>(0x03, Payload().be16(0, 0xFF9C)).Current().Value, -19.6791f);
}

TEST_F(PowerDecoders, PowerBox)
{
    // Voltages are hundredths at bytes 0 and 2, capacities raw at 4 and 6, and the alarms byte is
    // at 13; $FFFF and $FF are the missing markers. Both the indexed and the array form of each
    // accessor are checked.
    auto& r = Make<TPowerBoxSensor>(0x0A, Payload().fill(0x11).be16(0, 820).be16(2, 0xFFFF).be16(4, 1200)
                                                    .be16(6, 0xFFFF).u8(13, 5));
    ExpectValue(r.Volts()[0], 8.2);
    EXPECT_FALSE(r.Volts(1).Valid);
    ExpectValue(r.Caps(0), 1200);
    EXPECT_FALSE(r.Caps()[1].Valid);
    ExpectValue(r.Alarms(), 5);
    EXPECT_FALSE(Make<TPowerBoxSensor>(0x0A, Payload().u8(13, 0xFF)).Alarms().Valid);
}

TEST_F(PowerDecoders, RXPacksAreLittleEndianWithPowerInKilowattScale)
{
    // Current and voltage are hundredths, capacity is signed tenths, and power is current ×
    // voltage × 0.001. Pack 0 occupies words 0..2 and pack 1 words 3..5. Current $7FFF or voltage
    // $FFFF marks a value missing.
    auto& r = Make<TRXPackSensor>(0x18, Payload().le16(0, 250).le16(2, 15).le16(4, 800)
                                                 .le16(6, 0x7FFF).le16(8, static_cast<uint16_t>(-20)).le16(10, 1234));
    ExpectValue(r.Current(0), 2.5);
    ExpectValue(r.Capacity(0), 1.5);
    ExpectValue(r.Volt(0), 8.0);
    ExpectValue(r.Power(0), 0.02);  // 2.5 A * 8.0 V * 0.001
    EXPECT_FALSE(r.Current(1).Valid);
    ExpectValue(r.Capacity()[1], -2.0);
    ExpectValue(r.Volt()[1], 12.34);
    EXPECT_FALSE(r.Power()[1].Valid);  // needs both current and voltage
    EXPECT_EQ(r.Power()[0].Value, r.Power(0).Value);

    auto& noVolt = Make<TRXPackSensor>(0x18, Payload().le16(0, 250).le16(4, 0xFFFF));
    EXPECT_FALSE(noVolt.Volt(0).Valid);
    EXPECT_FALSE(noVolt.Power(0).Valid);
}

TEST_F(PowerDecoders, FlightPacks)
{
    // Current is signed tenths, capacity raw and temperature tenths of °C, so 250 reads 25.0 °C
    // and 77.0 °F. Pack 1 holds $7FFF in each of its words at bytes 6..10, and every value of it
    // is invalid.
    auto& r = Make<TFlightPackSensor>(0x34, Payload().le16(0, static_cast<uint16_t>(-15)).le16(2, 1200).le16(4, 250)
                                                     .le16(6, 0x7FFF).le16(8, 0x7FFF).le16(10, 0x7FFF));
    ExpectValue(r.Current(0), -1.5);
    ExpectValue(r.Capacity(0), 1200);
    ExpectValue(r.GetTemp(tuCelcius)[0], 25.0);
    ExpectValue(r.GetTemp(tuFahrenheit)[0], 77.0);
    EXPECT_FALSE(r.Current(1).Valid);
    EXPECT_FALSE(r.Capacity(1).Valid);
    EXPECT_FALSE(r.GetTemp(tuCelcius)[1].Valid);
    EXPECT_FALSE(r.GetTemp(tuFahrenheit)[1].Valid);

    // The temperature is read unsigned: $8000 is a (large) value, not a negative one.
    ExpectValue(Make<TFlightPackSensor>(0x34, Payload().le16(4, 0x8000)).Temp(tuCelcius)[0], 3276.8);
}

TEST_F(PowerDecoders, SpeedController)
{
    // RPM is ×10, voltage and current are hundredths, both temperatures are tenths and BEC current
    // is tenths. BEC voltage counts 0.05 per unit (100 gives 5.0), and throttle and output count
    // halves (150 gives 75.0). Power is 25.5 A × 12.0 V = 306, and BEC power is 2.0 × 5.0 = 10.
    Payload p = Payload().be16(0, 1000).be16(2, 1200).be16(4, 655).be16(6, 2550).be16(8, 400)
                    .u8(10, 20).u8(11, 100).u8(12, 150).u8(13, 201);
    auto& r = Make<TEscSensor>(0x20, p);
    ExpectValue(r.RPM(), 10000);
    ExpectValue(r.Volt(), 12.0);
    ExpectValue(r.GetFETTemp(tuCelcius), 65.5);
    ExpectValue(r.GetFETTemp(tuFahrenheit), 149.9);
    ExpectValue(r.Current(), 25.5);
    ExpectValue(r.GetBECTemp(tuCelcius), 40.0);
    ExpectValue(r.BECTemp(tuFahrenheit), 104.0);
    ExpectValue(r.BECCurrent(), 2.0);
    ExpectValue(r.BECVolt(), 5.0);
    ExpectValue(r.BECPower(), 10.0);
    ExpectValue(r.Throttle(), 75.0);
    ExpectValue(r.Output(), 100.5);
    ExpectValue(r.Power(), 306.0);

    auto& none = Make<TEscSensor>(0x20, Payload().fill(0xFF));
    for (auto v : {none.RPM(), none.Volt(), none.GetFETTemp(tuCelcius), none.Current(), none.GetBECTemp(tuFahrenheit),
                   none.BECCurrent(), none.BECVolt(), none.Throttle(), none.Output(), none.BECPower(), none.Power()})
        EXPECT_FALSE(v.Valid);

    // Each power needs both of its factors. Voltage present with current $FFFF, and BEC current
    // present with BEC voltage $FF, each leave their product invalid.
    auto& halfPower = Make<TEscSensor>(0x20, Payload().be16(2, 1200).be16(6, 0xFFFF).u8(10, 20).u8(11, 0xFF));
    EXPECT_FALSE(halfPower.Power().Valid);
    EXPECT_FALSE(halfPower.BECPower().Valid);
}

TEST_F(PowerDecoders, SpeedControllerRpmUsesTheSessionsPolesAndRatio)
{
    auto& r = Make<TEscSensor>(0x20, Payload().be16(0, 1000));
    // Nonzero poles divide the RPM by poles/2 and a nonzero ratio by ratio/100. 4 poles with 200
    // give 10000/2/2 = 2500, 14 poles give 10000/7, and 2 poles with 50 give 10000/1/0.5 = 20000;
    // a zero setting leaves its factor out.
    struct Case { uint8_t poles; uint16_t ratioRaw; double rpm; } cases[] = {
        {0, 0, 10000}, {4, 200, 2500}, {0, 200, 5000}, {4, 0, 5000}, {14, 0, 20000.0 / 14}, {2, 50, 20000},
    };
    for (auto c : cases) {
        FSession.SetEscPolesAndRatio(c.poles, c.ratioRaw);
        FSession.UpdateSensors();
        ExpectValue(r.RPM(), c.rpm, std::to_string(c.poles) + "/" + std::to_string(c.ratioRaw));
    }
    // The motor settings of the RPM sensor do not touch the speed controller.
    FSession.SetEscPolesAndRatio(0, 0);
    FSession.SetPolesAndRatio(4, 200);
    // With the speed-controller settings back at 0 and 0, RPM stays 10000 although the RPM
    // sensor's settings are 4 and 200.
    ExpectValue(r.RPM(), 10000);
}

TEST_F(PowerDecoders, Fuel)
{
    // Side A is little-endian words 0..2 and side B words 3..5. Consumption is tenths, flow
    // hundredths and temperature hundredths of °C, so 2150 reads 21.5 °C and 70.7 °F. $FFFF marks
    // each value missing.
    auto& r = Make<TFuelSensor>(0x22, Payload().le16(0, 1234).le16(2, 550).le16(4, 2150)
                                               .le16(6, 0xFFFF).le16(8, 0xFFFF).le16(10, 0xFFFF));
    ExpectValue(r.ConsumedA(), 123.4);
    ExpectValue(r.FlowRateA(), 5.5);
    ExpectValue(r.GetTempA(tuCelcius), 21.5);
    ExpectValue(r.GetTempA(tuFahrenheit), 70.7);
    EXPECT_FALSE(r.ConsumedB().Valid);
    EXPECT_FALSE(r.FlowRateB().Valid);
    EXPECT_FALSE(r.GetTempB(tuCelcius).Valid);
    EXPECT_FALSE(r.TempB(tuFahrenheit).Valid);

    auto& b = Make<TFuelSensor>(0x22, Payload().le16(6, 10).le16(8, 1).le16(10, 0));
    ExpectValue(b.ConsumedB(), 1.0);
    ExpectValue(b.FlowRateB(), 0.01);
    ExpectValue(b.TempB(tuFahrenheit), 32.0);
}

TEST_F(PowerDecoders, TankPressureSkipsTheFirstFourBytes)
{
    // Four pressures are little-endian tenths from byte 4 on, so the $FF filler in bytes 0..3 is
    // not read. $FFFF at byte 8 marks the third missing, while 65534 still reads 6553.4.
    auto& r = Make<TTankPressureSensor>(0x36, Payload().fill(0xFF).le16(4, 1005).le16(6, 0).le16(10, 65534));
    ExpectValue(r.Pressure(0), 100.5);
    ExpectValue(r.Pressure(1), 0);
    EXPECT_FALSE(r.Pressure(2).Valid);
    ExpectValue(r.Pressure()[3], 6553.4);
}

TEST_F(PowerDecoders, TurbineController)
{
    // Every field is packed decimal with the low digit pair first. Bytes 2..3 ($50, $12) read
    // 1250, hence 12.50 V. Bytes 6..9 read 1123456 rpm, and bytes 10..11 read 650 °C, which is
    // 1202 °F.
    Payload p{0x00, 0x75, 0x50, 0x12, 0x05, 0x07, 0x56, 0x34, 0x12, 0x01, 0x50, 0x06, 0x23};
    auto& r = Make<TJetCatSensor>(0x15, p);
    ExpectValue(r.Status(), 0);
    ExpectValue(r.Throttle(), 75);
    ExpectValue(r.PackVoltage(), 12.50);
    ExpectValue(r.PumpVoltage(), 7.05);
    ExpectValue(r.RPM(), 1123456u);
    ExpectValue(r.GetTemperature(tuCelcius), 650.0);
    ExpectValue(r.Temperature(tuFahrenheit), 1202.0);
    ExpectValue(r.OffCondition(), 23);

    // Any byte that is not two decimal digits spoils the values it belongs to.
    struct Bad { int byte; uint8_t value; } bad[] = {
        {1, 0x9A}, {2, 0xA0}, {3, 0x1F}, {4, 0xB0}, {5, 0x0C}, {6, 0x0A}, {7, 0xA0}, {8, 0x0F}, {9, 0xF0},
        {10, 0x5A}, {11, 0xA6}, {12, 0x9A},
    };
    // Each bad byte must invalidate only the value whose digits it holds: throttle byte 1, pack
    // voltage 2..3, pump voltage 4..5, RPM 6..9, temperature 10..11 and off condition 12.
    for (auto b : bad) {
        Payload q = p;
        q.u8(b.byte, b.value);
        auto& s = Make<TJetCatSensor>(0x15, q);
        std::string what = "P" + std::to_string(b.byte);
        EXPECT_EQ(s.Throttle().Valid, b.byte != 1) << what;
        EXPECT_EQ(s.PackVoltage().Valid, b.byte != 2 && b.byte != 3) << what;
        EXPECT_EQ(s.PumpVoltage().Valid, b.byte != 4 && b.byte != 5) << what;
        EXPECT_EQ(s.RPM().Valid, b.byte < 6 || b.byte > 9) << what;
        EXPECT_EQ(s.GetTemperature(tuFahrenheit).Valid, b.byte != 10 && b.byte != 11) << what;
        EXPECT_EQ(s.OffCondition().Valid, b.byte != 12) << what;
    }
}

TEST_F(PowerDecoders, TurbineOffConditionOnlyWhileStopped)
{
    // The off condition is reported only while the status is 0 or missing ($FF); any other status
    // gives a valid 0. A non-decimal byte 12 is invalid even while running.
    struct Case { uint8_t status, p12; bool valid; uint8_t off; } cases[] = {
        {0, 0x23, true, 23},   // stopped: the reported condition
        {5, 0x23, true, 0},    // running: no off condition whatever P12 holds
        {0xFF, 0x23, true, 23},  // no status: the reported condition
        {5, 0x9A, false, 0},   // not BCD: not valid
    };
    for (auto c : cases) {
        auto v = Make<TJetCatSensor>(0x15, Payload().u8(0, c.status).u8(12, c.p12)).OffCondition();
        EXPECT_EQ(v.Valid, c.valid) << int(c.status);
        if (c.valid) {
            EXPECT_EQ(v.Value, c.off) << int(c.status);
        }
    }
    EXPECT_FALSE(Make<TJetCatSensor>(0x15, Payload().u8(0, 0xFF)).Status().Valid);
}

TEST_F(PowerDecoders, TurbineFuel)
{
    // Fuel flow is four digits in bytes 0..1 and remaining fuel eight digits in bytes 2..5, both
    // low pair first. A digit above 9 in either field invalidates it.
    auto& r = Make<TJetCat2Sensor>(0x19, Payload{0x45, 0x23, 0x78, 0x56, 0x34, 0x12});
    ExpectValue(r.FuelFlow(), 2345);
    ExpectValue(r.RestFuel(), 12345678u);
    auto& bad = Make<TJetCat2Sensor>(0x19, Payload{0x45, 0x2A, 0x78, 0x56, 0x34, 0xA2});
    EXPECT_FALSE(bad.FuelFlow().Valid);
    EXPECT_FALSE(bad.RestFuel().Valid);
}

TEST_F(PowerDecoders, MultiCylinderTemperatures)
{
    // Cylinder temperatures are a byte plus 30 °C, with $FF missing, so 254 gives 284 °C.
    // Fahrenheit is rounded to whole degrees: 31 °C is 87.8, hence 88, and 284 °C is 543.2, hence
    // 543. Byte 9 is the throttle, word 10 the RPM and byte 12 the battery.
    auto& r = Make<TMultiTempSensor>(0x59, Payload{0, 1, 0xFF, 254, 10, 0, 0, 0, 0, 80, 0x00, 0x00, 50});
    struct Case { int cyl; bool valid; uint16_t c, f; } cases[] = {
        {0, true, 30, 86}, {1, true, 31, 88}, {2, false, 0, 0}, {3, true, 284, 543}, {4, true, 40, 104},
    };
    auto celsius = r.GetTemperature(tuCelcius);
    auto fahrenheit = r.Temp(tuFahrenheit);
    for (auto c : cases) {
        EXPECT_EQ(celsius[c.cyl].Valid, c.valid) << c.cyl;
        EXPECT_EQ(fahrenheit[c.cyl].Valid, c.valid) << c.cyl;
        if (c.valid) {
            EXPECT_EQ(celsius[c.cyl].Value, c.c) << c.cyl;
            EXPECT_EQ(fahrenheit[c.cyl].Value, c.f) << c.cyl;
        }
    }
    ExpectValue(r.Throttle(), 80);
    ExpectValue(r.Rpm(), 400);
    ExpectValue(r.Batt(), 8.5);

    auto& none = Make<TMultiTempSensor>(0x59, Payload().fill(0xFF));
    EXPECT_FALSE(none.Throttle().Valid);
    EXPECT_FALSE(none.Rpm().Valid);
    EXPECT_FALSE(none.Batt().Valid);
}

TEST_F(PowerDecoders, MultiCylinderRpmUsesTwelveBits)
{
    // Only the low twelve bits of the word count, at four RPM per unit plus 400. $F123 gives
    // $123×4+400, and $0FFE gives 4094×4+400 = 16776. $FFF in those bits marks the value missing,
    // whatever the top nibble holds.
    struct Case { uint16_t raw; bool valid; uint16_t rpm; } cases[] = {
        {0x0000, true, 400}, {0x0FFF, false, 0}, {0xFFFF, false, 0}, {0xF123, true, 0x123 * 4 + 400},
        {0x0FFE, true, 16776},
    };
    for (auto c : cases) {
        auto v = Make<TMultiTempSensor>(0x59, Payload().le16(10, c.raw)).Rpm();
        EXPECT_EQ(v.Valid, c.valid) << c.raw;
        if (c.valid) {
            EXPECT_EQ(v.Value, c.rpm) << c.raw;
        }
    }
}

TEST_F(PowerDecoders, SixCellMonitorMixesByteOrders)
{
    // Six cells are little-endian hundredths at bytes 0..10, but the temperature at byte 12 is
    // big-endian hundredths of °C: 2345 reads 23.45 °C and 74.21 °F. $FFFF marks the temperature
    // missing.
    auto& r = Make<TLipomonSensor>(0x3A, Payload().le16(0, 420).le16(2, 0x7FFF).le16(4, 0).le16(10, 0xFFFF)
                                                  .be16(12, 2345));
    ExpectValue(r.Cells(0), 4.20);
    EXPECT_FALSE(r.Cells(1).Valid);
    ExpectValue(r.Cells()[2], 0);
    ExpectValue(r.Cells()[5], 655.35);  // only $7FFF marks a missing cell
    ExpectValue(r.GetTemp(tuCelcius), 23.45);
    ExpectValue(r.Temp(tuFahrenheit), 74.21);
    EXPECT_FALSE(Make<TLipomonSensor>(0x3A, Payload().be16(12, 0xFFFF)).GetTemp(tuFahrenheit).Valid);
}

TEST_F(PowerDecoders, FourteenCellMonitor)
{
    // Each cell is one byte at 0.01 V per unit above 2.56 V. $90 (144) gives 4.00, 0 gives 2.56
    // and $FE gives 5.10; $FF marks the cell missing.
    auto& r = Make<TLipomon14Sensor>(0x3F, Payload().u8(0, 0x90).u8(1, 0xFF).u8(2, 0).u8(13, 0xFE));
    ExpectValue(r.Cells(0), 4.00);
    EXPECT_FALSE(r.Cells(1).Valid);
    ExpectValue(r.Cells(2), 2.56);
    ExpectValue(r.Cells()[13], 5.10);
}

TEST_F(PowerDecoders, SmartBatteryMessageKinds)
{
    // The high nibble of byte 0 picks the message kind and the low nibble is the battery number.
    // Nibble 0 means real time and 1 to 3 mean cell pages 1 to 3, while 4 and above fill neither.
    // Only the chosen kind reports a valid temperature and cells, and Cells(page) must match
    // Cells1..Cells3.
    struct Case { uint8_t p0, battNum; bool realTime; int page; } cases[] = {
        {0x03, 3, true, 0}, {0x00, 0, true, 0}, {0x0F, 15, true, 0}, {0x10, 0, false, 1},
        {0x23, 3, false, 2}, {0x3F, 15, false, 3}, {0x40, 0, false, 0}, {0x81, 1, false, 0},
        {0x92, 2, false, 0}, {0xFF, 15, false, 0},
    };
    for (auto c : cases) {
        auto& r = Make<TSmartBatterySensor>(0x42, Payload().u8(0, c.p0).u8(1, 20).le16(2, 3800));
        std::string what = std::to_string(c.p0);
        EXPECT_EQ(r.BattNum(), c.battNum) << what;
        EXPECT_EQ(r.RealTimeSet(), c.realTime) << what;
        EXPECT_EQ(r.RealTime().Temperature.Valid, c.realTime) << what;
        EXPECT_EQ(r.Cells1Set(), c.page == 1) << what;
        EXPECT_EQ(r.Cells2Set(), c.page == 2) << what;
        EXPECT_EQ(r.Cells3Set(), c.page == 3) << what;
        EXPECT_EQ(r.Cells1().Temperature.Valid, c.page == 1) << what;
        EXPECT_EQ(r.Cells2().Temperature.Valid, c.page == 2) << what;
        EXPECT_EQ(r.Cells3().Temperature.Valid, c.page == 3) << what;
        for (int page = 1; page <= 3; ++page) {
            auto cells = r.Cells(page);
            EXPECT_EQ(cells.Temperature.Valid, c.page == page) << what << " page " << page;
            EXPECT_EQ(cells.Cells[0].Valid, c.page == page) << what << " page " << page;
            if (c.page == page) {
                EXPECT_EQ(cells.Cells[0].Value, 3800) << what;
            }
        }
    }
}

TEST_F(PowerDecoders, SmartBatteryRealTime)
{
    // Byte 1 is a signed temperature and byte 2 starts a 32-bit discharge current. Capacity usage
    // and the minimum and maximum cell voltages are 16-bit words at bytes 6, 8 and 10. All are
    // little-endian and raw, and the reserved fields are invalid here.
    auto rt = Make<TSmartBatterySensor>(0x42, Payload().u8(0, 0x01).u8(1, static_cast<uint8_t>(-5)).le32(2, 123456)
                                                       .le16(6, 1500).le16(8, 3700).le16(10, 4150)).RealTime();
    ExpectValue(rt.Temperature, -5);
    ExpectValue(rt.DischargeCurrent, 123456u);
    ExpectValue(rt.CapacityUsage, 1500);
    ExpectValue(rt.MinCellVoltage, 3700);
    ExpectValue(rt.MaxCellVoltage, 4150);
    EXPECT_FALSE(rt.Rfu[0].Valid);
    EXPECT_FALSE(rt.Rfu[1].Valid);

    // Temperature $7F and all-$FF words mark every real-time field missing.
    auto none = Make<TSmartBatterySensor>(0x42, Payload().fill(0xFF).u8(0, 0x02).u8(1, 0x7F)).RealTime();
    EXPECT_FALSE(none.Temperature.Valid);
    EXPECT_FALSE(none.DischargeCurrent.Valid);
    EXPECT_FALSE(none.CapacityUsage.Valid);
    EXPECT_FALSE(none.MinCellVoltage.Valid);
    EXPECT_FALSE(none.MaxCellVoltage.Valid);
}

TEST_F(PowerDecoders, SmartBatteryCellPage)
{
    // Code $21 selects page 2 of battery 1. Byte 1 is the page temperature, and six little-endian
    // cell words follow from byte 2, so the $FFFF at byte 12 leaves cell 6 missing.
    Payload p = Payload().u8(0, 0x21).u8(1, 25);
    for (int j = 0; j < 5; ++j)
        p.le16(2 + 2 * j, static_cast<uint16_t>(3800 + j));
    p.le16(12, 0xFFFF);
    auto& r = Make<TSmartBatterySensor>(0x42, p);
    auto page = r.Cells2();
    ExpectValue(page.Temperature, 25);
    for (int j = 0; j < 5; ++j)
        ExpectValue(page.Cells[j], 3800 + j, "cell " + std::to_string(j));
    EXPECT_FALSE(page.Cells[5].Valid);
    EXPECT_EQ(r.BattNum(), 1);
}

TEST_F(PowerDecoders, UserRecordsKeepRawNumbersAndMarkers)
{
    // User records return numbers unscaled. Signed 16-bit words are missing at $7FFF, unsigned at
    // $FFFF, 32-bit unsigned at $FFFFFFFF and 32-bit signed at $7FFFFFFF, and the marker stays in
    // Value. Neighbours such as $8000 and $FFFE stay valid.
    auto& a = Make<TUser16SUSensor>(0x50, Payload().le16(0, 0xFFFF).le16(2, 0x7FFF).le16(4, 0x8000).le16(6, 1)
                                                   .le16(8, 0xFFFF).le16(10, 0xFFFE).le16(12, 0));
    ExpectValue(a.SignedField1(), -1);
    EXPECT_FALSE(a.SignedField2().Valid);
    EXPECT_EQ(a.SignedField2().Value, 0x7FFF);
    ExpectValue(a.SignedField3(), -32768);
    ExpectValue(a.UnsignedField1(), 1);
    EXPECT_FALSE(a.UnsignedField2().Valid);
    EXPECT_EQ(a.UnsignedField2().Value, 0xFFFF);
    ExpectValue(a.UnsignedField3(), 0xFFFE);
    ExpectValue(a.UnsignedField4(), 0);

    // Two signed and three unsigned 16-bit words come first, and the unsigned 32-bit field sits at
    // byte 10.
    auto& b = Make<TUser16SU32USensor>(0x52, Payload().le16(0, 7).le16(2, 0x7FFF).le16(4, 1).le16(6, 2).le16(8, 0xFFFF)
                                                      .le32(10, 4000000000u));
    ExpectValue(b.SignedField1(), 7);
    EXPECT_FALSE(b.SignedField2().Valid);
    ExpectValue(b.UnsignedField1(), 1);
    ExpectValue(b.UnsignedField2(), 2);
    EXPECT_FALSE(b.UnsignedField3().Valid);
    ExpectValue(b.UnsignedField4(), 4000000000u);
    auto u4 = Make<TUser16SU32USensor>(0x52, Payload().le32(10, 0xFFFFFFFF)).UnsignedField4();
    EXPECT_FALSE(u4.Valid);
    EXPECT_EQ(u4.Value, 0xFFFFFFFFu);

    // This record has the same layout but a signed 32-bit field at byte 10, so -100000 reads back
    // exactly.
    auto& c = Make<TUser16SU32SSensor>(0x54, Payload().le16(0, 0xFFFE).le16(2, 3).le16(4, 4).le16(6, 5).le16(8, 6)
                                                      .le32(10, static_cast<uint32_t>(-100000)));
    ExpectValue(c.SignedField1(), -2);
    ExpectValue(c.SignedField2(), 3);
    ExpectValue(c.UnsignedField1(), 4);
    ExpectValue(c.UnsignedField2(), 5);
    ExpectValue(c.UnsignedField3(), 6);
    ExpectValue(c.SignedField3(), -100000);
    auto s3 = Make<TUser16SU32SSensor>(0x54, Payload().le32(10, 0x7FFFFFFF)).SignedField3();
    EXPECT_FALSE(s3.Valid);
    EXPECT_EQ(s3.Value, 0x7FFFFFFF);

    // One unsigned 16-bit word at byte 0 is followed by signed, unsigned and unsigned 32-bit
    // fields at bytes 2, 6 and 10.
    auto& d = Make<TUser16U32SUSensor>(0x56, Payload().le16(0, 65000).le32(2, static_cast<uint32_t>(-7))
                                                      .le32(6, 0xFFFFFFFF).le32(10, 123456789));
    ExpectValue(d.UnsignedField1(), 65000);
    ExpectValue(d.SignedField1(), -7);
    EXPECT_FALSE(d.UnsignedField2().Valid);
    ExpectValue(d.UnsignedField3(), 123456789u);
    EXPECT_FALSE(Make<TUser16U32SUSensor>(0x56, Payload().le32(2, 0x7FFFFFFF)).SignedField1().Valid);
    EXPECT_FALSE(Make<TUser16U32SUSensor>(0x56, Payload().le16(0, 0xFFFF)).UnsignedField1().Valid);
}

}  // namespace
