#pragma once
// Base of all game and engine components. The world calls the hooks in the frame order of
// DESIGN.md: Awake at creation, OnEnable, Start before the first Update (never inside the call
// that created the object), Update, LateUpdate, and OnDisable / OnDestroy at frame end.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "platform/core/class_info.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/same_bits.h"

namespace sf {

class Collider;

class Component : public Handled {
  public:
    ~Component() override;
    virtual const ClassInfo& GetClass() const = 0;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnGUI() {}

    // No fields or methods by default; classes hide this with their own.
    template <class R>
    void Describe(R&) {}

    Object& gameObject() const { return *object_; }
    Transform& transform() const { return object_->transform(); }
    const std::string& name() const { return object_->name(); }
    const std::string& tag() const { return object_->tag(); }
    bool CompareTag(std::string_view t) const { return object_->CompareTag(t); }
    template <class T>
    T* GetComponent() const {
        return object_->GetComponent<T>();
    }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }
    bool started() const { return started_; }
    bool isDestroyed() const { return destroyQueued_; }  // queued for destruction at frame end

    // Delayed calls by method name; the name and the arguments are checked against the class
    // table now, so a typo or a wrong argument fails at once (with a log line):
    //     Invoke("SetFightOrder", 0.22f);
    //     Invoke("moveCameraButtonDown", 0.5f, {"right"});
    void Invoke(std::string_view method, float delay, ArgList args = {});
    void InvokeRepeating(std::string_view method, float delay, float rate, ArgList args = {});
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view method) const;
    // The same from C++ with the method itself: Invoke(&GameController::SetFightOrder, 0.22f).
    // The method must be in its class's Describe list (delayed calls are kept as data, by
    // name); one that is not is refused with a log line naming its class.
    template <class T, class... Ps>
    void Invoke(void (T::*method)(Ps...), float delay, ArgList args = {}) {
        Invoke(NameOf(method), delay, std::move(args));
    }
    template <class T, class... Ps>
    void InvokeRepeating(void (T::*method)(Ps...), float delay, float rate, ArgList args = {}) {
        InvokeRepeating(NameOf(method), delay, rate, std::move(args));
    }
    template <class T, class... Ps>
    void CancelInvoke(void (T::*method)(Ps...)) {
        CancelInvoke(NameOf(method));
    }
    template <class T, class... Ps>
    bool IsInvoking(void (T::*method)(Ps...)) const {
        return IsInvoking(NameOf(method));
    }
    // Calls a method of the class table now; false (with a log line) when it has none or the
    // arguments do not fit it.
    bool SendMessage(std::string_view method, std::span<const Arg> args = {});

    // Starts a waiting routine owned by this component; it runs to its first wait at once.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

  protected:
    Component() = default;

  protected:
    // Writes a field that what is built from the hierarchy reads (the interface's layout and
    // casts): a change of its bits counts in World::SubtreeStateVersion.
    template <class T>
    void SetStateField(T& field, const T& value) {
        if (SameBits(field, value)) return;
        field = value;
        Touched();
    }

  private:
    void Touched() const;
    // The name `method` is listed under in T's Describe; a name no method has when it is not.
    template <class T, class M>
    std::string NameOf(M T::*method) const {
        detail::MethodNameFinder<M T::*> finder{method};
        const_cast<T&>(static_cast<const T&>(*this)).Describe(finder);
        return finder.found ? finder.found : "(a method not in its Describe list)";
    }

  private:
    friend class Object;
    friend class World;
    // Started, enabled and not queued for destruction (what the frame walks test of every
    // item), from the four flags that sit side by side in one read.
    bool StartedAndLive() const {
        constexpr uint32_t kTested = std::bit_cast<uint32_t>(std::array<uint8_t, 4>{1, 0, 1, 1});
        constexpr uint32_t kWanted = std::bit_cast<uint32_t>(std::array<uint8_t, 4>{1, 0, 1, 0});
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"  // as for Object::TransformOffset
        static_assert(offsetof(Component, started_) == offsetof(Component, enabled_) + 2 &&
                      offsetof(Component, destroyQueued_) == offsetof(Component, enabled_) + 3);
#pragma GCC diagnostic pop
        uint32_t flags;
        std::memcpy(&flags, &enabled_, sizeof flags);
        return (flags & kTested) == kWanted;
    }

    // Ordered so the flags fill the spare bytes after the handle slot: a battle holds a
    // hundred thousand components. The first four, in this order, are StartedAndLive's.
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyQueued_ = false;
    Object* object_ = nullptr;
    uint64_t startTicket_ = 0;  // registration order, for the start step
    // Places in the world's step lists; -1 when not in one.
    int32_t updateIndex_ = -1, lateUpdateIndex_ = -1, guiIndex_ = -1;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
    bool inUpdateList_ = false;
    bool inAwake_ = false;
    bool startDormant_ = false;  // not started, and waits for being enabled
};

