#pragma once
// What an object looks like: a simple mesh shape drawn with a material. The battle's stickmen,
// cells and props are built from these shapes; the window renderer draws them in order.
#include <string>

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

enum class MeshShape : int32_t { Box = 0, Sphere = 1, Capsule = 2, Cylinder = 3, Plane = 4 };
SF_ENUM_LIMITS(MeshShape, Box, Plane);

class MeshRenderer : public Component {
    SF_COMPONENT(MeshRenderer)
  public:
    MeshShape mesh = MeshShape::Box;
    glm::vec3 center{0.0f};  // offset of the shape in the object's space
    glm::vec3 size{1.0f};    // shape extents before the object's scale
    bool castShadows = true;
    Material material;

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
