/*
 * Times a battle drawn in software into a memory surface. After the options are checked, a session
 * is started with a fixed seed and a scratch preference store, and either the stress field or the
 * still set-up screen is prepared. Each frame then steps the world and draws it, with the two
 * parts timed separately, and the averages go to stdout as one JSON line. Once the session has
 * started, every way out goes through EndSession.
 */
#include "app/bench/bench_render_command.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>

#include "app/game_session.h"
#include "app/simulator/stress_field.h"
#include "frontend/sdl/frame_renderer.h"
#include "platform/core/application.h"
#include "platform/core/prefs.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/quality_settings.h"

namespace sf {
namespace {

using Clock = std::chrono::steady_clock;

// Fractional milliseconds: a duration of 1500 microseconds gives 1.5.
double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// A ground, a sun and a camera that has the whole stress field in view.
void FrameStressField() {
    Object* ground = Object::Create("Turf");
    auto* turf = ground->AddComponent<MeshRenderer>();
    turf->mesh = MeshShape::Plane;
    turf->size = {400, 0, 200};
    turf->material.Edit().color = {0.45f, 0.62f, 0.35f, 1};
    Object* sun = Object::Create("Directional Light");
    auto* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    sun->transform().SetEulerAngles({50, -30, 0});
    // The field's own camera (placed as in the battle scene) is moved back until every unit
    // is in view; without one, a camera is made.
    Camera* cam = Camera::main();
    // The new camera gets the MainCamera tag, and both cases then share the same placement below.
    if (!cam) {
        Object* eye = Object::Create("Main Camera");
        eye->SetTag("MainCamera");
        cam = eye->AddComponent<Camera>();
    }
    cam->fieldOfView = 50;
    cam->transform().SetPosition({0, 62, -86});
    cam->transform().LookAt({0, 0, 4});
}

}  // namespace

// The options are bound to the fields of o, so o must stay alive until the command line is parsed.
// Defaults shown in the help are the values o holds at this point.
CLI::App* AddBenchRenderCommand(CLI::App& app, BenchRenderOptions& o) {
    auto* cmd = app.add_subcommand(
        "bench-render",
        "draw a battle of N units a side offscreen and time simulation and drawing");
    cmd->add_option("--units", o.units, "units a side")
        ->check(CLI::Range(0, 100000))
        ->capture_default_str();
    cmd->add_option("--size", o.size, "frame size WxH")->capture_default_str();
    cmd->add_option("--frames", o.frames, "frames to draw")
        ->check(CLI::Range(1, 100000))
        ->capture_default_str();
    cmd->add_flag("--still", o.still, "draw the battle scene's set-up screen instead");
    cmd->add_option("--screenshot", o.screenshot, "write the last frame to this PNG file");
    // The check starts at 0, so the default of -1 cannot be typed and tells RunBenchRender that no
    // level was asked for.
    cmd->add_option("--quality", o.quality,
                    "graphics quality level (0 lowest); default: the game's")
        ->check(CLI::Range(0, static_cast<int>(std::size(kQualityLevels)) - 1));
    return cmd;
}

// Returns 0 on success, 1 when the templates or the renderer cannot be had, and 2 for a bad option
// or a picture that could not be written.
int RunBenchRender(const BenchRenderOptions& o) {
    std::string err;
    int width = 0, height = 0;
    char tail = 0;
    // The trailing %c catches leftovers: "1280x720" fills two fields and passes, while "1280x720p"
    // fills three and is refused.
    if (std::sscanf(o.size.c_str(), "%dx%d%c", &width, &height, &tail) != 2 || width < 16 ||
        height < 16 || width > 8192 || height > 8192) {
        std::fprintf(stderr, "stickfield: --size: expected WxH from 16 to 8192, e.g. 1280x720\n");
        return 2;
    }
    if (!o.screenshot.empty() && !CanWriteFile(o.screenshot, err)) {
        std::fprintf(stderr, "stickfield: --screenshot: %s\n", err.c_str());
        return 2;
    }
    InstallFrontendPictures();
    SessionOptions session;
    session.seed = 1;
    StartSession(session);
    // StartSession opens the preference store of the data folder, so the scratch store has to come
    // after it, and before the setting written for the still screen.
    OpenScratchPrefs();
    Screen::width = width;
    Screen::height = height;
    if (o.quality >= 0) QualitySettings::SetQualityLevel(o.quality, true);
    if (o.still) {
        PlayerPrefs::SetInt("AGREED_START_POLICY", 1);  // the set-up screen, not the consent one
        SceneManager::LoadSceneNow("Game");
        RunHeadless(30);
    } else {
        if (!BuildStressField(o.units)) {
            std::fprintf(stderr, "stickfield: the unit templates did not load\n");
            EndSession();
            return 1;
        }
        // Runs after the field is built, so that a camera the field brought along is found and
        // moved rather than a second one made.
        FrameStressField();
        World::Step(1.0f / 60.0f);
        OrderStressAttack();
    }

    // The software renderer draws straight into this surface, which must therefore outlive it. The
    // pixels remain after the renderer is destroyed, and the screenshot is written from them.
    SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888));
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "stickfield: no software renderer: %s\n", SDL_GetError());
        EndSession();
        return 1;
    }
    double simMs = 0, drawMs = 0;
    int copied = 0;  // frames in which nothing moved, drawn as a copy of the last
    {
        // The block ends the frame renderer's life, and its textures are released, while the SDL
        // renderer they belong to still exists.
        FrameRenderer frame;
        for (int f = 0; f < o.frames; ++f) {
            const auto t0 = Clock::now();
            // The step is a fixed 1/60 s whatever the real speed, so a slow machine simulates the
            // same stretch of game time as a fast one.
            World::Step(1.0f / 60.0f);
            const auto t1 = Clock::now();
            frame.Draw(renderer, width, height);
            SDL_RenderPresent(renderer);
            const auto t2 = Clock::now();
            if (frame.scene().stats().reused) ++copied;
            simMs += Ms(t1 - t0);
            drawMs += Ms(t2 - t1);
        }
        frame.ReleaseTextures();
    }
    SDL_DestroyRenderer(renderer);
    // The option check keeps the frame count at 1 or more, so the division is sound.
    simMs /= o.frames;
    drawMs /= o.frames;
    // The frame rate comes from the two averages: 4 ms of simulation and 6 ms of drawing give 1000
    // / 10 = 100 fps. The units are both sides together, so 500 a side is printed as 1000, and the
    // still screen reports 0.
    std::printf(
        "{\"units\":%d,\"size\":\"%dx%d\",\"frames\":%d,\"still\":%s,\"quality\":%d,"
        "\"fps\":%.1f,\"sim_ms\":%.3f,\"draw_ms\":%.3f,\"copied_frames\":%d}\n",
        o.still ? 0 : 2 * o.units, width, height, o.frames, o.still ? "true" : "false",
        QualitySettings::GetQualityLevel(), 1000.0 / (simMs + drawMs), simMs, drawMs, copied);
    int status = 0;
    if (!o.screenshot.empty()) {
        // A failure here changes only the exit status; the timings are already printed.
        if (!WritePng(*surface, o.screenshot, err)) {
            std::fprintf(stderr, "stickfield: --screenshot: %s\n", err.c_str());
            status = 2;
        }
    }
    EndSession();
    return status;
}

}  // namespace sf
