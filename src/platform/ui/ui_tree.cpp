/*
 * Flattens the object tree under each canvas into shared arrays that walks can read without
 * recursion. Refresh checks the canvases and tree versions it last saw; on a mismatch it empties
 * the arrays and runs Build for each canvas. Build has Add append the entries depth first, then
 * derives the widget stops from them. Entries hold ranges into the per-kind lists, and entry
 * indices count from the start of their part, not of the whole array.
 */
#include "platform/ui/ui_tree.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

namespace sf {

namespace {
enum Kind : uint8_t { kRect = 1, kGroup = 2, kGraphic = 4, kSelectable = 8, kImage = 16 };

template <class T>
UITree::Range Collect(const Object& o, const std::vector<uint8_t>& kinds, uint8_t kind,
                      std::vector<T*>& list) {
    // The result is a single begin and count, so the matches must lie side by side: Add collects
    // an object's components before it descends into any child. `kinds` must run parallel to the
    // object's components.
    UITree::Range r{static_cast<uint32_t>(list.size()), 0};
    for (size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i] & kind) list.push_back(static_cast<T*>(o.components()[i].get()));
    r.count = static_cast<uint32_t>(list.size()) - r.begin;
    return r;
}
}  // namespace

bool UITree::Current(std::span<Canvas* const> canvases) const {
    if (parts_.size() != canvases.size()) return false;
    // No change anywhere in the tree since the last look: only the canvases can differ.
    const bool still = rootsVersion_ == World::treeVersion();
    // Parts are compared by position, so the same canvases in another order also cause a rebuild.
    for (size_t i = 0; i < canvases.size(); ++i)
        if (parts_[i].canvas != canvases[i] ||
            (!still && parts_[i].version != World::SubtreeVersion(canvases[i]->gameObject())))
            return false;
    return true;
}

void UITree::Refresh(std::span<Canvas* const> canvases) {
    if (Current(canvases)) {
        // Above a canvas the tree may have moved: another canvas over it, or none any more.
        if (rootsVersion_ != World::treeVersion()) {
            rootsVersion_ = World::treeVersion();
            for (Part& p : parts_) p.rootCanvas = RootCanvasOf(p.canvas->gameObject());
        }
        return;
    }
    // A new number makes the sorted list in IndexOf stale; the first build is 1, so it differs
    // from the initial 0 there.
    ++builds_;
    // These lists are emptied together because entries and parts store positions in the others.
    // `kinds_` stays, since it depends on classes and not on the tree.
    parts_.clear();
    entries_.clear();
    rects_.clear();
    groups_.clear();
    graphics_.clear();
    selectables_.clear();
    images_.clear();
    widgetStops_.clear();
    for (Canvas* c : canvases) Build(*c);
    rootsVersion_ = World::treeVersion();  // after Build, whose first watch of a root counts
}

void UITree::Build(Canvas& c) {
    Part p;
    p.canvas = &c;
    p.rootCanvas = RootCanvasOf(c.gameObject());
    p.version = World::SubtreeVersion(c.gameObject());
    p.begin = static_cast<uint32_t>(entries_.size());
    Add(c.gameObject(), -1, p.begin);
    p.end = static_cast<uint32_t>(entries_.size());
    const std::span<const Entry> entries = EntriesOf(p);
    p.widgets.begin = static_cast<uint32_t>(widgetStops_.size());
    for (int32_t i = 0; i < static_cast<int32_t>(entries.size()); ++i)
        if (entries[i].widgetsBelow) widgetStops_.push_back({i, 0});
    p.widgets.count = static_cast<uint32_t>(widgetStops_.size()) - p.widgets.begin;
    const std::span<WidgetStop> stops{widgetStops_.data() + p.widgets.begin, p.widgets.count};
    // Stops were pushed in ascending entry order, which the binary search relies on. With stops at
    // entries 0, 1 and 4, and entry 1 ending at 4, stop 1 gets next = 2. When nothing follows the
    // subtree, next equals the number of stops.
    for (WidgetStop& w : stops) {
        const int32_t end = entries[w.entry].end;
        w.next = static_cast<uint32_t>(
            std::partition_point(stops.begin(), stops.end(),
                                 [end](const WidgetStop& o) { return o.entry < end; }) -
            stops.begin());
    }
    parts_.push_back(p);
}

// Works out a class's bits once and remembers them, including 0 for a class of no interest. Bits
// can combine, so one component may land in several lists.
uint8_t UITree::KindsOf(const Component& c) {
    const auto [it, fresh] = kinds_.try_emplace(&c.GetClass(), 0);
    if (fresh)
        it->second = (ClassIsA<RectTransform>(c) ? kRect : 0) |
                     (&c.GetClass() == &CanvasGroup::StaticClass() ? kGroup : 0) |
                     (ClassIsA<Graphic>(c) ? kGraphic : 0) |
                     (ClassIsA<Selectable>(c) ? kSelectable : 0) |
                     (ClassIsA<Image>(c) ? kImage : 0);
    return it->second;
}

// Appends `o` and its subtree, returning its index within the part. For a root with children A and
// C, where A has a child B, the order is root 0, A 1, B 2, C 3; A's end is 3 and the root's is 4.
int32_t UITree::Add(Object& o, int32_t parent, uint32_t partBegin) {
    const auto index = static_cast<int32_t>(entries_.size() - partBegin);
    std::vector<uint8_t> kinds;
    kinds.reserve(o.components().size());
    for (const auto& c : o.components()) kinds.push_back(KindsOf(*c));
    Entry e;
    e.object = &o;
    e.parent = parent;
    e.rects = Collect(o, kinds, kRect, rects_);
    e.groups = Collect(o, kinds, kGroup, groups_);
    e.graphics = Collect(o, kinds, kGraphic, graphics_);
    e.selectables = Collect(o, kinds, kSelectable, selectables_);
    e.images = Collect(o, kinds, kImage, images_);
    e.widgetsBelow = e.selectables.count > 0;
    entries_.push_back(e);
    bool widgetsBelow = e.widgetsBelow;
    for (Object* child : o.children()) {
        const int32_t c = Add(*child, index, partBegin);
        widgetsBelow = widgetsBelow || entries_[partBegin + c].widgetsBelow;
    }
    // Looked up again by index, because the recursive calls may have reallocated `entries_`. Only
    // now are the subtree's end and its widgets known.
    Entry& self = entries_[partBegin + index];
    self.end = static_cast<int32_t>(entries_.size() - partBegin);
    self.widgetsBelow = widgetsBelow;
    return index;
}

const UITree::Part* UITree::PartOf(const Canvas* c) const {
    for (const Part& p : parts_)
        if (p.canvas == c) return &p;
    return nullptr;
}

int32_t UITree::IndexOf(const Part& p, const Object& o) const {
    if (sortedBuilds_ != builds_) {
        sortedBuilds_ = builds_;
        sorted_.clear();
        for (uint32_t i = 0; i < entries_.size(); ++i) sorted_.push_back({entries_[i].object, i});
        std::sort(sorted_.begin(), sorted_.end());
    }
    // An object is in a part once, and in a canvas's part as well as its outer canvas's.
    const auto it = std::lower_bound(sorted_.begin(), sorted_.end(), Place{&o, p.begin});
    // The search finds the first place of `o` at or after the part's begin. If `o` sits at 3 and
    // 12 and the part covers 10 to 20, it finds 12 and returns 2. A place at or past the end
    // belongs to another part.
    if (it == sorted_.end() || it->object != &o || it->at >= p.end) return -1;
    return static_cast<int32_t>(it->at - p.begin);
}

}  // namespace sf
