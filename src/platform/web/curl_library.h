#pragma once
// libcurl, opened the first time a transfer starts rather than when the program starts: a
// program that never fetches anything (a headless battle, a server) never maps it, nor the
// few dozen libraries it brings along, which are a good part of such a program's memory.
#include <curl/curl.h>

#include <string>

namespace sf {

struct CurlLibrary {
    decltype(&curl_global_init) global_init;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_strerror) easy_strerror;
};

// The library, opened and initialised on the first call; null when it cannot be opened, with
// the reason in `why` (the same reason on every later call).
const CurlLibrary* Curl(std::string& why);

}  // namespace sf
