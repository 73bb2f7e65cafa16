#pragma once
// A growable array that takes one pointer in its owner: size and capacity live in front of the
// elements, and an empty list holds no memory. Objects keep their children and components in
// these; most objects have none or one, and there are tens of thousands of them in a battle.
// The blocks come from the cell pools.
#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <utility>

#include "platform/core/cell_pool.h"

namespace sf {

template <class T>
class CompactList {
  public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    CompactList() = default;
    CompactList(const CompactList&) = delete;
    CompactList& operator=(const CompactList&) = delete;
    CompactList(CompactList&& o) noexcept : block_(std::exchange(o.block_, nullptr)) {}
    CompactList& operator=(CompactList&& o) noexcept {
        if (this != &o) {
            clear();
            Free(block_);
            block_ = std::exchange(o.block_, nullptr);
        }
        return *this;
    }
    ~CompactList() {
        clear();
        Free(block_);
    }

    size_t size() const { return block_ ? block_->size : 0; }
    bool empty() const { return size() == 0; }
    T* begin() { return data(); }
    T* end() { return data() + size(); }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size(); }
    T& operator[](size_t i) { return data()[i]; }
    const T& operator[](size_t i) const { return data()[i]; }
    const T& at(size_t i) const {
        if (i >= size()) throw std::out_of_range("CompactList::at");
        return data()[i];
    }
    T& front() { return data()[0]; }
    T& back() { return data()[size() - 1]; }

    void push_back(T value) {
        const uint32_t n = static_cast<uint32_t>(size());
        if (!block_ || n == block_->capacity) Grow(n == 0 ? 1 : n * 2);
        new (data() + n) T(std::move(value));
        block_->size = n + 1;
    }
    // Removes [first, last), keeping the order of the rest.
    T* erase(T* first, T* last) {
        if (first == last) return first;
        T* e = end();
        T* out = first;
        for (T* in = last; in != e; ++in, ++out) *out = std::move(*in);
        for (T* p = out; p != e; ++p) p->~T();
        block_->size = static_cast<uint32_t>(out - data());
        return first;
    }
    // Destroys the elements first to last, in place (as std::vector does), then empties.
    void clear() {
        if (!block_) return;
        for (T* p = begin(); p != end(); ++p) p->~T();
        block_->size = 0;
    }

  private:
    struct Block {
        uint32_t size;
        uint32_t capacity;
    };
    static_assert(alignof(T) <= kCellAlignment);
    static constexpr size_t kHead = sizeof(Block) < alignof(T) ? alignof(T) : sizeof(Block);

    T* data() const {
        return block_ ? reinterpret_cast<T*>(reinterpret_cast<char*>(block_) + kHead) : nullptr;
    }
    void Grow(uint32_t capacity) {
        auto* grown = static_cast<Block*>(CellAllocate(Bytes(capacity)));
        grown->capacity = capacity;
        grown->size = static_cast<uint32_t>(size());
        T* to = reinterpret_cast<T*>(reinterpret_cast<char*>(grown) + kHead);
        for (uint32_t i = 0; i < grown->size; ++i) {
            new (to + i) T(std::move(data()[i]));
            data()[i].~T();
        }
        Free(block_);
        block_ = grown;
    }
    static size_t Bytes(uint32_t capacity) { return kHead + sizeof(T) * capacity; }
    static void Free(Block* b) {
        if (b) CellFree(b, Bytes(b->capacity));
    }

    Block* block_ = nullptr;
};

}  // namespace sf
