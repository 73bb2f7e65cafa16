#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "frontend/sdl/sdl_entry_points.h"

namespace sf {
namespace {

// The names SDL 2's libraries have kept through all its releases.
constexpr const char* kCore = "libSDL2-2.0.so.0";
constexpr const char* kTtf = "libSDL2_ttf-2.0.so.0";
constexpr const char* kMixer = "libSDL2_mixer-2.0.so.0";

struct Opened {
    SdlLibrary lib{};
    std::string why;  // empty when every entry point was found
};

void* OpenOne(const char* file, std::string& why) {
    if (!why.empty()) return nullptr;
    // Global, so that the add-ons find SDL's own symbols in it.
    void* h = dlopen(file, RTLD_NOW | RTLD_GLOBAL);
    if (!h) {
        const char* e = dlerror();
        why = std::string("cannot open ") + file + (e ? std::string(": ") + e : "");
    }
    return h;
}

template <class F>
void Find(void* handle, const char* file, const char* name, F& out, std::string& why) {
    if (!handle) return;
    out = reinterpret_cast<F>(dlsym(handle, name));
    if (!out && why.empty()) why = std::string(file) + " has no " + name;
}

Opened Open() {
    Opened o;
    SdlLibrary& l = o.lib;
    void* core = OpenOne(kCore, o.why);
    void* ttf = OpenOne(kTtf, o.why);
    void* mixer = OpenOne(kMixer, o.why);
#define SF_SDL_FIND_CORE(name) Find(core, kCore, #name, l.name, o.why);
#define SF_SDL_FIND_TTF(name) Find(ttf, kTtf, #name, l.name, o.why);
#define SF_SDL_FIND_MIXER(name) Find(mixer, kMixer, #name, l.name, o.why);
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
