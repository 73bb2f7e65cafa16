#pragma once
// Frame time as the game sees it. The engine writes these once per frame; game code reads them.
#include <cstdint>

namespace sf {

struct Time {
    static inline float timeScale = 1.0f;
    static inline float deltaTime = 0.0f;          // real frame time (capped) × timeScale
    static inline float unscaledDeltaTime = 0.0f;  // real frame time (capped)
    static inline float fixedDeltaTime = 0.02f;    // one physics step of scaled time
    static inline double time = 0.0;               // scaled game time since start
    static inline double unscaledTime = 0.0;
    static inline double timeSinceLevelLoad = 0.0;  // scaled, reset by each scene load
    static inline double realtimeSinceStartup = 0.0;
    static inline int64_t frameCount = 0;
    static inline bool inFixedStep = false;

    static constexpr float kMaxFrameTime = 1.0f / 3.0f;
    static void Reset();
};

}  // namespace sf
