#pragma once
// A scene's or background's own lighting: camera background, ambient light, sun and fog,
// applied when its object starts (the background that starts last wins).
#include "platform/core/component.h"

namespace sf {

class AmbientLightSettings : public Component {
    SF_COMPONENT(AmbientLightSettings)
  public:
    float ambientIntensity = 1.0f;
    Color backgroundColor{0, 0, 0, 1};
    Color lightDirectionalColor{1, 1, 1, 1};
    float lightDirectionalIntensity = 1.0f;
    Color ambientLight{0.2f, 0.2f, 0.2f, 1};
    bool useFog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogStart = 100.0f;
    float fogEnd = 300.0f;
    int32_t _backgroundType = 2;  // sky box 1, solid colour 2, depth only 3, nothing 4
    std::string _skyboxMaterial;  // empty: none
    int32_t _fogMode = 1;         // linear 1, exponential 2, exponential squared 3
    float _fogDensity = 1.0f;

    void Start() override;

    template <class R>
    void Describe(R& r) {
        r("ambientIntensity", ambientIntensity);
        r("backgroundColor", backgroundColor);
        r("lightDirectionalColor", lightDirectionalColor);
        r("lightDirectionalIntensity", lightDirectionalIntensity);
        r("ambientLight", ambientLight);
        r("useFog", useFog);
        r("fogColor", fogColor);
        r("fogStart", fogStart);
        r("fogEnd", fogEnd);
        r("_backgroundType", _backgroundType);
        r("_skyboxMaterial", _skyboxMaterial);
        r("_fogMode", _fogMode);
        r("_fogDensity", _fogDensity);
    }
};

}  // namespace sf
