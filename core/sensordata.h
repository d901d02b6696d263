// One decoded log record and the small pieces every decoder, table and view shares.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class TTelemetrySession;

enum TTempUnits : uint8_t { tuCelcius, tuFahrenheit };
enum TLengthUnits : uint8_t { luMetric, luImperial };
enum TAltZeroProcessing : uint8_t { azIgnore, azVirtual, azMessage };

// A decoded value and whether the record carried data for it.
struct TSingleSensorValue { float Value = 0; bool Valid = false; };
struct TByteSensorValue { uint8_t Value = 0; bool Valid = false; };
struct TWordSensorValue { uint16_t Value = 0; bool Valid = false; };
struct TCardinalSensorValue { uint32_t Value = 0; bool Valid = false; };
struct TShortIntSensorValue { int8_t Value = 0; bool Valid = false; };
struct TSmallIntSensorValue { int16_t Value = 0; bool Valid = false; };
struct TIntegerSensorValue { int32_t Value = 0; bool Valid = false; };
struct TBooleanSensorValue { bool Value = false; bool Valid = false; };

// No-data markers: a raw field equal to the marker of its width carries no value.
inline constexpr int8_t NoValueShortInt = 0x7F;
inline constexpr int16_t NoValueSmallInt = 0x7FFF;
inline constexpr int32_t NoValueInteger = 0x7FFFFFFF;
inline constexpr uint8_t NoValueByte = 0xFF;
inline constexpr uint16_t NoValueWord = 0xFFFF;
inline constexpr uint32_t NoValueCardinal = 0xFFFFFFFF;

// File offset of a record the user made (an altitude-zero mark).
inline constexpr uint64_t UserRecordOffset = ~uint64_t{0};

uint8_t BcdToByte(uint8_t b);
bool IsValidBcd(uint8_t b);
// "%d:%2.2d:%2.2d.%2.2d" of a time in hundredths of a second (hours not limited to 24).
std::string TimestampToStr(uint32_t hundredths);
// Rounds to the nearest integer, halves to the even neighbour.
double RoundHalfEven(double v);

// Base of every sensor record class.
//
// A record points to its 20 raw bytes, in the log bytes its session keeps (or in a copy in the session's
// arena for a record not read from a log), and decodes its values from them when they are read, so a
// loaded record costs 24 bytes whatever its kind. Values that depend on session settings (poles
// and gear ratios) are computed from the session's current settings at each read, which is what a
// re-decode after a settings change gives. Records live in their session's arena: subclasses must stay
// trivially destructible and never own heap memory.
class TSensorData {
public:
    using TTelemetryData = std::array<uint8_t, 20>;

    TSensorData(const TSensorData&) = delete;
    TSensorData& operator=(const TSensorData&) = delete;

    // Sensor identifier of a raw record: $7A in byte 4 wins, else byte 5 when not 0, else byte 4.
    static uint8_t GetId(const TTelemetryData& data) { return GetId(data.data()); }
    static uint8_t GetId(const uint8_t* raw)
    {
        if (raw[4] == 0x7A)  // the transmitter's inputs
            return 0x7A;
        return raw[5] != 0 ? raw[5] : raw[4];
    }
    // Creates the record object of the identifier's class in the session's arena (not yet added to
    // the session's list), or nullptr for an identifier without a class.
    static TSensorData* CreateSensor(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data);
    // What making the record of these bytes with CreateSensor gives its session besides the record (a
    // clock record's time), for a parser that leaves the record to be made later.
    static void NoteRecord(TTelemetrySession& session, const TTelemetryData& data);

    // Payload copy: bytes 0..13 are raw bytes 6..19, bytes 14..19 are zero.
    TTelemetryData Data() const;
    const uint8_t* Payload() const { return FRaw + 6; }
    uint64_t Offset() const;
    const TTelemetryData& RawData() const { return *reinterpret_cast<const TTelemetryData*>(FRaw); }
    uint8_t SensorID() const { return GetId(FRaw); }
    TTelemetrySession* Session() const { return reinterpret_cast<TTelemetrySession*>(FSession & ~TagMask); }
    uint32_t TimestampRaw() const
    {
        return uint32_t{FRaw[0]} | uint32_t{FRaw[1]} << 8 | uint32_t{FRaw[2]} << 16 | uint32_t{FRaw[3]} << 24;
    }
    // Hundredths of a second since the session's first record.
    uint32_t Timestamp() const;

    // Whether a parser keeps a freshly read record.
    virtual bool Validate() const { return true; }
    // Re-decodes the record; runs after construction and on TTelemetrySession::UpdateSensors.
    virtual void Update() {}

protected:
    TSensorData(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data);
    ~TSensorData() = default;

    // Payload readers; n is the payload byte index (raw byte 6 + n).
    uint8_t P(int n) const { return FRaw[6 + n]; }
    int8_t S8(int n) const { return static_cast<int8_t>(P(n)); }
    uint16_t U16BE(int n) const { return static_cast<uint16_t>(P(n) << 8 | P(n + 1)); }
    uint16_t U16LE(int n) const { return static_cast<uint16_t>(P(n) | P(n + 1) << 8); }
    int16_t I16BE(int n) const { return static_cast<int16_t>(U16BE(n)); }
    int16_t I16LE(int n) const { return static_cast<int16_t>(U16LE(n)); }
    uint32_t U32BE(int n) const {
        return uint32_t{P(n)} << 24 | uint32_t{P(n + 1)} << 16 | uint32_t{P(n + 2)} << 8 | P(n + 3);
    }
    uint32_t U32LE(int n) const {
        return uint32_t{P(n + 3)} << 24 | uint32_t{P(n + 2)} << 16 | uint32_t{P(n + 1)} << 8 | P(n);
    }
    int32_t I32LE(int n) const { return static_cast<int32_t>(U32LE(n)); }

    // Two bits a record class may keep without taking room: where a GPS record's position record is.
    // Tag rtPair says that the raw bytes stand in a pair block: the record's 20 bytes, 20 more (the
    // position record), then the two file offsets (8 bytes each).
    enum TRawTag : unsigned { rtNone = 0, rtAdjacent = 1, rtPair = 2 };
    static constexpr std::uintptr_t TagMask = 3;
    TRawTag Tag() const { return static_cast<TRawTag>(FSession & TagMask); }
    void SetTag(TRawTag tag) { FSession = (FSession & ~TagMask) | tag; }
    const uint8_t* Raw() const { return FRaw; }
    // Moves the raw bytes to a pair block with the second record (at secondOffset); tags it rtPair.
    void MakePair(const TTelemetryData& second, uint64_t secondOffset);

private:
    const uint8_t* FRaw;
    // The session's address, whose low bits (always 0 in the address) hold the tag.
    std::uintptr_t FSession;
};

// Converts a raw timestamp to hundredths of a second after Min at the given update rate.
uint32_t RawToTimestamp(uint32_t raw, uint32_t min, uint16_t updateRate);
