#pragma once
// A scene object: name, tag, layer, activation, a transform, a parent and children, and its
// components. Objects are owned by the world; game code keeps Ref<Object>, never pointers.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/compact_list.h"
#include "platform/core/handle.h"
#include "platform/core/shared_string.h"
#include "platform/core/transform.h"

namespace sf {

class Component;
class ClassInfo;

class Object final : public Handled {
  public:
    // Creates an empty object in the active scene (active, at the origin).
    static Object* Create(std::string name = "GameObject", Object* parent = nullptr);
    ~Object() override;

    const std::string& name() const { return name_.str(); }
    void SetName(SharedString n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_.str(); }
    void SetTag(SharedString t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Object* parent() const { return parent_; }
    const CompactList<Object*>& children() const { return children_; }
    void SetParent(Object* parent, bool worldPositionStays = true);

    // Prototypes are the loaded templates: kept out of the scene, never started or updated.
    bool isPrototype() const { return prototype_; }
    // The resource path of the template this object is the root of (a copy keeps it); empty
    // for objects not made from a template.
    const std::string& templatePath() const;
    void SetTemplatePath(SharedString path);
    // Name, tag, layer and template path of `src` (a copy shares their texts).
    void CopyIdentity(const Object& src);
    bool isDestroyed() const { return destroyQueued_; }

    template <class T>
    T* AddComponent();
    Component* AddComponent(const ClassInfo& cls);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const CompactList<std::unique_ptr<Component>>& components() const { return components_; }
    // Adds a component; `awaken` false leaves it asleep until World::Awaken (template loading).
    Component* Attach(std::unique_ptr<Component> c, bool awaken);

    // Lookup in the active scene (active objects only, as a player would see them).
    static Object* Find(std::string_view name);
    static Object* FindWithTag(std::string_view tag);
    static std::vector<Object*> FindGameObjectsWithTag(std::string_view tag);

  private:
    friend class World;
    friend class Transform;
    friend class Resources;
    Object(SharedString name, bool prototype);
    void RefreshActiveInHierarchy(bool parentActive);
    template <class T, class F>
    void ForEachInChildren(bool includeInactive, F&& f) const;

    // Laid out small: a battle holds tens of thousands of objects.
    int layer_ = 0;
    SharedString name_;
    SharedString tag_;
    Transform transform_;
    uint32_t worldIndex_ = 0;  // place in the world's object list
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool prototype_ = false;
    bool destroyQueued_ = false;
    bool dontDestroyOnLoad_ = false;
    bool hasTemplatePath_ = false;  // only template roots have one, kept beside the object
    Object* parent_ = nullptr;
    CompactList<Object*> children_;
    CompactList<std::unique_ptr<Component>> components_;

    static constexpr size_t TransformOffset();
};

// Object has virtual functions, so it is not standard-layout, for which offsetof is only
// conditionally supported; g++ and clang give the member's place as for any other class.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(alignof(Object) <= kCellAlignment);
constexpr size_t Object::TransformOffset() { return offsetof(Object, transform_); }
#pragma GCC diagnostic pop

inline Object& Transform::gameObject() const {
    auto* self = const_cast<char*>(reinterpret_cast<const char*>(this));
    return *reinterpret_cast<Object*>(self - Object::TransformOffset());
}

}  // namespace sf
