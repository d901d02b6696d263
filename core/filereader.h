// Sequential reading of a log, whole in memory: a file mapped (or read) at once, or bytes the caller
// holds, with 64-bit positions and look-ahead.
#pragma once

#include "core/logbytes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

// A file that could not be opened or read.
class TLogFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TFileReader {
public:
    // Opens the file read-only and takes its bytes; throws TLogFileError when it cannot.
    explicit TFileReader(const std::string& fileName);
    // Reads the bytes in memory, which must stay there while the reader is used; nothing is copied.
    TFileReader(const uint8_t* data, std::size_t size);

    uint64_t Size() const { return FSize; }
    uint64_t Position() const { return FPos; }
    uint64_t BytesLeft() const { return FSize - FPos; }
    bool AtEnd() const { return FPos >= FSize; }

    // The n bytes from the current position, or nullptr when the file ends first.
    const uint8_t* Peek(std::size_t n) const { return FSize - FPos >= n ? FData + FPos : nullptr; }
    void Advance(std::size_t n) { FPos += n; }
    // The byte at a position (< Size()).
    const uint8_t* At(uint64_t position) const { return FData + position; }

    // The file's bytes, which records may keep pointing into; nullptr for bytes the caller holds.
    const TLogBytesRef& Bytes() const { return FBytes; }

private:
    TLogBytesRef FBytes;
    const uint8_t* FData = nullptr;
    uint64_t FSize = 0;
    uint64_t FPos = 0;
};
