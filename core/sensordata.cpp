/*
 * Provides the helpers for BCD bytes, time text and timestamp scaling, and the TSensorData members
 * that read raw bytes. Offset, Data and the payload readers work either on the kept log bytes or,
 * after MakePair, on the 56-byte pair block.
 */
#include "core/sensordata.h"

#include "core/sensorids.h"
#include "core/session.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

uint8_t BcdToByte(uint8_t b)
{
    // For example, 0x59 gives 59.
    return static_cast<uint8_t>((b >> 4) * 10 + (b & 0x0F));
}

bool IsValidBcd(uint8_t b)
{
    return b < 0xA0 && (b & 0x0F) <= 9;
}

std::string TimestampToStr(uint32_t hundredths)
{
    // Written by hand: the lists and exports make one per row, and a formatted print costs several times
    // as much.
    const uint32_t s = hundredths / 100;
    char buf[24];
    // Hours are not wrapped at 24; for example, 366123 hundredths gives "1:01:01.23".
    char* end = std::to_chars(buf, buf + 10, s / 3600).ptr;
    auto two = [&end](char sep, uint32_t v) {
        *end++ = sep;
        *end++ = static_cast<char>('0' + v / 10);
        *end++ = static_cast<char>('0' + v % 10);
    };
    two(':', (s % 3600) / 60);
    two(':', s % 60);
    two('.', hundredths % 100);
    return std::string(buf, end);
}

double RoundHalfEven(double v)
{
    return std::nearbyint(v);  // the default rounding mode is to nearest, ties to even
}

uint32_t RawToTimestamp(uint32_t raw, uint32_t min, uint16_t updateRate)
{
    if (raw < min)
        return 0;
    const uint64_t d = raw - min;
    // A rate of 0 is treated like 10000, which avoids a zero scale.
    if (updateRate == 10000 || updateRate == 0)
        return static_cast<uint32_t>(d);  // the ticks are hundredths already
    // d / (10000 / rate) = d * rate / 10000, exactly, rounded to the nearest, halves to even.
    const uint64_t num = d * updateRate;
    uint64_t q = num / 10000;
    const uint64_t r = num % 10000;
    // For example, d = 7 at rate 5000 gives num 35000, q 3 and r 5000; q is odd, so the result is
    // 4 (3.5 rounds to even).
    if (r > 5000 || (r == 5000 && (q & 1)))
        ++q;
    return q > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(q);
}

TSensorData::TSensorData(TTelemetrySession& session, uint64_t offset, const TTelemetryData& data)
    : FRaw(session.KeepRaw(offset, data)), FSession(reinterpret_cast<std::uintptr_t>(&session))
{
    // GetId tests byte 4 against the literal 0x7A, which must stay equal to siInput.
    static_assert(siInput == 0x7A);
    // Guarantees that the two low bits of a session address are zero, so they can hold the tag.
    static_assert(alignof(TTelemetrySession) > TagMask);
}

uint64_t TSensorData::Offset() const
{
    if (Tag() == rtPair) {
        uint64_t offset;
        std::memcpy(&offset, FRaw + 40, 8);
        return offset;
    }
    return Session()->OffsetOf(FRaw);
}

void TSensorData::MakePair(const TTelemetryData& second, uint64_t secondOffset)
{
    // Offset() is read before FRaw and the tag change; afterwards it would read the new block.
    const uint64_t offsets[2] = {Offset(), secondOffset};
    auto* block = static_cast<uint8_t*>(Session()->AllocateBytes(56, 8));
    std::memcpy(block, FRaw, 20);
    std::memcpy(block + 20, second.data(), 20);
    std::memcpy(block + 40, offsets, 16);
    FRaw = block;
    SetTag(rtPair);
}

TSensorData::TTelemetryData TSensorData::Data() const
{
    TTelemetryData d{};
    // The trailing six bytes stay zero from the value-initialised array.
    std::memcpy(d.data(), FRaw + 6, 14);
    return d;
}

uint32_t TSensorData::Timestamp() const
{
    const TTelemetrySession* session = Session();
    return RawToTimestamp(TimestampRaw(), session->Time().Min, session->UpdateRate());
}
