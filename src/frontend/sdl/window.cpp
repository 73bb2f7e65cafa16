/*
 * Opens SDL, a window and a renderer, then runs the game loop until the window closes or the
 * application quits. A failed step stores its reason and undoes the video start-up and the window
 * made so far. A frame handles events, steps the world, draws, presents and then sleeps for the
 * rest of its time slot. The input source and the audio backend live in this function and are lent
 * to global hooks, which are cleared before they go out of scope.
 */
#include "frontend/sdl/window.h"

#include <memory>

#include "frontend/sdl/frame_renderer.h"
#include "frontend/sdl/mixer_audio.h"
#include "frontend/sdl/sdl_input.h"
#include "frontend/sdl/sdl_library.h"
#include "platform/ads/house_ad.h"
#include "platform/audio/audio_backend.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/quality_settings.h"
#include "platform/web/link_opener.h"

namespace sf {

bool RunWindow(std::string& why) {
    if (!OpenSdl(why)) return false;
    const bool driverAsked = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
    if (!driverAsked && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
        why = "no display";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = SDL_GetError();
        return false;
    }
    // Without a display SDL falls back to drivers that show nothing; honour them only when
    // asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    if (!driverAsked && (name == "offscreen" || name == "dummy")) {
        why = "no display";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    Log::Info("video driver " + name);
    const int w = Screen::width, h = Screen::height;
    SDL_Window* window = SDL_CreateWindow("Stickfield", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_SHOWN);
    if (!window) {
        // The error text is copied before the clean-up calls, which could replace it.
        why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Software rendering is the fallback when no accelerated renderer with vsync can be made.
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        why = SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // Drawing stays in w by h units even if the output has another pixel size.
    SDL_RenderSetLogicalSize(renderer, w, h);

    {
        // The inner scope destroys the frame renderer, input and audio before the SDL renderer and
        // window go.
        auto frame = std::make_unique<FrameRenderer>();
        SdlInput input(h);
        Input::SetSource(&input);
        MixerAudio audio;
        std::string noSound;
        if (audio.Open(noSound))
            SetAudioBackend(&audio);
        else
            Log::Warning("no sound: " + noSound);
        InstallDesktopURLOpener();  // privacy and store pages open in the desktop's browser
        HouseAd::enabled = true;    // lost battles show our own advertisement
        const Uint64 freq = SDL_GetPerformanceFrequency();
        const Uint64 budget = freq / 60;
        Uint64 last = SDL_GetPerformanceCounter();
        bool open = true;
        int vsync = -1;
        Input::touchSupported = SDL_GetNumTouchDevices() > 0;
        while (open && !Application::quitRequested()) {
            const Uint64 start = SDL_GetPerformanceCounter();
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F8)
                    Application::SetEditorPaused(false);
                // Handle stands on the left so that events still queued after a close request
                // reach the input too.
                open = input.Handle(e) && open;
            }
            if (!open) break;
            const Uint64 now = SDL_GetPerformanceCounter();
            if (!Application::editorPaused())
                World::Step(static_cast<float>(static_cast<double>(now - last) / freq));
            // This moves on even while paused, so the first step after resuming covers one frame
            // and not the whole pause.
            last = now;
            frame->Draw(renderer, w, h);
            if (QualitySettings::vSyncCount != vsync) {  // the settings menu may change it
                vsync = QualitySettings::vSyncCount;
                SDL_RenderSetVSync(renderer, vsync > 0 ? 1 : 0);
            }
            SDL_RenderPresent(renderer);
            const Uint64 spent = SDL_GetPerformanceCounter() - start;
            // The test keeps the unsigned subtraction from wrapping on a slow frame. With a
            // counter of 1,000,000,000 ticks a second the budget is 16,666,666; a frame that spent
            // 6,666,666 sleeps 10 ms.
            if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000 / freq));
        }
        Input::SetSource(nullptr);
        SetAudioBackend(nullptr);
        Application::SetURLOpener(nullptr);
        HouseAd::enabled = false;
        // Textures depend on the renderer that made them, so they are released while it still
        // exists.
        frame->ReleaseTextures();
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

}  // namespace sf
