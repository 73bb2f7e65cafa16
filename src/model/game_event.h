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
    // Removes the subscription with this token; an unknown token does nothing.
    void Unsubscribe(Token t);
    void Raise() const;
    bool HasHandlers() const { return live_ > 0; }
    size_t HandlerCount() const { return live_; }
    void Clear() {
        handlers_.clear();
        live_ = 0;
    }

  private:
    // Tokens only grow, so the list stays sorted by token. A removed entry keeps its place,
    // without a handler, until the gaps outnumber the handlers: every unit of a big battle
    // unsubscribes as it dies, and closing each gap at once would move thousands of entries.
    struct Entry {
        Token token;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    size_t live_ = 0;
    static inline Token next_ = 1;
};

}  // namespace sf
