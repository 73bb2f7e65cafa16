/*
 * Runs one side of a two-player battle, from parsed options to a closing JSON line and an exit
 * status. AddMatchCommands binds the command line to two MatchOptions; RunMatch checks one of
 * them, starts the session, hands the host or join request to NetworkManager through static fields
 * and loads the scene. The match then runs in a window or in RunHeadlessMatch's loop, which feeds
 * scripted input, steps the world and watches the connection. Either way the outcome is read from
 * GameManagerMultiplayer::lastResult. The network is stopped before the event sink is removed and
 * the session ended.
 */
#include "app/match_command.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <thread>

#include "app/args/number_checks.h"
#include "app/args/output_paths.h"
#include "app/match_script.h"
#include "app/match_stress.h"
#include "frontend/sdl/frame_renderer.h"
#include "frontend/sdl/window.h"
#include "multiplayer/game_manager_multiplayer.h"
#include "multiplayer/network_manager.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/net/network_layer.h"

namespace sf {
namespace {

constexpr const char* kScene = "Multiplayer";
constexpr double kFrame = 1.0 / 60.0;

// The options write straight into `o` when the command line is parsed, so `o` must outlive the
// parse.
void AddShared(CLI::App& cmd, MatchOptions& o) {
    cmd.add_flag("--headless", o.headless, "no window: step the frame loop at a fixed 1/60 s");
    cmd.add_option("--script", o.script, "headless: play this JSON list of timed taps and presses");
    cmd.add_option("--events", o.events, "write the match's events to this file, one JSON a line");
    cmd.add_option("--seed", o.seed, "random seed (default: from the clock)")
        ->check(UnsignedNumber64());
    cmd.add_option("--speed", o.speed, "headless: game seconds per wall second")
        ->check(FiniteNumber(0.1, 1000.0))
        ->capture_default_str();
    cmd.add_option("--max-seconds", o.maxSeconds, "headless: give up after this many game seconds")
        ->check(PositiveNumber(kMaxGameSeconds));
    cmd.add_option("--pretend-version", o.pretendVersion,
                   "shake hands as this game version (to try what a mismatch does)")
        ->group("");
    cmd.add_option("--screenshot", o.screenshot,
                   "headless: draw the screen offscreen into this PNG (see --screenshot-at)");
    cmd.add_option("--screenshot-at", o.screenshotAt,
                   "match seconds for --screenshot (default: when the result shows)")
        ->check(FiniteNumber(0.0, kMaxGameSeconds));
    cmd.add_option("--data-dir", o.session.dataDir, "folder of the preference store");
    cmd.add_flag("--touch-ui", o.session.touchUI,
                 "show the on-screen touch controls on a desktop too");
    cmd.add_flag("-v,--verbose", o.session.verbose, "print every log line");
    // Passed as pointers because the strings are still empty here; they are filled during the
    // parse.
    CheckOutputsAfterParse(cmd, &o.session.dataDir,
                           {{"--events", &o.events}, {"--screenshot", &o.screenshot}});
}

// This player's side of the result screen.
std::string ResultWord(const GameManagerMultiplayer::Result& r) {
    if (r.title == "VICTORY") return "victory";
    if (r.title == "DEFEAT") return "defeat";
    // Covers a match without a winner, such as the "LEFT" result that RunHeadlessMatch makes up
    // when the opponent goes.
    return "none";
}

// The ordered JSON type keeps the keys in the order they are added. The traffic figures are the
// network layer's at the moment of the call, so both callers use it before RunMatch stops the
// network.
std::string ClosingLine(const GameManagerMultiplayer::Result& r) {
    const auto& stats = NetworkLayer::Get().stats();
    nlohmann::ordered_json j;
    j["result"] = ResultWord(r);
    j["player1Castle"] = r.player1Castle;
    j["player2Castle"] = r.player2Castle;
    j["duration"] = r.duration;
    j["player1kills"] = r.player1kills;
    j["player2kills"] = r.player2kills;
    j["bytes_sent"] = stats.bytesSent;
    j["bytes_received"] = stats.bytesReceived;
    j["messages_dropped"] = stats.messagesDropped;
    return j.dump();
}

// The match's own lines and the network's, as JSON lines with the game time.
class EventFile : public LogSink {
  public:
    explicit EventFile(const std::string& path) : out_(path) {}
    bool ok() const { return static_cast<bool>(out_); }
    void Write(LogLevel, std::string_view text) override {
        if (!text.starts_with("Match:") && !text.starts_with("Network:")) return;
        nlohmann::ordered_json j;
        j["frame"] = Time::frameCount;
        j["time"] = Time::time;
        j["line"] = std::string(text);
        out_ << j.dump() << "\n";
        // Flushed line by line, so the file is complete up to the last event even if the process
        // is killed.
        out_.flush();
    }

