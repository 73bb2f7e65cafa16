#pragma once
// A parameterless notification: an ordered list of handlers called in subscription order.
// Handlers may subscribe or unsubscribe while it is raised; that counts from the next raise.
#include <cstdint>
#include <functional>
#include <vector>

namespace sf {

class GameEvent {
  public:
    using Handler = std::function<void()>;
    // The token identifies the handler for Unsubscribe (std::function has no equality).
    using Token = uint64_t;

    Token Subscribe(Handler h);
    // Removes the last subscription with this token; an unknown token does nothing.
    void Unsubscribe(Token t);
    void Raise() const;
    bool HasHandlers() const { return !handlers_.empty(); }
    size_t HandlerCount() const { return handlers_.size(); }
    void Clear() { handlers_.clear(); }

  private:
    struct Entry {
        Token token;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    static inline Token next_ = 1;
};

}  // namespace sf
