#pragma once
// Files the program writes on request (--events, --screenshot, --log): checked before the run
// starts, so a typo costs nothing. A path onto the preference store, or onto a file beside it
// that belongs to it (its journals, a copy set aside as damaged), is refused: writing there
// would destroy the player's progress.
#include <CLI/CLI.hpp>
#include <string>
#include <utility>
#include <vector>

namespace sf {

// Empty when `path` can be written, else why not. `dataDir` is the run's data folder (empty:
// the player's own).
std::string CheckOutputPath(const std::string& path, const std::string& dataDir);

// Once `cmd` is parsed, checks each given output (option name and where its path lands) against
// the data folder given on the same command line (`dataDir`, null for the player's own): a
// refusal fails the parse like any bad argument.
using OutputOptions = std::vector<std::pair<std::string, const std::string*>>;
void CheckOutputsAfterParse(CLI::App& cmd, const std::string* dataDir, OutputOptions outputs);

}  // namespace sf
