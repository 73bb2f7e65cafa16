#pragma once
// Memory for the many small things a battle holds (objects, components, their lists): cells
// of equal size carved from slabs, by size in 8-byte steps, instead of one heap block each,
// which costs a header and a round-up to 16 bytes a block. A freed cell is kept for the next
// one of its size, last freed first. Blocks above 1 KiB come from the heap, and so does
// everything under the address sanitizer, so that it still catches use after free.
#include <cstddef>

namespace sf {

inline constexpr size_t kCellAlignment = 8;  // every cell is aligned to this

void* CellAllocate(size_t bytes);
void CellFree(void* p, size_t bytes);  // `bytes` as given when it was allocated

// False under the address sanitizer: every block is the heap's own then.
bool CellPoolsOn();

}  // namespace sf
