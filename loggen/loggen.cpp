/*
 * Produces synthetic log bytes: 36-byte setup blocks (four 0xFF bytes and a 32-byte body) for each
 * flight, followed by 20-byte sensor records. Generator writes whole flights until its byte count
 * reaches the target, handing every block and record to a sink. WriteGeneratedLog makes that sink
 * a 1 MiB buffer flushed to a file, and GenerateLog makes it append to a vector. Rec lays out one
 * record, and its chained setters write payload fields at offsets counted from raw byte 6. The
 * three Make functions build small many-session logs directly, reusing Rec.
 */
#include "loggen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string_view>

namespace {

using Sink = std::function<void(const uint8_t*, std::size_t)>;

// Packed decimal, with the tens digit in the high nibble and the units in the low one: 47 gives
// 0x47. Hundreds are dropped, so 123 gives 0x23.
uint8_t Bcd(unsigned v) { return static_cast<uint8_t>((v / 10 % 10) << 4 | v % 10); }

struct Rec {
    // Zero-initialised, so payload bytes that no setter touches stay 0.
    std::array<uint8_t, 20> b{};
    // The timestamp goes little-endian into bytes 0 to 3 and the identifier into byte 4; byte 5
    // stays 0 unless id2 sets it.
    Rec(uint32_t ts, uint8_t id)
    {
        for (int i = 0; i < 4; ++i)
            b[i] = static_cast<uint8_t>(ts >> (8 * i));
        b[4] = id;
    }
    // Payload offset n maps to raw byte 6+n. std::array's operator[] is not range-checked, so
    // callers keep every field inside payload bytes 0 to 13.
    Rec& u8(int n, unsigned v) { b[6 + n] = static_cast<uint8_t>(v); return *this; }
    Rec& be16(int n, long v)
    {
        // Values are cut to 16 bits, so negatives go in as two's complement: -150 is written FF 6A
        // by be16 and 6A FF by le16.
        auto u = static_cast<uint16_t>(v);
        b[6 + n] = u >> 8;
        b[7 + n] = u & 0xFF;
        return *this;
    }
    Rec& le16(int n, long v)
    {
        auto u = static_cast<uint16_t>(v);
        b[6 + n] = u & 0xFF;
        b[7 + n] = u >> 8;
        return *this;
    }
    Rec& le32(int n, uint32_t v)
    {
        // Least significant byte first: 0x01020304 is written 04 03 02 01.
        for (int i = 0; i < 4; ++i)
            b[6 + n + i] = static_cast<uint8_t>(v >> (8 * i));
        return *this;
    }
    Rec& be32(int n, uint32_t v)
    {
        // Most significant byte first: 0x01020304 is written 01 02 03 04.
        for (int i = 0; i < 4; ++i)
            b[6 + n + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
        return *this;
    }
    Rec& id2(uint8_t v) { b[5] = v; return *this; }
};

class Generator {
public:
    Generator(const TLogGenOptions& o, Sink sink) : FOpt(o), FSink(std::move(sink)), FRng(o.Seed) {}

    void Run()
    {
        int flight = 0;
        // A flight is always written whole, so the output overshoots TargetBytes by up to one
        // flight; a target of 0 writes nothing.
        while (FWritten < FOpt.TargetBytes)
            Flight(flight++);
    }

private:
    void Put(const uint8_t* p, std::size_t n)
    {
        FSink(p, n);
        // Every byte passes through here, so FWritten is the exact size of the output so far.
        FWritten += n;
    }
    void Put(const Rec& r) { Put(r.b.data(), 20); }

    void Block(std::array<uint8_t, 32> body)
    {
        const uint8_t m[4] = {0xFF, 0xFF, 0xFF, 0xFF};
        // The four 0xFF bytes come before each 32-byte body, making 36 bytes per block.
        Put(m, 4);
        Put(body.data(), 32);
    }

