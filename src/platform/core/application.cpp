#include "platform/core/application.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/core/log.h"

namespace sf {

namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string HomeDir() {
    std::string home = Env("HOME");
    if (!home.empty()) return home;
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

void Application::OpenURL(const std::string& url) {
    Log::Info("OpenURL " + url);
    lastURL_ = url;
    if (urlOpener_) urlOpener_(url);
}

}  // namespace sf
