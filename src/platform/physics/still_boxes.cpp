#include "platform/physics/still_boxes.h"

namespace sf {

void StillBoxes::Forget(int place) {
    if (place >= 0 && static_cast<size_t>(place) < places_.size()) places_[place].kept = false;
}

void StillBoxes::Begin(size_t count) {
    if (places_.size() >= count) return;
    // A place for every unit of a big battle: grow by an eighth, not twice over.
    if (places_.capacity() < count) places_.reserve(count + count / 8);
    places_.resize(count);
}

BoxLanes StillBoxes::Remake(const Collider& c, Place& p) {
    p.type = c.type_;
    if (c.gameObject().parent()) {
        // Turns with its parents, which nothing here watches.
        p.kept = false;
        return BoxLanes::Of(c.bounds());
    }
    Transform& t = c.transform();
    const glm::quat rotation = t.localRotation();
    const glm::vec3 scale = t.localScale();
    // WorldFrame's own level, with the position left out.
    p.offsetAdded = c.center != glm::vec3(0.0f);
    if (p.offsetAdded) p.offset = c.TurnedCenter(rotation, scale);
    p.reach = c.ReachFor(rotation, scale);
    p.bits = c.shapeBits();
    p.kept = true;
    if (t.turned()) read_.push_back(&t);
    return Around(p, t.localPosition());
}

void StillBoxes::Settle(bool everyStill) {
    if (everyStill)
        for (Transform* t : read_) t->ClearTurned();
    read_.clear();
}

}  // namespace sf
