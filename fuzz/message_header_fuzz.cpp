// The header of a command or RPC: length, kind, hash and network id.
#include "multiplayer/network_messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    sf::NetReader r(bytes);
    sf::MessageHeader h;
    if (sf::DecodeHeader(r, size, h) && r.position() > size) __builtin_trap();
    // The whole message the way the wire tool reads it.
    const sf::DecodeResult d = sf::DecodeMessage(bytes);
    if (d) {
        // What decodes encodes, and that decodes to itself (the input may use longer forms
        // of a packed integer than the encoder writes).
        auto once = sf::EncodeMessage(*d.message.spec, d.message.netId, d.message.params);
        if (!once) __builtin_trap();
        const sf::DecodeResult back = sf::DecodeMessage(*once);
        if (!back) __builtin_trap();
        auto twice = sf::EncodeMessage(*back.message.spec, back.message.netId, back.message.params);
        if (!twice || *twice != *once) __builtin_trap();
    }
    return 0;
}
