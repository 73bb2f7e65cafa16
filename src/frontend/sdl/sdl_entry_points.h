#pragma once
// The entry points of SDL and its text and sound add-ons that the program calls, found in the
// libraries when they are first needed (see sdl_library.h, which frontend files include).
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>

#include <string>

// One list per library: X(name) for each function called.
// clang-format off
#define SF_SDL_CORE(X) \
    X(SDL_CreateRGBSurfaceWithFormat) \
    X(SDL_CreateRenderer) \
    X(SDL_CreateSoftwareRenderer) \
    X(SDL_CreateTexture) \
    X(SDL_CreateTextureFromSurface) \
    X(SDL_CreateWindow) \
    X(SDL_Delay) \
    X(SDL_DestroyRenderer) \
    X(SDL_DestroyTexture) \
    X(SDL_DestroyWindow) \
    X(SDL_FillRect) \
    X(SDL_FreeSurface) \
    X(SDL_GetCurrentVideoDriver) \
    X(SDL_GetError) \
    X(SDL_GetKeyName) \
    X(SDL_GetNumTouchDevices) \
    X(SDL_GetPerformanceCounter) \
    X(SDL_GetPerformanceFrequency) \
    X(SDL_GetRenderTarget) \
    X(SDL_InitSubSystem) \
    X(SDL_PollEvent) \
    X(SDL_QueryTexture) \
    X(SDL_QuitSubSystem) \
    X(SDL_RWFromConstMem) \
    X(SDL_RenderClear) \
    X(SDL_RenderCopy) \
    X(SDL_RenderCopyF) \
    X(SDL_RenderFillRectF) \
    X(SDL_RenderFlush) \
    X(SDL_RenderGeometry) \
    X(SDL_RenderPresent) \
    X(SDL_RenderSetClipRect) \
    X(SDL_RenderSetLogicalSize) \
    X(SDL_RenderSetVSync) \
    X(SDL_SetRenderDrawBlendMode) \
    X(SDL_SetRenderDrawColor) \
    X(SDL_SetRenderTarget) \
    X(SDL_SetSurfaceAlphaMod) \
    X(SDL_SetSurfaceBlendMode) \
    X(SDL_SetSurfaceColorMod) \
    X(SDL_SetTextureAlphaMod) \
    X(SDL_SetTextureBlendMode) \
    X(SDL_SetTextureColorMod) \
    X(SDL_SetTextureScaleMode) \
    X(SDL_UpdateTexture) \
    X(SDL_UpperBlit) \
    X(SDL_getenv)
#define SF_SDL_TTF(X) \
    X(TTF_CloseFont) \
    X(TTF_Init) \
    X(TTF_OpenFont) \
    X(TTF_RenderUTF8_Blended_Wrapped) \
    X(TTF_SetFontWrappedAlign) \
    X(TTF_WasInit)
#define SF_SDL_MIXER(X) \
    X(Mix_AllocateChannels) \
    X(Mix_CloseAudio) \
    X(Mix_FreeChunk) \
    X(Mix_HaltChannel) \
    X(Mix_LoadWAV_RW) \
    X(Mix_OpenAudio) \
    X(Mix_Pause) \
    X(Mix_PlayChannel) \
    X(Mix_Playing) \
    X(Mix_Resume) \
    X(Mix_Volume)
// clang-format on

namespace sf {

struct SdlLibrary {
#define SF_SDL_ENTRY(name) decltype(&::name) name;
    SF_SDL_CORE(SF_SDL_ENTRY)
    SF_SDL_TTF(SF_SDL_ENTRY)
    SF_SDL_MIXER(SF_SDL_ENTRY)
#undef SF_SDL_ENTRY
};

// Opens the three libraries on the first call; false with `why` set when one cannot be opened
// or lacks an entry point (the same answer on every later call).
bool OpenSdl(std::string& why);
// Opens them, or ends the program with the reason, as nothing could be drawn or heard.
const SdlLibrary& SdlOrExit();
inline const SdlLibrary* openedSdl = nullptr;  // set once they are open
// The opened libraries. Callers that can report a failure ask OpenSdl first.
inline const SdlLibrary& Sdl() {
    return openedSdl ? *openedSdl : SdlOrExit();
}

}  // namespace sf
