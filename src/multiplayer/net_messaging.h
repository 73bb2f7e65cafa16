#pragma once
// Sending and receiving the battle's commands and RPCs on a networked class, with the guards
// every message has: a command's sender on a device without a client, an RPC's sender without
// a server, and the receiving side of each, log their error line and drop the message.
//
// A class registers its messages once (in the order of the message table) with
//     RegisterNetworkedClass<CharacterMultiplayer>("CharacterMultiplayer");
// and receives them, parameters decoded and typed, in
//     void OnNetworkMessage(uint32_t hash, const std::vector<ParamValue>& params);
#include <string_view>

#include "multiplayer/network_messages.h"
#include "platform/net/network_layer.h"

namespace sf {

// The command's sender. True when the caller runs the body itself now: this device is the
// host, so nothing is sent. False when it was sent, or refused with the guard's error line.
bool SendCommand(NetworkBehaviour& on, uint32_t hash, std::vector<ParamValue> params);
// The RPC's sender: to every ready client, and to the host's own client one step later.
void SendRpc(NetworkBehaviour& on, uint32_t hash, std::vector<ParamValue> params);

namespace detail {
using MessageBody = void (*)(NetworkBehaviour&, uint32_t, const std::vector<ParamValue>&);
NetDrop ReceiveMessage(NetworkBehaviour& target, uint32_t hash, NetReader& r, MessageBody body);
void RegisterMessages(std::string_view className, NetworkLayer::Handler handler);
}  // namespace detail

template <class T>
void RegisterNetworkedClass(std::string_view className) {
    detail::RegisterMessages(className, [](NetworkBehaviour& b, uint32_t hash, NetReader& r) {
        return detail::ReceiveMessage(
            b, hash, r, [](NetworkBehaviour& t, uint32_t h, const std::vector<ParamValue>& p) {
                static_cast<T&>(t).OnNetworkMessage(h, p);
            });
    });
}

// Typed access to a decoded parameter list (the codec has checked the types).
template <class V>
const V& Param(const std::vector<ParamValue>& p, size_t i) {
    return std::get<V>(p[i]);
}

}  // namespace sf
