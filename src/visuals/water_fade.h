#pragma once
// The water surface fading in and out.
#include "platform/render/mesh_renderer.h"

namespace sf {

class WaterFade : public Component {
    SF_COMPONENT(WaterFade)
  public:
    // Set by templates.
    Ref<MeshRenderer> _material;
    float _speed = 1.0f;

    void Start() override;
    void Update() override { (this->*_action)(); }

    template <class R>
    void Describe(R& r) {
        r("_material", _material);
        r("_speed", _speed, 1.0f);
    }

  private:
    void Increase();
    void Decrease();
    void SetOpacity(float a);
    float Opacity() const;

    // State at run time.
    void (WaterFade::*_action)() = &WaterFade::Increase;
};

}  // namespace sf
