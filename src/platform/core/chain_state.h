#pragma once
// The places, turns and scales of a transform and of each of its parents, kept to tell bit for
// bit whether any of them has changed since: whatever is worked out from a transform's chain
// alone (its world position, a move by a step) is the same again while the chain is.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

#include "platform/core/transform.h"

namespace sf {

class ChainState {
  public:
    // Whether `t`'s chain is as kept (false the first time); keeps it as it is now. With
    // `ownTurn` false, `t`'s own turn and scale do not count (its world position does not
    // depend on them).
    bool Keep(const Transform& t, bool ownTurn = true);

  private:
    struct Link {
        const Transform* transform;
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    std::vector<Link> links_;
};

// A transform's world position, worked out again only when its chain has changed.
class KeptPosition {
  public:
    glm::vec3 Of(const Transform& t) {
        if (!chain_.Keep(t, false)) position_ = t.position();
        return position_;
    }

  private:
    ChainState chain_;
    glm::vec3 position_{0.0f};
};

}  // namespace sf
