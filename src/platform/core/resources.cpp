/*
 * Turns JSON templates into prototype object trees, caches those loaded by path, and copies them
 * into live objects. Loading and copying both take two passes, the whole tree first and component
 * fields second, because a field may refer to an object made later. A load goes through the cache,
 * the parser and the node builder, which re-enters the same loader for a nested template. Failures
 * travel as exceptions inside a build and leave it as text, which gains a prefix at each level.
 * The cache, the path stack and the depth counter are shared by all loads and have no lock.
 */
#include "platform/core/resources.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace sf {
namespace {

// Thrown by the helpers that read a node or a component; BuildPrototype catches it, so it does not
// reach callers of Resources.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Prototypes by template path, as the caller spelled it and without folder or extension. Two
// spellings of one file make two entries.
std::unordered_map<std::string, Ref<Object>>& Cache() {
    static std::unordered_map<std::string, Ref<Object>> cache;
    return cache;
}
std::vector<std::string> loadStack;  // template paths being loaded, to catch cycles
// Objects nested in objects, counted through nested templates too: the loader recurses per
// level, so a very deep file would otherwise run out of stack.
constexpr int kMaxDepth = 100;
int depth = 0;

// Held by BuildNode for as long as a node and its children are being built, including the load of
// a nested template, so the count carries on across files.
struct DepthGuard {
    DepthGuard();
    ~DepthGuard() { --depth; }
};

// Resolves "ref" paths from the root of the template being built, the empty path being the root
// itself. Each build has its own context, so a nested file's paths start at that file's root, not
// at the outer one.
struct LoadContext : FieldContext {
    Object* root = nullptr;
    Object* ResolvePath(std::string_view path) override {
        if (!root) return nullptr;
        if (path.empty()) return root;
        Transform* t = root->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
};

// Each original of the copied tree beside its copy: a reference into the tree is turned into
// one to the copy, any other stays. A copy is a few dozen entries, which are sorted once the
// tree is made and then looked up by halving.
struct CopyContext : FieldContext {
    using Entry = std::pair<const Handled*, Handled*>;
    // Filled in tree order while cloning. Map does a binary search, so Sort must run after the
    // last entry is added and before the first lookup.
    std::vector<Entry> copies;
    void Sort() {
        // std::less gives a total order even for pointers to unrelated objects, which a plain <
        // does not promise.
        std::sort(copies.begin(), copies.end(),
                  [](const Entry& a, const Entry& b) { return std::less<>{}(a.first, b.first); });
    }
    template <class T>
    T* Map(T* src) const {
        auto it = std::lower_bound(
            copies.begin(), copies.end(), src,
            [](const Entry& e, const Handled* key) { return std::less<>{}(e.first, key); });
        // The cast holds because an object is paired with an object and a component with one made
        // by the same class. Null is no entry's original, so it comes back as null.
        return it != copies.end() && it->first == src ? static_cast<T*>(it->second) : src;
    }
    Object* MapObject(Object* src) override { return Map(src); }
    Component* MapComponent(Component* src) override { return Map(src); }
};

glm::vec3 Vec3(const nlohmann::json& j, const char* key, glm::vec3 def) {
    if (!j.contains(key)) return def;
    glm::vec3 v;
    FieldContext none;
    if (auto err = FieldTraits<glm::vec3>::FromJson(j[key], v, none); !err.empty())
        throw LoadError(fmt::format("'{}': {}", key, err));
    return v;
}

// A key that is present must convert: an explicit null for "name" is an error, not a request for
// the default. The library's exception is replaced by one that names the key.
template <class T>
T Get(const nlohmann::json& j, const char* key, T def) {
    if (!j.contains(key)) return def;
    try {
        return j[key].get<T>();
    } catch (const nlohmann::json::exception&) {
        throw LoadError(fmt::format("'{}' has the wrong type", key));
    }
}

// `json` points into the document being built, which must stay alive and unchanged until
// ApplyFields has run.
struct PendingFields {
    Component* component;
    const nlohmann::json* json;
};

// A misspelt key such as "postion" stops the load instead of being silently ignored.
void CheckNodeKeys(const nlohmann::json& j) {
    static const char* const kKeys[] = {"name",     "tag",   "layer",      "active",   "position",
                                        "rotation", "scale", "components", "children", "template"};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(std::begin(kKeys), std::end(kKeys), it.key()) == std::end(kKeys))
            throw LoadError(fmt::format("unknown key '{}'", it.key()));
}

constexpr int kLayers = 32;  // a layer is a bit of a 32-bit mask

int Layer(const nlohmann::json& j, int def) {
    if (!j.contains("layer")) return def;
    int layer = 0;
    FieldContext none;
    if (auto err = FieldTraits<int>::FromJson(j["layer"], layer, none); !err.empty())
        throw LoadError(fmt::format("'layer': {}", err));
    if (layer < 0 || layer >= kLayers)
        throw LoadError(fmt::format("'layer': {} is not a layer (0 to {})", layer, kLayers - 1));
    return layer;
}

// Each missing key falls back to the object's present value. That is what lets a node with a
// "template" override just the scale, say, and keep the nested root's name, tag and position.
void ApplyNodeProperties(Object& o, const nlohmann::json& j) {
    CheckNodeKeys(j);
    o.SetName(Get<std::string>(j, "name", o.name()));
    o.SetTag(Get<std::string>(j, "tag", o.tag()));
    o.SetLayer(Layer(j, o.layer()));
    o.SetActive(Get<bool>(j, "active", o.activeSelf()));
    auto& t = o.transform();
    t.SetLocalPosition(Vec3(j, "position", t.localPosition()));
    // Skipped when absent, so a rotation brought in by a nested template survives; the empty
    // default is not reached.
    if (j.contains("rotation")) t.SetLocalEulerAngles(Vec3(j, "rotation", {}));
    t.SetLocalScale(Vec3(j, "scale", t.localScale()));
}

const ClassInfo& ClassOf(const nlohmann::json& c) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        throw LoadError("a component without a \"type\"");
    const std::string type = c["type"].get<std::string>();
    const ClassInfo* cls = ClassRegistry::Find(type);
    if (!cls) throw LoadError(fmt::format("unknown component '{}'", type));
    return *cls;
}

}  // namespace
Object* LoadNested(std::string_view path, std::string& err);
namespace {

// `root` receives the first object made, so a failure further down can destroy the lot.
DepthGuard::DepthGuard() {
    if (++depth > kMaxDepth) {
        // A destructor does not run for an object whose constructor throws, so the count is put
        // back here.
        --depth;
        throw LoadError(fmt::format("objects nested more than {} deep", kMaxDepth));
    }
}

Object* BuildNode(const nlohmann::json& j, Object* parent, std::vector<PendingFields>& pending,
                  Object*& root) {
    DepthGuard guard;
    if (!j.is_object()) throw LoadError("an object node must be a JSON object");
    Object* o;
    if (j.contains("template")) {
        const std::string path = Get<std::string>(j, "template", "");
        std::string err;
        Object* nested = LoadNested(path, err);
        if (!nested) throw LoadError(fmt::format("nested template '{}': {}", path, err));
        // The nested prototype belongs to the cache and may be used by other templates, so this
        // node gets its own copy to override.
        o = ClonePrototype(nested, parent);
    } else {
        o = World::NewObject("GameObject", true);
        if (parent) o->SetParent(parent, false);
    }
    // Set before anything below can throw, so BuildPrototype can find the partial tree. Deeper
    // calls see it already filled and leave it alone.
    if (!root) root = o;
    ApplyNodeProperties(*o, j);
    if (j.contains("components")) {
        if (!j["components"].is_array()) throw LoadError("\"components\" must be an array");
        for (const auto& c : j["components"]) {
            const ClassInfo& cls = ClassOf(c);
            Component* target = nullptr;
            // A class already on the object is reconfigured rather than added again, which is how
            // a node overrides a nested template's component. Two entries of one class in the same
            // list also end in one component, the later fields overwriting the earlier.
            for (auto& existing : o->components())
                if (&existing->GetClass() == &cls) target = existing.get();
            if (!target) target = o->Attach(cls.create(), false);
            if (c.contains("enabled")) target->SetEnabled(Get<bool>(c, "enabled", true));
            pending.push_back({target, &c});
        }
    }
    if (j.contains("children")) {
        if (!j["children"].is_array()) throw LoadError("\"children\" must be an array");
        // Children attach themselves to `o` through the parent argument, so the returned pointer
        // is not needed.
        for (const auto& child : j["children"]) BuildNode(child, o, pending, root);
    }
    return o;
}

void ApplyFields(const PendingFields& p, FieldContext& ctx) {
    const ClassInfo& cls = p.component->GetClass();
    for (auto it = p.json->begin(); it != p.json->end(); ++it) {
        // Both were already used by BuildNode and are not fields of the class.
        if (it.key() == "type" || it.key() == "enabled") continue;
        const FieldInfo* f = cls.FindField(it.key());
        if (!f) throw LoadError(fmt::format("{} has no field '{}'", cls.name, it.key()));
        char* base = reinterpret_cast<char*>(p.component);
        std::string err = f->ops->fromJson(*it, base + f->offset, ctx);
        // The limits are checked after the value has been written. That does no lasting harm,
        // since the error makes BuildPrototype destroy the whole tree.
        if (err.empty()) err = f->CheckLimits(*it);
        if (!err.empty()) throw LoadError(fmt::format("{}.{}: {}", cls.name, it.key(), err));
    }
}

// Makes the objects and components of the copy without filling fields, and records each pair for
// the second pass. Destroyed components and children are left out and get no entry. `prototype`
// applies to every object of the copy.
Object* CloneTree(Object* src, Object* parent, bool prototype, CopyContext& ctx,
                  std::vector<std::pair<Component*, Component*>>& comps) {
    Object* o = World::NewObject({}, prototype);
    o->CopyIdentity(*src);
    o->SetActive(src->activeSelf());
    auto& t = o->transform();
    t.SetLocalPosition(src->transform().localPosition());
    t.SetLocalRotation(src->transform().localRotation());
    t.SetLocalScale(src->transform().localScale());
    if (parent) o->SetParent(parent, false);
    ctx.copies.emplace_back(src, o);
    for (auto& c : src->components()) {
        if (c->isDestroyed()) continue;
        Component* copy = o->Attach(c->GetClass().create(), false);
        copy->SetEnabled(c->enabled());
        ctx.copies.emplace_back(c.get(), copy);
        // The order here is copy then original, the reverse of the entries in `ctx.copies`.
        comps.push_back({copy, c.get()});
    }
    for (Object* child : src->children())
        if (!child->isDestroyed()) CloneTree(child, o, prototype, ctx, comps);
    return o;
}

// Take A with a child B whose field points at A. The first pass records (A, A') and (B, B');
// copying B's field then looks up A and stores A'. The copy is not awakened here; that is left to
// the caller.
Object* Clone(Object* original, Object* parent, bool prototype) {
    CopyContext ctx;
    std::vector<std::pair<Component*, Component*>> comps;
    Object* root = CloneTree(original, parent, prototype, ctx, comps);
    ctx.Sort();
    for (auto& [dst, src] : comps)
        for (const FieldInfo& f : src->GetClass().fields)
            f.ops->copy(reinterpret_cast<char*>(dst) + f.offset,
                        reinterpret_cast<const char*>(src) + f.offset, ctx);
    return root;
}

}  // namespace

