// The record factory: one class per sensor identifier.
#include "core/sensors.h"

namespace {

// Builds the record of class T through the session's NewRecord, then decodes it once it is fully
// constructed, so virtual Update reaches T's override.
template <class T>
TSensorData* Make(TTelemetrySession& session, uint64_t offset, const TSensorData::TTelemetryData& data)
{
    T* record = session.NewRecord<T>(session, offset, data);
    // Decoding hooks (the clock) run once the object is complete; NoteRecord gives the same without
    // the object.
    record->Update();
    return record;
}

}  // namespace

TSensorData* TSensorData::CreateSensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
{
    // GetId gives a 0x7A in byte 4 priority over byte 5, so such records always become
    // TInputSensor.
    switch (GetId(data)) {
    case siVoltage: return Make<TVoltageSensor>(session, offset, data);
    case siCurrent: return Make<TCurrentSensor>(session, offset, data);
    case siPowerBox: return Make<TPowerBoxSensor>(session, offset, data);
    case siLapTimer: return Make<TLapTimerSensor>(session, offset, data);
    case siTextGen: return Make<TTextGenSensor>(session, offset, data);
    case siAirSpeed: return Make<TAirSpeedSensor>(session, offset, data);
    case siAlt: return Make<TAltSensor>(session, offset, data);
    case siAccel: return Make<TAccelSensor>(session, offset, data);
    case siJetCat: return Make<TJetCatSensor>(session, offset, data);
    case siGpsStats: return Make<TGPSSensor>(session, offset, data);
    case siRXPack: return Make<TRXPackSensor>(session, offset, data);
    case siJetCat2: return Make<TJetCat2Sensor>(session, offset, data);
    case siGyro: return Make<TGyroSensor>(session, offset, data);
    case siCompass: return Make<TCompassSensor>(session, offset, data);
    case siEsc: return Make<TEscSensor>(session, offset, data);
    case siFuel: return Make<TFuelSensor>(session, offset, data);
    case siFlightPack: return Make<TFlightPackSensor>(session, offset, data);
    case siTankPressure: return Make<TTankPressureSensor>(session, offset, data);
    case siLipomon: return Make<TLipomonSensor>(session, offset, data);
    case siLipomon14: return Make<TLipomon14Sensor>(session, offset, data);
    case siVario: return Make<TVarioSensor>(session, offset, data);
    case siSmartBattery: return Make<TSmartBatterySensor>(session, offset, data);
    case siUser16SU: return Make<TUser16SUSensor>(session, offset, data);
    case siUser16SU32U: return Make<TUser16SU32USensor>(session, offset, data);
    case siUser16SU32S: return Make<TUser16SU32SSensor>(session, offset, data);
    case siUser16U32SU: return Make<TUser16U32SUSensor>(session, offset, data);
    case siMultiTemp: return Make<TMultiTempSensor>(session, offset, data);
    case siCrossfireQos: return Make<TCrossfireQosSensor>(session, offset, data);
    case siInput: return Make<TInputSensor>(session, offset, data);
    case siAltZero: return Make<TAltZeroSensor>(session, offset, data);
    case siRtc: return Make<TRtcSensor>(session, offset, data);
    // Each alias identifier makes the same class as its main identifier.
    case siRPM: case siRPMAlias: return Make<TRPMSensor>(session, offset, data);
    case siRX: case siRXAlias: return Make<TRXSensor>(session, offset, data);
    // A nullptr tells the caller that no record class exists for this identifier.
    default: return nullptr;  // siGpsPosition included: the parsers pair it with its $17 record
    }
}

// Only a clock record affects the session here; every other identifier is ignored.
void TSensorData::NoteRecord(TTelemetrySession& session, const TTelemetryData& data)
{
    if (GetId(data) == siRtc) {
        // Reads the same little-endian timestamp as TimestampRaw, directly from the bytes, since
        // no record object exists here.
        const uint32_t timestamp =
            uint32_t{data[0]} | uint32_t{data[1]} << 8 | uint32_t{data[2]} << 16 | uint32_t{data[3]} << 24;
        session.SetRtc(TRtcSensor::TimeOf(data.data()), timestamp);
    }
}
