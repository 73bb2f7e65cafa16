// The pointer's casts over the flattened interface: the walk's layout, kept per entry in a
// small node, and a test per node, with no node made and no visit called.
#include "platform/core/same_bits.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"

namespace sf {

namespace {
UISystem::CastInputs::Root RootInputs(const Canvas& c) {
    return {&c, World::SubtreeStateVersion(c.gameObject()), c.rootLayout()};
}

bool HasLiveTarget(std::span<Graphic* const> graphics) {
    for (const Graphic* g : graphics)
        if (!g->isDestroyed() && g->raycastTarget() && g->enabled()) return true;
    return false;
}

bool Holds(const Rect& r, glm::vec2 p) {
    return r.width > 0 && r.height > 0 && r.Contains(p);
}
}  // namespace

bool UISystem::CastAt(const UITree::Part& part, int32_t i, std::vector<CastNode>& cast,
                      glm::vec2 p) const {
    const UITree::Entry& e = tree_.EntriesOf(part)[i];
    CastNode& n = cast[i];
    const CastNode* parent = i > 0 ? &cast[e.parent] : nullptr;
    n.layout = LayoutAt(part, i, parent ? &parent->layout : nullptr);
    GroupState g;  // only its blocksRaycasts counts here
    if (parent) g.blocksRaycasts = parent->blocksRaycasts;
    for (const CanvasGroup* group : tree_.Groups(e)) g = g.Under(*group);
    n.blocksRaycasts = g.blocksRaycasts;
    return n.blocksRaycasts && HasLiveTarget(tree_.Graphics(e)) &&
           Holds(n.layout.screenRect(), p);
}

int32_t UISystem::CastPart(const UITree::Part& part, int32_t from, std::vector<CastNode>& cast,
                           glm::vec2 p, bool first) const {
    const std::span<const UITree::Entry> entries = tree_.EntriesOf(part);
    if (cast.size() < entries.size()) cast.resize(entries.size());
    int32_t hit = -1;
    for (int32_t i = from, stop = entries[from].end; i < stop;) {
        const UITree::Entry& e = entries[i];
        if (i > 0 && !Walked(*e.object)) {
            i = e.end;
            continue;
        }
        if (CastAt(part, i, cast, p)) {
            hit = i;
            if (first) break;
        }
        ++i;
    }
    return hit;
}

void UISystem::Stamp(std::span<Canvas* const> roots) {
    CastInputs& in = castInputs_;
    bool same = in.tree == tree_.builds() && in.roots.size() == roots.size();
    for (size_t i = 0; same && i < roots.size(); ++i) {
        const CastInputs::Root now = RootInputs(*roots[i]);
        same = SameBits(in.roots[i], now);
    }
    if (same) return;
    ++castVersion_;
    in.tree = tree_.builds();
    in.roots.clear();
    for (Canvas* c : roots) in.roots.push_back(RootInputs(*c));
}

bool UISystem::Stamped(const ScratchLease& lease) {
    // A nested cast sees the tree as the outer walk does, not brought up to date: it neither
    // answers from nor adds to what is remembered, and what was keyed on the count is void.
    // The outermost one was stamped when its roots were worked out.
    if (lease.nested()) {
        ++castVersion_;
        return false;
    }
    return true;
}

UISystem::CastAnswer* UISystem::Remembered(Object* top, glm::vec2 p) {
    for (CastAnswer& a : answers_)
        if (a.version == castVersion_ && a.top == top && SameBits(a.point, p))
            return &a;
    return nullptr;
}

UISystem::CastAnswer& UISystem::Remember(Object* top, glm::vec2 p) {
    CastAnswer& a = answers_[nextAnswer_];
    nextAnswer_ = (nextAnswer_ + 1) % answers_.size();
    a = {castVersion_, p, top};
    return a;
}

Object* UISystem::TopTargetAt(glm::vec2 p) {
    ScratchLease lease(*this);
    Scratch& s = lease.get();
    const std::span<Canvas* const> roots = Roots(lease);
    const bool stamped = Stamped(lease);
    if (stamped)
        if (const CastAnswer* known = Remembered(nullptr, p)) return known->hit;
    Object* hit = nullptr;
    // A canvas drawn later lies over every earlier one: the first from the top with a hit
    // has the top-most.
    for (auto c = roots.rbegin(); c != roots.rend() && !hit; ++c) {
        const UITree::Part& part = *tree_.PartOf(*c);
        if (const int32_t at = CastPart(part, 0, s.cast, p, false); at >= 0)
            hit = tree_.EntriesOf(part)[at].object;
    }
    if (stamped) Remember(nullptr, p).hit = hit;
    return hit;
}

bool UISystem::AnyTargetWithin(Object& top, glm::vec2 p) {
    ScratchLease lease(*this);
    Scratch& s = lease.get();
    const std::span<Canvas* const> roots = Roots(lease);
    const bool stamped = Stamped(lease);
    if (stamped)
        if (const CastAnswer* known = Remembered(&top, p)) return known->any;
    bool any = false;
    int32_t at = 0;
    if (const UITree::Part* part = Reach(top, roots, s.chain, at)) {
        const size_t count = tree_.EntriesOf(*part).size();
        if (s.cast.size() < count) s.cast.resize(count);
        for (int32_t k : s.chain) CastAt(*part, k, s.cast, p);
        any = CastPart(*part, at, s.cast, p, true) >= 0;
    }
    if (stamped) Remember(&top, p).any = any;
    return any;
}

}  // namespace sf
