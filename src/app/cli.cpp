/*
 * Turns the command line into one run of a subcommand. RunCommandLine declares the subcommands,
 * binding their options to local structs, parses, and hands the filled struct to the function that
 * does the work, whose result becomes the exit status. The scene and game commands are carried out
 * here by RunScene and Play, which open a session, load a scene and close the session again.
 * Output paths are checked during the parse, before a session exists.
 */
#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "app/args/number_checks.h"
#include "app/args/output_paths.h"
#include "app/bench/bench_render_command.h"
#include "app/castle_battle_scene.h"
#include "app/game_session.h"
#include "app/play_command.h"
#include "app/match_command.h"
#include "app/scenes.h"
#include "app/simulator/campaign_command.h"
#include "app/simulator/castle_battle_runner.h"
#include "app/simulator/simulate_command.h"
#include "app/version.h"
#include "app/wire_command.h"
#include "frontend/sdl/frame_renderer.h"
#include "frontend/sdl/window.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"

namespace sf {
namespace {

// The seed lands in a plain integer beside the options, because o.seed must stay unset when none
// was given. The caller finds out from the option's count and copies it over, so 0 is a seed like
// any other.
void AddSessionOptions(CLI::App& cmd, SessionOptions& o, uint64_t& seed) {
    cmd.add_option("--seed", seed, "random seed (default: from the clock; the seed is logged)")
        ->check(UnsignedNumber64());
    cmd.add_option("--data-dir", o.dataDir, "folder of the preference store");
    cmd.add_flag("--editor", o.editor, "behave as in the desktop editor");
    cmd.add_flag("--touch-ui", o.touchUI, "show the on-screen touch controls on a desktop too");
    cmd.add_flag("-v,--verbose", o.verbose, "print every log line");
    cmd.add_option("--log", o.logFile, "append the log to this file");
}

// What a run does after its frames: a battle, a picture of the last frame.
struct RunExtras {
    std::string screenshot;
    // Zero means no battle after the frames.
    double battleSeconds = 0.0;
    std::string location;  // a campaign location "Z_I": the battle scene in castle mode
};

// Runs a scene without a window, then the optional battle, then the optional picture. Returns 2
// for an unwritable picture file, an unknown scene or an unknown location, and each failure after
// StartSession ends the session first.
int RunScene(SessionOptions o, uint64_t seed, bool seedGiven, const std::string& scene, int frames,
             const RunExtras& extras = {}) {
    if (seedGiven) o.seed = seed;
    std::string err;
    if (!extras.screenshot.empty()) {
        // Checked before the session starts, so a long run is not spent on a picture that cannot
        // be saved.
        if (!CanWriteFile(extras.screenshot, err)) {
            std::fprintf(stderr, "stickfield: --screenshot: %s\n", err.c_str());
            return 2;
        }
        InstallFrontendPictures();
    }
    StartSession(o);
    // Scenes are registered by StartSession, so the name cannot be looked up any earlier.
    if (!SceneManager::Has(scene)) {
        std::fprintf(stderr, "stickfield: no scene named '%s'\n", scene.c_str());
        EndSession();
        return 2;
    }
    // The location must be chosen before the scene loads, since the chosen zone is what marks the
    // next battle as a castle battle.
    if (!extras.location.empty() && !ChooseCampaignLocation(extras.location)) {
        std::fprintf(stderr, "stickfield: --location: no location named '%s'\n",
                     extras.location.c_str());
        EndSession();
        return 2;
    }
    SceneManager::LoadSceneNow(scene);
    // May be fewer than asked for, as the loop stops when the game requests to quit; the count
    // printed is the real one.
    const int stepped = RunHeadless(frames);
    std::printf("ran %d frames of scene %s headless\n", stepped, scene.c_str());
    // The zone in the game model picks the runner: a castle battle for a zone of 0 or more, the
    // formation battle for a negative one.
    if (extras.battleSeconds > 0.0)
        std::printf("%s\n", (CastleBattleChosen() ? RunCastleBattleFor(extras.battleSeconds)
                                                  : RunBattleFor(extras.battleSeconds))
                                .c_str());
    int status = 0;
    if (!extras.screenshot.empty()) {
        // A scene that the last frame loaded has not started yet (a battle that ended in the
        // map, say); the window shows it only after its first step, so the picture waits too.
        if (Time::timeSinceLevelLoad == 0.0) RunHeadless(1);
        FrameRenderer frame;
        SurfacePtr shot = RenderFrameOffscreen(frame, err);
        if (!shot || !WritePng(*shot, extras.screenshot, err)) {
            std::fprintf(stderr, "stickfield: --screenshot: %s\n", err.c_str());
            status = 2;
        } else {
            std::printf("wrote %s (%dx%d)\n", extras.screenshot.c_str(), shot->w, shot->h);
        }
    }
    EndSession();
    return status;
}

// Starts the game in a window and falls back to a headless run when the window cannot be had. The
// options are taken by value, so setting the seed here does not reach the caller's copy.
int Play(SessionOptions o, uint64_t seed, bool seedGiven, const PlayOptions& extras) {
    if (seedGiven) o.seed = seed;
    if (extras.headless) return RunPlayHeadless(o, extras);
    InstallFrontendPictures();
    StartSession(o);
    SceneManager::LoadSceneNow(kStartScene);
    std::string why;
    const bool windowed = RunWindow(why);
    // Closed before the fallback as well, so the headless run does not begin on top of the
    // windowed session's world and open store.
    EndSession();
    if (windowed) return 0;
    std::printf("no window (%s): running headless\n", why.c_str());
    return RunPlayHeadless(o, extras);
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
    CLI::App app{"Stickfield: stickman armies at war"};
    app.set_version_flag("--version", std::string("stickfield ") + GameVersion());
    // Exactly one subcommand is needed; none at all is a parse error.
    app.require_subcommand(1);

    // These locals are the targets that the options write to, and the output checks hold pointers
    // to them, so they have to live in this function until the parse and the chosen command are
    // done.
    SessionOptions runOpts;
    uint64_t runSeed = 0;
    std::string scene = kDefaultScene;
    int frames = 600;
    bool headless = false;
    auto* run = app.add_subcommand("run", "run a scene");
    run->add_flag("--headless", headless, "no window: step the frame loop at a fixed 1/60 s");
    run->add_option("--scene", scene, "scene to start")->capture_default_str();
    run->add_option("--frames", frames, "frames to step")
        ->check(WholeNumber(1, 1000000000))
        ->capture_default_str();
    RunExtras runExtras;
    run->add_option("--screenshot", runExtras.screenshot,
                    "after the frames, draw one frame offscreen into this PNG file");
    run->add_option("--battle-seconds", runExtras.battleSeconds,
                    "after the frames, place the built-in formation, press play and run this many "
                    "game seconds (scene Game; with --location the campaign simulator's player "
                    "plays the castle battle instead)")
        ->check(FiniteNumber(0.0, 3600.0));
    run->add_option("--location", runExtras.location,
                    "fight the castle battle of this campaign location (Z_I, scene Game)");
    AddSessionOptions(*run, runOpts, runSeed);

    SessionOptions playOpts;
    uint64_t playSeed = 0;
    auto* play = app.add_subcommand("play", "start the game");
    AddSessionOptions(*play, playOpts, playSeed);
    PlayOptions playExtras;
    AddPlayOptions(*play, playExtras);
    // Both paths are judged against the --data-dir of the same command, so a file that is harmless
    // beside one store is refused beside another.
    CheckOutputsAfterParse(*run, &runOpts.dataDir,
                           {{"--log", &runOpts.logFile}, {"--screenshot", &runExtras.screenshot}});
    CheckOutputsAfterParse(*play, &playOpts.dataDir,
                           {{"--log", &playOpts.logFile}, {"--events", &playExtras.eventsFile}});

    SimulateOptions simOpts;
    auto* simulate = AddSimulateCommand(app, simOpts);
    CampaignOptions campaignOpts;
    auto* campaign = AddCampaignCommand(app, campaignOpts);
    BenchRenderOptions benchOpts;
    auto* benchRender = AddBenchRenderCommand(app, benchOpts);
    // This command has no --data-dir, hence the null: the picture is checked against the default
    // data folder.
    CheckOutputsAfterParse(*benchRender, nullptr, {{"--screenshot", &benchOpts.screenshot}});

    WireOptions wireOpts;
    auto* wire = AddWireCommand(app, wireOpts);
    MatchOptions hostOpts, joinOpts;
    AddMatchCommands(app, hostOpts, joinOpts);

    // Name an unknown command instead of saying that one is missing.
    if (argc > 1 && argv[1][0] != '-') {
        const std::string first = argv[1];
        bool known = false;
        // The empty filter makes CLI11 return every declared subcommand; without an argument it
        // would return only the parsed ones, and none are parsed yet.
        for (const CLI::App* sub : app.get_subcommands({})) known = known || sub->check_name(first);
        if (!known) {
            std::fprintf(stderr, "stickfield: unknown command '%s' (see --help)\n", first.c_str());
            return 2;
        }
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // Help and version requests are also thrown as kinds of ParseError, so they must be caught
        // ahead of it. Otherwise "--help" would be reported as an error with status 2 instead of
        // printing the help and returning 0.
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // Refusals from the validators and from the output checks arrive here too. The status is 2
        // for each of them rather than CLI11's own code for the kind of error.
        std::fprintf(stderr, "stickfield: %s\n", e.what());
        return 2;
    }

    if (*run) {
        // Names the option to blame in the message; when both are given, --battle-seconds is
        // named. Zero battle seconds asks for no battle and so places no demand on the scene.
        const char* needsGame = runExtras.battleSeconds > 0.0 ? "--battle-seconds"
                                : !runExtras.location.empty() ? "--location"
                                                              : nullptr;
        if (needsGame && scene != kDefaultScene) {
            std::fprintf(stderr, "stickfield: %s needs the scene %s\n", needsGame, kDefaultScene);
            return 2;
        }
        return RunScene(runOpts, runSeed, run->count("--seed") > 0, scene, frames, runExtras);
    }
    if (*simulate) {
        // The count separates a formation typed by the user from a default, which the value alone
        // could not show.
        simOpts.formationGiven = simulate->count("--formation") > 0;
        return RunSimulate(simOpts);
    }
    if (*campaign) return RunCampaign(campaignOpts);
    if (*wire) return RunWire(wireOpts);
    if (*hostOpts.command) return RunMatch(hostOpts);
    if (*joinOpts.command) return RunMatch(joinOpts);
    if (*benchRender) return RunBenchRender(benchOpts);
    if (*play) {
        return Play(playOpts, playSeed, play->count("--seed") > 0, playExtras);
    }
    return 2;
}

}  // namespace sf
