// Each message's parameters: the first byte picks one of the 14 messages, the rest is read as
// its parameters.
#include "multiplayer/network_messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const auto& all = sf::AllMessages();
    const sf::MessageSpec& spec = all[data[0] % all.size()];
    sf::NetReader r(std::span<const uint8_t>(data + 1, size - 1));
    sf::NetMessage m;
    const sf::DecodeResult d = sf::DecodeParams(r, spec, m);
    if (d && m.params.size() != spec.params.size()) __builtin_trap();
    return 0;
}
