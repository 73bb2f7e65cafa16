#pragma once
// `stickfield host [--port P] [--bind ADDR]` and `stickfield join ADDR[:PORT]`: the two-player
// battle, in a window or headless. Headless runs can play a script of timed taps and button
// presses; every run that reaches the end prints the match's one JSON line.
#include <cstdint>
#include <optional>
#include <string>

#include "app/game_session.h"

namespace CLI {
class App;
}

namespace sf {

struct MatchOptions {
    bool host = false;
    std::string address;  // join: ADDR[:PORT]
    int port = 7777;
    std::string bind;
    bool headless = false;
    std::string script;
    std::string events;
    double speed = 6.0;  // headless: game seconds per wall second
    double maxSeconds = 600.0;
    std::string pretendVersion;
    std::string screenshot;      // headless: a picture of the screen at --screenshot-at
    double screenshotAt = -1.0;  // match seconds; below 0: when the result shows
    int stressUnits = 0;         // host: this many units a side at the start, then traffic figures
    double stressSeconds = 10.0;
    SessionOptions session;
    uint64_t seed = 0;
    CLI::App* command = nullptr;
};

void AddMatchCommands(CLI::App& app, MatchOptions& host, MatchOptions& join);
int RunMatch(MatchOptions o);

// "ADDR[:PORT]" into its parts; false with a reason for a bad port.
bool SplitAddress(const std::string& text, std::string& address, uint16_t& port, std::string& err);

}  // namespace sf
