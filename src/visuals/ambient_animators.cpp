/*
 * Runs the scene's decoration, partly frame by frame and partly once at start. The movers multiply
 * a stored rate by Time::deltaTime, so the distance covered does not depend on the frame rate. The
 * fire light picks its noise row and base colour in Start, and Update works from both. Two others
 * carry a number from frame to frame, a timer and a smoothed frame time.
 */
#include "visuals/ambient_animators.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "model/game_model.h"
#include "platform/anim/animator.h"
#include "platform/core/noise.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace sf {

SF_REGISTER(CloudsControl);
SF_REGISTER(SunControl);
SF_REGISTER(SimpleRotation);
SF_REGISTER(RotateTransformLocal);
SF_REGISTER(MoveTransform);
SF_REGISTER(MoveTransformForward);
SF_REGISTER(FireLightControl);
SF_REGISTER(DeleteParticles);
SF_REGISTER(DestroyAfterTime);
SF_REGISTER(SetAnimatorAnimationSpeed);
SF_REGISTER(SetEnemyHouseGameImage);
SF_REGISTER(FPSCounter);

void CloudsControl::Update() {
    transform().Translate(glm::vec3(cloudsMoveSpeed_x, 0.0f, cloudsMoveSpeed_z) * Time::deltaTime,
                          Space::Self);
}

void SunControl::Update() {
    transform().Rotate(glm::vec3(sunRotationSpeed_x, sunRotationSpeed_y, 0.0f) * Time::deltaTime,
                       Space::Self);
}

void SimpleRotation::Update() {
    transform().Rotate({0.0f, -speed * Time::deltaTime, 0.0f}, Space::Self);
}

void RotateTransformLocal::Update() {
    transform().Rotate(_rotation * Time::deltaTime, Space::Self);
}

void MoveTransform::Update() {
    transform().Translate(_direction * Time::deltaTime, Space::Self);
}

void FireLightControl::Start() {
    fireLight = GetComponent<Light>();
    // Each fire's row of noise. Drawn apart from the game's seeded numbers, so adding a fire to
    // a scene does not change how a seeded battle goes.
    static std::minstd_rand rows(65000);
    randomValue = std::uniform_real_distribution<float>(0.0f, 65000.0f)(rows);
    // Kept from before the first flicker, so that Update scales the same base colour each time and
    // not its own last result.
    if (MeshRenderer* flame = GetComponent<MeshRenderer>()) flame_ = flame->material->color;
}

void FireLightControl::Update() {
    // The row is rebuilt only when randomValue has changed since it was made, which also covers
    // the first frame after Start.
    if (!SameBits(row_.x(), randomValue)) row_ = PerlinRow(randomValue);
    // Clamped so that the intensity stays between the two bounds. With the defaults 1.5 and 2.5,
    // noise of 0.5 gives 2.0.
    const float n = std::clamp(row_.At(static_cast<float>(Time::time)), 0.0f, 1.0f);
    const float intensity = minIntensity + (maxIntensity - minIntensity) * n;
    if (Light* light = fireLight.get()) light->intensity = intensity;
    if (MeshRenderer* flame = GetComponent<MeshRenderer>()) {
        // At the default maximum of 2.5, intensity 2.0 gives 0.55 + 0.45 * 0.8 = 0.91, and the
        // maximum itself gives 1. A maximum of zero or less would spoil the division, so the flame
        // then keeps its full colour.
        const float glow = maxIntensity > 0.0f ? 0.55f + 0.45f * intensity / maxIntensity : 1.0f;
        flame->material.Edit().color = {glm::vec3(flame_) * glow, flame_.a};
    }
}

void DeleteParticles::Start() {
    World::Destroy(&gameObject(), lifetime);
}

void DestroyAfterTime::Update() {
    _timer += Time::deltaTime;
    // The isDestroyed check avoids a second request if Update runs again before the object is
    // gone.
    if (_timer > TimerMax && !gameObject().isDestroyed()) World::Destroy(&gameObject());
}

void SetAnimatorAnimationSpeed::Start() {
    Animator* a = _animator.get();
    if (!a) return;
    a->Play(_animationName, 0, 0.0f);
    a->speed = _speed;
}

void SetEnemyHouseGameImage::Start() {
    if (GameModel::EnemyHouseSprite.empty()) return;
    if (Image* image = _spriteRenderer.get())
        image->sprite = SpriteRef(GameModel::EnemyHouseSprite);
}

void FPSCounter::Update() {
    // Moves the average a tenth of the way to the newest frame time. It starts from 0, so a first
    // frame of 0.02 s gives 0.002 and a label near 500, which then settles towards 50.
    deltaTime += (Time::unscaledDeltaTime - deltaTime) * 0.1f;
    if (Text* label = _textFps.get())
        label->text = deltaTime > 0.0f ? std::to_string(static_cast<int>(1.0f / deltaTime)) : "0";
}

}  // namespace sf
