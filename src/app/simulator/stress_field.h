#pragma once
// A large battle for measuring: N units a side of mixed kinds facing each other on a wide
// field under a camera placed like the battle scene's, both ordered to attack once they have
// started.
#include <cstddef>

namespace sf {

// Points the preference store at a fresh scratch folder: measuring runs never touch the
// player's data.
void OpenScratchPrefs();
// Builds the field and the armies in the active world; false when a unit template is missing.
bool BuildStressField(int unitsPerSide);
// Gives both sides the attack order (call after the units' first frame).
void OrderStressAttack();
size_t LiveStressUnits();

}  // namespace sf
