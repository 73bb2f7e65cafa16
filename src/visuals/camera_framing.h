#pragma once
// Two shots of the battle scene's camera. While the player sets up, the camera stands where
// the scene's setup pose puts it (over the formation, the own castle in the distance); when
// the fight begins (the swipe camera on the same object is switched on) it glides in a second
// and a half to the pose the scene gives it under its rig, with the rig moved to the battle's
// middle, and from then on the swipe camera has it. Counts real time, so pausing during the
// glide does not leave the camera halfway.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace sf {

class Object;

class CameraFraming : public Component {
    SF_COMPONENT(CameraFraming)
  public:
    // Set by templates.
    Ref<Object> _rig;                // the object the swipe camera moves
    glm::vec3 _setupPosition{0.0f};  // world
    glm::vec3 _setupRotation{0.0f};  // world, degrees
    float _setupFieldOfView = 50.0f;
    float _battleRigX = 0.0f;  // where the rig goes when the fight begins
    float _glideSeconds = 1.5f;

    void Start() override;
    void LateUpdate() override;
    bool gliding() const { return glide_ >= 0.0f && glide_ < 1.0f; }
    bool inBattle() const { return glide_ >= 1.0f; }

    template <class R>
    void Describe(R& r) {
        r("_rig", _rig);
        r("_setupPosition", _setupPosition);
        r("_setupRotation", _setupRotation);
        r("_setupFieldOfView", _setupFieldOfView, 50.0f);
        r("_battleRigX", _battleRigX, 0.0f);
        r("_glideSeconds", _glideSeconds, 1.5f);
    }

  private:
    // State at run time.
    glm::vec3 battleLocal_{0.0f};
    glm::quat battleLocalRotation_{1, 0, 0, 0};
    float battleFieldOfView_ = 50.0f;
    glm::vec3 fromPosition_{0.0f};
    glm::quat fromRotation_{1, 0, 0, 0};
    float fromRigX_ = 0.0f;
    float glide_ = -1.0f;  // < 0 set-up shot; 0..1 gliding; 1 battle shot
};

}  // namespace sf
