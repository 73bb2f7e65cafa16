/*
 * Hands an address to xdg-open in a child process and remembers the child's pid. Each
 * OpenWithDesktop call first reaps children that have ended, then spawns the new one.
 */
#include "platform/web/link_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/log.h"

extern char** environ;

namespace sf {
namespace {

std::vector<pid_t>& Children() {
    static std::vector<pid_t> children;
    return children;
}

void ReapFinished() {
    auto& v = Children();
    for (size_t i = 0; i < v.size();) {
        int status = 0;
        // With WNOHANG, 0 means still running; a pid or an error drops the entry. The last pid
        // fills the gap, so the index stays put to check it next.
        if (waitpid(v[i], &status, WNOHANG) != 0) {
            v[i] = v.back();
            v.pop_back();
        } else {
            ++i;
        }
    }
}

}  // namespace

bool OpenWithDesktop(const std::string& url, std::string& err) {
    ReapFinished();
    std::string program = "xdg-open";
    std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    // posix_spawnp returns its error code directly, so the text comes from `rc` and not from
    // errno.
    if (rc != 0) {
        err = std::string("cannot start xdg-open: ") + std::strerror(rc);
        return false;
    }
    Children().push_back(pid);
    return true;
}

void InstallDesktopURLOpener() {
    Application::SetURLOpener([](const std::string& url) {
        std::string err;
        if (!OpenWithDesktop(url, err)) Log::Warning("OpenURL " + url + ": " + err);
    });
}

}  // namespace sf