  private:
    std::ofstream out_;
};

// Battle time as the local player's manager counts it; 0 while no such manager exists, for example
// before the connection is made.
double MatchTime() {
    for (auto* m : World::FindObjectsOfType<GameManagerMultiplayer>())
        if (m->isLocalPlayer()) return m->battleDuration;
    return 0.0;
}

// Returns 0 once the closing line or the stress figures are printed, and 1 for a refused or lost
// connection, an opponent who left, a timeout or a quit.
int RunHeadlessMatch(const MatchOptions& o, std::vector<ScriptEvent> script) {
    std::optional<ScriptPlayer> player;
    // Created only for a script, because constructing a ScriptPlayer replaces the input source.
    if (!o.script.empty()) player.emplace(std::move(script));
    std::optional<StressRun> stress;
    if (o.host && o.stressUnits > 0) stress.emplace(o.stressUnits, o.stressSeconds, o.speed);
    NetworkLayer& net = NetworkLayer::Get();
    bool opponentLeft = false;
    const auto start = std::chrono::steady_clock::now();
    int64_t frame = 0;
    int64_t endedAt = -1;
    bool everConnected = false;
    bool shot = false;
    while (!Application::quitRequested()) {
        const bool present = GameManagerMultiplayer::Count() == 2;
        everConnected = everConnected || present;
        // Runs before the step, so input queued now is already there for the coming frame. Script
        // time stands still until both players are present.
        if (player && present) player->Advance(MatchTime());
        if (stress && present && stress->Step(MatchTime())) return 0;
        World::Step(static_cast<float>(kFrame));
        ++frame;
        const auto& result = GameManagerMultiplayer::lastResult;
        // With no time given, the picture is taken 31 frames after the result: a result first seen
        // at frame 1000 is drawn at frame 1031. `shot` is set before the attempt, so a failed
        // picture is reported once and not tried again.
        if (!o.screenshot.empty() && !shot &&
            ((o.screenshotAt >= 0 && present && MatchTime() >= o.screenshotAt) ||
             (o.screenshotAt < 0 && result.shown && frame - endedAt > 30 && endedAt >= 0))) {
            shot = true;
            FrameRenderer renderer;
            std::string err;
            SurfacePtr picture = RenderFrameOffscreen(renderer, err);
            if (!picture || !WritePng(*picture, o.screenshot, err))
                std::fprintf(stderr, "stickfield: --screenshot: %s\n", err.c_str());
        }
        // Keeps the first frame that showed the result; the delays for the picture and for closing
        // count from it.
        if (result.shown && endedAt < 0) endedAt = frame;
        // After the result the host stops hosting, which ends the connection: both sides run
        // until then, so everything sent has arrived when the figures are taken.
        const bool closed = o.host ? !net.serverActive() : net.state() == NetworkLayer::State::Lost;
        const bool waitForShot = !o.screenshot.empty() && !shot && o.screenshotAt < 0;
        // If the connection does not close, the run ends anyway after 600 frames, which is 10 game
        // seconds. A pending picture holds the exit back up to frame 31, the one in which it is
        // taken.
        if (endedAt >= 0 && (closed || frame - endedAt > 600) &&
            !(waitForShot && frame - endedAt <= 31)) {
            std::printf("%s\n", ClosingLine(result).c_str());
            return 0;
        }
        // These failures count only before the result. Afterwards a lost connection is the normal
        // end for the joining side.
        if (endedAt < 0) {
            const auto state = net.state();
            if (state == NetworkLayer::State::Refused || state == NetworkLayer::State::Lost) {
                std::fprintf(stderr, "stickfield: %s\n", net.lastError().c_str());
                return 1;
            }
            // `everConnected` tells an opponent who has gone from one who has not arrived yet;
            // without it the host would give up in its first frames.
            if (o.host && everConnected && net.readyClients() == 0 && !opponentLeft) {
                opponentLeft = true;
                std::fprintf(stderr, "stickfield: the other player left the match; it ends here\n");
                GameManagerMultiplayer::Result r;
                r.title = "LEFT";
                std::printf("%s\n", ClosingLine(r).c_str());
                return 1;
            }
            // Counts game time from the first frame of the loop, so waiting for the opponent uses
            // up the limit too. The default of 600 seconds is 36000 frames.
            if (frame * kFrame > o.maxSeconds) {
                std::fprintf(stderr, "stickfield: no result after %.0f game seconds\n",
                             o.maxSeconds);
                return 1;
            }
        }
        // Both programs run at the same pace, so the two sides stay close in game time.
        const auto due = start + std::chrono::duration<double>(frame * kFrame / o.speed);
        // The due time is worked out from the start, not from the previous frame, so sleep errors
        // do not add up and a late frame is caught up. At speed 6, frame 360 is due after 360 / 60
        // / 6 = 1 second.
        std::this_thread::sleep_until(due);
    }
    // Reached when the game asks to quit before a closing line was printed.
    return 1;
}

}  // namespace

// Splits at the last colon. Without one the whole text is the address and `port` keeps the
// caller's value, so the caller must set a default first.
bool SplitAddress(const std::string& text, std::string& address, uint16_t& port, std::string& err) {
    const auto colon = text.rfind(':');
    address = text.substr(0, colon);
    if (colon == std::string::npos) return !address.empty() || (err = "no address", false);
    const std::string p = text.substr(colon + 1);
    unsigned v = 0;
    auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), v);
    // The end check refuses trailing characters, as in "77x"; an empty or overflowing number is
    // caught through `ec`, and 70000 by the range.
    if (ec != std::errc() || end != p.data() + p.size() || v == 0 || v > 65535) {
        err = "'" + p + "' is not a port (1 to 65535)";
        return false;
    }
    port = static_cast<uint16_t>(v);
    if (address.empty()) {
        err = "no address before the port";
        return false;
    }
    return true;
}

