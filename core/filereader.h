// Buffered sequential reading of a log file, or of a log already in memory, with 64-bit positions and
// short look-ahead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// A file that could not be opened or read.
class TLogFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TFileReader {
public:
    // Opens the file read-only; throws TLogFileError when it cannot.
    explicit TFileReader(const std::string& fileName, std::size_t bufferSize = std::size_t{1} << 20);
    // Reads the bytes in memory, which must stay there while the reader is used; nothing is copied.
    TFileReader(const uint8_t* data, std::size_t size);
    ~TFileReader();
    TFileReader(const TFileReader&) = delete;
    TFileReader& operator=(const TFileReader&) = delete;

    uint64_t Size() const { return FSize; }
    uint64_t Position() const { return FPos; }
    uint64_t BytesLeft() const { return FSize - FPos; }
    bool AtEnd() const { return FPos >= FSize; }

    // Makes n bytes from the current position available and returns them, or nullptr when the file
    // ends first (the size then shrinks to what could be read). Throws TLogFileError on a read error.
    const uint8_t* Peek(std::size_t n)
    {
        if (FBufEnd - FBufPos >= n)
            return FData + FBufPos;
        return Fill(n);
    }
    void Advance(std::size_t n)
    {
        FBufPos += n;
        FPos += n;
    }

private:
    const uint8_t* Fill(std::size_t n);

    int FFd = -1;
    std::string FName;
    uint64_t FSize = 0;
    uint64_t FPos = 0;
    std::vector<uint8_t> FBuf;
    const uint8_t* FData = nullptr;  // the buffer, or the bytes in memory
    std::size_t FBufPos = 0;
    std::size_t FBufEnd = 0;
};