    void Flight(int n)
    {
        static const char* names[] = {"Trainer 40", "Heli 450", "Glider 2m", "Sport Cruiser", "Park Flyer"};
        // The five models take turns, so flight 7 uses model 2, "Glider 2m".
        int model = n % 5;
        std::array<uint8_t, 32> hdr{};
        hdr[0] = static_cast<uint8_t>(model + 1);
        hdr[1] = static_cast<uint8_t>(model == 1 ? 1 : model == 2 ? 2 : 0);
        hdr[2] = 0xB2;  // Mode B 22ms
        // 10000 is stored little-endian, as 0x10 0x27.
        hdr[4] = 10000 & 0xFF;
        hdr[5] = 10000 >> 8;
        // The longest name has 13 characters, inside the 26 bytes from offset 6; the zeroed array
        // leaves the name's end marked by a zero.
        std::memcpy(hdr.data() + 6, names[model], std::strlen(names[model]));
        Block(hdr);
        std::array<uint8_t, 32> s{};
        // Four more setup blocks follow, each starting with 0x7E, 0x20, 0x16 or 0x17 twice; these
        // are identifiers that the flight's records also use.
        s[0] = s[1] = 0x7E;
        s[2] = 14;
        s[6] = 100;  // ratio 1.00
        Block(s);
        s = {};
        s[0] = s[1] = 0x20;
        s[2] = 12;
        s[20] = 100;
        Block(s);
        s = {};
        s[0] = s[1] = 0x16;
        s[2] = 1;
        s[10] = 200;
        Block(s);
        s = {};
        s[0] = s[1] = 0x17;
        Block(s);

        std::uniform_real_distribution<double> jitter(0.8, 1.2);
        std::normal_distribution<double> noise(0.0, 1.0);
        // Each flight lasts 80 to 120 percent of FlightSeconds, drawn from the seeded generator,
        // so one Seed always gives the same lengths.
        double seconds = FOpt.FlightSeconds * jitter(FRng);
        auto samples = static_cast<uint32_t>(seconds * FOpt.Hz);
        // Each flight starts 1000 ticks after the previous one, counting from 0x10000.
        uint32_t t0 = 0x00010000u + static_cast<uint32_t>(n) * 1000u;
        // This is integer division: at 10 Hz the step is 10 ticks and at 3 Hz it is 33. Any rate
        // above 100 gives 0, which stamps every sample with t0.
        uint32_t step = 100u / static_cast<uint32_t>(FOpt.Hz);  // raw ticks are hundredths
        double altMax = 0, speedMax = 0;
        unsigned fades = 0, frames = 0, holds = 0;
        double latMin = 30.0, lonMin = 15.0;
        // Each sample writes eleven 20-byte records, 220 bytes in all, in the order below.
        for (uint32_t i = 0; i < samples; ++i) {
            uint32_t ts = t0 + i * step;
            double t = i / static_cast<double>(FOpt.Hz);
            double phase = t / seconds;
            double alt = 120 * std::sin(M_PI * phase) + 2 * noise(FRng);
            altMax = std::max(altMax, alt);
            double climb = 120 * M_PI / seconds * std::cos(M_PI * phase) + 0.3 * noise(FRng);
            double speed = 60 + 20 * std::sin(t / 7) + noise(FRng);
            speedMax = std::max(speedMax, speed);
            double volts = 25.2 - 3.0 * phase + 0.05 * noise(FRng);
            double amps = 35 + 10 * std::sin(t / 3) + noise(FRng);
            // The counters go up on samples 0, 37, 74 and so on, and likewise every 211th and
            // 5003rd sample, starting with sample 0.
            if (i % 37 == 0) ++fades;
            if (i % 211 == 0) ++frames;
            if (i % 5003 == 0) ++holds;

            // Altitude and its running maximum are scaled by ten and stored big-endian.
            Put(Rec(ts, 0x12).be16(0, std::lround(alt * 10)).be16(2, std::lround(altMax * 10)));
            Put(Rec(ts, 0x7F).be16(0, fades).be16(2, fades / 2).be16(4, fades / 3).be16(6, 0xFFFF)
                    .be16(8, frames).be16(10, holds).be16(12, std::lround(volts / 3.3 * 100 / 1.3)));
            Put(Rec(ts, 0x01).be16(0, std::lround(volts * 100)));
            Put(Rec(ts, 0x03).be16(0, std::lround(amps / 0.196791)));
            Put(Rec(ts, 0x40).be16(0, std::lround(alt * 10)).be16(2, std::lround(climb * 10)));
            Put(Rec(ts, 0x11).be16(0, std::lround(speed)).be16(2, std::lround(speedMax)));
            double rpm = 6000 + 2000 * std::sin(t / 5);
            Put(Rec(ts, 0x20).be16(0, std::lround(rpm / 10)).be16(2, std::lround(volts * 100))
                    .be16(4, std::lround((45 + 10 * phase) * 10)).be16(6, std::lround(amps * 100))
                    .be16(8, std::lround(38 * 10)).u8(10, 12).u8(11, 110).u8(12, 140).u8(13, 140));
            Put(Rec(ts, 0x7E).be16(0, std::lround(120000000.0 / 14 / rpm)).be16(2, std::lround(volts * 100))
                    .be16(4, std::lround(95 + 5 * noise(FRng))).u8(6, 0xD0).u8(7, 0xCE).be16(12, i / FOpt.Hz));
            Put(Rec(ts, 0x14).be16(0, std::lround(noise(FRng) * 20)).be16(2, std::lround(noise(FRng) * 20))
                    .be16(4, std::lround(100 + noise(FRng) * 30)).be16(6, 300).be16(8, 280).be16(10, 450)
                    .be16(12, -150));
            // GPS statistics, then the position record it pairs with.
            double knots10 = speed / 1.852 * 10;
            // The value counts hundredths from hour 13 and is split into BCD hundredths, seconds,
            // minutes and hours. At t = 61.5 it is 4686150, which gives the bytes 0x50, 0x01, 0x01
            // and 0x13.
            uint32_t tod = 13 * 360000 + static_cast<uint32_t>(t * 100);
            // The altitude is offset by 300, scaled by ten and kept to six digits. The position
            // record takes the low four digits and this record the next two.
            unsigned altRaw = static_cast<unsigned>(std::lround(std::fabs(alt + 300) * 10)) % 1000000;
            // Each byte holds two BCD digits, so values are split into pairs: a knots10 value of
            // 1234 gives 0x34 and then 0x12.
            Put(Rec(ts, 0x17).u8(0, Bcd(static_cast<unsigned>(knots10) % 100))
                    .u8(1, Bcd(static_cast<unsigned>(knots10) / 100 % 100))
                    .u8(2, Bcd(tod % 100)).u8(3, Bcd(tod / 100 % 60)).u8(4, Bcd(tod / 6000 % 60))
                    .u8(5, Bcd(tod / 360000 % 24)).u8(6, Bcd(11)).u8(7, Bcd(altRaw / 10000)));
            latMin += 0.00002 * std::cos(t / 30);
            lonMin += 0.00002 * std::sin(t / 30);
            // Drifting minutes are scaled by 10000 and stored as three BCD pairs in payload bytes
            // 2 to 4, with a fixed BCD byte after them.
            auto lat = static_cast<unsigned>(std::lround(latMin * 10000));
            auto lon = static_cast<unsigned>(std::lround(lonMin * 10000));
            double course = std::fmod(t * 3, 360.0);
            // The course is kept in tenths below 3600: 123.4 becomes 1234, stored as 0x34 and then
            // 0x12.
            auto crs = static_cast<unsigned>(std::lround(course * 10)) % 3600;
            Put(Rec(ts, 0x16).u8(0, Bcd(altRaw % 100)).u8(1, Bcd(altRaw / 100 % 100))
                    .u8(2, Bcd(lat % 100)).u8(3, Bcd(lat / 100 % 100)).u8(4, Bcd(lat / 10000 % 100)).u8(5, Bcd(47))
                    .u8(6, Bcd(lon % 100)).u8(7, Bcd(lon / 100 % 100)).u8(8, Bcd(lon / 10000 % 100)).u8(9, Bcd(8))
                    .u8(10, Bcd(crs % 100)).u8(11, Bcd(crs / 100)).u8(13, 0x01 | 0x02 | 0x08 | 0x10 | 0x20));
            // With AllKinds set, the other records are added once a second, on samples whose index
            // is a multiple of Hz.
            if (FOpt.AllKinds && i % static_cast<uint32_t>(FOpt.Hz) == 0)
                OtherKinds(ts, i / static_cast<uint32_t>(FOpt.Hz), phase, volts, amps, rpm);
        }
    }

