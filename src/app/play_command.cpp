/*
 * Defines the options of the play command and runs the game without a window for a set number of
 * frames, or until it asks to quit, while an EventRecorder writes to the event log.
 */
#include "app/play_command.h"

#include <cstdio>

#include "app/scenes.h"
#include "app/simulator/event_log.h"
#include "app/simulator/event_recorder.h"
#include "platform/core/application.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"

namespace sf {

void AddPlayOptions(CLI::App& play, PlayOptions& o) {
    play.add_flag("--headless", o.headless, "no window: step the frame loop at a fixed 1/60 s");
    play.add_option("--frames", o.frames, "frames to step headless")
        ->check(CLI::Range(1, 1000000000))
        ->capture_default_str();
    play.add_option("--events", o.eventsFile,
                    "headless: write the event stream to this file, one JSON object a line");
}

int RunPlayHeadless(const SessionOptions& session, const PlayOptions& o) {
    EventLog events;
    // Opened before the session starts, so a failure can return without ending one.
    if (!events.Open(o.eventsFile)) {
        std::fprintf(stderr, "stickfield: --events: cannot write %s\n", o.eventsFile.c_str());
        return 2;
    }
    StartSession(session);
    int stepped = 0;
    {
        EventRecorder recorder(events);
        // Registered before the first load so that the start scene is recorded too. The listener
        // holds a reference to `recorder`, so it must be cleared before the recorder's block ends.
        SceneManager::AddLoadedListener([&](const Scene& s) { recorder.SceneLoaded(s.name); });
        SceneManager::LoadSceneNow(kStartScene);
        while (stepped < o.frames && !Application::quitRequested()) {
            World::Step(1.0f / 60.0f);
            recorder.AfterFrame();
            ++stepped;
        }
        SceneManager::ClearLoadedListeners();
    }
    std::printf("ran %d frames headless; scene %s\n", stepped,
                SceneManager::GetActiveScene().name.c_str());
    EndSession();
    return 0;
}

}  // namespace sf