Object* LoadTemplateRoot(std::string_view path, std::string& err) {
    std::string why;
    Object* o = LoadNested(path, why);
    if (!o) err = fmt::format("template '{}': {}", path, why);
    return o;
}

// Null is returned both for a JSON null, which is valid and leaves `err` alone, and for a failure,
// which fills `err`; callers must tell them apart by `err`. A "template" reference gives the
// cached prototype itself, not a copy.
Object* ResolveRefJson(const nlohmann::json& j, FieldContext& ctx, std::string& err) {
    if (j.is_null()) return nullptr;
    if (j.is_object() && j.contains("ref") && j["ref"].is_string()) {
        const std::string path = j["ref"].get<std::string>();
        Object* o = ctx.ResolvePath(path);
        if (!o) err = fmt::format("no object at '{}' in this template", path);
        return o;
    }
    if (j.is_object() && j.contains("template") && j["template"].is_string())
        return LoadTemplateRoot(j["template"].get<std::string>(), err);
    err = "expected {\"ref\": path}, {\"template\": path} or null";
    return nullptr;
}

std::string Resources::FilePath(std::string_view path) {
    return Application::assetsPath() + "/" + std::string(path) + ".json";
}

namespace {

// Builds a prototype, or gives the reason it cannot be built (already naming `source`).
Object* BuildPrototype(const nlohmann::json& j, std::string_view source, std::string& err) {
    std::vector<PendingFields> pending;
    Object* root = nullptr;
    try {
        LoadContext ctx;
        // Build the whole tree first: field references may point anywhere inside it.
        BuildNode(j, nullptr, pending, root);
        ctx.root = root;
        for (auto& p : pending) ApplyFields(p, ctx);
        return root;
    } catch (const LoadError& e) {
        err = fmt::format("{}: {}", source, e.what());
    } catch (const nlohmann::json::exception& e) {
        err = fmt::format("{}: {}", source, e.what());
    }
    // `root` is still null if the failure came before the first object was made, for example when
    // the document is not a JSON object.
    if (root) World::Destroy(root);
    return nullptr;
}

Object* ParsePrototype(std::string_view text, std::string_view source, std::string& err) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Also a number beyond a double's range, which the parser reports as out of range.
        err = fmt::format("{}: malformed JSON: {}", source, e.what());
        return nullptr;
    }
    return BuildPrototype(j, source, err);
}

