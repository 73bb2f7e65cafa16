#include "platform/core/shared_string.h"

#include <functional>
#include <memory>
#include <unordered_map>

namespace sf {
namespace {

struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The pool is keyed by the node's own text; nodes never move once made.
using Pool = std::unordered_map<std::string_view, std::unique_ptr<SharedString::Node>, TextHash,
                                std::equal_to<>>;

Pool& ThePool() {
    // Never destroyed: objects living in other statics may release their names at exit.
    static Pool* pool = new Pool;
    return *pool;
}

}  // namespace

SharedString::SharedString(std::string_view text) {
    if (text.empty()) return;
    Pool& pool = ThePool();
    auto it = pool.find(text);
    if (it == pool.end()) {
        auto node = std::make_unique<Node>();
        node->text.assign(text);
        const std::string_view key = node->text;
        it = pool.emplace(key, std::move(node)).first;
    }
    node_ = it->second.get();
    ++node_->holders;
}

void SharedString::Release() {
    if (!node_) return;
    if (--node_->holders == 0) {
        Pool& pool = ThePool();
        pool.erase(pool.find(std::string_view(node_->text)));
    }
    node_ = nullptr;
}

const std::string& SharedString::Empty() {
    static const std::string empty;
    return empty;
}

size_t SharedString::PooledCount() { return ThePool().size(); }

}  // namespace sf
