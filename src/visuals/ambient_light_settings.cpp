/*
 * Copies one component's settings into the main camera, the sun and the global render settings,
 * once, at start. Nothing is put back later, so the values hold until something else writes them.
 */
#include "visuals/ambient_light_settings.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"

namespace sf {

SF_REGISTER(AmbientLightSettings);

void AmbientLightSettings::Start() {
    Camera* cam = Camera::main();
    if (cam) cam->backgroundColor = backgroundColor;
    RenderSettings::ambientIntensity = ambientIntensity;
    RenderSettings::ambientLight = ambientLight;
    // The sun is found by its object's name; if that object or its Light is absent, the two sun
    // settings are skipped and the rest still apply.
    if (Object* sun = Object::Find("Directional Light"))
        if (Light* light = sun->GetComponent<Light>()) {
            light->color = lightDirectionalColor;
            light->intensity = lightDirectionalIntensity;
        }
    RenderSettings::fog = useFog;
    // Clamped before the cast so that a stray number still gives a named mode: 0 becomes 1 and 7
    // becomes 3.
    RenderSettings::fogMode = static_cast<FogMode>(std::clamp(_fogMode, 1, 3));
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogStartDistance = fogStart;
    RenderSettings::fogEndDistance = fogEnd;
    RenderSettings::fogDensity = _fogDensity;
    Log::Info("Fog mode " + std::string(RenderSettings::FogModeName(RenderSettings::fogMode)));
    // Scene files count the background modes from 1; the camera's enum counts from 0.
    if (cam) cam->clearFlags = static_cast<CameraClearFlags>(std::clamp(_backgroundType, 1, 4) - 1);
    // In other cases the sky box already set stays in place.
    if (_backgroundType == 1 && !_skyboxMaterial.empty()) RenderSettings::skybox = _skyboxMaterial;
}

}  // namespace sf
