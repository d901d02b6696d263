// Record classes of the power, engine, battery and user-defined sensors.
//
// Each class keeps only the raw record of its base and decodes a value when it is read; a value whose raw
// field is the no-data marker of its width comes back with Valid = false.
#pragma once

#include "core/sensordata.h"
#include "core/session.h"

#include <array>
#include <cstdint>

// $01: voltage.
class TVoltageSensor final : public TSensorData {
public:
    TVoltageSensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
        : TSensorData(session, offset, data) {}
    TSingleSensorValue Voltage() const;  // V
};

// $03: current.
class TCurrentSensor final : public TSensorData {
public:
    TCurrentSensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
        : TSensorData(session, offset, data) {}
    TSingleSensorValue Current() const;  // A
};

// $0A: power box with two supplies.
class TPowerBoxSensor final : public TSensorData {
public:
    using TVolts = std::array<TSingleSensorValue, 2>;
    using TCaps = std::array<TWordSensorValue, 2>;

    TPowerBoxSensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
        : TSensorData(session, offset, data) {}
    TVolts Volts() const;  // V
    TSingleSensorValue Volts(int i) const { return Volts()[i]; }
    TCaps Caps() const;  // mAh
    TWordSensorValue Caps(int i) const { return Caps()[i]; }
    TByteSensorValue Alarms() const;  // alarm bits
};

// $18: two receiver packs; index 0 is pack A, 1 pack B.
class TRXPackSensor final : public TSensorData {
public:
    using TValueArray = std::array<TSingleSensorValue, 2>;

    TRXPackSensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
        : TSensorData(session, offset, data) {}
    TValueArray Current() const;  // A
    TSingleSensorValue Current(int pack) const;
    TValueArray Capacity() const;  // mAh
    TSingleSensorValue Capacity(int pack) const;
    TValueArray Volt() const;  // V
    TSingleSensorValue Volt(int pack) const;
    // Current * Volt * 0.001 of the pack.
    TValueArray Power() const;
    TSingleSensorValue Power(int pack) const;
};

// $34: two flight packs; index 0 is pack A, 1 pack B.
class TFlightPackSensor final : public TSensorData {
public:
    using TValueArray = std::array<TSingleSensorValue, 2>;

    TFlightPackSensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
        : TSensorData(session, offset, data) {}
    TValueArray Current() const;  // A
    TSingleSensorValue Current(int pack) const;
    TValueArray Capacity() const;  // mAh
    TSingleSensorValue Capacity(int pack) const;
    TValueArray GetTemp(TTempUnits units) const;
    TValueArray Temp(TTempUnits units) const { return GetTemp(units); }
};

// $20: speed controller with its BEC.
class TEscSensor final : public TSensorData {
public:
    TEscSensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
        : TSensorData(session, offset, data) {}
    // Uses the session's current speed-controller poles and ratio.
    TSingleSensorValue RPM() const;
    TSingleSensorValue Volt() const;  // V
    TSingleSensorValue GetFETTemp(TTempUnits units) const;
    TSingleSensorValue FETTemp(TTempUnits units) const { return GetFETTemp(units); }
    TSingleSensorValue Current() const;  // A
    TSingleSensorValue GetBECTemp(TTempUnits units) const;
    TSingleSensorValue BECTemp(TTempUnits units) const { return GetBECTemp(units); }
    TSingleSensorValue BECCurrent() const;  // A
    TSingleSensorValue BECVolt() const;     // V
    TSingleSensorValue Throttle() const;    // %
    TSingleSensorValue Output() const;      // %
    TSingleSensorValue BECPower() const;    // W
    TSingleSensorValue Power() const;       // W
};

// $22: fuel flow of tanks A and B.
class TFuelSensor final : public TSensorData {
public:
    TFuelSensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
        : TSensorData(session, offset, data) {}
    TSingleSensorValue ConsumedA() const;  // mL
    TSingleSensorValue FlowRateA() const;  // mL/min
    TSingleSensorValue GetTempA(TTempUnits units) const;
    TSingleSensorValue TempA(TTempUnits units) const { return GetTempA(units); }
    TSingleSensorValue ConsumedB() const;
    TSingleSensorValue FlowRateB() const;
    TSingleSensorValue GetTempB(TTempUnits units) const;
    TSingleSensorValue TempB(TTempUnits units) const { return GetTempB(units); }
};

// $36: four tank pressures.
class TTankPressureSensor final : public TSensorData {
public:
    using TValueArray = std::array<TSingleSensorValue, 4>;

    TTankPressureSensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
        : TSensorData(session, offset, data) {}
    TValueArray Pressure() const;  // PSI
    TSingleSensorValue Pressure(int i) const;
};

// $15: turbine engine controller (packed BCD).
class TJetCatSensor final : public TSensorData {
public:
    TJetCatSensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
        : TSensorData(session, offset, data) {}
    TByteSensorValue Status() const;
    TByteSensorValue Throttle() const;        // %
    TSingleSensorValue PackVoltage() const;   // V
    TSingleSensorValue PumpVoltage() const;   // V
    TCardinalSensorValue RPM() const;
    TSingleSensorValue GetTemperature(TTempUnits units) const;
    TSingleSensorValue Temperature(TTempUnits units) const { return GetTemperature(units); }
    // 0 while the engine reports a running state.
    TByteSensorValue OffCondition() const;
};

// $19: turbine fuel (packed BCD).
class TJetCat2Sensor final : public TSensorData {
public:
    TJetCat2Sensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
        : TSensorData(session, offset, data) {}
    TWordSensorValue FuelFlow() const;      // mL/min
    TCardinalSensorValue RestFuel() const;  // mL
};

