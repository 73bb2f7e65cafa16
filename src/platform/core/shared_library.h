#pragma once
// Opening a shared library when it is first needed, and finding its entry points, with a
// message for the player when either fails. The first failure is kept in `why`; once it is
// set, the later calls do nothing, so a list of lookups reports only what went wrong first.
#include <dlfcn.h>

#include <string>

namespace sf {

// A library's table of entry points once looked up, and why it cannot be used (empty when
// every entry point was found).
template <class EntryPoints>
struct OpenedLibrary {
    EntryPoints lib{};
    std::string why;
};

inline void* OpenSharedLibrary(const char* file, int mode, std::string& why) {
    if (!why.empty()) return nullptr;
    void* handle = dlopen(file, mode);
    if (!handle) {
        const char* e = dlerror();
        why = std::string("cannot open ") + file + (e ? std::string(": ") + e : "");
    }
    return handle;
}

template <class F>
void FindEntryPoint(void* handle, const char* file, const char* name, F& out, std::string& why) {
    if (!handle) return;
    out = reinterpret_cast<F>(dlsym(handle, name));
    if (!out && why.empty()) why = std::string(file) + " has no " + name;
}

}  // namespace sf
