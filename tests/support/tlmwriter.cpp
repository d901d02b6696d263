/*
 * Assembles .tlm bytes for tests. Payload fills 14 payload bytes by offset in either byte order,
 * and MakeRecord wraps one into a 20-byte record. TlmWriter appends markers, 32-byte header and
 * setup blocks and records to one byte vector in call order, ready to hand to the parser or to
 * save. Header and setup blocks share one shape: a four-byte 0xFF marker followed by 32 body
 * bytes. TempFile gives each instance a fresh folder under the system temporary folder, named by
 * process id and a counter, and removes it with its contents on destruction.
 */
#include "support/tlmwriter.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace tlmtest {

// Bytes fill from index 0 and unlisted bytes stay zero; a fifteenth byte throws std::out_of_range.
Payload::Payload(std::initializer_list<uint8_t> bytes)
{
    int i = 0;
    for (uint8_t v : bytes) {
        if (i >= 14)
            throw std::out_of_range("payload has 14 bytes");
        b[i++] = v;
    }
}

Payload& Payload::u8(int n, uint8_t v) { b.at(n) = v; return *this; }
// be16 puts the high byte first, so 0x1234 at n=2 gives b[2]=0x12 and b[3]=0x34; le16 is the
// reverse. at() throws when n+1 passes 13.
Payload& Payload::be16(int n, uint16_t v) { b.at(n) = v >> 8; b.at(n + 1) = v & 0xFF; return *this; }
Payload& Payload::le16(int n, uint16_t v) { b.at(n) = v & 0xFF; b.at(n + 1) = v >> 8; return *this; }
Payload& Payload::be32(int n, uint32_t v)
{
    // Shifts of 24, 16, 8 and 0 write the most significant byte first.
    for (int i = 0; i < 4; ++i)
        b.at(n + i) = static_cast<uint8_t>(v >> (24 - 8 * i));
    return *this;
}
Payload& Payload::le32(int n, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.at(n + i) = static_cast<uint8_t>(v >> (8 * i));
    return *this;
}
Payload& Payload::le64(int n, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        b.at(n + i) = static_cast<uint8_t>(v >> (8 * i));
    return *this;
}
Payload& Payload::fill(uint8_t v) { b.fill(v); return *this; }

// The timestamp goes little-endian into bytes 0 to 3, so 1010 (0x3F2) gives F2 03 00 00. The
// identifier goes at 4, the secondary identifier at 5 and the payload at 6 to 19.
Raw MakeRecord(uint32_t timestamp, uint8_t id, const Payload& payload, uint8_t id2)
{
    Raw r{};
    for (int i = 0; i < 4; ++i)
        r[i] = static_cast<uint8_t>(timestamp >> (8 * i));
    r[4] = id;
    r[5] = id2;
    std::memcpy(r.data() + 6, payload.b.data(), 14);
    return r;
}

std::array<uint8_t, 32> Header::Bytes() const
{
    std::array<uint8_t, 32> h{};
    h[0] = modelNumber;
    h[1] = modelType;
    h[2] = bindType;
    h[3] = unknown1;
    h[4] = updateRate & 0xFF;
    h[5] = updateRate >> 8;
    // The name is copied without a terminator and cut off at byte 31, so at offset 6 at most 26
    // characters fit. The update rate is little-endian in bytes 4 and 5: 10000 (0x2710) gives 0x10
    // 0x27.
    for (std::size_t i = 0; i < name.size() && nameOffset + i < 32; ++i)
        h[nameOffset + i] = static_cast<uint8_t>(name[i]);
    return h;
}

TlmWriter& TlmWriter::marker()
{
    FBytes.insert(FBytes.end(), {0xFF, 0xFF, 0xFF, 0xFF});
    return *this;
}

TlmWriter& TlmWriter::header(const Header& h) { return headerBytes(h.Bytes()); }

TlmWriter& TlmWriter::headerBytes(const std::array<uint8_t, 32>& body)
{
    // Every header and setup block starts with the marker, so the marker is written before the
    // body.
    marker();
    FBytes.insert(FBytes.end(), body.begin(), body.end());
    return *this;
}

TlmWriter& TlmWriter::setup(uint8_t b0, uint8_t b1, std::initializer_list<std::pair<int, uint8_t>> fields)
{
    std::array<uint8_t, 32> body{};
    body[0] = b0;
    body[1] = b1;
    // body.at throws when an offset is outside 0 to 31. Later pairs overwrite earlier ones, and
    // offsets 0 or 1 overwrite b0 and b1.
    for (auto [at, v] : fields)
        body.at(at) = v;
    return setupBody(body);
}

TlmWriter& TlmWriter::setupBody(const std::array<uint8_t, 32>& body) { return headerBytes(body); }

TlmWriter& TlmWriter::gpsSetup(uint8_t altKind, uint8_t alarm, uint16_t distance)
{
    // The distance is stored little-endian in body bytes 10 and 11.
    return setup(0x16, 0x16, {{2, altKind}, {5, alarm}, {10, uint8_t(distance & 0xFF)}, {11, uint8_t(distance >> 8)}});
}

TlmWriter& TlmWriter::escSetup(uint8_t poles, uint16_t ratioRaw)
{
    return setup(0x20, 0x20, {{2, poles}, {20, uint8_t(ratioRaw & 0xFF)}, {21, uint8_t(ratioRaw >> 8)}});
}

TlmWriter& TlmWriter::rpmSetup(uint8_t poles, uint16_t ratioRaw, uint8_t b0, uint8_t b1)
{
    return setup(b0, b1, {{2, poles}, {6, uint8_t(ratioRaw & 0xFF)}, {7, uint8_t(ratioRaw >> 8)}});
}

// A setup block whose first two bytes are 0x17 and whose other bytes are all zero.
TlmWriter& TlmWriter::endSetup() { return setup(0x17, 0x17); }

TlmWriter& TlmWriter::record(const Raw& r)
{
    FBytes.insert(FBytes.end(), r.begin(), r.end());
    return *this;
}

TlmWriter& TlmWriter::record(uint32_t timestamp, uint8_t id, const Payload& payload, uint8_t id2)
{
    return record(MakeRecord(timestamp, id, payload, id2));
}

TlmWriter& TlmWriter::raw(const Bytes& bytes)
{
    FBytes.insert(FBytes.end(), bytes.begin(), bytes.end());
    return *this;
}

void TlmWriter::save(const std::string& path) const
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(FBytes.data()), static_cast<std::streamsize>(FBytes.size()));
    // The stream state is checked after the write, so an unopenable path or a short write throws;
    // by then the file may already be truncated.
    if (!f)
        throw std::runtime_error("cannot write " + path);
}

TempFile::TempFile(const std::string& name)
{
    // The counter is static and atomic, so each TempFile in one process gets a different folder,
    // even across threads; the process id keeps concurrent test runs apart.
    static std::atomic<int> counter{0};
    auto base = std::filesystem::temp_directory_path() /
                ("quorlin-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // create_directories does not fail on an existing folder, so a leftover folder with the same
    // id and count is reused.
    std::filesystem::create_directories(base);
    FDir = base.string();
    FPath = (base / name).string();
}

TempFile::~TempFile()
{
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(FDir, ec);
}

}  // namespace tlmtest
