#include "model/game_event.h"

#include <algorithm>

namespace sf {

GameEvent::Token GameEvent::Subscribe(Handler h) {
    const Token t = next_++;
    if (!h) h = [] {};  // an empty handler does nothing when raised
    handlers_.push_back({t, std::move(h)});
    ++live_;
    return t;
}

void GameEvent::Unsubscribe(Token t) {
    const auto it = std::lower_bound(handlers_.begin(), handlers_.end(), t,
                                     [](const Entry& e, Token v) { return e.token < v; });
    if (it == handlers_.end() || it->token != t || !it->handler) return;
    it->handler = nullptr;
    --live_;
    if (handlers_.size() - live_ > live_)
        std::erase_if(handlers_, [](const Entry& e) { return !e.handler; });
}

void GameEvent::Raise() const {
    if (live_ == 0) return;
    const auto snapshot = handlers_;  // changes during the raise apply from the next one
    for (const auto& e : snapshot)
        if (e.handler) e.handler();
}

}  // namespace sf
