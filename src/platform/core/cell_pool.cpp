// A battle of thousands of units holds hundreds of thousands of objects and components of
// 40 to 600 bytes; the heap's header and round-up on each of them is about a tenth of the
// memory. Slabs are kept for the process's life, as the heap keeps its small blocks.
#include "platform/core/cell_pool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define SF_CELL_POOLS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SF_CELL_POOLS 0
#endif
#endif
#ifndef SF_CELL_POOLS
#define SF_CELL_POOLS 1
#endif

namespace sf {
namespace {

constexpr size_t kStep = kCellAlignment;  // cell sizes are multiples of this
constexpr size_t kLargest = 1024;         // bigger blocks come from the heap
constexpr size_t kSlabBytes = 32 * 1024;

struct FreeCell {
    FreeCell* next;
};

struct SizeClass {
    FreeCell* freeCells = nullptr;
    char* slabNext = nullptr;  // the uncarved rest of the newest slab
    char* slabEnd = nullptr;
};

struct Pools {
    SizeClass classes[kLargest / kStep + 1];
};

Pools& ThePools() {
    // Never destroyed: statics may free their objects at exit, after this would be gone.
    static Pools* pools = new Pools;
    return *pools;
}

size_t ClassOf(size_t bytes) { return bytes == 0 ? 1 : (bytes + kStep - 1) / kStep; }

}  // namespace

bool CellPoolsOn() { return SF_CELL_POOLS; }

void* CellAllocate(size_t bytes) {
    if (!SF_CELL_POOLS || bytes > kLargest) return ::operator new(bytes);
    const size_t cls = ClassOf(bytes);
    SizeClass& c = ThePools().classes[cls];
    if (FreeCell* cell = c.freeCells) {
        c.freeCells = cell->next;
        return cell;
    }
    const size_t cellBytes = cls * kStep;
    if (static_cast<size_t>(c.slabEnd - c.slabNext) < cellBytes) {
        c.slabNext = static_cast<char*>(::operator new(kSlabBytes));
        c.slabEnd = c.slabNext + kSlabBytes;
    }
    void* cell = c.slabNext;
    c.slabNext += cellBytes;
    return cell;
}

void CellFree(void* p, size_t bytes) {
    if (!p) return;
    if (!SF_CELL_POOLS || bytes > kLargest) {
        ::operator delete(p);
        return;
    }
    SizeClass& c = ThePools().classes[ClassOf(bytes)];
    auto* cell = static_cast<FreeCell*>(p);
    cell->next = c.freeCells;
    c.freeCells = cell;
}

}  // namespace sf