    // One record of every other kind of sensor, at second s of the flight.
    void OtherKinds(uint32_t ts, uint32_t s, double phase, double volts, double amps, double rpm)
    {
        // This is a new distribution over the same FRng. With AllKinds set, these draws shift
        // every later random value, so one Seed gives different flight data with and without it.
        std::normal_distribution<double> noise(0.0, 1.0);
        if (s == 0) {
            // Written only at second 0, and FClock grows by 3600 per flight, so each flight's
            // clock value is 3600 above the previous one.
            Put(Rec(ts, 0x7C).le32(6, 1767225600u + FClock).le32(10, 0));  // the clock, once a flight
            FClock += 3600;
        }
        Put(Rec(ts, 0x0A).be16(0, std::lround(volts / 3 * 100)).be16(2, std::lround(volts / 3 * 100 - 2))
                .be16(4, 300 + s).be16(6, 280 + s).u8(13, s % 60 == 30 ? 0x05 : 0));
        // The lap and gate times are 32-bit big-endian values at payload bytes 2 and 6.
        Put(Rec(ts, 0x0B).u8(0, s / 30).u8(1, s % 4).be32(2, 30000 + (s % 7) * 150).be32(6, s * 1000));
        // A text record comes every ten seconds, cycling through the four lines.
        if (s % 10 == 0) {
            const char* lines[] = {"Battery OK", "Flaps down", "Gear up", "Timer 5:00"};
            Rec r(ts, 0x0C);
            r.u8(0, s / 10 % 4);
            // The text starts at raw byte 7, after the line number in payload byte 0; the longest
            // line has 10 characters, inside the 13-byte text field.
            std::memcpy(r.b.data() + 7, lines[s / 10 % 4], std::strlen(lines[s / 10 % 4]));
            Put(r);
        }
        unsigned egt = 600 + s % 50;
        Put(Rec(ts, 0x15).u8(0, s < 5 ? 2 : 10).u8(1, Bcd(70)).u8(2, Bcd(40)).u8(3, Bcd(12)).u8(4, Bcd(50))
                .u8(5, Bcd(0)).u8(6, Bcd(0)).u8(7, Bcd(0)).u8(8, Bcd(12)).u8(9, Bcd(0))
                .u8(10, Bcd(egt % 100)).u8(11, Bcd(egt / 100)).u8(12, Bcd(0)));
        unsigned rest = 3000 - s;
        Put(Rec(ts, 0x19).u8(0, Bcd(20)).u8(1, Bcd(1)).u8(2, Bcd(rest % 100)).u8(3, Bcd(rest / 100 % 100))
                .u8(4, Bcd(0)).u8(5, Bcd(0)));
        // These records store their 16-bit fields little-endian, unlike the per-sample records
        // above.
        Put(Rec(ts, 0x18).le16(0, 120).le16(2, std::lround(s * 1.5)).le16(4, 830).le16(6, 110).le16(8, s)
                .le16(10, 828));
        Put(Rec(ts, 0x1A).be16(0, std::lround(noise(FRng) * 100)).be16(2, std::lround(noise(FRng) * 100))
                .be16(4, std::lround(noise(FRng) * 100)).be16(6, 900).be16(8, 850).be16(10, 700));
        Put(Rec(ts, 0x1B).be16(0, std::lround(noise(FRng) * 50)).be16(2, std::lround(noise(FRng) * 50))
                .be16(4, std::lround(noise(FRng) * 50)).be16(6, 210).be16(8, -140).be16(10, 380)
                .be16(12, (s * 36) % 3600));
        Put(Rec(ts, 0x22).le16(0, s * 3).le16(2, 1500).le16(4, 2500).le16(6, s * 2).le16(8, 1200).le16(10, 2450));
        Put(Rec(ts, 0x34).le16(0, std::lround(amps * 10)).le16(2, s * 10).le16(4, 300 + s % 40)
                .le16(6, std::lround(amps * 9)).le16(8, s * 9).le16(10, 310));
        // Only payload bytes 4 to 11 are set; the rest stay zero.
        Put(Rec(ts, 0x36).le16(4, 450).le16(6, 452).le16(8, 0xFFFF).le16(10, 0xFFFF));
        double cell = volts / 6;
        Rec lipo(ts, 0x3A);
        for (int c = 0; c < 6; ++c)
            lipo.le16(2 * c, std::lround((cell - 0.01 * c) * 100));
        Put(lipo.be16(12, 2800 + s % 300));
        Rec lipo14(ts, 0x3F);
        for (int c = 0; c < 14; ++c)
            lipo14.u8(c, c < 12 ? static_cast<unsigned>(std::lround(cell * 100)) - 256 : 0xFF);
        Put(lipo14);
        // Smart battery 1: identity and limits once, then real-time values and the cell pages.
        if (s == 0) {
            // Payload byte 0 picks the sub-record. SmartBattStructKey turns 0x81 and 0x91 into
            // 0x80 and 0x90, which have no layout in the smart-battery list; 0x01 below maps to
            // 0x00 (realtime) and 0x11 to 0x10 (cells).
            Put(Rec(ts, 0x42).u8(0, 0x81).u8(1, 1).u8(2, 6).u8(3, 2).le16(4, 37).le32(6, 0x5A17C0DEu).le32(10, 0x20261212u));
            Put(Rec(ts, 0x42).u8(0, 0x91).le16(2, 5000).le16(4, 250).le16(6, 3300).le16(8, 3000).le16(10, 4200)
                    .u8(12, 0xF6).u8(13, 60));
        }
        Put(Rec(ts, 0x42).u8(0, 0x01).u8(1, 31).le32(2, static_cast<uint32_t>(amps * 1000)).le16(6, s * 8)
                .le16(8, std::lround(cell * 1000) - 20).le16(10, std::lround(cell * 1000) + 10));
        Rec cells(ts, 0x42);
        cells.u8(0, 0x11).u8(1, 31);
        // Six little-endian cell voltages from payload byte 2, each 3 lower than the one before.
        for (int c = 0; c < 6; ++c)
            cells.le16(2 + 2 * c, std::lround(cell * 1000) - c * 3);
        Put(cells);
        Put(Rec(ts, 0x50).le16(0, -12).le16(2, 34).le16(4, -56).le16(6, s).le16(8, 2 * s).le16(10, 3 * s).le16(12, 0xFFFF));
        Put(Rec(ts, 0x52).le16(0, -1).le16(2, 2).le16(4, s).le16(6, 4).le16(8, 5).le32(10, s * 1000));
        Put(Rec(ts, 0x54).le16(0, -7).le16(2, 7).le16(4, s).le16(6, 8).le16(8, 9).le32(10, static_cast<uint32_t>(-static_cast<int32_t>(s))));
        Put(Rec(ts, 0x56).le16(0, s).le32(2, static_cast<uint32_t>(-5)).le32(6, s * 10).le32(10, 77));
        Rec multi(ts, 0x59);
        for (int c = 0; c < 9; ++c)
            multi.u8(c, c < 4 ? 120 + c + s % 5 : 0xFF);
        Put(multi.u8(9, 45).le16(10, static_cast<long>((rpm / 2 - 400) / 4)).u8(12, 47));
        Put(Rec(ts, 0x71).u8(0, 60 + s % 10).u8(1, 65).u8(2, 100 - s % 3).u8(3, 9).u8(4, s % 2).u8(5, 2).u8(6, 3)
                .u8(7, 70).u8(8, 99).u8(9, 7));
        // Bits 0 and 1 step through 0, 1 and 2 every five seconds, bits 2 and 3 hold 2, and bit 8
        // is set; the eight bytes go out least significant first.
        uint64_t switches = (s / 5 % 3) | (uint64_t{2} << 2) | (uint64_t{1} << 8);
        Rec sw(ts, 0x7A);
        for (int k = 0; k < 8; ++k)
            sw.u8(k, static_cast<unsigned>(switches >> (8 * k)));
        // Raw byte 5 carries 0, 1 and 2 on these three records, the keys of the three transmitter
        // layouts.
        Put(sw.id2(0));
        Rec sticks(ts, 0x7A);
        for (int k = 0; k < 7; ++k)
            sticks.le16(2 * k, std::lround(std::sin(phase * 20 + k) * 1000));
        Put(sticks.id2(1));
        Rec pots(ts, 0x7A);
        for (int k = 0; k < 7; ++k)
            pots.le16(2 * k, k * 100 - 300);
        Put(pots.id2(2));
    }

