// A growable array of plain values in one malloc block, the storage of the numeric columns.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

// Grows by an eighth: a large column wastes at most 12.5% of its size, and the allocator remaps a large
// block instead of copying it, so appending millions of rows touches each page once.
//
// A table appends its rows to all its columns side by side, and a table build to many tables at once:
// more streams of writes than the processor's prefetcher follows. push_back therefore asks for the
// memory a few cache lines ahead of the end, so that a store rarely waits for its line.
template <class T>
class TPodArray {
    static_assert(std::is_trivially_copyable_v<T>);
    static constexpr size_t PrefetchAhead = 4 * 64 / sizeof(T);  // four cache lines

public:
    TPodArray() = default;
    TPodArray(const TPodArray&) = delete;
    TPodArray& operator=(const TPodArray&) = delete;
    TPodArray(TPodArray&& o) noexcept
        : FData(std::exchange(o.FData, nullptr)), FSize(std::exchange(o.FSize, 0)), FCap(std::exchange(o.FCap, 0))
    {
    }
    ~TPodArray() { std::free(FData); }

    size_t size() const { return FSize; }
    size_t capacity() const { return FCap; }
    T* data() { return FData; }
    const T* data() const { return FData; }
    T& operator[](size_t i) { return FData[i]; }
    const T& operator[](size_t i) const { return FData[i]; }
    T& back() { return FData[FSize - 1]; }

    void push_back(T v)
    {
        if (FSize == FCap)
            Grow();
        if (FSize + PrefetchAhead < FCap)
            PrefetchForWrite(FData + FSize + PrefetchAhead);
        FData[FSize++] = v;
    }
    void pop_back() { --FSize; }
    // Makes room for n elements in all.
    void reserve(size_t n)
    {
        if (n > FCap)
            Resize(n);
    }
    // Empties the array and keeps its memory for the next fill.
    void clear() { FSize = 0; }
    // Empties the array and gives its memory back.
    void reset()
    {
        std::free(FData);
        FData = nullptr;
        FSize = FCap = 0;
    }

private:
    static void PrefetchForWrite(const T* p)
    {
#if defined(__GNUC__)
        __builtin_prefetch(p, 1);
#else
        (void)p;
#endif
    }

    void Grow() { Resize(FCap + FCap / 8 + 64); }
    void Resize(size_t cap)
    {
        void* p = std::realloc(FData, cap * sizeof(T));
        if (!p)
            throw std::bad_alloc();
        FData = static_cast<T*>(p);
        FCap = cap;
    }

    T* FData = nullptr;
    size_t FSize = 0;
    size_t FCap = 0;
};
