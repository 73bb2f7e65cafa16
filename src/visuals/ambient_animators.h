#pragma once
// Small components that give a scene life without touching the game: drifting clouds, a
// turning sun, spinning and sliding props, flickering fire light, objects that remove
// themselves, an animation started at a chosen speed, the enemy-house picture and a frame-rate
// label. Each works on its own object; moves and turns are about the object's own axes, per
// second of game time, so a paused battle holds them all.
#include <string>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/noise.h"

namespace sf {

class Animator;
class Image;
class Light;
class Text;

class CloudsControl : public Component {
    SF_COMPONENT(CloudsControl)
  public:
    float cloudsMoveSpeed_x = 0.0f;
    float cloudsMoveSpeed_z = 0.0f;
    void Update() override;
    template <class R>
    void Describe(R& r) {
        r("cloudsMoveSpeed_x", cloudsMoveSpeed_x);
        r("cloudsMoveSpeed_z", cloudsMoveSpeed_z);
    }
};

class SunControl : public Component {
    SF_COMPONENT(SunControl)
  public:
    float sunRotationSpeed_x = 0.0f;  // degrees per second
    float sunRotationSpeed_y = 0.0f;
    void Update() override;
    template <class R>
    void Describe(R& r) {
        r("sunRotationSpeed_x", sunRotationSpeed_x);
        r("sunRotationSpeed_y", sunRotationSpeed_y);
    }
};

// Turns the other way round its up axis: a positive speed turns clockwise seen from above.
class SimpleRotation : public Component {
    SF_COMPONENT(SimpleRotation)
  public:
    float speed = 0.0f;  // degrees per second
    void Update() override;
    template <class R>
    void Describe(R& r) {
        r("speed", speed);
    }
};

class RotateTransformLocal : public Component {
    SF_COMPONENT(RotateTransformLocal)
  public:
    glm::vec3 _rotation{0.0f};  // degrees per second about X, Y, Z
    void Update() override;
    template <class R>
    void Describe(R& r) {
        r("_rotation", _rotation);
    }
};

class MoveTransform : public Component {
    SF_COMPONENT(MoveTransform)
  public:
    glm::vec3 _direction{0.0f};  // units per second
    void Update() override;
    void SetSpeed(glm::vec3 newDirection) { _direction = newDirection; }
    template <class R>
    void Describe(R& r) {
        r("_direction", _direction);
        r.Method("SetSpeed", &MoveTransform::SetSpeed);
    }
};

// Only keeps a direction for scene wiring; it moves nothing.
class MoveTransformForward : public Component {
    SF_COMPONENT(MoveTransformForward)
  public:
    glm::vec3 _direction{0.0f};
    void SetSpeed(glm::vec3 newDirection) { _direction = newDirection; }
    template <class R>
    void Describe(R& r) {
        r("_direction", _direction);
        r.Method("SetSpeed", &MoveTransformForward::SetSpeed);
    }
};

// The light on its object flickers between the two intensities along its own row of noise
// over game time. A flame drawn on the same object brightens and dims with it.
class FireLightControl : public Component {
    SF_COMPONENT(FireLightControl)
  public:
    // Set by templates.
    float minIntensity = 1.5f;
    float maxIntensity = 2.5f;

    // State at run time.
    Ref<Light> fireLight;      // the object's own light
    float randomValue = 0.0f;  // where this fire's row of noise lies

    void Start() override;
    void Update() override;
    template <class R>
    void Describe(R& r) {
        r("minIntensity", minIntensity, 1.5f);
        r("maxIntensity", maxIntensity, 2.5f);
    }

  private:
    Color flame_{1.0f};  // the flame's colour at full brightness
    PerlinRow row_;      // the noise along randomValue
};

// Removes its object `lifetime` seconds after it starts.
class DeleteParticles : public Component {
    SF_COMPONENT(DeleteParticles)
  public:
    float lifetime = 1.0f;
    void Start() override;
    template <class R>
    void Describe(R& r) {
        r("lifetime", lifetime, 1.0f);
    }
};

// Removes its object on the first frame its timer has passed TimerMax.
class DestroyAfterTime : public Component {
    SF_COMPONENT(DestroyAfterTime)
  public:
    float TimerMax = 5.0f;
    float _timer = 0.0f;
    void Update() override;
    template <class R>
    void Describe(R& r) {
        r("TimerMax", TimerMax, 5.0f);
        r("_timer", _timer);
    }
};

class SetAnimatorAnimationSpeed : public Component {
    SF_COMPONENT(SetAnimatorAnimationSpeed)
  public:
    Ref<Animator> _animator;
    std::string _animationName;
    float _speed = 1.0f;
    void Start() override;
    template <class R>
    void Describe(R& r) {
        r("_animator", _animator);
        r("_animationName", _animationName);
        r("_speed", _speed, 1.0f);
    }
};

// Shows the game model's enemy-house picture when it holds one; else the scene's stays.
class SetEnemyHouseGameImage : public Component {
    SF_COMPONENT(SetEnemyHouseGameImage)
  public:
    Ref<Image> _spriteRenderer;
    void Start() override;
    template <class R>
    void Describe(R& r) {
        r("_spriteRenderer", _spriteRenderer);
    }
};

// Frames per second from an running average of the real frame time (so a paused game still
// shows how fast it draws), as a whole number.
class FPSCounter : public Component {
    SF_COMPONENT(FPSCounter)
  public:
    // Set by templates.
    Ref<Text> _textFps;

    // State at run time.
    float deltaTime = 0.0f;  // the running average, seconds

    void Update() override;
    template <class R>
    void Describe(R& r) {
        r("_textFps", _textFps);
    }
};

}  // namespace sf
