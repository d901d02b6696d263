#include "core/sensordata.h"

#include "core/session.h"

#include <cmath>
#include <cstdio>
#include <cstring>

uint8_t BcdToByte(uint8_t b)
{
    return static_cast<uint8_t>((b >> 4) * 10 + (b & 0x0F));
}

bool IsValidBcd(uint8_t b)
{
    return b < 0xA0 && (b & 0x0F) <= 9;
}

std::string TimestampToStr(uint32_t hundredths)
{
    uint32_t s = hundredths / 100;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%u:%2.2u:%2.2u.%2.2u", s / 3600, (s % 3600) / 60, s % 60, hundredths % 100);
    return buf;
}

double RoundHalfEven(double v)
{
    return std::nearbyint(v);  // the default rounding mode is to nearest, ties to even
}

uint32_t RawToTimestamp(uint32_t raw, uint32_t min, uint16_t updateRate)
{
    if (raw < min)
        return 0;
    long double ticks = 10000.0L / (updateRate ? updateRate : 10000);
    long double v = std::nearbyint(static_cast<long double>(raw - min) / ticks);
    return v >= 4294967295.0L ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
}

TSensorData::TSensorData(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
    : FRawData(data), FSensorID(GetId(data)), FOffset(offset), FSession(&session)
{
}

uint8_t TSensorData::GetId(const TTelemetryData& data)
{
    if (data[4] == 0x7A)
        return 0x7A;
    return data[5] != 0 ? data[5] : data[4];
}

TSensorData::TTelemetryData TSensorData::Data() const
{
    TTelemetryData d{};
    std::memcpy(d.data(), FRawData.data() + 6, 14);
    return d;
}

uint32_t TSensorData::TimestampRaw() const
{
    return uint32_t{FRawData[0]} | uint32_t{FRawData[1]} << 8 | uint32_t{FRawData[2]} << 16 |
           uint32_t{FRawData[3]} << 24;
}

uint32_t TSensorData::Timestamp() const
{
    return RawToTimestamp(TimestampRaw(), FSession->Time().Min, FSession->UpdateRate());
}