    TLogGenOptions FOpt;
    Sink FSink;
    std::mt19937 FRng;
    uint64_t FWritten = 0;
    uint32_t FClock = 0;
};

// The setup header of the many-flight logs: a fixed-wing model in Mode B 22ms.
std::array<uint8_t, 36> ShortFlightHeader(std::string_view modelName)
{
    // The first four bytes are the 0xFF marker and the rest start as zero.
    std::array<uint8_t, 36> header{0xFF, 0xFF, 0xFF, 0xFF};
    header[4 + 0] = 1;
    header[4 + 2] = 0xB2;  // Mode B 22ms
    header[4 + 4] = 10000 & 0xFF;
    header[4 + 5] = 10000 >> 8;
    // The name must fit the 26 bytes from body offset 6; both callers pass short literals.
    std::memcpy(header.data() + 4 + 6, modelName.data(), modelName.size());
    return header;
}

}  // namespace

void WriteGeneratedLog(const std::string& path, const TLogGenOptions& options)
{
    // The file is closed by fclose on every exit, including the throws below.
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!f)
        throw std::runtime_error("cannot create " + path);
    std::vector<uint8_t> buf;
    buf.reserve(1 << 20);
    bool ok = true;
    auto flush = [&] {
        // A short write only clears ok; the buffer is emptied regardless, and the failure is
        // reported once, at the end.
        if (!buf.empty() && std::fwrite(buf.data(), 1, buf.size(), f.get()) != buf.size())
            ok = false;
        buf.clear();
    };
    Generator g(options, [&](const uint8_t* p, std::size_t n) {
        buf.insert(buf.end(), p, p + n);
        // Flushing at 1 MiB bounds the memory used, whatever the target size.
        if (buf.size() >= (1u << 20))
            flush();
    });
    g.Run();
    flush();
    // Data still in the C library's buffer is checked by fflush, so a late write failure also
    // throws.
    if (!ok || std::fflush(f.get()) != 0)
        throw std::runtime_error("cannot write " + path);
}

