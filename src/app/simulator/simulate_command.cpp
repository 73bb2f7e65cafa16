/*
 * Declares the simulate options and runs what they ask for: a stress run, or a row of battles on
 * one loaded scene. The battle path opens the event file, starts the session, loads the scene and
 * prints one JSON line a battle. Bad input found here returns 2, a failed scene load 1, and
 * otherwise the first non-zero battle status is passed on.
 */
#include "app/simulator/simulate_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "app/args/number_checks.h"
#include "app/args/output_paths.h"
#include "app/simulator/battle_runner.h"
#include "app/simulator/stress_run.h"
#include "model/game_model.h"
#include "platform/core/scene_manager.h"

namespace sf {
namespace {
constexpr int kMaxStressUnits = 5000;  // a side
}  // namespace

CLI::App* AddSimulateCommand(CLI::App& app, SimulateOptions& o) {
    auto* cmd =
        app.add_subcommand("simulate", "play formation battles headless and print their results");
    cmd->add_option("--level", o.level,
                    "store this level before the battle (default: the stored level)")
        ->check(WholeNumber(1, 1000));
    // No check is attached here; RunSimulate parses the text and reports what is wrong with it.
    cmd->add_option("--formation", o.formation, "Kind@col:row,... (default: a built-in formation)");
    cmd->add_option("--seed", o.session.seed, "random seed (default: from the clock)")
        ->check(UnsignedNumber64());
    cmd->add_option("--data-dir", o.session.dataDir, "folder of the preference store");
    cmd->add_option("--events", o.eventsFile,
                    "write the event stream to this file, one JSON object a line");
    cmd->add_option("--battles", o.battles, "battles to play in a row")
        ->check(WholeNumber(1, 100000));
    cmd->add_option("--max-seconds", o.maxSeconds, "game seconds a run may take")
        ->check(PositiveNumber(kMaxGameSeconds));
    cmd->add_option("--stress", o.stress, "stress mode: this many units a side, 60 game seconds")
        ->check(WholeNumber(1, kMaxStressUnits));
    cmd->add_flag("-v,--verbose", o.session.verbose, "print every log line");
    CheckOutputsAfterParse(*cmd, &o.session.dataDir, {{"--events", &o.eventsFile}});
    return cmd;
}

int RunSimulate(const SimulateOptions& o) {
    std::optional<std::vector<Placement>> formation;
    // An empty text normally means the built-in formation. With formationGiven set it goes to the
    // parser too, which refuses it.
    if (!o.formation.empty() || o.formationGiven) {
        std::string err;
        formation = ParseFormationSpec(o.formation, err);
        if (!formation) {
            std::fprintf(stderr, "stickfield: --formation: %s\n", err.c_str());
            return 2;
        }
    }
    // Stress mode leaves before the event file is opened or a level is stored. Without a seed it
    // uses 1, not the clock, so repeated measurements start alike.
    if (o.stress > 0) return RunStress(o.stress, o.session.seed.value_or(1));

    EventLog events;
    if (!events.Open(o.eventsFile)) {
        std::fprintf(stderr, "stickfield: --events: cannot write %s\n", o.eventsFile.c_str());
        return 2;
    }
    const uint64_t seed = StartSession(o.session);
    if (o.level) GameModel::SetLevel(*o.level);

    int status = 0;
    {
        // The recorder keeps a reference to events, so it lives in this inner block and is gone
        // before events is closed below.
        EventRecorder recorder(events);
        BattleRunner runner(recorder, seed);
        // Added before the first load so that load is reported as well. The lambda refers to both
        // locals, hence the listeners are cleared before the block ends.
        SceneManager::AddLoadedListener([&](const Scene& s) {
            recorder.SceneLoaded(s.name);
            runner.SceneReloaded();
        });
        if (!SceneManager::LoadSceneNow("Game")) {
            EndSession();
            return 1;
        }
        BattleOptions battle{formation, o.maxSeconds};
        for (int k = 0; k < o.battles && status == 0; ++k) {
            BattleOutcome out = runner.Play(battle);
            std::printf("%s\n", out.json.dump().c_str());
            // Flushed so a program reading through a pipe gets the result as soon as the battle
            // ends.
            std::fflush(stdout);
            status = out.exitStatus;
        }
        SceneManager::ClearLoadedListeners();
    }
    EndSession();
    if (std::string err; !events.Close(err)) {
        std::fprintf(stderr, "stickfield: --events: %s\n", err.c_str());
        // A battle's own failure outranks the file's: status 3 stays 3, while 0 becomes 1.
        return status ? status : 1;
    }
    return status;
}

}  // namespace sf
