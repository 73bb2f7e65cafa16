#pragma once
// Typed arguments of methods called by name (button wiring, delayed calls, network commands).
// A method in a class table keeps the types of its parameters; a call carries a list of Arg
// values, and the list is checked against those types when the call is wired or scheduled.
//
// Parameter types a method called by name may take:
//   int (and enums over int), float, bool, text (std::string, const std::string&,
//   std::string_view), glm::vec3, glm::quat, a colour (glm::vec4), and an object
//   (Object* or Ref<Object>; a destroyed object arrives as null).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace sf {

using Color = glm::vec4;

// In the order of Arg's alternatives.
enum class ArgType : uint8_t { Int, Float, Bool, Text, Vector3, Quaternion, Colour, Object };

// "int", "float", "bool", "text", "vector3", "quaternion", "colour", "object".
const char* ArgTypeName(ArgType t);

// One argument value. Built implicitly from the C++ value: Arg("right"), Arg(3), Arg(0.5f).
class Arg {
  public:
    using Value =
        std::variant<int32_t, float, bool, std::string, glm::vec3, glm::quat, Color, Ref<Object>>;

    Arg() : value_(int32_t{0}) {}
    template <std::integral I>
    requires(!std::same_as<I, bool>) Arg(I v) : value_(static_cast<int32_t>(v)) {}
    template <class E>
    requires std::is_enum_v<E> Arg(E v) : value_(static_cast<int32_t>(v)) {}
    template <std::floating_point F>
    Arg(F v) : value_(static_cast<float>(v)) {}
    Arg(bool v) : value_(v) {}
    Arg(const char* v) : value_(std::string(v)) {}
    Arg(std::string_view v) : value_(std::string(v)) {}
    Arg(std::string v) : value_(std::move(v)) {}
    Arg(const glm::vec3& v) : value_(v) {}
    Arg(const glm::quat& v) : value_(v) {}
    Arg(const Color& v) : value_(v) {}
    Arg(Object* v) : value_(Ref<Object>(v)) {}
    Arg(const Ref<Object>& v) : value_(v) {}

    ArgType type() const { return static_cast<ArgType>(value_.index()); }
    const Value& value() const { return value_; }
    template <class T>
    const T& as() const {
        return std::get<T>(value_);
    }
    bool operator==(const Arg& o) const { return value_ == o.value_; }

  private:
    Value value_;
};

using ArgList = std::vector<Arg>;

// Empty when `args` fit `params` in count and type, else what is wrong, e.g.
// "takes (text), given (int)".
std::string CheckArgs(std::span<const ArgType> params, std::span<const Arg> args);
// "(text, float)".
std::string ArgTypesText(std::span<const ArgType> types);
std::string ArgTypesText(std::span<const Arg> args);

// How a C++ parameter type reads its value out of an Arg.
template <class P>
struct ArgTraits;

template <>
struct ArgTraits<int32_t> {
    static constexpr ArgType type = ArgType::Int;
    static int32_t Get(const Arg& a) { return a.as<int32_t>(); }
};
template <class E>
requires std::is_enum_v<E>
struct ArgTraits<E> {
    static constexpr ArgType type = ArgType::Int;
    static E Get(const Arg& a) { return static_cast<E>(a.as<int32_t>()); }
};
template <>
struct ArgTraits<float> {
    static constexpr ArgType type = ArgType::Float;
    static float Get(const Arg& a) { return a.as<float>(); }
};
template <>
struct ArgTraits<bool> {
    static constexpr ArgType type = ArgType::Bool;
    static bool Get(const Arg& a) { return a.as<bool>(); }
};
template <>
struct ArgTraits<std::string> {
    static constexpr ArgType type = ArgType::Text;
    static const std::string& Get(const Arg& a) { return a.as<std::string>(); }
};
template <>
struct ArgTraits<std::string_view> {
    static constexpr ArgType type = ArgType::Text;
    static std::string_view Get(const Arg& a) { return a.as<std::string>(); }
};
template <>
struct ArgTraits<glm::vec3> {
    static constexpr ArgType type = ArgType::Vector3;
    static const glm::vec3& Get(const Arg& a) { return a.as<glm::vec3>(); }
};
template <>
struct ArgTraits<glm::quat> {
    static constexpr ArgType type = ArgType::Quaternion;
    static const glm::quat& Get(const Arg& a) { return a.as<glm::quat>(); }
};
template <>
struct ArgTraits<Color> {
    static constexpr ArgType type = ArgType::Colour;
    static const Color& Get(const Arg& a) { return a.as<Color>(); }
};
template <>
struct ArgTraits<Ref<Object>> {
    static constexpr ArgType type = ArgType::Object;
    static const Ref<Object>& Get(const Arg& a) { return a.as<Ref<Object>>(); }
};
template <>
struct ArgTraits<Object*> {
    static constexpr ArgType type = ArgType::Object;
    static Object* Get(const Arg& a) { return a.as<Ref<Object>>().get(); }
};

}  // namespace sf
