// Bump allocator for the record objects of one session.
#pragma once

#include <cstddef>

// Chunks are plain uninitialised blocks chained from the newest one. The first is small, so that a
// session of a few records costs a few records; each later one is a quarter of what the arena holds so
// far (at most a megabyte), so the space left unused at the end stays below a fifth of the whole.
class TRecordArena {
public:
    TRecordArena() = default;
    ~TRecordArena();
    TRecordArena(const TRecordArena&) = delete;
    TRecordArena& operator=(const TRecordArena&) = delete;

    // Throws std::bad_alloc when memory runs out.
    void* Allocate(std::size_t size, std::size_t align);
    // Gives back the most recent allocation (a record the parser rejected); other pointers are kept
    // until the arena goes.
    void ReleaseLast(void* p);
    // The bytes the arena took from the heap, chunk headers included.
    std::size_t BytesReserved() const;

    // Room for two records: the shortest session the purge keeps.
    static constexpr std::size_t FirstChunkBytes = 96;
    static constexpr std::size_t LargestChunkBytes = std::size_t{1} << 20;

private:
    struct TChunk {
        TChunk* Prev;
        std::size_t Bytes;  // usable bytes after this header
    };
    std::byte* ChunkEnd() const;

    TChunk* FChunk = nullptr;  // the newest chunk
    std::byte* FCur = nullptr;
    std::byte* FLast = nullptr;
};