// The first live component of `target` whose class lists `method`, and that method; nullptr
// when none does. This is how wired calls and animation events find their handler.
const MethodInfo* FindMethodOn(const Object& target, std::string_view method,
                               Component** owner = nullptr);

template <class T>
const ClassInfo& BuildClassInfo(const char* name) {
    static_assert(alignof(T) <= kCellAlignment, "components come from 8-byte aligned pools");
    static ClassInfo info;
    info.name = name;
    info.create = [] {
        auto c = std::make_unique<T>();
        detail::DefaultsApplier d;
        c->Describe(d);
        return std::unique_ptr<Component>(std::move(c));
    };
    T proto;
    detail::ClassRecorder<T> rec{info, &proto};
    proto.Describe(rec);
    info.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    info.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    info.hasGUI = !std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>;
    return info;
}

namespace detail {
// What dynamic_cast<T*> makes of a component, by the component's vtable pointer: the answer
// depends on the vtable alone (the class the component is, and which of its parts the pointer
// is to). Open addressing over a small table; it starts over when three quarters full.
template <class T>
struct CastTable {
    static constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;  // not a T
    static constexpr size_t kSlots = 64;
    struct Slot {
        const void* vtable = nullptr;
        std::ptrdiff_t offset = kNotA;  // from the component to its T
    };
    static inline Slot slots[kSlots];
    static inline size_t used = 0;

    static size_t Home(const void* vtable) {
        return (reinterpret_cast<uintptr_t>(vtable) * 0x9E3779B97F4A7C15ull) >> 58;
    }
    [[gnu::noinline]] static std::ptrdiff_t Learn(Component* c, const void* vtable) {
        if (used >= kSlots / 4 * 3) {
            for (Slot& s : slots) s = Slot{};
            used = 0;
        }
        size_t i = Home(vtable);
        while (slots[i].vtable) i = (i + 1) % kSlots;
        T* t = dynamic_cast<T*>(c);
        slots[i] = {vtable, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNotA};
        ++used;
        return slots[i].offset;
    }
};
}  // namespace detail

// dynamic_cast<T*>(c), remembered: a failing dynamic_cast walks the whole class tree, and
// GetComponent pays one for every other component on the object.
template <class T>
T* ComponentCast(Component* c) {
    using Table = detail::CastTable<T>;
    const void* vtable;
    std::memcpy(&vtable, static_cast<const void*>(c), sizeof vtable);
    std::ptrdiff_t offset;
    for (size_t i = Table::Home(vtable);; i = (i + 1) % Table::kSlots) {
        const typename Table::Slot& s = Table::slots[i];
        if (s.vtable == vtable) {
            offset = s.offset;
            break;
        }
        if (!s.vtable) {
            offset = Table::Learn(c, vtable);
            break;
        }
    }
    return offset == Table::kNotA ? nullptr
                                  : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
}

// ---- Object's component templates -------------------------------------------------------

template <class T>
T* Object::AddComponent() {
    auto c = T::StaticClass().create();
    return static_cast<T*>(Attach(std::move(c), true));
}

template <class T>
T* Object::GetComponent() const {
    for (auto& c : components_)
        if (auto* t = ComponentCast<T>(c.get()); t && !c->destroyQueued_) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = ComponentCast<T>(c.get()); t && !c->destroyQueued_) out.push_back(t);
    return out;
}

template <class T, class F>
void Object::ForEachInChildren(bool includeInactive, F&& f) const {
    if (!includeInactive && !activeInHierarchy_ && !prototype_) return;
    for (auto& c : components_)
        if (auto* t = ComponentCast<T>(c.get()); t && !c->destroyQueued_)
            if (!f(t)) return;
    for (auto* child : children_) child->ForEachInChildren<T>(includeInactive, f);
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    ForEachInChildren<T>(includeInactive, [&](T* t) {
        if (!found) found = t;
        return false;
    });
    return found;
}

template <class T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    ForEachInChildren<T>(includeInactive, [&](T* t) {
        out.push_back(t);
        return true;
    });
    return out;
}

template <class T>
T* Object::GetComponentInParent() const {
    for (const Object* o = this; o; o = o->parent_)
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace sf

#include "platform/core/field_traits.h"
