#include <cstdio>
#include <cstdlib>

#include "frontend/sdl/sdl_entry_points.h"
#include "platform/core/shared_library.h"

namespace sf {
namespace {

// The names SDL 2's libraries have kept through all its releases.
constexpr const char* kCore = "libSDL2-2.0.so.0";
constexpr const char* kTtf = "libSDL2_ttf-2.0.so.0";
constexpr const char* kMixer = "libSDL2_mixer-2.0.so.0";

using Opened = OpenedLibrary<SdlLibrary>;

Opened Open() {
    Opened o;
    SdlLibrary& l = o.lib;
    // Global, so that the add-ons find SDL's own symbols in it.
    void* core = OpenSharedLibrary(kCore, RTLD_NOW | RTLD_GLOBAL, o.why);
    void* ttf = OpenSharedLibrary(kTtf, RTLD_NOW | RTLD_GLOBAL, o.why);
    void* mixer = OpenSharedLibrary(kMixer, RTLD_NOW | RTLD_GLOBAL, o.why);
#define SF_SDL_FIND_CORE(name) FindEntryPoint(core, kCore, #name, l.name, o.why);
#define SF_SDL_FIND_TTF(name) FindEntryPoint(ttf, kTtf, #name, l.name, o.why);
#define SF_SDL_FIND_MIXER(name) FindEntryPoint(mixer, kMixer, #name, l.name, o.why);
    SF_SDL_CORE(SF_SDL_FIND_CORE)
    SF_SDL_TTF(SF_SDL_FIND_TTF)
    SF_SDL_MIXER(SF_SDL_FIND_MIXER)
#undef SF_SDL_FIND_CORE
#undef SF_SDL_FIND_TTF
#undef SF_SDL_FIND_MIXER
    return o;  // the libraries stay open for the program's life
}

const Opened& Opening() {
    static const Opened opened = Open();
    if (opened.why.empty()) openedSdl = &opened.lib;
    return opened;
}

}  // namespace

bool OpenSdl(std::string& why) {
    why = Opening().why;
    return why.empty();
}

const SdlLibrary& SdlOrExit() {
    const Opened& o = Opening();
    if (!o.why.empty()) {
        std::fprintf(stderr, "stickfield: %s\n", o.why.c_str());
        std::exit(1);
    }
    return o.lib;
}

}  // namespace sf
