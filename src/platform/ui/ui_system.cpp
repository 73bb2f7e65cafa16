/*
 * Keeps the list of drawing canvases and walks their flattened trees. Each entry holds its
 * parent's index and the end of its subtree, so one forward loop meets parents before children and
 * skips a subtree by jumping to its end. What a node inherits is read from its parent's slot in a
 * scratch array, which must therefore be filled first. Each walk takes a ScratchLease before
 * asking for the roots, since the lease tells whether it runs inside another walk.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/core/application.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/gui.h"
#include "platform/ui/selectable.h"

namespace sf {

namespace {
template <class T>
T* FirstLive(std::span<T* const> list) {
    for (T* c : list)
        if (!c->isDestroyed()) return c;
    return nullptr;
}
}  // namespace

// `parent` may be null only for entry 0, which takes its canvas's root layout. An entry without a
// live rectangle hands Child a null one.
UILayout UISystem::LayoutAt(const UITree::Part& part, int32_t i, const UILayout* parent) const {
    if (i == 0) return part.canvas->rootLayout();
    const UITree::Entry& e = tree_.EntriesOf(part)[i];
    const glm::vec3 s = e.object->transform().localScale();
    return parent->Child(FirstLive(tree_.Rects(e)), {s.x, s.y});
}

// Alpha, interactable and blocksRaycasts start from the parent's node, then the entry's own groups
// are applied in turn. Without `layout` the parent's layout is not read, so a walk must keep to
// one setting throughout.
void UISystem::MakeNode(const UITree::Part& part, int32_t i, std::vector<UINode>& nodes,
                        bool layout) const {
    const UITree::Entry& e = tree_.EntriesOf(part)[i];
    UINode& n = nodes[i];
    const UINode* parent = i > 0 ? &nodes[e.parent] : nullptr;
    n.layout = layout ? LayoutAt(part, i, parent ? &parent->layout : nullptr) : UILayout{};
    n.rect = layout ? n.layout.screenRect() : Rect{};
    n.canvas = parent ? parent->canvas : part.canvas;
    GroupState g;
    if (parent) g = {parent->alpha, parent->interactable, parent->blocksRaycasts};
    n.object = e.object;
    for (const CanvasGroup* group : tree_.Groups(e)) g = g.Under(*group);
    n.alpha = g.alpha;
    n.interactable = g.interactable;
    n.blocksRaycasts = g.blocksRaycasts;
    n.graphics = tree_.Graphics(e);
    n.selectables = tree_.Selectables(e);
}

void UISystem::WalkPart(const UITree::Part& part, int32_t from, std::vector<UINode>& nodes,
                        const std::function<void(const UINode&)>& visit, bool layout) const {
    const std::span<const UITree::Entry> entries = tree_.EntriesOf(part);
    // The array only grows and keeps nodes of earlier walks; a slot means something only once
    // MakeNode has filled it in this walk.
    if (nodes.size() < entries.size()) nodes.resize(entries.size());
    // With `from` 3 and an end of 7 this covers entries 3 to 6. If entry 4 is inactive and its end
    // is 6, the loop goes from 4 straight to 6.
    for (int32_t i = from, stop = entries[from].end; i < stop;) {
        const UITree::Entry& e = entries[i];
        if (i > 0 && !Walked(*e.object)) {  // the canvas itself draws when it is enabled
            i = e.end;
            continue;
        }
        MakeNode(part, i, nodes, layout);
        visit(nodes[i]);
        ++i;
    }
}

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
    Selectable::RefreshAll(*this);
}

// Adding a canvas twice keeps its first place, which decides the drawing order among equal sorting
// orders. The change count moves regardless, so the kept roots are worked out again.
void UISystem::AddCanvas(Canvas* c) {
    ++canvasChanges_;
    std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
    if (std::none_of(canvases_.begin(), canvases_.end(), [c](auto& r) { return r.Is(c); }))
        canvases_.push_back(c);
}

void UISystem::RemoveCanvas(const Canvas* c) {
    ++canvasChanges_;
    std::erase_if(canvases_, [c](const Ref<Canvas>& r) { return !r || r.get() == c; });
}

// Returns a copy, because the kept list may be rebuilt by a later walk.
std::vector<Canvas*> UISystem::RootCanvases() {
    ScratchLease lease(*this);
    const std::span<Canvas* const> roots = Roots(lease);
    return {roots.begin(), roots.end()};
}

UISystem::RootsKey UISystem::KeyNow() const {
    return {World::treeVersion(), World::stateVersion(), canvasChanges_, Screen::width,
            Screen::height};
}

std::span<Canvas* const> UISystem::Roots(ScratchLease& lease) {
    // The outer walk may still be iterating drawn_, so a nested one fills the list in its own
    // lease. That span is valid only while the lease lives.
    if (lease.nested()) {
        DrawnRoots(lease.get().roots, false);
        return lease.get().roots;
    }
    if (KeyNow() != drawnKey_) {
        DrawnRoots(drawn_, true);
        Stamp(drawn_);
        drawnKey_ = KeyNow();  // after the first watch of a new root, which moves the counts
    }
    return drawn_;
}

void UISystem::DrawnRoots(std::vector<Canvas*>& out, bool refresh) {
    if (refresh) {
        live_.clear();
        for (auto& r : canvases_)
            if (Canvas* c = r.get()) live_.push_back(c);
        tree_.Refresh(live_);
    }
    out.clear();
    for (auto& r : canvases_) {
        Canvas* c = r.get();
        // A canvas can be switched off or queued for destruction while still registered, so this
        // is tested each time the list is made.
        if (!c || !c->isActiveAndEnabled() || c->isDestroyed()) continue;
        const UITree::Part* part = tree_.PartOf(c);  // none: came during an outer walk
        if (!part || part->rootCanvas != c) continue;  // drawn with its outer canvas
        out.push_back(c);
    }
    // A stable insertion sort: the few canvases need no buffer, which a stable sort would
    // allocate every walk.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t k = i; k > 0 && out[k]->sortingOrder() < out[k - 1]->sortingOrder(); --k)
            std::swap(out[k], out[k - 1]);
}

void UISystem::Walk(const std::function<void(const UINode&)>& visit, bool layout) {
    ScratchLease lease(*this);
    Scratch& s = lease.get();
    for (Canvas* c : Roots(lease)) WalkPart(*tree_.PartOf(c), 0, s.nodes, visit, layout);
}

void UISystem::WalkWidgets(const std::function<void(Selectable&, bool, Image*)>& visit) {
    ScratchLease lease(*this);
    Scratch& s = lease.get();
    for (Canvas* c : Roots(lease)) {
        const UITree::Part& part = *tree_.PartOf(c);
        const std::span<const UITree::Entry> entries = tree_.EntriesOf(part);
        if (s.allowed.size() < entries.size()) s.allowed.resize(entries.size());
        // Only the entries with a widget at or under them: the others hold nothing to visit.
        const std::span<const UITree::WidgetStop> stops = tree_.WidgetStops(part);
        // `k` counts stops while `i` is an entry index; `next` is the stop to go on from when the
        // subtree at this one is skipped.
        for (size_t k = 0; k < stops.size();) {
            const int32_t i = stops[k].entry;
            const UITree::Entry& e = entries[i];
            if (i > 0 && !Walked(*e.object)) {
                k = stops[k].next;
                continue;
            }
            GroupState g;
            // The parent has this widget under it too, so it is itself a stop and its slot was
            // filled earlier in this loop.
            if (i > 0) g.interactable = s.allowed[e.parent];  // the only part a widget reads
            for (const CanvasGroup* group : tree_.Groups(e)) g = g.Under(*group);
            s.allowed[i] = g.interactable;
            const std::span<Selectable* const> widgets = tree_.Selectables(e);
            Image* own = widgets.empty() ? nullptr : FirstLive(tree_.Images(e));
            // Tested just before each visit, since an earlier visit may have queued a later widget
            // for destruction.
            for (Selectable* w : widgets)
                if (!w->isDestroyed()) visit(*w, g.interactable, own);
            ++k;
        }
    }
}

// `at` is meaningful only when a part is returned. If `top` is the canvas's own object, the chain
// comes back empty.
const UITree::Part* UISystem::Reach(Object& top, std::span<Canvas* const> roots,
                                    std::vector<int32_t>& chain, int32_t& at) const {
    if (!Walked(top)) return nullptr;
    for (Canvas* c : roots) {
        const UITree::Part& part = *tree_.PartOf(c);
        at = tree_.IndexOf(part, top);
        if (at < 0) continue;
        const std::span<const UITree::Entry> entries = tree_.EntriesOf(part);
        chain.clear();
        // Climbs by parent index, then reverses: for an entry 5 under 2 under the canvas, it
        // collects 2, 0 and gives 0, 2. One ancestor the walk would not enter puts `top` out of
        // reach. Entry 0 is exempt, as DrawnRoots has already tested the canvas.
        for (int32_t k = entries[at].parent; k >= 0; k = entries[k].parent) {
            if (k > 0 && !Walked(*entries[k].object)) return nullptr;
            chain.push_back(k);
        }
        std::reverse(chain.begin(), chain.end());
        return &part;
    }
    return nullptr;
}

void UISystem::WalkFrom(Object& top, const std::function<void(const UINode&)>& visit) {
    ScratchLease lease(*this);
    Scratch& s = lease.get();
    int32_t at = 0;
    const UITree::Part* part = Reach(top, Roots(lease), s.chain, at);
    if (!part) return;
    // The chain from the canvas down to `top`, each node made as the whole walk makes it.
    const size_t count = tree_.EntriesOf(*part).size();
    if (s.nodes.size() < count) s.nodes.resize(count);
    // Ancestors are made but not visited, and each finds its own parent's slot ready because the
    // chain runs downwards. WalkPart then reads the last of them as the parent of `top`.
    for (int32_t k : s.chain) MakeNode(*part, k, s.nodes, true);
    WalkPart(*part, at, s.nodes, visit, true);
}

}  // namespace sf