// Loading by path without logging: nested templates pass the reason up, so a failure deep
// down is still one line, naming every file on the way.
Object* LoadQuietly(std::string_view path, std::string& err) {
    const std::string key(path);
    // An entry whose reference tests false counts as a miss; the file is read again and the entry
    // overwritten below.
    if (auto it = Cache().find(key); it != Cache().end() && it->second) return it->second.get();
    const std::string file = Resources::FilePath(path);
    // A template enters the cache after it is complete, so one still loading is found here
    // instead. If a includes b and b includes a, the second request for a stops at this check.
    // Field references to templates are covered too, as they resolve before the pop.
    for (auto& p : loadStack)
        if (p == key) {
            err = fmt::format("{}: includes itself", file);
            return nullptr;
        }
    std::ifstream in(file);
    if (!in) {
        err = fmt::format("{}: no such file", file);
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    loadStack.push_back(key);
    Object* root = ParsePrototype(ss.str(), file, err);
    // Reached after a failed build as well, because ParsePrototype turns load and JSON errors into
    // `err`. Failures are not cached, so a later call tries the file again.
    loadStack.pop_back();
    if (root) {
        root->SetTemplatePath(key);
        Cache()[key] = root;
    }
    return root;
}

Object* Logged(Object* result, const std::string& err) {
    if (!result) Log::Error("template " + err);
    return result;
}

}  // namespace

