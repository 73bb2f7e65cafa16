#pragma once
// Archers loose one arrow per cycle of the fighting animation; arrows stick into the first
// unit they touch and vanish on the ground or after 5 s. Arrows carry no damage: the archer's
// Character deals it like any unit's.
#include "platform/anim/animator.h"
#include "platform/core/component.h"

namespace sf {

class archer : public Component {
    SF_COMPONENT(archer)
  public:
    // Set by templates.
    Ref<Object> arrow;  // template
    Ref<Object> arrowSpawner;
    Ref<Object> animationArrow;
    Ref<Animator> animator;

    // State at run time.
    bool shooting = false;
    bool addArrowForce = false;
    Ref<Object> newArrow;
    float shootingForce = 0.0f;

    template <class R>
    void Describe(R& r) {
        r("arrow", arrow);
        r("arrowSpawner", arrowSpawner);
        r("animationArrow", animationArrow);
        r("animator", animator);
    }

    void Start() override;
    void Update() override;
    // After every Update of the frame, so the new arrow exists and the target has moved.
    void LateUpdate() override;

    // The launch force for an aim point `distance` away and `rise` above the archer, in the
    // archer's own axes.
    static glm::vec3 LaunchForce(float distance, float rise);

  private:
    Routine Shoot();
    float CycleFraction() const;
};

class Arrow : public Component {
    SF_COMPONENT(Arrow)
  public:
    Ref<Object> arrowOwner;

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;

  private:
    bool stuck_ = false;
};

}  // namespace sf
