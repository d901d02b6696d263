#include "core/recordarena.h"

#include <cstdint>

void* TRecordArena::Allocate(std::size_t size, std::size_t align)
{
    auto aligned = [&]() -> std::byte* {
        if (!FCur)
            return nullptr;
        auto addr = reinterpret_cast<std::uintptr_t>(FCur);
        std::size_t pad = (align - addr % align) % align;
        if (pad + size > FLeft)
            return nullptr;
        FCur += pad;
        FLeft -= pad;
        return FCur;
    };
    std::byte* p = aligned();
    if (!p) {
        std::size_t chunk = FNextChunk;
        while (chunk < size + align)
            chunk *= 2;
        FChunks.emplace_back(new std::byte[chunk]);
        FCur = FChunks.back().get();
        FLeft = chunk;
        FReserved += chunk;
        if (FNextChunk < (std::size_t{1} << 20))
            FNextChunk *= 2;
        p = aligned();
    }
    FCur += size;
    FLeft -= size;
    FLast = p;
    return p;
}

void TRecordArena::ReleaseLast(void* p)
{
    if (p && p == FLast) {
        auto* b = static_cast<std::byte*>(p);
        FLeft += static_cast<std::size_t>(FCur - b);
        FCur = b;
        FLast = nullptr;
    }
}
