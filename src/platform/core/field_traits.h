#pragma once
// The value types that may appear in a class's field list, with their JSON form:
//   numbers (finite, and within what the field's type holds), bools, enums (as numbers, within
//   their EnumLimits), text; vec2/vec3/vec4 as arrays (a colour is a vec4,
//   [r, g, b] or [r, g, b, a]); quat as Euler degrees [x, y, z]; std::vector of any of these;
//   Ref<Object> / Ref<SomeComponent> as {"ref": "Child/Path"} (inside the same template, ""
//   for its root) or {"template": "Units/Archer"} (another template's root), or null;
//   plain structs with their own Describe as JSON objects.
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/enum_limits.h"
#include "platform/core/handle.h"

namespace sf {

// The arguments of a wired call, as a JSON array read by the method's parameter types (an
// object as {"ref": path} like a field); empty when they fit, else what is wrong.
std::string ArgsFromJson(const MethodInfo& method, const nlohmann::json& j, FieldContext& ctx,
                         ArgList& out);
// On copy: object arguments inside the copied tree point into the copy.
void MapArgs(ArgList& args, FieldContext& ctx);

// Root of a template by resource path, for {"template": ...} values; sets err on failure.
Object* LoadTemplateRoot(std::string_view path, std::string& err);
Object* ResolveRefJson(const nlohmann::json& j, FieldContext& ctx, std::string& err);

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static std::string FromJson(const nlohmann::json& j, T& v, FieldContext&) {
        if constexpr (std::is_integral_v<T>) {
            // Whole numbers only, and only those the field can hold.
            if (!j.is_number_integer()) return "expected a number with no fraction";
            if (j.is_number_unsigned()) {
                const auto u = j.get<uint64_t>();
                if (u > static_cast<uint64_t>(std::numeric_limits<T>::max()))
                    return "number out of range";
            } else {
                const auto i = j.get<int64_t>();
                if (i < 0 && std::is_unsigned_v<T>) return "number out of range";
                if constexpr (std::is_signed_v<T>)
                    if (i < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                        i > static_cast<int64_t>(std::numeric_limits<T>::max()))
                        return "number out of range";
            }
        } else {
            if (!j.is_number()) return "expected a number";
            // A float field cannot hold 1e39: it would turn into infinity, then NaN.
            const double d = j.get<double>();
            if (!std::isfinite(d) ||
                std::abs(d) > static_cast<double>(std::numeric_limits<T>::max()))
                return "number out of range";
        }
        v = j.get<T>();
        return {};
    }
    static void Copy(T& d, const T& s, FieldContext&) { d = s; }
};

template <>
struct FieldTraits<bool> {
    static std::string FromJson(const nlohmann::json& j, bool& v, FieldContext&) {
        if (!j.is_boolean()) return "expected true or false";
        v = j.get<bool>();
        return {};
    }
    static void Copy(bool& d, const bool& s, FieldContext&) { d = s; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static std::string FromJson(const nlohmann::json& j, T& v, FieldContext& c) {
        if (!j.is_number_integer()) return "expected an integer";
        std::underlying_type_t<T> raw{};
        if (!FieldTraits<std::underlying_type_t<T>>::FromJson(j, raw, c).empty())
            return "number out of range";
        if constexpr (EnumLimits<T>::known) {
            if (raw < EnumLimits<T>::min || raw > EnumLimits<T>::max)
                return "expected a value from " + std::to_string(EnumLimits<T>::min) + " to " +
                       std::to_string(EnumLimits<T>::max);
        }
        v = static_cast<T>(raw);
        return {};
    }
    static void Copy(T& d, const T& s, FieldContext&) { d = s; }
};

template <>
struct FieldTraits<std::string> {
    static std::string FromJson(const nlohmann::json& j, std::string& v, FieldContext&) {
        if (!j.is_string()) return "expected a text";
        v = j.get<std::string>();
        return {};
    }
    static void Copy(std::string& d, const std::string& s, FieldContext&) { d = s; }
};

template <>
struct FieldTraits<SharedString> {
    static std::string FromJson(const nlohmann::json& j, SharedString& v, FieldContext&) {
        if (!j.is_string()) return "expected a text";
        v = SharedString(j.get_ref<const std::string&>());
        return {};
    }
    static void Copy(SharedString& d, const SharedString& s, FieldContext&) { d = s; }
};

template <int N>
struct FieldTraits<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static std::string FromJson(const nlohmann::json& j, V& v, FieldContext&) {
        const bool colourWithoutAlpha = N == 4 && j.is_array() && j.size() == 3;
        if (!j.is_array() || (j.size() != N && !colourWithoutAlpha))
            return "expected an array of " + std::to_string(N) + " numbers";
        for (size_t i = 0; i < j.size(); ++i) {
            float item = 0.0f;
            FieldContext none;
            if (!j[i].is_number()) return "expected numbers in the array";
            if (!FieldTraits<float>::FromJson(j[i], item, none).empty())
                return "number out of range in the array";
            v[static_cast<int>(i)] = item;
        }
        if (colourWithoutAlpha) v[3] = 1.0f;
        return {};
    }
    static void Copy(V& d, const V& s, FieldContext&) { d = s; }
};