// $59: multi-cylinder engine.
class TMultiTempSensor final : public TSensorData {
public:
    using TTempArray = std::array<TWordSensorValue, 9>;

    TMultiTempSensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
        : TSensorData(session, offset, data) {}
    // The nine cylinder temperatures in whole degrees of the chosen unit.
    TTempArray GetTemperature(TTempUnits units) const;
    TTempArray Temp(TTempUnits units) const { return GetTemperature(units); }
    TByteSensorValue Throttle() const;  // %
    TWordSensorValue Rpm() const;
    TSingleSensorValue Batt() const;  // V
};

// $3A: 6-cell monitor.
class TLipomonSensor final : public TSensorData {
public:
    using T6SLiPoCells = std::array<TSingleSensorValue, 6>;

    TLipomonSensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
        : TSensorData(session, offset, data) {}
    T6SLiPoCells Cells() const;  // V
    TSingleSensorValue Cells(int i) const;
    TSingleSensorValue GetTemp(TTempUnits units) const;
    TSingleSensorValue Temp(TTempUnits units) const { return GetTemp(units); }
};

// $3F: 14-cell monitor.
class TLipomon14Sensor final : public TSensorData {
public:
    using T14SLiPoCells = std::array<TSingleSensorValue, 14>;

    TLipomon14Sensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
        : TSensorData(session, offset, data) {}
    T14SLiPoCells Cells() const;  // V
    TSingleSensorValue Cells(int i) const;
};

// $42: smart battery. The first payload byte holds the message kind (high nibble) and the battery number
// (low nibble); real-time and cell pages are decoded here, identity and limits go to the session.
class TSmartBatterySensor final : public TSensorData {
public:
    using TSmartBatteryId = ::TSmartBatteryId;
    using TSmartBatteryLimits = ::TSmartBatteryLimits;
    using TSmartBatteryInfo = ::TSmartBatteryInfo;

    struct TSmartBattRealTime {
        TShortIntSensorValue Temperature;     // Celsius
        TCardinalSensorValue DischargeCurrent;  // mA
        TWordSensorValue CapacityUsage;       // mAh
        TWordSensorValue MinCellVoltage;      // mV
        TWordSensorValue MaxCellVoltage;      // mV
        std::array<TByteSensorValue, 2> Rfu;  // never valid
    };
    struct TSmartBattCells {
        TShortIntSensorValue Temperature;    // Celsius
        std::array<TWordSensorValue, 6> Cells;  // mV
    };

    TSmartBatterySensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
        : TSensorData(session, offset, data) {}

    uint8_t BattNum() const { return P(0) & 0x0F; }
    bool RealTimeSet() const { return P(0) < 0x10; }
    // Each page is all not valid unless its flag is set.
    TSmartBattRealTime RealTime() const;
    bool Cells1Set() const { return CellsSet(1); }
    bool Cells2Set() const { return CellsSet(2); }
    bool Cells3Set() const { return CellsSet(3); }
    TSmartBattCells Cells1() const { return Cells(1); }
    TSmartBattCells Cells2() const { return Cells(2); }
    TSmartBattCells Cells3() const { return Cells(3); }
    // Cell page 1, 2 or 3.
    bool CellsSet(int page) const { return P(0) >> 4 == page; }
    TSmartBattCells Cells(int page) const;

    // The two message decoders: the payload read as a real-time or as a cell-page message.
    TSmartBattRealTime ReadRealTime() const;
    TSmartBattCells ReadCells() const;
};

// $50: three signed and four unsigned 16-bit fields.
class TUser16SUSensor final : public TSensorData {
public:
    TUser16SUSensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
        : TSensorData(session, offset, data) {}
    TSmallIntSensorValue SignedField1() const;
    TSmallIntSensorValue SignedField2() const;
    TSmallIntSensorValue SignedField3() const;
    TWordSensorValue UnsignedField1() const;
    TWordSensorValue UnsignedField2() const;
    TWordSensorValue UnsignedField3() const;
    TWordSensorValue UnsignedField4() const;
};

// $52: two signed and three unsigned 16-bit fields, one unsigned 32-bit field.
class TUser16SU32USensor final : public TSensorData {
public:
    TUser16SU32USensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
        : TSensorData(session, offset, data) {}
    TSmallIntSensorValue SignedField1() const;
    TSmallIntSensorValue SignedField2() const;
    TWordSensorValue UnsignedField1() const;
    TWordSensorValue UnsignedField2() const;
    TWordSensorValue UnsignedField3() const;
    TCardinalSensorValue UnsignedField4() const;
};

// $54: two signed and three unsigned 16-bit fields, one signed 32-bit field.
class TUser16SU32SSensor final : public TSensorData {
public:
    TUser16SU32SSensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
        : TSensorData(session, offset, data) {}
    TSmallIntSensorValue SignedField1() const;
    TSmallIntSensorValue SignedField2() const;
    TWordSensorValue UnsignedField1() const;
    TWordSensorValue UnsignedField2() const;
    TWordSensorValue UnsignedField3() const;
    TIntegerSensorValue SignedField3() const;
};

// $56: one unsigned 16-bit, one signed 32-bit and two unsigned 32-bit fields.
class TUser16U32SUSensor final : public TSensorData {
public:
    TUser16U32SUSensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
        : TSensorData(session, offset, data) {}
    TWordSensorValue UnsignedField1() const;
    TIntegerSensorValue SignedField1() const;
    TCardinalSensorValue UnsignedField2() const;
    TCardinalSensorValue UnsignedField3() const;
};
