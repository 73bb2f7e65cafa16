/*
 * Folds the groups from the root canvas down to an object into one alpha, interactable and raycast
 * state.
 */
#include "platform/ui/canvas_group.h"

#include <algorithm>
#include <vector>

#include "platform/ui/canvas.h"

namespace sf {

SF_REGISTER(CanvasGroup);

GroupState GroupState::Under(const Object& o) const {
    GroupState s = *this;
    for (const auto& c : o.components())
        if (&c->GetClass() == &CanvasGroup::StaticClass())
            s = s.Under(static_cast<const CanvasGroup&>(*c));
    return s;
}

GroupState GroupState::Under(const CanvasGroup& g) const {
    if (!g.enabled() || g.isDestroyed()) return *this;
    // Ignoring parents drops all that was gathered above; otherwise alpha 0.5 under 0.5 gives
    // 0.25.
    GroupState s = g.ignoreParentGroups() ? GroupState{} : *this;
    s.alpha *= std::clamp(g.alpha, 0.0f, 1.0f);
    s.interactable = s.interactable && g.interactable;
    s.blocksRaycasts = s.blocksRaycasts && g.blocksRaycasts();
    return s;
}

GroupState GroupState::At(const Object& o) {
    const Canvas* canvas = RootCanvasOf(o);
    std::vector<const Object*> chain;
    for (const Object* p = &o; p; p = p->parent()) {
        chain.push_back(p);
        if (canvas && p == &canvas->gameObject()) break;
    }
    GroupState s;
    // Outermost first, so that a group ignoring its parents discards what lies above it and not
    // what lies below.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) s = s.Under(**it);
    return s;
}

}  // namespace sf
