#pragma once
// The swipe camera: the view scrolls along X under one finger (or the mouse in the desktop
// editor), glides on after release with a fading speed, and stays between two markers.
#include <glm/glm.hpp>

#include "platform/core/chain_state.h"
#include "platform/core/component.h"
#include "platform/input/input.h"

namespace sf {

class Inertia : public Component {
    SF_COMPONENT(Inertia)
  public:
    // Set by templates.
    float lerpSpeed = 0.0f;
    Ref<Object> refObject;  // what the swipe moves; the camera rigs hand it over
    Ref<Object> _minXPos;
    Ref<Object> _maxXPos;

    // State at run time.
    glm::vec3 speed{0.0f};
    glm::vec3 avgSpeed{0.0f};
    bool dragging = false;
    Touch theTouch;

    static inline Ref<Inertia> Instance;

    bool CameraNearEnemyCastle() const;
    bool CameraNearPlayerCastle() const;

    void Start() override;
    void Update() override;

    template <class R>
    void Describe(R& r) {
        r("lerpSpeed", lerpSpeed);
        r("refObject", refObject);
        r("_minXPos", _minXPos);
        r("_maxXPos", _maxXPos);
    }

    // The left tenth and the top 15 % of the screen never start or carry a swipe.
    static bool InSwipeZone(const glm::vec3& pointer);

  private:
    void TouchMode();
    void MouseMode();
    float CameraX() const { return camera_.Of(transform()).x; }
    // A marker missing from the scene leaves that end open rather than crashing.
    float MarkerX(const Ref<Object>& marker, KeptPosition& kept, float missing) const {
        return marker ? kept.Of(marker->transform()).x : missing;
    }
    void MoveRef(float dx);

    // The camera's and the markers' places, read every frame, worked out again only when
    // they or a parent moved.
    mutable KeptPosition camera_, minMarker_, maxMarker_;
    // The rig's last move: its chain before it, the step, and where the move put it. A move
    // depends on nothing else, so the same again (a still swipe moves by zero every frame)
    // puts it in the same place.
    ChainState rigBefore_;
    float lastStep_ = 0.0f;
    glm::vec3 rigAfter_{0.0f};
};

}  // namespace sf
