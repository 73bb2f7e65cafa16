#pragma once
// Opens an address in the desktop's browser or store handler: `xdg-open` is started directly
// (posix_spawnp, the address as its one argument, no shell in between), and is not waited
// for. Children that have finished are reaped on the next call.
#include <string>

namespace sf {

// False with `err` set when the program could not be started.
bool OpenWithDesktop(const std::string& url, std::string& err);

// The opener the windowed game installs (Application::SetURLOpener): failures are logged.
void InstallDesktopURLOpener();

}  // namespace sf
