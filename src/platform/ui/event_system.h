#pragma once
// The pointer's way into the interface. Once a frame, in the input step, the pointer's state
// is fed in (from the installed PointerSource, or by a test through Feed). The top-most
// raycast target under the pointer decides what it is over: a later sibling draws over an
// earlier one, a canvas with a higher sorting order over a lower one, and a branch whose
// canvas groups do not block raycasts is transparent to it. That target's widget (the first
// enabled Selectable on it or above it) gets the press, and a click when the pointer goes up
// over the same widget. A widget that is not interactable swallows the click: what lies
// beneath it does not get it either.
//
// Positions are screen pixels with the origin at the bottom left, as the input system gives.
#include <functional>

#include <glm/glm.hpp>

#include "platform/core/object.h"

namespace sf {

class Selectable;
class Dropdown;

struct PointerState {
    glm::vec2 position{0.0f};
    bool down = false;  // the primary button (or a touch) went down this frame
    bool held = false;
    bool up = false;  // released this frame
};

struct UIHit {
    Object* object = nullptr;       // the top-most raycast target under the point
    Selectable* handler = nullptr;  // the widget that takes its presses, if any
    Dropdown* list = nullptr;       // or: the open drop-down list, which covers the screen,
    int32_t option = -1;            //     and the row under the point (-1: beside the rows)
    bool any() const { return object || list; }
};

class EventSystem {
  public:
    using PointerSource = std::function<PointerState()>;

    // Polled once a frame in the input step; an empty function stops polling.
    static void SetPointerSource(PointerSource source);
    static void PollPointerSource();
    // One frame of pointer state, processed now: hover, press, drag, click.
    static void Feed(const PointerState& state);
    static const PointerState& pointer();

    // Whether the last fed pointer was over a raycast target of a drawing canvas (or an open
    // drop-down list) when it was fed, before its press or click ran: a press that closes a
    // panel is still over the interface for the rest of that frame, so it does not also
    // reach the world beneath. False before any pointer.
    static bool IsPointerOverGameObject();
    // What lies under a point now.
    static UIHit Raycast(glm::vec2 screenPosition);
    // False when no raycast target at or under `o` lies under the point: then no hit can be
    // `o` or inside it. Cheaper than a raycast when `o` is a small part of the interface.
    static bool MayHitWithin(Object& o, glm::vec2 screenPosition);

    // The widget last pressed (a press anywhere else clears it), or one set from code.
    static Object* currentSelectedGameObject();
    static void SetSelectedGameObject(Object* o);
    static Selectable* hoveredWidget();
    static Selectable* pressedWidget();

    static Dropdown* expandedDropdown();
    static void SetExpandedDropdown(Dropdown* d);

    // Forgets the pointer, the selection and the source (tests).
    static void Reset();
};

}  // namespace sf
