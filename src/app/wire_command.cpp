/*
 * Translates battle messages between typed words and hex bytes, with the message's spec naming its
 * parameters and their types. Encoding looks up the spec, parses the words into the spec's slots
 * and hands them over in spec order. Decoding joins the hex words into bytes and prints the
 * decoded message as JSON. Both directions return false with a reason, which RunWire turns into
 * the error line and exit status.
 */
#include "app/wire_command.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "multiplayer/network_messages.h"

namespace sf {
namespace {

// The whole text must be used up, so "1.5x" fails. from_chars ignores the locale and takes neither
// a leading space nor a plus sign.
bool ParseFloat(std::string_view s, float& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// The range follows I: for uint32_t both "-1" and "4294967296" fail. Only decimal is read, so
// "0x10" fails at the x.
template <class I>
bool ParseInt(std::string_view s, I& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool ParseFloats(std::string_view s, float* out, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const size_t comma = s.find(',');
        const bool last = i + 1 == n;
        // A comma must follow every number but the last. For n = 3, "1,2" fails at the second
        // number for want of a comma, and "1,2,3,4" at the third for having one.
        if (last != (comma == std::string_view::npos)) return false;
        if (!ParseFloat(s.substr(0, comma), out[i])) return false;
        s = last ? std::string_view{} : s.substr(comma + 1);
    }
    return true;
}

// Parses one PARAM=VALUE value for a parameter of type t.
bool ParseValue(ParamType t, const std::string& text, ParamValue& out, std::string& err) {
    float f[4];
    // In this switch, break means the text was malformed and leads to the shared error below;
    // success returns directly.
    switch (t) {
        case ParamType::Vector3:
            if (!ParseFloats(text, f, 3)) break;
            out = glm::vec3(f[0], f[1], f[2]);
            return true;
        case ParamType::Quaternion:
            if (!ParseFloats(text, f, 4)) break;
            // The text has w last but glm's constructor takes it first, so "0,0,0,1" becomes the
            // identity rotation.
            out = glm::quat(f[3], f[0], f[1], f[2]);
            return true;
        case ParamType::Color:
            if (!ParseFloats(text, f, 4)) break;
            out = glm::vec4(f[0], f[1], f[2], f[3]);
            return true;
        case ParamType::Float:
            if (!ParseFloat(text, f[0])) break;
            out = f[0];
            return true;
        case ParamType::Int32: {
            // The local's type selects the variant's alternative, so it must stay int32_t here and
            // uint32_t for ids.
            int32_t i = 0;
            if (!ParseInt(text, i)) break;
            out = i;
            return true;
        }
        case ParamType::Bool:
            if (text != "true" && text != "false") break;
            out = text == "true";
            return true;
        case ParamType::String:
            // The limit counts bytes, not characters, and a text of exactly kMaxWireString is
            // already too long. It returns its own message, since "expected a text" would not
            // help.
            if (text.size() >= kMaxWireString) {
                err = "a text of 32768 bytes or more cannot be sent";
                return false;
            }
            out = text;
            return true;
        case ParamType::ObjectRef:
        case ParamType::NetId: {
            uint32_t u = 0;
            if (!ParseInt(text, u)) break;
            out = u;
            return true;
        }
    }
    // Indexed by the ParamType value, so the entries must keep the enum's order, and a new type
    // needs an entry here.
    static const char* expected[] = {"x,y,z",    "x,y,z,w",        "r,g,b,a",
                                     "a number", "a whole number", "true or false",
                                     "a text",   "an id",          "an id"};
    err = std::string("expected ") + expected[static_cast<int>(t)] + ", got '" + text + "'";
    return false;
}

// A float as its shortest text, so 0.5f reads 0.5 and not 0.5000000...
nlohmann::ordered_json FloatJson(float v) {
    char buf[32];
    // to_chars gives the shortest digits that read back as the same float, and strtod makes a
    // double of them. A plain cast of 0.1f would print as 0.10000000149011612; this way it prints
    // 0.1. The buffer is not null-terminated, hence the string built up to p. NaN and infinity
    // come through as well and are printed as null.
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return v;
    return std::strtod(std::string(buf, p).c_str(), nullptr);
}

nlohmann::ordered_json ValueJson(const ParamValue& v) {
    return std::visit(
        [](const auto& x) -> nlohmann::ordered_json {
            using T = std::decay_t<decltype(x)>;
            // A braced list of numbers becomes a JSON array. The quaternion is written x, y, z, w,
            // the order ParseValue reads, so the numbers can be typed back in. Integers, booleans
            // and texts fall to the last branch unchanged.
            if constexpr (std::is_same_v<T, glm::vec3>)
                return {FloatJson(x.x), FloatJson(x.y), FloatJson(x.z)};
            else if constexpr (std::is_same_v<T, glm::quat>)
                return {FloatJson(x.x), FloatJson(x.y), FloatJson(x.z), FloatJson(x.w)};
            else if constexpr (std::is_same_v<T, glm::vec4>)
                return {FloatJson(x.r), FloatJson(x.g), FloatJson(x.b), FloatJson(x.a)};
            else if constexpr (std::is_same_v<T, float>)
                return FloatJson(x);
            else
                return x;
        },
        v);
}

// The value 0 to 15 in either letter case, or -1, which the caller must test before combining
// digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool WireEncode(const std::vector<std::string>& args, std::string& out, std::string& err) {
    if (args.empty()) {
        err = "encode needs a message name";
        return false;
    }
    const MessageSpec* spec = FindMessage(args[0]);
    if (!spec) {
        err = "no message named '" + args[0] + "'";
        return false;
    }
    // Optionals tell "not given" from a given 0, which both the duplicate and the missing checks
    // below rely on.
    std::optional<uint32_t> netId;
    std::vector<std::optional<ParamValue>> values(spec->params.size());
    for (size_t a = 1; a < args.size(); ++a) {
        const std::string& word = args[a];
        // Only the first '=' separates, so a text value may contain more: "a=b=c" is key "a" with
        // value "b=c".
        const size_t eq = word.find('=');
        if (eq == std::string::npos) {
            err = "expected PARAM=VALUE, got '" + word + "'";
            return false;
        }
        const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
        // The net id belongs to the message as a whole and not to the spec's parameters, so it is
        // taken out before the name search.
        if (key == "netid") {
            uint32_t id = 0;
            if (netId || !ParseInt(value, id)) {
                err = netId ? "netid given twice" : "netid: expected an id, got '" + value + "'";
                return false;
            }
            netId = id;
            continue;
        }
        size_t i = 0;
        while (i < spec->params.size() && spec->params[i].name != key) ++i;
        if (i == spec->params.size()) {
            err = std::string(spec->name) + " has no parameter '" + key + "'";
            return false;
        }
        if (values[i]) {
            err = key + " given twice";
            return false;
        }
        ParamValue v;
        if (!ParseValue(spec->params[i].type, value, v, err)) {
            // ParseValue wrote only what is wrong with the value; the key in front tells which
            // word it was.
            err = key + ": " + err;
            return false;
        }
        values[i] = std::move(v);
    }
    if (!netId) {
        err = "missing netid=N";
        return false;
    }
    std::vector<ParamValue> params;
    // Words may be typed in any order, but the encoder gets the values in spec order. The first
    // gap in that order is the one reported.
    for (size_t i = 0; i < values.size(); ++i) {
        if (!values[i]) {
            err = "missing parameter " + std::string(spec->params[i].name);
            return false;
        }
        params.push_back(*values[i]);
    }
    auto bytes = EncodeMessage(*spec, *netId, params);
    if (!bytes) {
        err = "the message does not fit";
        return false;
    }
    out = HexBytes(*bytes);
    return true;
}

bool WireDecode(const std::vector<std::string>& args, std::string& out, std::string& err) {
    std::vector<uint8_t> bytes;
    std::string digits;
    // Word limits do not matter: "0a 1b", "0a,1b" and "0a1b" give the same digits, and a byte may
    // even be split over two words. An "0x" prefix is not stripped and fails below as a bad pair.
    for (auto& word : args)
        for (char c : word)
            if (c != ' ' && c != ',') digits += c;
    if (digits.empty()) {
        err = "decode needs hex bytes";
        return false;
    }
    if (digits.size() % 2) {
        err = "odd number of hex digits";
        return false;
    }
    for (size_t i = 0; i < digits.size(); i += 2) {
        // The even length checked above makes i + 1 a valid index. "1f" gives 1 and 15, and so 1 *
        // 16 + 15 = 31.
        const int hi = HexDigit(digits[i]), lo = HexDigit(digits[i + 1]);
        if (hi < 0 || lo < 0) {
            err = "not a hex byte: '" + digits.substr(i, 2) + "'";
            return false;
        }
        bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    DecodeResult d = DecodeMessage(bytes);
    if (!d) {
        err = d.reason;
        return false;
    }
    const NetMessage& m = d.message;
    // The ordered type prints keys as inserted: kind, name and netid first, then the parameters in
    // the message's order.
    nlohmann::ordered_json j;
    j["kind"] = m.spec->kind == MessageKind::Command ? "command" : "rpc";
    j["name"] = m.spec->name;
    j["netid"] = m.netId;
    for (size_t i = 0; i < m.params.size(); ++i)
        j[std::string(m.spec->params[i].name)] = ValueJson(m.params[i]);
    // Indent -1 keeps the object on one line. A text from the wire may hold invalid UTF-8, on
    // which dump throws by default; replace puts U+FFFD there instead.
    out = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return true;
}

CLI::App* AddWireCommand(CLI::App& app, WireOptions& o) {
    auto* wire = app.add_subcommand("wire", "encode or decode one two-player battle message");
    // Exactly one of encode and decode must be given, which lets RunWire treat "not encode" as
    // decode.
    wire->require_subcommand(1);
    // The subcommand pointers and word lists live in the caller's options, which must therefore
    // outlast the parsing.
    o.encode =
        wire->add_subcommand("encode", "NAME netid=N PARAM=VALUE...: print the bytes as hex");
    o.encode->add_option("words", o.encodeArgs, "message name, netid=N and its parameters")
        ->required();
    o.decode = wire->add_subcommand("decode", "HEX...: print the message as one JSON object");
    o.decode->add_option("bytes", o.decodeArgs, "hex bytes")->required();
    return wire;
}

int RunWire(const WireOptions& o) {
    std::string out, err;
    // A null pointer, when AddWireCommand has not run on these options, also counts as decode.
    const bool encode = o.encode && o.encode->parsed();
    const bool ok =
        encode ? WireEncode(o.encodeArgs, out, err) : WireDecode(o.decodeArgs, out, err);
    if (!ok) {
        std::fprintf(stderr, "stickfield: wire %s: %s\n", encode ? "encode" : "decode",
                     err.c_str());
        return 2;
    }
    std::printf("%s\n", out.c_str());
    return 0;
}

}  // namespace sf
