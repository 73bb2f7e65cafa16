#pragma once
// Per-class table of a component: its factory, the fields templates and scenes may set, and the
// methods that may be called by name (delayed calls, animation events, button wiring, network
// commands). A class lists both once, in `template <class R> void Describe(R& r)`:
//
//     r("lives", lives);                      // a field
//     r("_aiRefresh", _aiRefresh, 0.444f);    // a field with its default
//     r("damage", damage).AtLeast(0);         // a number outside the limits refuses the file
//     r.Method("SetFightOrder", &GameController::SetFightOrder);
//     r.Method("moveCameraButtonDown", &Mobile::moveCameraButtonDown);  // takes a text
//
// A method's parameter types are read from its signature (method_args.h lists the types that
// may appear); calls by name carry an ArgList and are checked against them.
// Loading from JSON, copying on instantiate and defaults all go through that list.
#include <nlohmann/json.hpp>

#include "platform/core/method_args.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace sf {

class Component;
class Object;
class ClassInfo;

// Resolves references while a template is loaded or copied.
struct FieldContext {
    virtual ~FieldContext() = default;
    // Load: an object by path relative to the template root ("" = the root itself).
    virtual Object* ResolvePath(std::string_view) { return nullptr; }
    // Copy: the counterpart of a source object or component inside the new copy (or the
    // source itself when it lies outside the copied tree).
    virtual Object* MapObject(Object* src) { return src; }
    virtual Component* MapComponent(Component* src) { return src; }
};

struct FieldOps {
    // Returns an empty string on success, else what was wrong with the value.
    std::string (*fromJson)(const nlohmann::json& j, void* field, FieldContext& ctx);
    void (*copy)(void* dst, const void* src, FieldContext& ctx);
};

// Specialise FieldTraits<T> (static FromJson and Copy) to let a new type appear in field
// lists; field_traits.h has the built-in ones.
template <class T, class Enable = void>
struct FieldTraits;

struct FieldInfo {
    std::string name;
    std::ptrdiff_t offset;
    const FieldOps* ops;
    // Limits of a number field, checked when a template sets it.
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    // Empty when `value` lies within the limits (or is no number), else why it does not.
    std::string CheckLimits(const nlohmann::json& value) const;
};

// What a field list's entry returns, so limits can follow it: r("lives", lives).AtLeast(1).
class FieldLimits {
  public:
    explicit FieldLimits(FieldInfo* field = nullptr) : field_(field) {}
    FieldLimits& AtLeast(double min) {
        if (field_) field_->min = min;
        return *this;
    }
    FieldLimits& AtMost(double max) {
        if (field_) field_->max = max;
        return *this;
    }

  private:
    FieldInfo* field_;
};

struct MethodInfo {
    std::string name;
    std::vector<ArgType> params;
    // Runs the method; `args` must fit `params` (Call checks, invoke does not).
    std::function<void(Component&, const Arg* args)> invoke;

    // Empty when `args` fit the parameters, else what is wrong, naming the method.
    std::string Check(std::span<const Arg> args) const;
    // Checks the arguments and runs the method; false (with a log line) when they do not fit.
    bool Call(Component& c, std::span<const Arg> args = {}) const;
    // "moveCameraButtonDown(text)".
    std::string Signature() const;
};

class ClassInfo {
  public:
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    bool hasUpdate = false;
    bool hasLateUpdate = false;
    bool hasGUI = false;

    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
};

class ClassRegistry {
  public:
    static void Add(const ClassInfo* info);
    static const ClassInfo* Find(std::string_view name);
    static std::vector<std::string> Names();

  private:
    static std::unordered_map<std::string, const ClassInfo*>& Table();
};

template <class T>
const FieldOps* OpsFor() {
    static const FieldOps ops{[](const nlohmann::json& j, void* f, FieldContext& c) -> std::string {
                                  return FieldTraits<T>::FromJson(j, *static_cast<T*>(f), c);
                              },
                              [](void* d, const void* s, FieldContext& c) {
                                  FieldTraits<T>::Copy(*static_cast<T*>(d),
                                                       *static_cast<const T*>(s), c);
                              }};
    return &ops;
}

namespace detail {

// Records field offsets and methods by walking Describe on a prototype instance.
template <class T>
struct ClassRecorder {
    ClassInfo& info;
    T* proto;
    template <class F>
    FieldLimits operator()(const char* name, F& field) {
        info.fields.push_back(
            {name, reinterpret_cast<char*>(&field) - reinterpret_cast<char*>(proto), OpsFor<F>()});
        return FieldLimits(&info.fields.back());
    }
    template <class F, class D>
    FieldLimits operator()(const char* name, F& field, const D&) {
        return (*this)(name, field);
    }
    template <class Ret, class C, class... Ps>
    void Method(const char* name, Ret (C::*method)(Ps...)) {
        AddMethod<Ps...>(name, method);
    }
    template <class Ret, class C, class... Ps>
    void Method(const char* name, Ret (C::*method)(Ps...) const) {
        AddMethod<Ps...>(name, method);
    }

  private:
    template <class... Ps, class M>
    void AddMethod(const char* name, M method) {
        info.methods.push_back({name,
                                {ArgTraits<std::remove_cvref_t<Ps>>::type...},
                                [method](Component& c, const Arg* args) {
                                    [&]<size_t... I>(std::index_sequence<I...>) {
                                        (static_cast<T&>(c).*method)(
                                            ArgTraits<std::remove_cvref_t<Ps>>::Get(args[I])...);
                                    }
                                    (std::index_sequence_for<Ps...>{});
                                }});
    }
};

// The name a member function is listed under, found by walking Describe.
template <class M>
struct MethodNameFinder {
    M wanted;
    const char* found = nullptr;
    template <class... A>
    FieldLimits operator()(const char*, A&&...) {
        return FieldLimits();
    }
    template <class Other>
    void Method(const char* name, Other method) {
        if constexpr (std::is_same_v<Other, M>)
            if (!found && method == wanted) found = name;
    }
};

// Applies the defaults given in Describe to a fresh instance.
struct DefaultsApplier {
    // Plain structs in a field list take the defaults of their own list.
    template <class F>
    FieldLimits operator()(const char*, F& field) {
        if constexpr (requires { field.Describe(*this); }) field.Describe(*this);
        return FieldLimits();
    }
    template <class F, class D>
    FieldLimits operator()(const char*, F& field, const D& def) {
        field = static_cast<F>(def);
        return FieldLimits();
    }
    template <class M>
    void Method(const char*, M) {}
};

}  // namespace detail

template <class T>
const ClassInfo& BuildClassInfo(const char* name);

}  // namespace sf

// Inside a component class: gives it its class table and registers it by name.
#define SF_COMPONENT(T)                                                   \
  public:                                                                 \
    static const ::sf::ClassInfo& StaticClass() {                         \
        static const ::sf::ClassInfo& info = ::sf::BuildClassInfo<T>(#T); \
        return info;                                                      \
    }                                                                     \
    const ::sf::ClassInfo& GetClass() const override {                    \
        return StaticClass();                                             \
    }                                                                     \
                                                                          \
  private:

// At namespace scope in the class's .cpp, so templates can name the class.
#define SF_REGISTER(T) \
    static const bool sf_registered_##T = (::sf::ClassRegistry::Add(&T::StaticClass()), true)