std::vector<uint8_t> GenerateLog(const TLogGenOptions& options)
{
    std::vector<uint8_t> out;
    // Everything is kept in memory, so the result is at least TargetBytes long.
    Generator g(options, [&](const uint8_t* p, std::size_t n) { out.insert(out.end(), p, p + n); });
    g.Run();
    return out;
}

std::vector<uint8_t> MakeShortSessionsLog(uint32_t sessions, uint32_t models)
{
    static const char* names[] = {"Trainer 40", "Heli 450", "Glider 2m", "Sport Cruiser", "Park Flyer"};
    static const uint8_t types[] = {0, 1, 2, 0, 3};
    // Zero models would make i % models divide by zero, so it is treated as one.
    if (models == 0)
        models = 1;
    std::vector<uint8_t> out;
    // Each session is 76 bytes: a 36-byte header block and two 20-byte records.
    out.reserve(std::size_t{sessions} * 76);
    for (uint32_t i = 0; i < sessions; ++i) {
        const uint32_t model = i % models;
        std::string name = names[model % 5];
        // With more than five models the names repeat, so a number is appended: model 6 becomes
        // "Heli 450 7".
        if (models > 5)
            name += " " + std::to_string(model + 1);
        std::array<uint8_t, 32> hdr{};
        hdr[0] = static_cast<uint8_t>(model % 5 + 1);
        hdr[1] = types[model % 5];
        hdr[2] = 0xB2;  // Mode B 22ms
        hdr[4] = 10000 & 0xFF;
        hdr[5] = 10000 >> 8;
        // At most 25 name bytes are copied, leaving the body's last byte zero.
        std::memcpy(hdr.data() + 6, name.data(), std::min<std::size_t>(name.size(), 25));
        const uint8_t marker[4] = {0xFF, 0xFF, 0xFF, 0xFF};
        out.insert(out.end(), marker, marker + 4);
        out.insert(out.end(), hdr.begin(), hdr.end());
        // Two voltage records at ticks 100 and 200, whose value varies with the session index
        // modulo 100.
        for (uint32_t ts : {100u, 200u}) {
            const Rec r = Rec(ts, 0x01).be16(0, 1110 + static_cast<long>(i % 100));
            out.insert(out.end(), r.b.begin(), r.b.end());
        }
    }
    return out;
}

