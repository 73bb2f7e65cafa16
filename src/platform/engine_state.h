#pragma once

namespace sf {

// Puts every piece of engine state that outlives the scene's objects back as a fresh process
// has it: the world and its clock, caches of loaded content, the scene registry, input,
// render and quality settings, sound, the interface's pointer state, the frame-rate meter's
// reading, the service stand-ins and the fake calendar. The random seed and the preference
// store are left to the caller.
void ResetEngineState();

}  // namespace sf
