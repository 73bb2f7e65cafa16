/*
 * Defines the campaign subcommand and runs it. RunCampaign resolves the location, opens the event
 * file, starts the session and then plays either the named location or the zones in order,
 * printing one JSON line per battle. Scene loads reach the recorder and the runner through one
 * listener, which has to be removed while both still exist.
 */
#include "app/simulator/campaign_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "app/args/number_checks.h"
#include "app/args/output_paths.h"
#include "app/simulator/castle_battle_runner.h"
#include "model/location_mission_registry.h"
#include "platform/core/scene_manager.h"

namespace sf {

// CLI11 keeps references to the fields of o and fills them while parsing, so o has to outlive the
// parse.
CLI::App* AddCampaignCommand(CLI::App& app, CampaignOptions& o) {
    auto* cmd = app.add_subcommand(
        "campaign", "play castle battles of the campaign headless and print their results");
    cmd->add_option("--location", o.location,
                    "the location to fight (Z_I); without it the whole campaign in table order, "
                    "each location once it is open");
    cmd->add_option("--player", o.player, "who plays: auto (works the interface) or idle")
        ->check(CLI::IsMember({"auto", "idle"}));
    cmd->add_option("--seed", o.session.seed, "random seed (default: from the clock)")
        ->check(UnsignedNumber64());
    cmd->add_option("--data-dir", o.session.dataDir, "folder of the preference store");
    cmd->add_option("--events", o.eventsFile,
                    "write the event stream to this file, one JSON object a line");
    cmd->add_option("--max-seconds", o.maxSeconds, "game seconds a battle may take")
        ->check(PositiveNumber(kMaxGameSeconds));
    cmd->add_flag("-v,--verbose", o.session.verbose, "print every log line");
    CheckOutputsAfterParse(*cmd, &o.session.dataDir, {{"--events", &o.eventsFile}});
    return cmd;
}

// Returns 2 for an unknown location or an event file that cannot be opened, and otherwise 0,
// whatever the battles' results.
int RunCampaign(const CampaignOptions& o) {
    // Every argument is checked before the preference store is opened.
    LocationMissionRegistry::Init();
    int zone = -1, location = -1;
    if (!o.location.empty() && !LocationMissionRegistry::FindLocation(o.location, zone, location)) {
        std::fprintf(stderr, "stickfield: --location: no location named '%s'\n",
                     o.location.c_str());
        return 2;
    }
    EventLog events;
    if (!events.Open(o.eventsFile)) {
        std::fprintf(stderr, "stickfield: --events: cannot write %s\n", o.eventsFile.c_str());
        return 2;
    }
    const uint64_t seed = StartSession(o.session);
    {
        // The inner block destroys the runner and the recorder, which unhooks itself from the
        // game, before the session ends.
        EventRecorder recorder(events);
        CastleBattleRunner runner(recorder, events, seed, o.player == "auto", o.maxSeconds);
        SceneManager::AddLoadedListener([&](const Scene& s) {
            recorder.SceneLoaded(s.name);
            runner.SceneLoaded(s.name);
        });
        auto play = [&](int z, int i) {
            std::printf("%s\n", runner.Play(z, i).dump().c_str());
            // Flushed so that a reader of a pipe gets each result as its battle ends.
            std::fflush(stdout);
        };
        // A named location is played without asking whether it is locked. The walk asks at each
        // location's turn, so progress made earlier in the run counts.
        if (zone >= 0) {
            play(zone, location);
        } else {
            for (int z = 0; z < LocationMissionRegistry::kZoneCount; ++z)
                for (int i = 0; i < LocationMissionRegistry::GetStarsMax(z); ++i)
                    if (!LocationMissionRegistry::GetIsLocationLocked(z, i)) play(z, i);
        }
        SceneManager::ClearLoadedListeners();
    }
    EndSession();
    return 0;
}

}  // namespace sf
