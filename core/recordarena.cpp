#include "core/recordarena.h"

#include <algorithm>
#include <cstdint>
#include <new>

TRecordArena::~TRecordArena()
{
    for (TChunk* c = FChunk; c;) {
        TChunk* prev = c->Prev;
        ::operator delete(c);
        c = prev;
    }
}

std::byte* TRecordArena::ChunkEnd() const
{
    return reinterpret_cast<std::byte*>(FChunk + 1) + FChunk->Bytes;
}

void* TRecordArena::Allocate(std::size_t size, std::size_t align)
{
    auto place = [&]() -> std::byte* {
        if (!FChunk)
            return nullptr;
        auto addr = reinterpret_cast<std::uintptr_t>(FCur);
        std::size_t pad = (align - addr % align) % align;
        if (pad + size > static_cast<std::size_t>(ChunkEnd() - FCur))
            return nullptr;
        return FCur + pad;
    };
    std::byte* p = place();
    if (!p) {
        std::size_t bytes =
            FChunk ? std::clamp(BytesReserved() / 4, FirstChunkBytes, LargestChunkBytes) : FirstChunkBytes;
        bytes = std::max(bytes, size + align);
        // Not value-initialised: the records written into it are constructed in place.
        auto* chunk = static_cast<TChunk*>(::operator new(sizeof(TChunk) + bytes));
        chunk->Prev = FChunk;
        chunk->Bytes = bytes;
        FChunk = chunk;
        FCur = reinterpret_cast<std::byte*>(chunk + 1);
        p = place();
    }
    FCur = p + size;
    FLast = p;
    return p;
}

void TRecordArena::ReleaseLast(void* p)
{
    if (p && p == FLast) {
        FCur = static_cast<std::byte*>(p);
        FLast = nullptr;
    }
}

std::size_t TRecordArena::BytesReserved() const
{
    std::size_t total = 0;
    for (const TChunk* c = FChunk; c; c = c->Prev)
        total += sizeof(TChunk) + c->Bytes;
    return total;
}
