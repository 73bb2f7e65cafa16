/*
 * Opens and closes the surroundings a game run needs: log, settings, preference store, random
 * numbers, pointer input and scenes. StartSession comes first, then a scene is loaded and stepped,
 * and EndSession closes. The state is global, so sessions follow one another and do not overlap.
 */
#include "app/game_session.h"

#include <memory>

#include "app/scenes.h"
#include "app/simulator/battle_runner.h"
#include "app/simulator/event_log.h"
#include "app/simulator/event_recorder.h"
#include "battle/mobile.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/ui/event_system.h"
#include "platform/ui/pointer_input.h"

namespace sf {

uint64_t StartSession(const SessionOptions& o) {
    // Drops sinks left by an earlier session, which would otherwise go on receiving this one's
    // lines.
    Log::ClearSinks();
    Log::UseStderr(o.verbose);
    if (!o.logFile.empty()) {
        auto file = std::make_shared<FileSink>(o.logFile);
        if (file->ok())
            Log::AddSink(file);
        else
            Log::Error("cannot write the log file " + o.logFile);
    }
    Application::SetEditor(o.editor);
    Mobile::touchUI = o.touchUI;
    // The folder has to be set before the store is opened from the data path on the next line.
    if (!o.dataDir.empty()) Application::SetDataDir(o.dataDir);
    PlayerPrefs::Open(Application::persistentDataPath());
    // The seed is optional rather than zero for "none", so a given 0 is used as it is.
    const uint64_t seed = o.seed ? *o.seed : Random::SeedFromClock();
    Random::InitState(seed);
    Log::Info(fmt::format("random seed {}", seed));
    // The interface reads the pointer from the same input the rest of the game sees.
    EventSystem::SetPointerSource(&PointerStateFromInput);
    RegisterScenes();
    return seed;
}

void EndSession() {
    // The world goes first, so objects are torn down while the store is still open.
    World::Reset();
    PlayerPrefs::Close();
}

int RunHeadless(int frames) {
    int stepped = 0;
    // The quit request is tested before each step, so one made earlier gives 0 frames.
    while (stepped < frames && !Application::quitRequested()) {
        World::Step(1.0f / 60.0f);
        ++stepped;
    }
    return stepped;
}

std::string RunBattleFor(double seconds) {
    EventLog events;
    EventRecorder recorder(events);
    // Passes on the session's seed, so the battle follows from the seed that was logged.
    BattleRunner runner(recorder, Random::seed());
    return runner.Play({std::nullopt, seconds}).json.dump();
}

}  // namespace sf
