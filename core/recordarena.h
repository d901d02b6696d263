// Bump allocator for the record objects of one session.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class TRecordArena {
public:
    TRecordArena() = default;
    TRecordArena(const TRecordArena&) = delete;
    TRecordArena& operator=(const TRecordArena&) = delete;

    void* Allocate(std::size_t size, std::size_t align);
    // Gives back the most recent allocation (a record the parser rejected); other pointers are kept
    // until the arena goes.
    void ReleaseLast(void* p);
    std::size_t BytesReserved() const { return FReserved; }

private:
    std::vector<std::unique_ptr<std::byte[]>> FChunks;
    std::byte* FCur = nullptr;
    std::size_t FLeft = 0;
    std::size_t FNextChunk = 4096;
    std::size_t FReserved = 0;
    std::byte* FLast = nullptr;
};
