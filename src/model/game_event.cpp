#include "model/game_event.h"

namespace sf {

GameEvent::Token GameEvent::Subscribe(Handler h) {
    const Token t = next_++;
    handlers_.push_back({t, std::move(h)});
    return t;
}

void GameEvent::Unsubscribe(Token t) {
    for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it)
        if (it->token == t) {
            handlers_.erase(std::next(it).base());
            return;
        }
}

void GameEvent::Raise() const {
    if (handlers_.empty()) return;
    const auto snapshot = handlers_;  // changes during the raise apply from the next one
    for (const auto& e : snapshot) e.handler();
}

}  // namespace sf
