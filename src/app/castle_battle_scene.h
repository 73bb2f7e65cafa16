#pragma once
// The battle scene "Game" in castle mode: the battle for a campaign location chosen on the
// map. The scene's shared parts (camera, ground, light, sounds, the army producer) stay; the
// formation set-up gives way to the battle manager, the computer opponent and the castle
// battle's interface.
#include <string>

namespace sf {

// A location has been chosen for the next battle scene (its zone is in the game model), so
// "Game" is built in castle mode; the main menu's formation battle sets the zone back to -1.
bool CastleBattleChosen();
// Chooses the campaign location named "Z_I" as the map would; false when there is none.
bool ChooseCampaignLocation(const std::string& uniqueName);
// Builds the castle battle from the scene templates; the game model is prepared before the
// first frame.
void BuildCastleBattle();

}  // namespace sf
