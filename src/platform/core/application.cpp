/*
 * Resolves the data and assets folders afresh on each call, with a path set by the program ahead
 * of the environment and a default last, so a change takes effect at the next call. It also guards
 * the editor pause and decides which addresses may reach the installed opener.
 */
#include "platform/core/application.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include "platform/core/log.h"

namespace sf {

namespace {

// Unset and empty variables look the same to callers; building a string from a null pointer would
// be undefined.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string HomeDir() {
    std::string home = Env("HOME");
    if (!home.empty()) return home;
    // Without HOME, the user's password entry supplies the folder, and the current directory is
    // the last resort.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

}  // namespace

std::string Application::persistentDataPath() {
    return dataDir_.empty() ? DefaultDataDir() : dataDir_;
}

std::string Application::DefaultDataDir() {
    std::string xdg = Env("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.front() == '/') return xdg + "/stickfield";
    return HomeDir() + "/.local/share/stickfield";
}

std::string Application::assetsPath() {
    if (!assetsPath_.empty()) return assetsPath_;
    std::string env = Env("STICKFIELD_ASSETS");
    return env.empty() ? std::string(STICKFIELD_ASSETS_DIR) : env;
}

void Application::SetEditorPaused(bool paused) {
    // An unchanged state returns early, so there is one log line per real change.
    if (!editor_ || paused == editorPaused_) return;
    editorPaused_ = paused;
    Log::Info(paused ? "editor paused (F8 resumes)" : "editor resumed");
}

bool Application::IsOpenableURL(const std::string& url) {
    // No blanks or control characters: the address goes to another program and to the log.
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon + 1 == url.size()) return false;
    std::string scheme = url.substr(0, colon);
    // The cast matters: tolower is undefined for the negative values a plain char can hold.
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // "http:page" is refused for lacking "://", while a market address needs only something after
    // its colon.
    if (scheme == "http" || scheme == "https") return url.compare(colon, 3, "://") == 0;
    return scheme == "market";
}

void Application::OpenURL(const std::string& url) {
    if (!IsOpenableURL(url)) {
        std::string shown;
        // Control characters become '?', so a refused address cannot break up the log line.
        for (unsigned char c : url) shown += c < ' ' || c == 0x7f ? '?' : static_cast<char>(c);
        Log::Warning("OpenURL refused (only http, https and market addresses open): " + shown);
        return;
    }
    Log::Info("OpenURL " + url);
    lastURL_ = url;
    if (urlOpener_) urlOpener_(url);
}

}  // namespace sf
