#pragma once
// `stickfield play`: the game from its first scene, in a window, or headless for a number of
// frames with the event stream written out (scene loads among them), so the launch flow can
// be followed from the command line.
#include <string>

#include <CLI/CLI.hpp>

#include "app/game_session.h"

namespace sf {

struct PlayOptions {
    bool headless = false;
    int frames = 600;
    std::string eventsFile;
};

void AddPlayOptions(CLI::App& play, PlayOptions& o);

// Runs the first scene headless; 0 on success, 2 when the events file cannot be written.
int RunPlayHeadless(const SessionOptions& session, const PlayOptions& o);

}  // namespace sf
