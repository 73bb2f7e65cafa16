#pragma once
// What every way of starting the game shares: the data folder, the preference store, the
// random seed, the editor flag and the registered scenes.
#include <cstdint>
#include <optional>
#include <string>

namespace sf {

struct SessionOptions {
    std::optional<uint64_t> seed;
    std::string dataDir;  // empty: the player's data folder
    bool editor = false;
    bool touchUI = false;  // the on-screen touch controls on a desktop too
    bool verbose = false;
    std::string logFile;
};

// Sets up logging, preferences, the random source and the scenes; returns the seed used.
uint64_t StartSession(const SessionOptions& options);
void EndSession();

// Steps the real frame loop at a fixed 1/60 s; stops early when the game asks to quit.
// Returns the number of frames stepped.
int RunHeadless(int frames);

// In the loaded "Game" scene: places the built-in formation by taps, presses play and steps
// until `seconds` of game time have passed since the first tap (or the battle is over).
// Returns the battle's JSON line.
std::string RunBattleFor(double seconds);

}  // namespace sf
