// The pointer's casts over the flattened interface: the entries that take the pointer and
// their screen rectangles, found with the walk's layout and kept while nothing they are found
// from changes, and a test of rectangles per cast, with no node made and no visit called.
#include <algorithm>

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
}  // namespace

bool UISystem::TakesAt(const UITree::Part& part, int32_t i, std::vector<CastNode>& cast) const {
    const UITree::Entry& e = tree_.EntriesOf(part)[i];
    CastNode& n = cast[i];
    const CastNode* parent = i > 0 ? &cast[e.parent] : nullptr;
    n.layout = LayoutAt(part, i, parent ? &parent->layout : nullptr);
    GroupState g;  // only its blocksRaycasts counts here
    if (parent) g.blocksRaycasts = parent->blocksRaycasts;
    for (const CanvasGroup* group : tree_.Groups(e)) g = g.Under(*group);
    n.blocksRaycasts = g.blocksRaycasts;
    return n.blocksRaycasts && HasLiveTarget(tree_.Graphics(e));
}

const std::vector<UISystem::Taker>& UISystem::Takers(const UITree::Part& part,
                                                     std::vector<CastNode>& cast) {
    if (keptBuilds_ != tree_.builds()) {  // the parts were made again: none is kept
        keptBuilds_ = tree_.builds();
        kept_.clear();
    }
    KeptPart* known = nullptr;
    for (KeptPart& k : kept_)
        if (k.part == &part) known = &k;
    if (!known) known = &kept_.emplace_back(KeptPart{&part, 0, {}});
    if (known->version == castVersion_) return known->takers;
    known->version = castVersion_;
    known->takers.clear();
    const std::span<const UITree::Entry> entries = tree_.EntriesOf(part);
    if (cast.size() < entries.size()) cast.resize(entries.size());
    for (int32_t i = 0, stop = static_cast<int32_t>(entries.size()); i < stop;) {
        const UITree::Entry& e = entries[i];
        if (i > 0 && !Walked(*e.object)) {  // the walk does not go in
            i = e.end;
            continue;
        }
        if (TakesAt(part, i, cast))
            if (const Rect r = cast[i].layout.screenRect(); r.width > 0 && r.height > 0)
                known->takers.push_back({i, r});
        ++i;
    }
    return known->takers;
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
    // answers from nor adds to what is remembered, and what was keyed on the count (answers,
    // the takers) is void. The outermost one was stamped when its roots were worked out.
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
    // A canvas drawn later lies over every earlier one, and within one a later entry over an
    // earlier one: the first from the top that takes the point is the top-most.
    for (auto c = roots.rbegin(); c != roots.rend() && !hit; ++c) {
        const UITree::Part& part = *tree_.PartOf(*c);
        const std::vector<Taker>& takers = Takers(part, s.cast);
        for (auto t = takers.rbegin(); t != takers.rend(); ++t)
            if (t->rect.Contains(p)) {
                hit = tree_.EntriesOf(part)[t->entry].object;
                break;
            }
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
        // The subtree's entries run from `at` to its end, and the takers are in entry order.
        const std::vector<Taker>& takers = Takers(*part, s.cast);
        const int32_t end = tree_.EntriesOf(*part)[at].end;
        auto t = std::lower_bound(takers.begin(), takers.end(), at,
                                  [](const Taker& k, int32_t i) { return k.entry < i; });
        for (; t != takers.end() && t->entry < end && !any; ++t) any = t->rect.Contains(p);
    }
    if (stamped) Remember(&top, p).any = any;
    return any;
}

}  // namespace sf
