/*
 * Carries commands and RPCs between a typed call on one device and a method found by name on
 * another. Senders look the message up by hash, check their role and encode; ReceiveMessage checks
 * the role again, decodes, converts the values and calls the body. RegisterMessages has to run
 * first for a class, since it installs that handler and compares each body's parameters with the
 * message table, which is what lets the receiver pass arguments on by position.
 */
#include "multiplayer/net_messaging.h"

#include <fmt/format.h>

#include "platform/core/log.h"

namespace sf {
namespace {

// Object references and network ids both map to Object, because ToArg has resolved them by the
// time a body sees them.
ArgType ArgTypeOf(ParamType t) {
    switch (t) {
        case ParamType::Vector3:
            return ArgType::Vector3;
        case ParamType::Quaternion:
            return ArgType::Quaternion;
        case ParamType::Color:
            return ArgType::Colour;
        case ParamType::Float:
            return ArgType::Float;
        case ParamType::Int32:
            return ArgType::Int;
        case ParamType::Bool:
            return ArgType::Bool;
        case ParamType::String:
            return ArgType::Text;
        case ParamType::ObjectRef:
        case ParamType::NetId:
            return ArgType::Object;
    }
    return ArgType::Int;
}

// A decoded value as the body takes it: ids become this device's object for them.
Arg ToArg(const ParamValue& v, ParamType t) {
    if (t == ParamType::ObjectRef || t == ParamType::NetId)
        return Arg(NetworkLayer::Get().FindLocalObject(std::get<uint32_t>(v)));
    return std::visit(
        [](const auto& x) -> Arg {
            using V = std::decay_t<decltype(x)>;
            // Ids were handled above, so an unsigned value reaching this point is a plain number
            // and is passed as a signed int, the integer kind ArgTypeOf knows.
            if constexpr (std::is_same_v<V, uint32_t>)
                return Arg(static_cast<int32_t>(x));
            else
                return Arg(x);
        },
        v);
}

}  // namespace

// The hash must be one the message table holds, as the spec is used straight away.
bool SendCommand(NetworkBehaviour& on, uint32_t hash, std::vector<ParamValue> params) {
    const MessageSpec* spec = FindMessage(hash);
    if (!on.isClient()) {
        Log::Error("Command function " + std::string(spec->name) + " called on server.");
        return false;
    }
    // The host is client and server at once, so it passes the guard above and stops here before
    // anything is encoded.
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

// Role mismatches are logged here and return an empty NetDrop, while unknown hashes, undecodable
// parameters and absent bodies return their reason to the caller. A host is both server and
// client, so it passes both guards.
NetDrop ReceiveMessage(NetworkBehaviour& target, uint32_t hash, NetReader& r) {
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
    const MethodInfo* body = target.GetClass().FindMethod(spec->name);
    if (!body)
        return {"unknown hash", fmt::format("{} has no {}", target.GetClass().name, spec->name)};
    ArgList args;
    // Values and specs are paired by index, so the arguments keep wire order.
    for (size_t i = 0; i < m.params.size(); ++i)
        args.push_back(ToArg(m.params[i], spec->params[i].type));
    body->Call(target, args);
    return {};
}

// Goes through the whole table without stopping at a misfit, so one run logs every wrong body of
// the class, and the messages that do fit still get their handler.
bool RegisterMessages(std::string_view className, const ClassInfo& cls) {
    bool ok = true;
    for (const MessageSpec& m : AllMessages()) {
        if (m.className != className) continue;
        std::vector<ArgType> wants;
        for (const ParamSpec& p : m.params) wants.push_back(ArgTypeOf(p.type));
        const MethodInfo* body = cls.FindMethod(m.name);
        // Types must agree in number and order. RpcEndBattle's body takes three floats and then
        // two ints, so its message has to list Float, Float, Float, Int, Int.
        if (!body || body->params != wants) {
            Log::Error(fmt::format("Network: {} has no body {}{} for its message", className,
                                   m.name, ArgTypesText(wants)));
            ok = false;
            continue;
        }
        if (m.kind == MessageKind::Command)
            NetworkLayer::RegisterCommandDelegate(className, m.hash, &ReceiveMessage);
        else
            NetworkLayer::RegisterRpcDelegate(className, m.hash, &ReceiveMessage);
    }
    // A class with a misfit body is left out of the table, so the handshake shows it too.
    if (ok) NetworkLayer::RegisterClass(className, 0);
    // The figures name game messages by their table names.
    NetworkLayer::messageName = [](uint32_t hash) {
        const MessageSpec* s = FindMessage(hash);
        return s ? std::string(s->name) : std::string("unknown");
    };
    return ok;
}

}  // namespace detail
}  // namespace sf
