#pragma once
// What an object looks like: a simple mesh shape drawn with a material. The battle's stickmen,
// cells and props are built from these shapes; the window renderer draws them in order.
#include <cstdint>
#include <string>
#include <utility>

#include "platform/core/component.h"
#include "platform/core/shared_string.h"
#include "platform/core/enum_limits.h"

namespace sf {

// Shared texts: a battle has thousands of renderers with a handful of materials.
struct Material {
    SharedString name;
    Color color{1, 1, 1, 1};
    Color tintColor{1, 1, 1, 1};  // the "_TintColor" property of tinting shaders
    // A picture path ("Sprites/Ground") repeated every `textureTile` world units over a flat
    // shape's top and multiplied by `color`; empty for none.
    SharedString texture;
    float textureTile = 8.0f;
    template <class R>
    void Describe(R& r) {
        r("name", name);
        r("color", color);
        r("tintColor", tintColor);
        r("texture", texture);
        r("textureTile", textureTile, 8.0f);
    }
};

// A material shared by every renderer copied from one template (thousands of a battle's units
// wear the same few) until one of them changes it: each holds a pointer to one shared copy, and
// Edit gives the holder a copy of its own first when others share it.
class SharedMaterial {
  public:
    SharedMaterial() = default;         // the default material
    SharedMaterial(const Material& m);  // NOLINT: a material converts implicitly
    SharedMaterial(const SharedMaterial& o) : block_(o.block_) { Retain(); }
    SharedMaterial(SharedMaterial&& o) noexcept : block_(std::exchange(o.block_, nullptr)) {}
    SharedMaterial& operator=(const SharedMaterial& o);
    SharedMaterial& operator=(SharedMaterial&& o) noexcept;
    ~SharedMaterial() { Release(); }

    const Material& get() const { return block_ ? block_->material : Default(); }
    const Material* operator->() const { return &get(); }
    operator const Material&() const { return get(); }  // NOLINT
    // This holder's own material, to change.
    Material& Edit();
    bool SharesWith(const SharedMaterial& o) const { return block_ && block_ == o.block_; }

  private:
    struct Block {
        Material material;
        uint32_t holders = 1;
    };
    static const Material& Default();
    void Retain() {
        if (block_) ++block_->holders;
    }
    void Release();

    Block* block_ = nullptr;
};

template <>
struct FieldTraits<SharedMaterial> {
    // Sets the fields given over the material as it stands (a nested template's override).
    static std::string FromJson(const nlohmann::json& j, SharedMaterial& v, FieldContext& c) {
        Material m = v.get();
        std::string err = FieldTraits<Material>::FromJson(j, m, c);
        if (err.empty()) v = m;
        return err;
    }
    static void Copy(SharedMaterial& d, const SharedMaterial& s, FieldContext&) { d = s; }
};

enum class MeshShape : int32_t { Box = 0, Sphere = 1, Capsule = 2, Cylinder = 3, Plane = 4 };
SF_ENUM_LIMITS(MeshShape, Box, Plane);

class MeshRenderer : public Component {
    SF_COMPONENT(MeshRenderer)
  public:
    SharedMaterial material;
    MeshShape mesh = MeshShape::Box;
    glm::vec3 center{0.0f};  // offset of the shape in the object's space
    glm::vec3 size{1.0f};    // shape extents before the object's scale
    bool castShadows = true;

    template <class R>
    void Describe(R& r) {
        r("mesh", mesh);
        r("material", material);
        r("center", center);
        r("size", size);
        r("castShadows", castShadows);
    }
};

}  // namespace sf
