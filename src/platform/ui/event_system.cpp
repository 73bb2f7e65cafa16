/*
 * Turns pointer samples into hover, press, drag and click. Feed casts once, then runs the press,
 * drag and release steps in that order against one shared state, which remembers a press until its
 * release arrives, often in a later call. Widgets are held there through Ref, since their
 * callbacks may destroy them. While an interactable drop-down is expanded, the cast reports only
 * its list, so widgets get no new presses.
 */
#include "platform/ui/event_system.h"

#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

namespace sf {
namespace {

struct EventState {
    EventSystem::PointerSource source;
    PointerState pointer;
    bool hasPointer = false;
    bool overInterface = false;  // as the last feed found it, before dispatching
    Ref<Object> selected;
    Ref<Selectable> hovered;
    Ref<Selectable> pressed;
    Ref<Dropdown> expanded;
    Ref<Dropdown> pressedList;
    // Stays -1 unless a list row is being pressed; PointerUp uses it to choose between the row
    // path and the widget path.
    int32_t pressedRow = -1;
    // The widget of the last cast's hit, as of the interface's cast count then.
    Object* handledHit = nullptr;
    // A raw pointer, so Raycast uses it only while both the hit object and the cast count still
    // match.
    Selectable* handler = nullptr;
    uint64_t handlerVersion = 0;
};

// Made on first use; after that a pointer (zero before any constructor runs) answers without
// the static's guard: the state is asked for several times a frame.
EventState* state = nullptr;

[[gnu::noinline]] EventState& MakeState() {
    static EventState s;
    state = &s;
    return s;
}

EventState& S() {
    return state ? *state : MakeState();
}

// Climbs from the hit object up to and including its root canvas and returns the first active,
// enabled Selectable. Interactability is not tested here: a widget that is not interactable is
// still returned, so it stops the press instead of handing it to a widget further up.
Selectable* HandlerOf(Object& hit) {
    const Canvas* canvas = RootCanvasOf(hit);
    for (Object* o = &hit; o; o = o->parent()) {
        Selectable* found = nullptr;
        ForEachComponent<Selectable>(*o, [&](Selectable& s) {
            if (!found && s.isActiveAndEnabled()) found = &s;
        });
        if (found) return found;
        if (canvas && o == &canvas->gameObject()) break;
    }
    return nullptr;
}

void PointerDown(const UIHit& hit, glm::vec2 position) {
    auto& s = S();
    s.pressed = nullptr;
    s.pressedList = nullptr;
    s.pressedRow = -1;
    if (Dropdown* open = s.expanded.get(); open && hit.list == open) {
        if (hit.option < 0) {  // a press beside the open list only closes it
            open->Hide();
            return;
        }
        s.pressedList = open;
        s.pressedRow = hit.option;
        return;
    }
    Selectable* h = hit.handler;
    // Pressing empty space or a different widget drops the selection, even if the new widget turns
    // out not to be interactable. Pressing the selected widget leaves it selected.
    if (!h || !s.selected.Is(&h->gameObject())) s.selected = nullptr;
    if (!h || !h->IsInteractable()) return;
    s.pressed = h;
    s.selected = &h->gameObject();
    // OnPointerDown may destroy the widget; `keep` then tests false and the event is skipped.
    Ref<Selectable> keep(h);
    h->OnPointerDown(position);
    if (keep) {
        h->onPointerDown.SetOwner(&h->gameObject(), "onPointerDown");
        h->onPointerDown.Invoke();
    }
}

void PointerUp(const UIHit& hit) {
    auto& s = S();
    if (s.pressedRow >= 0) {
        Dropdown* list = s.pressedList.get();
        const int32_t row = s.pressedRow;
        s.pressedList = nullptr;
        s.pressedRow = -1;
        // Choosing needs press and release on the same row of the same list. A release elsewhere
        // changes nothing, and the list stays open.
        if (list && hit.list == list && hit.option == row) {
            // Closed first, so listeners of onValueChanged find the list already gone and can open
            // another without it being closed here.
            list->Hide();
            list->SetValue(row);
        }
        return;
    }
    // The shared field is cleared before the callbacks, so pressedWidget() is already null inside
    // them. The local Ref is tested again before OnClick because onPointerUp may have destroyed
    // the widget.
    Ref<Selectable> pressed = s.pressed;
    s.pressed = nullptr;
    if (!pressed) return;
    pressed->onPointerUp.SetOwner(&pressed->gameObject(), "onPointerUp");
    pressed->onPointerUp.Invoke();
    if (pressed && pressed.get() == hit.handler && pressed->IsInteractable()) pressed->OnClick();
}

}  // namespace

void EventSystem::SetPointerSource(PointerSource source) {
    S().source = std::move(source);
    UISystem::Get();  // polls it
}

void EventSystem::PollPointerSource() {
    if (S().source) Feed(S().source());
}

void EventSystem::Feed(const PointerState& state) {
    auto& s = S();
    s.pointer = state;
    s.hasPointer = true;
    // Cast once, before any callback: a press and release in one feed are judged by the same hit,
    // even if the press changed the interface.
    const UIHit hit = Raycast(state.position);
    s.overInterface = hit.any();
    s.hovered = hit.handler;
    if (state.down) PointerDown(hit, state.position);
    // The frame of the press itself is not a drag. Later ones go to the pressed widget even when
    // the pointer has left it.
    if (state.held && !state.down)
        if (Selectable* p = s.pressed.get()) p->OnDrag(state.position);
    if (state.up) PointerUp(hit);
}

const PointerState& EventSystem::pointer() {
    return S().pointer;
}

bool EventSystem::IsPointerOverGameObject() {
    return S().hasPointer && S().overInterface;
}

UIHit EventSystem::Raycast(glm::vec2 p) {
    UIHit hit;
    // An open list owns the whole screen: its rows, and a blocker everywhere else.
    if (Dropdown* open = S().expanded.get(); open && open->IsInteractable()) {
        // Set whether or not a row contains the point; option stays -1 beside the rows, which
        // PointerDown takes as the signal to close.
        hit.list = open;
        for (int32_t i = 0; i < static_cast<int32_t>(open->options.size()); ++i)
            if (open->OptionRect(i).Contains(p)) hit.option = i;
        return hit;
    }
    UISystem& ui = UISystem::Get();
    hit.object = ui.TopTargetAt(p);
    if (!hit.object) return hit;
    // The widget depends only on the tree and the flags the cast count follows.
    auto& s = S();
    // Skips the climb while the pointer rests on the same object and nothing relevant has changed.
    // A null handler is remembered too.
    if (s.handledHit != hit.object || s.handlerVersion != ui.castVersion()) {
        s.handledHit = hit.object;
        s.handler = HandlerOf(*hit.object);
        s.handlerVersion = ui.castVersion();
    }
    hit.handler = s.handler;
    return hit;
}

bool EventSystem::MayHitWithin(Object& o, glm::vec2 p) {
    return UISystem::Get().AnyTargetWithin(o, p);
}

Object* EventSystem::currentSelectedGameObject() {
    return S().selected.get();
}
void EventSystem::SetSelectedGameObject(Object* o) {
    S().selected = o;
}
Selectable* EventSystem::hoveredWidget() {
    return S().hovered.get();
}
Selectable* EventSystem::pressedWidget() {
    return S().pressed.get();
}
Dropdown* EventSystem::expandedDropdown() {
    return S().expanded.get();
}
void EventSystem::SetExpandedDropdown(Dropdown* d) {
    S().expanded = d;
}

void EventSystem::Reset() {
    // Assigns in place, so the `state` pointer stays valid.
    S() = EventState{};
}

}  // namespace sf
