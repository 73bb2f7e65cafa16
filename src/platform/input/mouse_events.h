#pragma once
// Pointer presses on colliders: when the primary button (or a first touch) goes down, a ray
// from the main camera through the pointer finds the nearest collider on a ray-cast layer, and
// every component of its object that has an "OnMouseDown" method gets it called by name.
// Interface elements do not block it; components that care ask the event system themselves.
#include "platform/core/world.h"

namespace sf {

class MouseEvents : public EngineSystem {
  public:
    static void
    Enable();  // installs the system (idempotent); scenes with tappable colliders call it
    static void Disable();
    void PollInput() override;
    // After the interface has taken this frame's pointer, so "is the pointer over the interface"
    // already answers for this press.
    int order() const override { return -800; }
};

}  // namespace sf
