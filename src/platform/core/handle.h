#pragma once
// Generational handles. Every object and component owns one slot in a process-wide table;
// a Ref holds {slot, generation} and resolves only while the generation still matches, so a
// handle to something destroyed reads as empty everywhere, across scene loads too.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/core/cell_pool.h"

namespace sf {

class Handled;

class HandleTable {
  public:
    struct Entry {
        Handled* ptr = nullptr;
        uint32_t generation = 1;  // generation 0 is the null handle and never matches
    };
    static uint32_t Allocate(Handled* owner);
    static void Release(uint32_t slot);
    static const Entry& At(uint32_t slot) { return entries_[slot]; }
    static size_t LiveCount() { return entries_.size() - 1 - free_.size(); }

  private:
    static inline std::vector<Entry> entries_{Entry{nullptr, 0xffffffffu}};
    static inline std::vector<uint32_t> free_;
};

// Base of everything a Ref can point at. Objects and components are many and small, so they
// come from the cell pools (cell_pool.h), whose alignment every such class must fit (checked
// where component classes are registered).
class Handled {
  public:
    static void* operator new(size_t size) { return CellAllocate(size); }
    static void operator delete(void* p, size_t size) { CellFree(p, size); }
    Handled() : slot_(HandleTable::Allocate(this)) {}
    virtual ~Handled() { HandleTable::Release(slot_); }
    Handled(const Handled&) = delete;
    Handled& operator=(const Handled&) = delete;
    uint32_t HandleSlot() const { return slot_; }
    uint32_t HandleGeneration() const { return HandleTable::At(slot_).generation; }

  private:
    uint32_t slot_;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p) {
            slot_ = p->HandleSlot();
            gen_ = p->HandleGeneration();
        }
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : Ref(static_cast<T*>(other.get())) {}

    T* get() const {
        const auto& e = HandleTable::At(slot_);
        return e.generation == gen_ ? static_cast<T*>(e.ptr) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return slot_ == o.slot_ && gen_ == o.gen_; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    // Same identity and still alive.
    bool Is(const T* p) const { return p && get() == p; }
    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return gen_; }

  private:
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
};

// Resolves a handle to another class in the same family (nullptr when the type differs).
template <class U, class T>
U* RefCast(const Ref<T>& r) {
    return dynamic_cast<U*>(r.get());
}

}  // namespace sf
