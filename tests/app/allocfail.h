// Running out of memory on demand: while armed, the first allocation through operator new of at least
// the given size throws std::bad_alloc, as it does when memory is exhausted; the hook then disarms
// itself. Only large blocks are refused, so the small allocations of the test framework and of Qt's
// event handling go on as usual.
#pragma once

#include <cstddef>

namespace allocfail {

void FailFrom(std::size_t bytes);  // arms the hook
void Disarm();
bool Failed();  // an allocation was refused since the hook was last armed

}  // namespace allocfail
