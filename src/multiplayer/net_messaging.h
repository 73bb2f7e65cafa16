#pragma once
// Sending and receiving the battle's commands and RPCs on a networked class, with the guards
// every message has: a command's sender on a device without a client, an RPC's sender without
// a server, and the receiving side of each, log their error line and drop the message.
//
// A message's body is the method of the class's table named as the message, taking the
// parameters in wire order; object references and network ids arrive as this device's own
// object (null when it has none):
//
//     r.Method("RpcSetCurrentTarget", &CharacterMultiplayer::RpcSetCurrentTarget);  // (Object*)
//
// and the class registers its messages once, which checks every body against its message:
//
//     RegisterNetworkedClass<CharacterMultiplayer>("CharacterMultiplayer");
#include <string_view>

#include "multiplayer/network_messages.h"
#include "platform/core/class_info.h"
#include "platform/net/network_layer.h"

namespace sf {

// The command's sender. True when the caller runs the body itself now: this device is the
// host, so nothing is sent. False when it was sent, or refused with the guard's error line.
bool SendCommand(NetworkBehaviour& on, uint32_t hash, std::vector<ParamValue> params);
// The RPC's sender: to every ready client, and to the host's own client one step later.
void SendRpc(NetworkBehaviour& on, uint32_t hash, std::vector<ParamValue> params);

namespace detail {
// The layer's handler for every message: guards, parameters, then the body by name.
NetDrop ReceiveMessage(NetworkBehaviour& target, uint32_t hash, NetReader& r);
// False (with a log line per message) when a body is missing or takes other parameters.
bool RegisterMessages(std::string_view className, const ClassInfo& cls);
}  // namespace detail

template <class T>
bool RegisterNetworkedClass(std::string_view className) {
    return detail::RegisterMessages(className, T::StaticClass());
}

}  // namespace sf
