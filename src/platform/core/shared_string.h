#pragma once
// An immutable text shared by every holder of the same characters. Thousands of objects made
// from one template carry the same few names and tags; each holds a pointer to one pooled copy
// (8 bytes instead of a string of its own). The pooled text is freed with its last holder.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace sf {

class SharedString {
  public:
    SharedString() = default;
    SharedString(std::string_view text);  // NOLINT: a text converts implicitly
    SharedString(const std::string& text) : SharedString(std::string_view(text)) {}
    SharedString(const char* text) : SharedString(std::string_view(text)) {}
    SharedString(const SharedString& o) : node_(o.node_) { Retain(); }
    SharedString(SharedString&& o) noexcept : node_(std::exchange(o.node_, nullptr)) {}
    SharedString& operator=(const SharedString& o) {
        if (node_ != o.node_) {
            Release();
            node_ = o.node_;
            Retain();
        }
        return *this;
    }
    SharedString& operator=(SharedString&& o) noexcept {
        if (this != &o) {
            Release();
            node_ = std::exchange(o.node_, nullptr);
        }
        return *this;
    }
    ~SharedString() { Release(); }

    const std::string& str() const { return node_ ? node_->text : Empty(); }
    operator const std::string&() const { return str(); }  // NOLINT
    bool empty() const { return node_ == nullptr; }
    bool operator==(const SharedString& o) const { return node_ == o.node_; }
    bool operator==(std::string_view t) const { return str() == t; }
    bool operator==(const std::string& t) const { return str() == t; }
    bool operator==(const char* t) const { return str() == t; }

    // Distinct texts pooled now (for tests).
    static size_t PooledCount();

    struct Node {
        std::string text;
        uint32_t holders = 0;
    };

  private:
    static const std::string& Empty();
    void Retain() {
        if (node_) ++node_->holders;
    }
    void Release();

    Node* node_ = nullptr;  // null for the empty text
};

}  // namespace sf
