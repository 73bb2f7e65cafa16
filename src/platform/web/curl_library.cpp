#include "platform/web/curl_library.h"

#include <dlfcn.h>

namespace sf {
namespace {

// curl's ABI has kept this name since 2006.
constexpr const char* kLibrary = "libcurl.so.4";

struct Opened {
    CurlLibrary lib{};
    std::string why;  // empty when every entry point was found
};

template <class F>
bool Find(void* handle, const char* name, F& out, std::string& why) {
    out = reinterpret_cast<F>(dlsym(handle, name));
    if (!out && why.empty()) why = std::string(kLibrary) + " has no " + name;
    return out != nullptr;
}

Opened Open() {
    Opened o;
    void* h = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* e = dlerror();
        o.why = std::string("cannot open ") + kLibrary + (e ? std::string(": ") + e : "");
        return o;
    }
    CurlLibrary& l = o.lib;
    Find(h, "curl_global_init", l.global_init, o.why);
    Find(h, "curl_multi_init", l.multi_init, o.why);
    Find(h, "curl_multi_add_handle", l.multi_add_handle, o.why);
    Find(h, "curl_multi_remove_handle", l.multi_remove_handle, o.why);
    Find(h, "curl_multi_perform", l.multi_perform, o.why);
    Find(h, "curl_multi_info_read", l.multi_info_read, o.why);
    Find(h, "curl_easy_init", l.easy_init, o.why);
    Find(h, "curl_easy_setopt", l.easy_setopt, o.why);
    Find(h, "curl_easy_getinfo", l.easy_getinfo, o.why);
    Find(h, "curl_easy_cleanup", l.easy_cleanup, o.why);
    Find(h, "curl_easy_strerror", l.easy_strerror, o.why);
    if (o.why.empty() && l.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        o.why = std::string(kLibrary) + " did not start";
    return o;  // the library stays open for the program's life
}

}  // namespace

const CurlLibrary* Curl(std::string& why) {
    static const Opened opened = Open();
    why = opened.why;
    return why.empty() ? &opened.lib : nullptr;
}

}  // namespace sf
