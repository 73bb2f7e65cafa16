/*
 * Times a fixed 60 game seconds of a large battle and prints one JSON line. Session, scratch
 * preferences and field are set up first, and one untimed step lets the units start before the
 * attack order. Cost is divided by the units alive in each frame, so a battle that thins out early
 * does not look cheaper than it is.
 */
#include "app/simulator/stress_run.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include "app/game_session.h"
#include "app/simulator/stress_field.h"
#include "platform/core/world.h"

namespace sf {

int RunStress(int n, uint64_t seed) {
    SessionOptions session;
    session.seed = seed;
    StartSession(session);
    OpenScratchPrefs();
    if (!BuildStressField(n)) {
        std::fprintf(stderr, "stickfield: the unit templates did not load\n");
        EndSession();
        return 1;
    }
    constexpr int kFrames = 60 * 60;
    World::Step(1.0f / 60.0f);
    OrderStressAttack();
    double unitFrames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f) {
        // Counted before the step: 200 units living through all 3600 frames make 720000 unit
        // frames, so 7.2 wall seconds would read as 10 microseconds each.
        unitFrames += static_cast<double>(LiveStressUnits());
        World::Step(1.0f / 60.0f);
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Linux gives ru_maxrss in kilobytes, as the divisions below expect. It is the whole process's
    // peak, setup included.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "{\"units\":%d,\"game_seconds\":60,\"wall_seconds\":%.3f,\"realtime_factor\":%.2f,"
        "\"us_per_unit_frame\":%.3f,\"units_left\":%zu,\"peak_memory_mb\":%.1f,"
        "\"peak_kb_per_unit\":%.2f}\n",
        2 * n, wall, 60.0 / wall, wall * 1e6 / unitFrames, LiveStressUnits(),
        usage.ru_maxrss / 1024.0, static_cast<double>(usage.ru_maxrss) / (2.0 * n));
    EndSession();
    return 0;
}

}  // namespace sf
