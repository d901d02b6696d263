// The record factory: one class per sensor identifier.
#include "core/sensors.h"

namespace {

template <class T>
TSensorData* Make(TTelemetrySession& session, uint64_t offset, const TSensorData::TTelemetryData& data)
{
    T* record = session.NewRecord<T>(session, offset, data);
    // Decoding hooks (the clock) run once the object is complete.
    record->Update();
    return record;
}

}  // namespace

TSensorData* TSensorData::CreateSensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
{
    switch (GetId(data)) {
    case 0x01: return Make<TVoltageSensor>(session, offset, data);
    case 0x03: return Make<TCurrentSensor>(session, offset, data);
    case 0x0A: return Make<TPowerBoxSensor>(session, offset, data);
    case 0x0B: return Make<TLapTimerSensor>(session, offset, data);
    case 0x0C: return Make<TTextGenSensor>(session, offset, data);
    case 0x11: return Make<TAirSpeedSensor>(session, offset, data);
    case 0x12: return Make<TAltSensor>(session, offset, data);
    case 0x14: return Make<TAccelSensor>(session, offset, data);
    case 0x15: return Make<TJetCatSensor>(session, offset, data);
    case 0x17: return Make<TGPSSensor>(session, offset, data);
    case 0x18: return Make<TRXPackSensor>(session, offset, data);
    case 0x19: return Make<TJetCat2Sensor>(session, offset, data);
    case 0x1A: return Make<TGyroSensor>(session, offset, data);
    case 0x1B: return Make<TCompassSensor>(session, offset, data);
    case 0x20: return Make<TEscSensor>(session, offset, data);
    case 0x22: return Make<TFuelSensor>(session, offset, data);
    case 0x34: return Make<TFlightPackSensor>(session, offset, data);
    case 0x36: return Make<TTankPressureSensor>(session, offset, data);
    case 0x3A: return Make<TLipomonSensor>(session, offset, data);
    case 0x3F: return Make<TLipomon14Sensor>(session, offset, data);
    case 0x40: return Make<TVarioSensor>(session, offset, data);
    case 0x42: return Make<TSmartBatterySensor>(session, offset, data);
    case 0x50: return Make<TUser16SUSensor>(session, offset, data);
    case 0x52: return Make<TUser16SU32USensor>(session, offset, data);
    case 0x54: return Make<TUser16SU32SSensor>(session, offset, data);
    case 0x56: return Make<TUser16U32SUSensor>(session, offset, data);
    case 0x59: return Make<TMultiTempSensor>(session, offset, data);
    case 0x71: return Make<TCrossfireQosSensor>(session, offset, data);
    case 0x7A: return Make<TInputSensor>(session, offset, data);
    case 0x7B: return Make<TAltZeroSensor>(session, offset, data);
    case 0x7C: return Make<TRtcSensor>(session, offset, data);
    case 0x7E: case 0xFE: return Make<TRPMSensor>(session, offset, data);
    case 0x7F: case 0xFF: return Make<TRXSensor>(session, offset, data);
    default: return nullptr;  // $16 (GPS position) included: the parsers pair it with its $17 record
    }
}
