/*
 * Loads libcurl at run time and hands out a table of its functions. Curl runs Open once and keeps
 * the outcome; text in `why` marks the table as unusable.
 */
#include "platform/web/curl_library.h"

#include "platform/core/shared_library.h"

namespace sf {
namespace {

// curl's ABI has kept this name since 2006.
constexpr const char* kLibrary = "libcurl.so.4";

using Opened = OpenedLibrary<CurlLibrary>;

Opened Open() {
    Opened o;
    // RTLD_NOW resolves the library's symbols while loading, and RTLD_LOCAL keeps them out of the
    // lookups of libraries loaded later.
    void* h = OpenSharedLibrary(kLibrary, RTLD_NOW | RTLD_LOCAL, o.why);
    if (!h) return o;
    CurlLibrary& l = o.lib;
    FindEntryPoint(h, kLibrary, "curl_global_init", l.global_init, o.why);
    FindEntryPoint(h, kLibrary, "curl_multi_init", l.multi_init, o.why);
    FindEntryPoint(h, kLibrary, "curl_multi_add_handle", l.multi_add_handle, o.why);
    FindEntryPoint(h, kLibrary, "curl_multi_remove_handle", l.multi_remove_handle, o.why);
    FindEntryPoint(h, kLibrary, "curl_multi_perform", l.multi_perform, o.why);
    FindEntryPoint(h, kLibrary, "curl_multi_info_read", l.multi_info_read, o.why);
    FindEntryPoint(h, kLibrary, "curl_easy_init", l.easy_init, o.why);
    FindEntryPoint(h, kLibrary, "curl_easy_setopt", l.easy_setopt, o.why);
    FindEntryPoint(h, kLibrary, "curl_easy_getinfo", l.easy_getinfo, o.why);
    FindEntryPoint(h, kLibrary, "curl_easy_cleanup", l.easy_cleanup, o.why);
    FindEntryPoint(h, kLibrary, "curl_easy_strerror", l.easy_strerror, o.why);
    // Curl is initialised only if no lookup left a reason, as the call itself goes through the
    // table.
    if (o.why.empty() && l.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        o.why = std::string(kLibrary) + " did not start";
    return o;  // the library stays open for the program's life
}

}  // namespace

const CurlLibrary* Curl(std::string& why) {
    // The static is initialised once, even with concurrent callers, so a failed opening is not
    // retried. `why` is overwritten on each call and ends up empty on success.
    static const Opened opened = Open();
    why = opened.why;
    return why.empty() ? &opened.lib : nullptr;
}

}  // namespace sf
