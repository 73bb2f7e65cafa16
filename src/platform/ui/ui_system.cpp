#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/gui.h"
#include "platform/ui/selectable.h"

namespace sf {

namespace {
// The node of a canvas's root object, and of an object under `parent`.
UINode RootNode(Canvas& c, bool layout) {
    Object& root = c.gameObject();
    UINode n;
    n.object = &root;
    n.canvas = &c;
    if (layout) {
        n.layout = c.rootLayout();
        n.rect = n.layout.screenRect();
    }
    const GroupState g = GroupState{}.Under(root);
    n.alpha = g.alpha;
    n.interactable = g.interactable;
    n.blocksRaycasts = g.blocksRaycasts;
    return n;
}

UINode NodeUnder(Object& o, const UINode& parent, bool layout) {
    UINode n = parent;
    n.object = &o;
    if (layout) {
        const glm::vec3 s = o.transform().localScale();
        n.layout = parent.layout.Child(FirstComponent<RectTransform>(o), {s.x, s.y});
        n.rect = n.layout.screenRect();
    }
    const GroupState g =
        GroupState{parent.alpha, parent.interactable, parent.blocksRaycasts}.Under(o);
    n.alpha = g.alpha;
    n.interactable = g.interactable;
    n.blocksRaycasts = g.blocksRaycasts;
    return n;
}

bool Walked(const Object& o) {
    return o.activeInHierarchy() && !o.isDestroyed();
}

void WalkChildren(const UINode& n, const std::function<void(const UINode&)>& visit,
                  bool layout) {
    for (Object* c : n.object->children()) {
        if (!Walked(*c)) continue;
        const UINode child = NodeUnder(*c, n, layout);
        visit(child);
        WalkChildren(child, visit, layout);
    }
}
}  // namespace

UISystem& UISystem::Get() {
    static auto* system = new UISystem;  // never destroyed: static teardown order is unknown
    World::AddSystem(system);
    return *system;
}

void UISystem::PollInput() {
    EventSystem::PollPointerSource();
}

void UISystem::Render() {
    GUI::BeginFrame();
    Selectable::RefreshAll();
}

void UISystem::AddCanvas(Canvas* c) {
    std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
    if (std::none_of(canvases_.begin(), canvases_.end(), [c](auto& r) { return r.Is(c); }))
        canvases_.push_back(c);
}

void UISystem::RemoveCanvas(const Canvas* c) {
    std::erase_if(canvases_, [c](const Ref<Canvas>& r) { return !r || r.get() == c; });
}

std::vector<Canvas*> UISystem::RootCanvases() {
    std::vector<Canvas*> out;
    out.reserve(canvases_.size());
    for (auto& r : canvases_) {
        Canvas* c = r.get();
        if (!c || !c->isActiveAndEnabled() || c->isDestroyed()) continue;
        if (RootCanvasOf(c->gameObject()) != c) continue;  // drawn with its outer canvas
        out.push_back(c);
    }
    // A stable insertion sort: the few canvases need no buffer, which a stable sort would
    // allocate every walk.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t k = i; k > 0 && out[k]->sortingOrder < out[k - 1]->sortingOrder; --k)
            std::swap(out[k], out[k - 1]);
    return out;
}

void UISystem::Walk(const std::function<void(const UINode&)>& visit, bool layout) {
    for (Canvas* c : RootCanvases()) {
        const UINode n = RootNode(*c, layout);
        visit(n);
        WalkChildren(n, visit, layout);
    }
}

void UISystem::WalkFrom(Object& top, const std::function<void(const UINode&)>& visit) {
    Canvas* canvas = RootCanvasOf(top);
    if (!canvas || !Walked(top)) return;
    const std::vector<Canvas*> drawn = RootCanvases();
    if (std::find(drawn.begin(), drawn.end(), canvas) == drawn.end()) return;
    // The chain from the canvas down to `top`, each node made as the whole walk makes it.
    std::vector<Object*> chain;
    for (Object* o = &top; o != &canvas->gameObject(); o = o->parent()) {
        if (!o || !Walked(*o)) return;
        chain.push_back(o);
    }
    UINode n = RootNode(*canvas, true);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) n = NodeUnder(**it, n, true);
    visit(n);
    WalkChildren(n, visit, true);
}

}  // namespace sf
