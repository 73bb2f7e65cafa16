#pragma once
// Scene-wide lighting and fog, set by game code and read by the renderer each frame. Values
// are kept as written (fog values are kept while fog is off); FogVisibility does the clamping.
#include <string_view>

#include "platform/core/field_traits.h"
#include "platform/core/handle.h"

namespace sf {

class Light;

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
enum class AmbientMode { Skybox = 0, Trilight = 1, Flat = 3, Custom = 4 };

struct RenderSettings {
    static inline Color ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
    static inline float ambientIntensity = 1.0f;
    static inline AmbientMode ambientMode = AmbientMode::Skybox;

    static inline bool fog = false;
    static inline FogMode fogMode = FogMode::ExponentialSquared;
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    static inline float fogStartDistance = 0.0f;
    static inline float fogEndDistance = 300.0f;
    static inline float fogDensity = 0.01f;

    static inline std::string skybox;  // material name; empty for none
    // The light that stands for the sun; when unset, Light::sun() picks one.
    static inline Ref<Light> sun;

    // "Linear", "Exponential", "ExponentialSquared" (for log lines).
    static std::string_view FogModeName(FogMode mode);
    // How much of a surface at `distance` shows through the fog: 1 clear, 0 all fog.
    static float FogVisibility(float distance);
    // Back to the defaults above (tests, a fresh start).
    static void Reset();
};

}  // namespace sf
