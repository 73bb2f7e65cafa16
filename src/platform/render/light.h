#pragma once
// A light on a scene object. Directional lights shine along the object's forward axis from
// infinitely far; point and spot lights reach `range` from the object, spots within
// `spotAngle` degrees (the full cone). The renderer reads Light::All() each frame.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/enum_limits.h"
#include "platform/core/field_traits.h"

namespace sf {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };
SF_ENUM_LIMITS(LightType, Spot, Point);
SF_ENUM_LIMITS(LightShadows, None, Soft);

class Light : public Component {
    SF_COMPONENT(Light)
  public:
    LightType type = LightType::Point;
    Color color{1.0f};
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1.0f;

    template <class R>
    void Describe(R& r) {
        r("lightType", type);  // "type" names the component class in templates
        r("color", color);
        r("intensity", intensity);
        r("range", range);
        r("spotAngle", spotAngle);
        r("shadows", shadows);
        r("shadowStrength", shadowStrength);
    }

    ~Light() override;
    void OnEnable() override;
    void OnDisable() override;

    // Enabled lights on active objects, in the order they were enabled.
    static const std::vector<Light*>& All();
    // RenderSettings::sun when it names a live, enabled light; else the brightest enabled
    // directional light (the first of equals); else nullptr.
    static Light* sun();
};

}  // namespace sf
