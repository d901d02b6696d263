// Record classes of the air-data, attitude, position, link, input, RPM, clock, text and lap-timer sensors.
//
// As with the power sensors, a record keeps its raw bytes and decodes a value when it is read.
#pragma once

#include "core/sensordata.h"
#include "core/session.h"

#include <array>
#include <cstdint>
#include <string>

// $11: airspeed, in km/h or mph.
class TAirSpeedSensor final : public TSensorData {
public:
    TAirSpeedSensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
        : TSensorData(session, offset, data) {}
    TWordSensorValue GetSpeed(TLengthUnits units) const;
    TWordSensorValue Speed(TLengthUnits units) const { return GetSpeed(units); }
    TWordSensorValue GetSpeedMax(TLengthUnits units) const;
    TWordSensorValue SpeedMax(TLengthUnits units) const { return GetSpeedMax(units); }
};

// $12: altimeter, in metres or feet.
class TAltSensor final : public TSensorData {
public:
    TAltSensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
        : TSensorData(session, offset, data) {}
    TSingleSensorValue GetAlt(TLengthUnits units) const;
    TSingleSensorValue Alt(TLengthUnits units) const { return GetAlt(units); }
    TSingleSensorValue GetAltMax(TLengthUnits units) const;
    TSingleSensorValue AltMax(TLengthUnits units) const { return GetAltMax(units); }
};

// $7B: altitude-zero mark, read from logs or made by the user (offset UserRecordOffset).
class TAltZeroSensor final : public TSensorData {
public:
    TAltZeroSensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
        : TSensorData(session, offset, data) {}
    // Always valid.
    TSingleSensorValue GetAltZero(TLengthUnits units) const;
    TSingleSensorValue AltZero(TLengthUnits units) const { return GetAltZero(units); }
};

// $40: variometer.
class TVarioSensor final : public TSensorData {
public:
    TVarioSensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
        : TSensorData(session, offset, data) {}
    TSingleSensorValue GetAlt(TLengthUnits units) const;  // m or ft
    TSingleSensorValue Alt(TLengthUnits units) const { return GetAlt(units); }
    TSingleSensorValue GetClimb(TLengthUnits units) const;  // m/s or ft/s
    TSingleSensorValue Climb(TLengthUnits units) const { return GetClimb(units); }
};

// $14: accelerometer; axes X, Y, Z.
class TAccelSensor final : public TSensorData {
public:
    using TAxisArray = std::array<TSingleSensorValue, 3>;

    TAccelSensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
        : TSensorData(session, offset, data) {}
    TAxisArray Axis() const;
    TAxisArray AxisMax() const;
    TSingleSensorValue ZMin() const;
};

// $1A: gyroscope; axes X, Y, Z in deg/s.
class TGyroSensor final : public TSensorData {
public:
    using TAxisArray = std::array<TSingleSensorValue, 3>;

    TGyroSensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
        : TSensorData(session, offset, data) {}
    TAxisArray Axis() const;
    TAxisArray AxisMax() const;
};

// $1B: attitude (roll, pitch, yaw), magnetometer (X, Y, Z) and heading.
class TCompassSensor final : public TSensorData {
public:
    using TSensorAxisValues = std::array<TSingleSensorValue, 3>;
    using TSensorMagValues = std::array<TSmallIntSensorValue, 3>;

    TCompassSensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
        : TSensorData(session, offset, data) {}
    TSensorAxisValues Axis() const;  // degrees
    TSensorMagValues Mag() const;
    TSingleSensorValue Heading() const;  // degrees
};

// $17: GPS statistics, paired by the parsers with the $16 position record that follows it.
// Every value is computed from the two records when read; none carries a validity flag.
class TGPSSensor final : public TSensorData {
public:
    using TGPSSettings = ::TGPSSettings;
    using TGPSAltitudeKind = ::TGPSAltitudeKind;

    TGPSSensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
        : TSensorData(session, offset, data) {}

    // Attaches the position record.
    void SetPosData(const TTelemetryData& pos, uint64_t offset);
    // A parser keeps the record only with satellites in view and a plausible course and position.
    bool Validate() const override;

    uint8_t Fix() const;          // 0 none, 1 fix, 2 3D fix
    float Heading() const;        // degrees
    float Latitude() const;       // degrees, negative south
    float Longitude() const;      // degrees, negative west
    uint32_t Time() const;        // UTC time of day, hundredths of a second
    uint8_t VisibleSats() const;
    bool DataReceived() const;
    float GetAlt(TLengthUnits units) const;    // m or ft
    float Alt(TLengthUnits units) const { return GetAlt(units); }
    float GetSpeed(TLengthUnits units) const;  // km/h or mph
    float Speed(TLengthUnits units) const { return GetSpeed(units); }
    // Altitude in tenths of a metre without its sign, modulo 65536.
    uint16_t AltitudeRaw() const;

    // Payload of the position record in bytes 0..13, bytes 14..19 zero.
    TTelemetryData PosData() const;
    const TTelemetryData& PosRawData() const { return *reinterpret_cast<const TTelemetryData*>(PosRaw()); }
    uint64_t PosOffset() const;
    uint8_t PosSensorID() const { return GetId(PosRaw()); }
    uint32_t PosTimestampRaw() const;
    uint32_t PosTimestamp() const;

private:
    // The position record's raw bytes: right after the record's own (in the log or in a pair block), or
    // zeros until one is attached.
    const uint8_t* PosRaw() const { return Tag() == rtNone ? NoPosition.data() : Raw() + 20; }
    uint8_t Q(int n) const { return PosRaw()[6 + n]; }
    uint8_t Flags() const { return Q(13); }
    long double Coordinate(int first) const;

