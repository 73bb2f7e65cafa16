#include "multiplayer/net_messaging.h"

#include "platform/core/log.h"

namespace sf {

bool SendCommand(NetworkBehaviour& on, uint32_t hash, std::vector<ParamValue> params) {
    const MessageSpec* spec = FindMessage(hash);
    if (!on.isClient()) {
        Log::Error("Command function " + std::string(spec->name) + " called on server.");
        return false;
    }
    if (on.isServer()) return true;
    auto bytes = EncodeMessage(*spec, on.netId(), params);
    if (!bytes) {
        Log::Warning("Network: " + std::string(spec->name) + " does not fit in a message");
        return false;
    }
    on.SendCommandInternal(std::move(*bytes));
    return false;
}

void SendRpc(NetworkBehaviour& on, uint32_t hash, std::vector<ParamValue> params) {
    const MessageSpec* spec = FindMessage(hash);
    if (!on.isServer()) {
        Log::Error("RPC Function " + std::string(spec->name) + " called on client.");
        return;
    }
    auto bytes = EncodeMessage(*spec, on.netId(), params);
    if (!bytes) {
        Log::Warning("Network: " + std::string(spec->name) + " does not fit in a message");
        return;
    }
    on.SendRPCInternal(std::move(*bytes));
}

namespace detail {

NetDrop ReceiveMessage(NetworkBehaviour& target, uint32_t hash, NetReader& r, MessageBody body) {
    const MessageSpec* spec = FindMessage(hash);
    if (!spec) return {"unknown hash", "no such message"};
    if (spec->kind == MessageKind::Command && !target.isServer()) {
        Log::Error("Command " + std::string(spec->name) + " called on client.");
        return {};
    }
    if (spec->kind == MessageKind::Rpc && !target.isClient()) {
        Log::Error("RPC " + std::string(spec->name) + " called on server.");
        return {};
    }
    NetMessage m;
    if (DecodeResult d = DecodeParams(r, *spec, m); !d)
        return {std::string(DecodeErrorName(d.error)), d.reason};
    body(target, hash, m.params);
    return {};
}

void RegisterMessages(std::string_view className, NetworkLayer::Handler handler) {
    for (const MessageSpec& m : AllMessages()) {
        if (m.className != className) continue;
        if (m.kind == MessageKind::Command)
            NetworkLayer::RegisterCommandDelegate(className, m.hash, handler);
        else
            NetworkLayer::RegisterRpcDelegate(className, m.hash, handler);
    }
    NetworkLayer::RegisterClass(className, 0);
    // The figures name game messages by their table names.
    NetworkLayer::messageName = [](uint32_t hash) {
        const MessageSpec* s = FindMessage(hash);
        return s ? std::string(s->name) : std::string("unknown");
    };
}

}  // namespace detail
}  // namespace sf
