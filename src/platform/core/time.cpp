/*
 * Puts the clocks back to their start values; fixedDeltaTime keeps its value.
 */
#include "platform/core/time.h"

namespace sf {

void Time::Reset() {
    timeScale = 1.0f;
    deltaTime = unscaledDeltaTime = 0.0f;
    time = unscaledTime = timeSinceLevelLoad = realtimeSinceStartup = 0.0;
    frameCount = 0;
    inFixedStep = false;
}

}  // namespace sf
