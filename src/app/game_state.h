#pragma once

namespace sf {

// Puts the game's process-wide state back as a fresh process has it: the model (gold,
// tactics, unit lists, events, the chosen location), the campaign table, the unit table, the
// battle's flags and counters, the tutorial's tallies, the ground's tint, the two-player
// match's switches and the ad counter. Engine state is ResetEngineState's; the preference
// store is left to the caller.
void ResetGameState();

}  // namespace sf
