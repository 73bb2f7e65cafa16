#pragma once
// `stickfield simulate`: formation battles played headless from the command line.
#include <optional>
#include <string>

#include "app/game_session.h"

namespace CLI {
class App;
}

namespace sf {

struct SimulateOptions {
    SessionOptions session;
    std::optional<int> level;
    std::string formation;  // empty: the built-in formation
    bool formationGiven = false;
    std::string eventsFile;
    int battles = 1;
    double maxSeconds = 600.0;
    int stress = 0;  // > 0: the stress mode with this many units a side
};

// Adds the subcommand; `run` is set to what executes it after parsing.
CLI::App* AddSimulateCommand(CLI::App& app, SimulateOptions& options);
int RunSimulate(const SimulateOptions& options);

}  // namespace sf
