/*
 * Turns JSON into typed argument lists for methods called by name, and compares finished lists
 * with a method's parameter types. ArgsFromJson checks the count, then ReadArg uses each
 * parameter's type to pick the Read instance that parses the value through FieldTraits. Failures
 * travel upwards as text, an empty string meaning success, and each level adds where the failure
 * happened. MapArgs later swaps the objects in a parsed list for the ones its context maps them
 * to.
 */
#include "platform/core/method_args.h"

#include <fmt/format.h>

#include "platform/core/field_traits.h"

namespace sf {

const char* ArgTypeName(ArgType t) {
    switch (t) {
        case ArgType::Int:
            return "int";
        case ArgType::Float:
            return "float";
        case ArgType::Bool:
            return "bool";
        case ArgType::Text:
            return "text";
        case ArgType::Vector3:
            return "vector3";
        case ArgType::Quaternion:
            return "quaternion";
        case ArgType::Colour:
            return "colour";
        case ArgType::Object:
            return "object";
    }
    return "?";
}

std::string ArgTypesText(std::span<const ArgType> types) {
    std::string out = "(";
    for (size_t i = 0; i < types.size(); ++i)
        out += (i ? ", " : "") + std::string(ArgTypeName(types[i]));
    return out + ")";
}

std::string ArgTypesText(std::span<const Arg> args) {
    std::vector<ArgType> types;
    for (const Arg& a : args) types.push_back(a.type());
    return ArgTypesText(types);
}

// Types must match exactly, with no conversion: a float parameter given Arg(3) yields "takes
// (float), given (int)".
std::string CheckArgs(std::span<const ArgType> params, std::span<const Arg> args) {
    bool fits = params.size() == args.size();
    // Testing `fits` first ends the loop at the first mismatch and, when the counts differ, keeps
    // it from indexing past the shorter list.
    for (size_t i = 0; fits && i < args.size(); ++i) fits = args[i].type() == params[i];
    if (fits) return {};
    return fmt::format("takes {}, given {}", ArgTypesText(params), ArgTypesText(args));
}

namespace {

template <class T>
std::string Read(const nlohmann::json& j, FieldContext& ctx, Arg& out) {
    T v{};
    // `out` is assigned only after a successful parse, so a failed one leaves it alone.
    if (auto err = FieldTraits<T>::FromJson(j, v, ctx); !err.empty()) return err;
    out = Arg(v);
    return {};
}

std::string ReadArg(ArgType t, const nlohmann::json& j, FieldContext& ctx, Arg& out) {
    switch (t) {
        case ArgType::Int:
            return Read<int32_t>(j, ctx, out);
        case ArgType::Float:
            return Read<float>(j, ctx, out);
        case ArgType::Bool:
            return Read<bool>(j, ctx, out);
        case ArgType::Text:
            return Read<std::string>(j, ctx, out);
        case ArgType::Vector3:
            return Read<glm::vec3>(j, ctx, out);
        case ArgType::Quaternion:
            return Read<glm::quat>(j, ctx, out);
        case ArgType::Colour:
            return Read<Color>(j, ctx, out);
        case ArgType::Object:
            return Read<Ref<Object>>(j, ctx, out);
    }
    return "unknown argument type";
}

}  // namespace

std::string ArgsFromJson(const MethodInfo& method, const nlohmann::json& j, FieldContext& ctx,
                         ArgList& out) {
    // Null stands for an empty list, so a method without parameters can be called with no
    // arguments written.
    const nlohmann::json args = j.is_null() ? nlohmann::json::array() : j;
    if (!args.is_array() || args.size() != method.params.size())
        return fmt::format("{} takes {} argument{}, given {}", method.Signature(),
                           method.params.size(), method.params.size() == 1 ? "" : "s",
                           args.is_array() ? std::to_string(args.size()) : args.dump());
    // Parsed into a list of its own, so a failure at any argument leaves `out` as the caller had
    // it. The message counts arguments from 0.
    ArgList parsed(args.size());
    for (size_t i = 0; i < args.size(); ++i)
        if (auto err = ReadArg(method.params[i], args[i], ctx, parsed[i]); !err.empty())
            return fmt::format("{}, argument {}: {}", method.Signature(), i, err);
    out = std::move(parsed);
    return {};
}

void MapArgs(ArgList& args, FieldContext& ctx) {
    for (Arg& a : args)
        if (a.type() == ArgType::Object) a = Arg(ctx.MapObject(a.as<Ref<Object>>().get()));
}

}  // namespace sf
