#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/gui.h"
#include "platform/ui/selectable.h"

namespace sf {

namespace {
void WalkTree(Object& o, const UINode& parent, const std::function<void(const UINode&)>& visit) {
    if (!o.activeInHierarchy() || o.isDestroyed()) return;
    const glm::vec3 s = o.transform().localScale();
    UINode n = parent;
    n.object = &o;
    n.layout = parent.layout.Child(FirstComponent<RectTransform>(o), {s.x, s.y});
    n.rect = n.layout.screenRect();
    const GroupState g =
        GroupState{parent.alpha, parent.interactable, parent.blocksRaycasts}.Under(o);
    n.alpha = g.alpha;
    n.interactable = g.interactable;
    n.blocksRaycasts = g.blocksRaycasts;
    visit(n);
    for (Object* c : o.children()) WalkTree(*c, n, visit);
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
    for (auto& r : canvases_) {
        Canvas* c = r.get();
        if (!c || !c->isActiveAndEnabled() || c->isDestroyed()) continue;
        if (RootCanvasOf(c->gameObject()) != c) continue;  // drawn with its outer canvas
        out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void UISystem::Walk(const std::function<void(const UINode&)>& visit) {
    for (Canvas* c : RootCanvases()) {
        Object& root = c->gameObject();
        UINode n;
        n.object = &root;
        n.canvas = c;
        n.layout = c->rootLayout();
        n.rect = n.layout.screenRect();
        const GroupState g = GroupState{}.Under(root);
        n.alpha = g.alpha;
        n.interactable = g.interactable;
        n.blocksRaycasts = g.blocksRaycasts;
        visit(n);
        for (Object* child : root.children()) WalkTree(*child, n, visit);
    }
}

}  // namespace sf
