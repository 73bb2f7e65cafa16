#include "platform/core/chain_state.h"

#include "platform/core/object.h"
#include "platform/core/same_bits.h"

namespace sf {

bool ChainState::Keep(const Transform& t, bool ownTurn) {
    bool same = true;
    size_t n = 0;
    // Up the objects' own parent links (in line, unlike Transform::parent); a link is written
    // only where it differs, which in a still chain is nowhere.
    for (const Object* o = &t.gameObject(); o; o = o->parent(), ++n) {
        const Transform& at = o->transform();
        Link now{&at, at.localPosition(), at.localRotation(), at.localScale()};
        if (n == 0 && !ownTurn) {
            now.rotation = glm::quat(1, 0, 0, 0);
            now.scale = glm::vec3(1.0f);
        }
        if (n == links_.size()) {
            same = false;
            links_.push_back(now);
        } else if (!SameBits(links_[n], now)) {
            same = false;
            links_[n] = now;
        }
    }
    if (n != links_.size()) {
        same = false;
        links_.resize(n);
    }
    return same;
}

}  // namespace sf