// Both option sets are bound by reference and must stay in place until parsing is done. The stored
// command pointers let RunMatch ask later which options were given.
void AddMatchCommands(CLI::App& app, MatchOptions& host, MatchOptions& join) {
    host.host = true;
    host.command = app.add_subcommand("host", "host a two-player battle (you are player 1)");
    host.command->add_option("--port", host.port, "port to listen on")
        ->check(WholeNumber(1, 65535))
        ->capture_default_str();
    host.command->add_option("--bind", host.bind, "address to listen on (default: every address)");
    host.command
        ->add_option("--stress-units", host.stressUnits,
                     "put this many units on each side at the start, run "
                     "--stress-seconds and print the traffic by message")
        ->check(WholeNumber(1, 5000));
    host.command->add_option("--stress-seconds", host.stressSeconds, "see --stress-units")
        ->check(PositiveNumber(kMaxGameSeconds));
    AddShared(*host.command, host);
    join.command = app.add_subcommand("join", "join a two-player battle (you are player 2)");
    join.command
        ->add_option("address", join.address, "the host, ADDR[:PORT] (port 7777 if left out)")
        ->required();
    AddShared(*join.command, join);
}

// Returns 2 when the run cannot start (bad address, script, output file or no window), otherwise
// the match's own status. Most checks come before StartSession, so those early returns have
// nothing to undo.
int RunMatch(MatchOptions o) {
    NetworkManager::AutoStart start;
    start.host = o.host;
    start.port = static_cast<uint16_t>(o.port);
    start.bind = o.bind;
    if (!o.host) {
        std::string err;
        // `start.port` already holds the default from the options, which stays in force when the
        // address names no port.
        if (!SplitAddress(o.address, start.address, start.port, err)) {
            std::fprintf(stderr, "stickfield: join: %s\n", err.c_str());
            return 2;
        }
    }
    if (!o.screenshot.empty()) {
        std::string err;
        // Tested up front, so that a long match is not played before the picture turns out to be
        // unwritable.
        if (!CanWriteFile(o.screenshot, err)) {
            std::fprintf(stderr, "stickfield: --screenshot: %s\n", err.c_str());
            return 2;
        }
    }
    // The window and the offscreen picture draw the sprites' pixels, so both need them read.
    if (!o.headless || !o.screenshot.empty()) InstallFrontendPictures();
    std::vector<ScriptEvent> script;
    if (!o.script.empty()) {
        std::string err;
        if (!o.headless) {
            std::fprintf(stderr, "stickfield: --script needs --headless\n");
            return 2;
        }
        if (!LoadMatchScript(o.script, script, err)) {
            std::fprintf(stderr, "stickfield: --script: %s\n", err.c_str());
            return 2;
        }
    }
    // The seed field is a plain number whose default is 0, so the option count is what tells
    // "--seed 0" from no seed at all.
    if (o.command && o.command->count("--seed")) o.session.seed = o.seed;
    StartSession(o.session);
    std::shared_ptr<EventFile> events;
    if (!o.events.empty()) {
        events = std::make_shared<EventFile>(o.events);
        if (!events->ok()) {
            std::fprintf(stderr, "stickfield: --events: cannot write %s\n", o.events.c_str());
            // The session is already running here, so unlike the earlier returns this one has to
            // end it.
            EndSession();
            return 2;
        }
        Log::AddSink(events);
    }
    // Set before the scene is loaded, so the request is in place when the scene's objects come up.
    NetworkManager::autoStart = start;
    NetworkManager::pretendVersion = o.pretendVersion;
    SceneManager::LoadSceneNow(kScene);
    int status = 0;
    std::string why;
    if (o.headless) {
        status = RunHeadlessMatch(o, std::move(script));
    } else if (RunWindow(why)) {
        // A window closed before the result prints nothing and still ends with status 0.
        if (GameManagerMultiplayer::lastResult.shown)
            std::printf("%s\n", ClosingLine(GameManagerMultiplayer::lastResult).c_str());
    } else {
        std::fprintf(stderr, "stickfield: no window (%s); use --headless\n", why.c_str());
        status = 2;
    }
    // Stopped while the event sink is still attached, so network lines logged during the shutdown
    // can reach the file.
    NetworkLayer::Get().Stop();
    if (events) Log::RemoveSink(events);
    EndSession();
    return status;
}

}  // namespace sf