glm::quat QuatFromEuler(const glm::vec3& degrees);

template <>
struct FieldTraits<glm::quat> {
    static std::string FromJson(const nlohmann::json& j, glm::quat& q, FieldContext& c) {
        glm::vec3 e;
        if (auto err = FieldTraits<glm::vec3>::FromJson(j, e, c); !err.empty())
            return "expected Euler angles [x, y, z]";
        q = QuatFromEuler(e);
        return {};
    }
    static void Copy(glm::quat& d, const glm::quat& s, FieldContext&) { d = s; }
};

// A value whose type is not known from a method (an animation event's argument) is read
// by its JSON shape: a whole number is an int (write 1.0 for a float), then float, bool, text.
template <>
struct FieldTraits<Arg> {
    static std::string FromJson(const nlohmann::json& j, Arg& v, FieldContext&) {
        if (j.is_number_integer()) {
            const auto i = j.get<int64_t>();
            if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
                return "number out of range";
            v = Arg(static_cast<int32_t>(i));
        } else if (j.is_number()) {
            v = Arg(j.get<float>());
        } else if (j.is_boolean()) {
            v = Arg(j.get<bool>());
        } else if (j.is_string()) {
            v = Arg(j.get<std::string>());
        } else {
            return "expected a number, true/false or a text";
        }
        return {};
    }
    static void Copy(Arg& d, const Arg& s, FieldContext&) { d = s; }
};

template <class T>
void ApplyDefaults(T& value);

template <class T>
struct FieldTraits<std::vector<T>> {
    static std::string FromJson(const nlohmann::json& j, std::vector<T>& v, FieldContext& c) {
        if (!j.is_array()) return "expected an array";
        std::vector<T> out(j.size());
        for (auto& item : out) ApplyDefaults(item);
        for (size_t i = 0; i < j.size(); ++i)
            if (auto err = FieldTraits<T>::FromJson(j[i], out[i], c); !err.empty())
                return "item " + std::to_string(i) + ": " + err;
        v = std::move(out);
        return {};
    }
    static void Copy(std::vector<T>& d, const std::vector<T>& s, FieldContext& c) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldTraits<T>::Copy(d[i], s[i], c);
    }
};

template <>
struct FieldTraits<Ref<Object>> {
    static std::string FromJson(const nlohmann::json& j, Ref<Object>& r, FieldContext& c) {
        std::string err;
        r = ResolveRefJson(j, c, err);
        return err;
    }
    static void Copy(Ref<Object>& d, const Ref<Object>& s, FieldContext& c) {
        d = c.MapObject(s.get());
    }
};

template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static std::string FromJson(const nlohmann::json& j, Ref<T>& r, FieldContext& c) {
        std::string err;
        Object* o = ResolveRefJson(j, c, err);
        if (!err.empty()) return err;
        if (!o) {
            r = nullptr;
            return {};
        }
        T* t = o->GetComponent<T>();
        if (!t) return "object '" + o->name() + "' has no " + T::StaticClass().name;
        r = t;
        return {};
    }
    static void Copy(Ref<T>& d, const Ref<T>& s, FieldContext& c) {
        d = static_cast<T*>(c.MapComponent(s.get()));
    }
};

// Plain structs that list their own fields with Describe.
template <class T>
concept DescribedStruct =
    !std::is_base_of_v<Component, T> && requires(T & t, detail::DefaultsApplier& d) {
    t.Describe(d);
};

template <class T>
void ApplyDefaults(T& value) {
    if constexpr (DescribedStruct<T>) {
        detail::DefaultsApplier d;
        value.Describe(d);
    }
}

template <class T>
const std::vector<FieldInfo>& StructFields() {
    static const std::vector<FieldInfo> fields = [] {
        ClassInfo info;
        T proto{};
        detail::ClassRecorder<T> rec{info, &proto};
        proto.Describe(rec);
        return info.fields;
    }();
    return fields;
}

template <DescribedStruct T>
struct FieldTraits<T> {
    static std::string FromJson(const nlohmann::json& j, T& v, FieldContext& c) {
        if (!j.is_object()) return "expected an object";
        const auto& fields = StructFields<T>();
        for (auto it = j.begin(); it != j.end(); ++it) {
            const FieldInfo* f = nullptr;
            for (auto& fi : fields)
                if (fi.name == it.key()) f = &fi;
            if (!f) return "unknown field '" + it.key() + "'";
            std::string err = f->ops->fromJson(*it, reinterpret_cast<char*>(&v) + f->offset, c);
            if (err.empty()) err = f->CheckLimits(*it);
            if (!err.empty()) return "field '" + it.key() + "': " + err;
        }
        return {};
    }
    static void Copy(T& d, const T& s, FieldContext& c) {
        for (auto& f : StructFields<T>())
            f.ops->copy(reinterpret_cast<char*>(&d) + f.offset,
                        reinterpret_cast<const char*>(&s) + f.offset, c);
    }
};

}  // namespace sf
