#include "platform/core/object.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/component.h"
#include "platform/core/world.h"

namespace sf {

namespace {
// Template paths of the objects that have one (roots of copies); the rest carry none.
std::unordered_map<const Object*, SharedString>& TemplatePaths() {
    static auto* paths = new std::unordered_map<const Object*, SharedString>;  // outlives objects
    return *paths;
}

const SharedString& Untagged() {
    static const SharedString* tag = new SharedString("Untagged");
    return *tag;
}
}  // namespace

Object::Object(SharedString name, bool prototype)
    : name_(std::move(name)), tag_(Untagged()), prototype_(prototype) {}

void Object::CopyIdentity(const Object& src) {
    name_ = src.name_;
    tag_ = src.tag_;
    layer_ = src.layer_;
    if (src.hasTemplatePath_)
        SetTemplatePath(TemplatePaths().at(&src));
    else if (hasTemplatePath_)
        SetTemplatePath({});
}

const std::string& Object::templatePath() const {
    static const std::string none;
    return hasTemplatePath_ ? TemplatePaths().at(this).str() : none;
}

void Object::SetTemplatePath(SharedString path) {
    hasTemplatePath_ = !path.empty();
    if (hasTemplatePath_)
        TemplatePaths()[this] = std::move(path);
    else
        TemplatePaths().erase(this);
}

Object::~Object() {
    // Components go first: their destructors may still look at the object.
    components_.clear();
    if (hasTemplatePath_) TemplatePaths().erase(this);
}

Object* Object::Create(std::string name, Object* parent) {
    Object* o = World::NewObject(std::move(name), parent && parent->prototype_);
    if (parent) o->SetParent(parent, false);
    return o;
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    World::Touched(*this);
    const bool wasActive = activeInHierarchy_;
    activeSelf_ = active;
    RefreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
    if (prototype_ || destroyQueued_) return;
    if (wasActive && !activeInHierarchy_) World::Deactivated(*this);
    if (!wasActive && activeInHierarchy_) World::Awaken(*this);
}

void Object::RefreshActiveInHierarchy(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    for (Object* c : children_) c->RefreshActiveInHierarchy(activeInHierarchy_);
}

void Object::SetParent(Object* parent, bool worldPositionStays) {
    transform_.SetParent(parent ? &parent->transform_ : nullptr, worldPositionStays);
}

Component* Object::AddComponent(const ClassInfo& cls) {
    return Attach(cls.create(), true);
}

Component* Object::Attach(std::unique_ptr<Component> c, bool awaken) {
    Component* raw = c.get();
    raw->object_ = this;
    components_.push_back(std::move(c));
    World::TreeChanged(this);
    if (awaken && !prototype_ && activeInHierarchy_) World::Awaken(*this);
    return raw;
}

Object* Object::Find(std::string_view name) {
    return World::FirstObject(
        [name](Object* o) { return o->activeInHierarchy_ && o->name_ == name; });
}

Object* Object::FindWithTag(std::string_view tag) {
    return World::FirstObject([tag](Object* o) { return o->activeInHierarchy_ && o->tag_ == tag; });
}

std::vector<Object*> Object::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<Object*> out;
    World::ForEachObject([&](Object* o) {
        if (o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o);
    });
    return out;
}

}  // namespace sf