    static constexpr TTelemetryData NoPosition{};
};

// $7F, $FF: receiver link counters.
class TRXSensor final : public TSensorData {
public:
    TRXSensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
        : TSensorData(session, offset, data) {}
    TWordSensorValue A() const;
    TWordSensorValue B() const;
    TWordSensorValue L() const;
    TWordSensorValue R() const;
    TWordSensorValue FrameLoss() const;
    TWordSensorValue Holds() const;
    TSingleSensorValue Volt() const;  // V
    // True for a receiver that reports only the A counter (its signal strength); B, L, R, FrameLoss
    // and Holds of such a record are not valid.
    TBooleanSensorValue IsLemon() const;

private:
    TWordSensorValue Counter(int n) const;
    bool Lemon() const;
};

// $71: long-range link quality.
class TCrossfireQosSensor final : public TSensorData {
public:
    TCrossfireQosSensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
        : TSensorData(session, offset, data) {}
    TSmallIntSensorValue Ant1() const;      // dBm; $7FFF when not valid
    TSmallIntSensorValue Ant2() const;      // dBm
    TByteSensorValue Quality() const;       // %
    TShortIntSensorValue SNR() const;       // dB
    TByteSensorValue ActiveAnt() const;     // 1 or 2; $FF when not valid
    TByteSensorValue RFMode() const;        // Hz (4, 50, 150); 0 when not valid
    TWordSensorValue UpPower() const;       // mW; $FFFF when not valid
    TSmallIntSensorValue DownLink() const;  // dBm
    TByteSensorValue QualityDown() const;   // %
    TShortIntSensorValue SNRDown() const;   // dB

private:
    TSmallIntSensorValue Level(int n) const;
    TByteSensorValue Limited(int n, int limit) const;
};

// $7A: transmitter inputs; the capture id (raw byte 5) says which group the payload holds.
class TInputSensor final : public TSensorData {
public:
    struct TSwitchesState {
        uint8_t A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, S, T;
        uint8_t LTP, RTP, LST, RST, TRN, CLR, BCK, ROL, FNC, LLEVER, RLEVER, RFU1, RFU2, RFU3;
    };
    struct TSticksState {
        int16_t knob_R, stick_Thr, stick_Ele, stick_Ail, stick_Rud, slider_L, slider_R;
    };
    struct TPotsState {
        int16_t pot_3, pot_4, pot_5, pot_6, knob_L, tbd_1, tbd_2;
    };
    // The fields of each state in their declared order.
    static const std::array<uint8_t TSwitchesState::*, 32> SwitchFields;
    static const std::array<int16_t TSticksState::*, 7> StickFields;
    static const std::array<int16_t TPotsState::*, 7> PotFields;

    TInputSensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
        : TSensorData(session, offset, data) {}
    uint8_t CaptureId() const { return RawData()[5]; }
    // Each state is all zero unless the capture id carries it (switches 0 and 3, sticks 1, pots 2).
    TSwitchesState Switches() const;
    TSticksState Sticks() const;
    TPotsState Pots() const;
    TSwitchesState Touch() const { return {}; }
};

// $7E, $FE: standard telemetry: RPM, voltage, temperature, signal levels, fast boot and uptime.
class TRPMSensor final : public TSensorData {
public:
    TRPMSensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
        : TSensorData(session, offset, data) {}
    // Uses the session's current poles and gear ratio.
    TSingleSensorValue RPM() const;
    TSingleSensorValue Volt() const;  // V
    // The sensor sends Fahrenheit; Celsius is derived.
    TSingleSensorValue GetTemp(TTempUnits units) const;
    TSingleSensorValue Temp(TTempUnits units) const { return GetTemp(units); }
    TShortIntSensorValue A() const;  // dBm
    TShortIntSensorValue B() const;  // dBm
    TByteSensorValue FastBoot() const;
    TWordSensorValue Uptime() const;  // s
};

// $7C: real-time clock. Decoding hands the clock to the session, which keeps the first one.
class TRtcSensor final : public TSensorData {
public:
    TRtcSensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
        : TSensorData(session, offset, data) {}
    // Seconds since 1970-01-01 00:00:00 UTC.
    uint64_t Time() const { return TimeOf(Raw()); }
    // The same from a record's raw bytes.
    static uint64_t TimeOf(const uint8_t* raw);
    void Update() override;
};

// $0C: one text line.
class TTextGenSensor final : public TSensorData {
public:
    TTextGenSensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
        : TSensorData(session, offset, data) {}
    uint8_t LineNum() const { return P(0); }
    // Up to 13 characters, UTF-8; empty for line $FF.
    std::string Text() const;
};

// $0B: lap timer.
class TLapTimerSensor final : public TSensorData {
public:
    TLapTimerSensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
        : TSensorData(session, offset, data) {}
    TByteSensorValue LapNumber() const;
    TByteSensorValue GateNumber() const;
    TCardinalSensorValue LastLapTime() const;  // ms
    TCardinalSensorValue GateTime() const;     // ms
};
