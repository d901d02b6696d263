// Builds .tlm bytes in code, so every test states the bytes it reads.
#pragma once

#include "core/sensordata.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace tlmtest {

using Bytes = std::vector<uint8_t>;
using Raw = TSensorData::TTelemetryData;

// 14 payload bytes with writers in both byte orders; n is the payload byte index.
struct Payload {
    std::array<uint8_t, 14> b{};

    Payload() = default;
    Payload(std::initializer_list<uint8_t> bytes);
    Payload& u8(int n, uint8_t v);
    Payload& be16(int n, uint16_t v);
    Payload& le16(int n, uint16_t v);
    Payload& be32(int n, uint32_t v);
    Payload& le32(int n, uint32_t v);
    Payload& le64(int n, uint64_t v);
    Payload& fill(uint8_t v);
};

// A whole 20-byte record: timestamp (LE), identifier, secondary identifier, payload.
Raw MakeRecord(uint32_t timestamp, uint8_t id, const Payload& payload = {}, uint8_t id2 = 0);

struct Header {
    uint8_t modelNumber = 1;
    uint8_t modelType = 0;
    uint8_t bindType = 0;
    uint8_t unknown1 = 0;
    uint16_t updateRate = 10000;
    std::string name = "Model";
    int nameOffset = 6;  // some files store the name two bytes later
    std::array<uint8_t, 32> Bytes() const;
};

class TlmWriter {
public:
    TlmWriter& header(const Header& h = {});
    TlmWriter& headerBytes(const std::array<uint8_t, 32>& body);
    // A setup block: marker, then 32 body bytes with b0, b1 and the given (offset, byte) pairs.
    TlmWriter& setup(uint8_t b0, uint8_t b1, std::initializer_list<std::pair<int, uint8_t>> fields = {});
    TlmWriter& setupBody(const std::array<uint8_t, 32>& body);
    TlmWriter& gpsSetup(uint8_t altKind, uint8_t alarm, uint16_t distance);
    TlmWriter& escSetup(uint8_t poles, uint16_t ratioRaw);
    TlmWriter& rpmSetup(uint8_t poles, uint16_t ratioRaw, uint8_t b0 = 0x7E, uint8_t b1 = 0x7E);
    TlmWriter& endSetup();
    TlmWriter& record(const Raw& r);
    TlmWriter& record(uint32_t timestamp, uint8_t id, const Payload& payload = {}, uint8_t id2 = 0);
    TlmWriter& raw(const Bytes& bytes);
    TlmWriter& marker();

    const Bytes& bytes() const { return FBytes; }
    std::size_t size() const { return FBytes.size(); }
    // Writes the bytes to a file; throws on failure.
    void save(const std::string& path) const;

private:
    Bytes FBytes;
};

// A unique scratch file path under the test temporary directory, removed by its destructor.
class TempFile {
public:
    explicit TempFile(const std::string& name = "log.tlm");
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return FPath; }
    const std::string& dir() const { return FDir; }

private:
    std::string FDir;
    std::string FPath;
};

}  // namespace tlmtest
