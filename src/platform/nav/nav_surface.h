#pragma once
// The walkable ground the scene gives its agents: an axis-aligned rectangle in x and z at a
// fixed height. Agents are kept inside it (wholly, by their radius) and destinations outside
// are moved to its nearest point. Without a surface agents walk the whole plane at height 0.
//
// In templates: {"type": "NavSurface", "min": [-60, -40], "max": [60, 40], "height": 0}.
// Corners are [x, z] or [x, y, z]; in the second form y is not used (the ground lies at
// `height`). When several surfaces are enabled the one enabled last is used.
#include <glm/glm.hpp>

#include <string>

#include "platform/core/component.h"

namespace sf {

// A corner of the walkable rectangle, in the ground plane.
struct NavCorner {
    float x = 0.0f, z = 0.0f;
};

template <>
struct FieldTraits<NavCorner> {
    static std::string FromJson(const nlohmann::json& j, NavCorner& c, FieldContext&);
    static void Copy(NavCorner& d, const NavCorner& s, FieldContext&) { d = s; }
};

class NavSurface : public Component {
    SF_COMPONENT(NavSurface)
  public:
    NavCorner min{-500.0f, -500.0f};
    NavCorner max{500.0f, 500.0f};
    float height = 0.0f;

    template <class R>
    void Describe(R& r) {
        r("min", min);
        r("max", max);
        r("height", height);
    }

    ~NavSurface() override;
    void OnEnable() override;
    void OnDisable() override;

    // The rectangle's corners with each axis in order (swapped ones are put right).
    glm::vec2 lower() const;
    glm::vec2 upper() const;

  private:
    bool registered_ = false;
};

}  // namespace sf
