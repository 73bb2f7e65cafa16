#pragma once
// The pointer as the input system sees it this frame: the first touch when there is one,
// else the mouse and its left button. Install with
//     EventSystem::SetPointerSource(&PointerStateFromInput);
#include "platform/ui/event_system.h"

namespace sf {

PointerState PointerStateFromInput();

}  // namespace sf
