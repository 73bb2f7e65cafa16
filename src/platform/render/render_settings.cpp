/*
 * Works out fog visibility from the static settings and puts those settings back to their
 * defaults.
 */
#include "platform/render/render_settings.h"

#include <algorithm>
#include <cmath>

namespace sf {

std::string_view RenderSettings::FogModeName(FogMode mode) {
    switch (mode) {
        case FogMode::Linear:
            return "Linear";
        case FogMode::Exponential:
            return "Exponential";
        case FogMode::ExponentialSquared:
            return "ExponentialSquared";
    }
    return "Unknown";
}

float RenderSettings::FogVisibility(float distance) {
    if (!fog) return 1.0f;
    const float d = std::max(0.0f, distance);
    switch (fogMode) {
        case FogMode::Linear: {
            const float span = fogEndDistance - fogStartDistance;
            // An empty or reversed span would divide by zero or flip the fade, so it becomes a
            // hard edge at the end distance.
            if (span <= 0.0f) return d < fogEndDistance ? 1.0f : 0.0f;
            // With the default 0 to 300, a distance of 75 gives 225 / 300 = 0.75.
            return std::clamp((fogEndDistance - d) / span, 0.0f, 1.0f);
        }
        case FogMode::Exponential:
            return std::clamp(std::exp(-fogDensity * d), 0.0f, 1.0f);
        case FogMode::ExponentialSquared: {
            // With density 0.01, distance 100 gives exp(-1), about 0.37, and 50 gives about 0.78.
            const float x = fogDensity * d;
            return std::clamp(std::exp(-x * x), 0.0f, 1.0f);
        }
    }
    return 1.0f;  // a mode outside the enum (from data) draws no fog rather than garbage
}

// Repeats the initialisers in the class, so a changed default must be changed in both places.
void RenderSettings::Reset() {
    ambientLight = {0.212f, 0.227f, 0.259f, 1.0f};
    ambientIntensity = 1.0f;
    ambientMode = AmbientMode::Skybox;
    fog = false;
    fogMode = FogMode::ExponentialSquared;
    fogColor = {0.5f, 0.5f, 0.5f, 1.0f};
    fogStartDistance = 0.0f;
    fogEndDistance = 300.0f;
    fogDensity = 0.01f;
    skybox.clear();
    sun = nullptr;
}

}  // namespace sf