std::vector<uint8_t> MakeZeroSplitSessionsLog(uint32_t sessions)
{
    std::vector<uint8_t> out;
    // 72 bytes of setup blocks, then 44 per session: two records and a 4-byte separator.
    out.reserve(72 + std::size_t{sessions} * 44);
    const std::array<uint8_t, 36> header = ShortFlightHeader("Old Timer");
    out.insert(out.end(), header.begin(), header.end());
    // The second block's body starts with 0x17 twice and is otherwise zero.
    std::array<uint8_t, 36> endSetup{0xFF, 0xFF, 0xFF, 0xFF, 0x17, 0x17};
    out.insert(out.end(), endSetup.begin(), endSetup.end());
    for (uint32_t i = 0; i < sessions; ++i) {
        for (uint32_t ts : {100u, 200u}) {
            const Rec r = Rec(ts, 0x01).be16(0, 1110 + static_cast<long>(i % 100));
            out.insert(out.end(), r.b.begin(), r.b.end());
        }
        // Sessions after the setup are separated by four zero bytes, not by header blocks.
        out.insert(out.end(), 4, uint8_t{0});
    }
    return out;
}

std::vector<uint8_t> MakeTinySessionsLog(uint64_t bytes)
{
    constexpr std::size_t SessionBytes = 36 + 20;
    // Whole sessions only: 1000 bytes give 17 sessions, or 952 bytes, and anything under 56 gives
    // an empty log.
    const auto sessions = static_cast<std::size_t>(bytes / SessionBytes);
    std::vector<uint8_t> out;
    out.reserve(sessions * SessionBytes);
    const std::array<uint8_t, 36> header = ShortFlightHeader("Tiny");
    for (std::size_t i = 0; i < sessions; ++i) {
        out.insert(out.end(), header.begin(), header.end());
        // Timestamps run from 100 and repeat every 1000 sessions.
        const Rec r = Rec(100 + static_cast<uint32_t>(i % 1000), 0x01).be16(0, 1110);
        out.insert(out.end(), r.b.begin(), r.b.end());
    }
    return out;
}
