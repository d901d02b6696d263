// Counts the heap bytes that operator new hands out while a meter runs, and can refuse allocations
// beyond a budget (as when memory is exhausted). Bytes are the allocator's usable sizes, so a block
// costs what the heap gives for it, not what was asked.
#pragma once

#include <cstddef>
#include <cstdint>

namespace allocmeter {

struct TCounts {
    int64_t Live = 0;  // allocated minus freed since Start
    int64_t Peak = 0;  // the highest Live
};

// Starts counting from zero. With a budget, an allocation that would take Live above it throws
// std::bad_alloc.
void Start(std::size_t budget = 0);
TCounts Stop();

}  // namespace allocmeter
