#pragma once
// The game in a real window: SDL events feed the input, the frame loop runs on real frame
// time at up to 60 frames a second, and closing the window ends it.
#include <string>

namespace sf {

// Runs the loaded scene in a window until it is closed or the game quits. False with `why`
// set, before anything ran, when no window can be opened (no display).
bool RunWindow(std::string& why);

}  // namespace sf
