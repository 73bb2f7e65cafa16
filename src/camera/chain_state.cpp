/*
 * Remembers the local placement of an object and its parents, and tells whether any of it differs
 * from the last call.
 */
#include "camera/chain_state.h"

#include "platform/core/same_bits.h"

namespace sf {

bool ChainState::Keep(const Transform& t, bool ownTurn) {
    bool same = true;
    size_t n = 0;
    for (const Transform* at = &t; at; at = at->parent(), ++n) {
        Link now{at, at->localPosition(), at->localRotation(), at->localScale()};
        if (n == 0 && !ownTurn) {
            // Fixed values keep the object's own turn and scale out of the comparison.
            now.rotation = glm::quat(1, 0, 0, 0);
            now.scale = glm::vec3(1.0f);
        }
        if (n < links_.size()) {
            same = same && SameBits(links_[n], now);
            links_[n] = now;
        } else {
            same = false;
            links_.push_back(now);
        }
    }
    // A chain that lost a parent counts as changed too.
    same = same && n == links_.size();
    links_.resize(n);
    return same;
}

}  // namespace sf
