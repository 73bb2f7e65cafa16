// Size-class pools for objects and components. A battle of thousands of units holds hundreds
// of thousands of them, 40 to 600 bytes each; the general heap adds a header to each and
// rounds it up to 16 bytes, which here is about a tenth of the memory. Each class of 8-byte
// steps carves slabs into equal cells and keeps a list of freed cells, reused last freed
// first. Slabs are kept for the process's life, as the heap keeps small blocks. Under the
// address sanitizer every object is its own heap block again, so use-after-free is caught.
#include <cstddef>
#include <cstdint>
#include <new>

#include "platform/core/handle.h"

#if defined(__SANITIZE_ADDRESS__)
#define SF_POOL_HANDLED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SF_POOL_HANDLED 0
#endif
#endif
#ifndef SF_POOL_HANDLED
#define SF_POOL_HANDLED 1
#endif

namespace sf {
namespace {

constexpr size_t kStep = kHandledAlignment;  // cell sizes are multiples of this
constexpr size_t kLargest = 1024;  // bigger ones go to the general heap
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

size_t ClassOf(size_t size) { return (size + kStep - 1) / kStep; }

}  // namespace

void* Handled::operator new(size_t size) {
    if (!SF_POOL_HANDLED || size > kLargest) return ::operator new(size);
    const size_t cls = ClassOf(size);
    SizeClass& c = ThePools().classes[cls];
    if (FreeCell* cell = c.freeCells) {
        c.freeCells = cell->next;
        return cell;
    }
    const size_t cellBytes = cls * kStep;
    if (c.slabNext == nullptr || static_cast<size_t>(c.slabEnd - c.slabNext) < cellBytes) {
        c.slabNext = static_cast<char*>(::operator new(kSlabBytes));
        c.slabEnd = c.slabNext + kSlabBytes;
    }
    void* cell = c.slabNext;
    c.slabNext += cellBytes;
    return cell;
}

void Handled::operator delete(void* p, size_t size) {
    if (!p) return;
    if (!SF_POOL_HANDLED || size > kLargest) {
        ::operator delete(p);
        return;
    }
    SizeClass& c = ThePools().classes[ClassOf(size)];
    auto* cell = static_cast<FreeCell*>(p);
    cell->next = c.freeCells;
    c.freeCells = cell;
}

}  // namespace sf