Object* LoadNested(std::string_view path, std::string& err) {
    return LoadQuietly(path, err);
}

// Builds a new prototype on each call, outside the cache and without a template path. `source`
// serves just to name the origin in error messages.
Object* Resources::LoadFromJson(const nlohmann::json& j, std::string_view source) {
    std::string err;
    Object* root = BuildPrototype(j, source, err);
    return Logged(root, err);
}

Object* Resources::LoadFromText(std::string_view text, std::string_view source) {
    std::string err;
    Object* root = ParsePrototype(text, source, err);
    return Logged(root, err);
}

// Repeated calls return the same shared prototype while its cache entry lives; use Instantiate to
// get an object of your own.
Object* Resources::Load(std::string_view path) {
    std::string err;
    Object* root = LoadQuietly(path, err);
    return Logged(root, err);
}

// Destroys the prototypes that earlier Load calls handed out, so pointers to them must not be kept
// across this call.
void Resources::ClearCache() {
    for (auto& [k, r] : Cache())
        if (r) World::Destroy(r.get());
    Cache().clear();
}

// `original` must not be null. The result stays a prototype and is not awakened.
Object* ClonePrototype(Object* original, Object* prototypeParent) {
    return Clone(original, prototypeParent, true);
}

Object* Instantiate(Object* original) {
    return Instantiate(original, nullptr);
}

Object* Instantiate(Object* original, Object* parent) {
    if (!original) {
        Log::Error("Instantiate of a missing object");
        return nullptr;
    }
    Object* o = Clone(original, parent, false);
    // Awakened last, once every field is copied and references inside the tree point at the
    // copies.
    World::Awaken(*o);
    return o;
}

Object* Instantiate(Object* original, const glm::vec3& position, const glm::quat& rotation,
                    Object* parent) {
    if (!original) {
        Log::Error("Instantiate of a missing object");
        return nullptr;
    }
    Object* o = Clone(original, nullptr, false);
    // Parenting comes before the pose, so the given position and rotation are applied with the
    // parent in place, and both are set before the object awakens. The scale stays that of the
    // original.
    if (parent) o->SetParent(parent, false);
    o->transform().SetPosition(position);
    o->transform().SetRotation(rotation);
    World::Awaken(*o);
    return o;
}

}  // namespace sf
