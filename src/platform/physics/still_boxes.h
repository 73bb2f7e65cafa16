#pragma once
// The boxes of the colliders without a body (units, scenery) for the trigger step, by place in
// the physics system's collider list.
//
// Most of these colliders only walk. While a root object has not turned (Transform::turned:
// rotation, scale and parent unchanged) and the collider's shape fields are the same, what they
// make of its box (where `center` lies from the object's origin, the shape's reach) is kept
// from the step before, and a box only needs the position read again. Colliders under a parent
// are worked out afresh every time. Either way a box is the collider's bounds(), bit for bit.
#include <cstddef>
#include <vector>

#include "platform/core/object.h"
#include "platform/physics/collider.h"

namespace sf {

class StillBoxes {
  public:
    // The collider list holds another collider at `place` now, or none.
    void Forget(int place);

    // A pass over the `count` places of the list, each asked for its box at most once, then
    // Settle(everyStill): whether the pass asked every collider without a body. Only then are
    // the turned marks it read cleared (another collider on one of those objects, not asked
    // this time, may still have to see the mark).
    void Begin(size_t count);
    BoxLanes BoxOf(const Collider& c, int place) {
        Place& p = places_[place];
        const Transform& t = c.transform();
        if (!p.kept || t.turned() || c.gameObject().parent() || !c.HasShape(p.bits))
            return Remake(c, p);
        return Around(p, t.localPosition());
    }
    // The exact shape of the collider BoxOf was last asked about at `place`, in this pass.
    WorldShape ShapeOf(const Collider& c, int place) const {
        const Place& p = places_[place];
        if (!p.kept || p.type == ShapeType::Box) return c.worldShape();
        glm::vec3 centre = c.transform().localPosition();
        if (p.offsetAdded) centre += p.offset;
        return Collider::RoundShape(p.type, p.reach, centre);
    }
    void Settle(bool everyStill);

    // A mark the trigger step leaves on the places of the movers while it finds them.
    void MarkMover(int place) { places_[place].mover = true; }
    bool TakeMover(int place) {
        const bool mover = places_[place].mover;
        places_[place].mover = false;
        return mover;
    }

  private:
    struct Place {
        glm::vec3 offset{0.0f};  // added to the position when offsetAdded: the turned `center`
        Collider::Reach reach;
        Collider::ShapeBits bits{};  // the fields the kept offset and reach were made from
        ShapeType type = ShapeType::Sphere;
        bool kept = false;  // offset and reach hold while the object has not turned
        bool offsetAdded = false;
        bool mover = false;
    };
    // Works the box out afresh, and keeps what makes it when the object is a root.
    BoxLanes Remake(const Collider& c, Place& p);
    static BoxLanes Around(const Place& p, const glm::vec3& at) {
        BoxLanes::F centre = BoxLanes::Of(at);
        if (p.offsetAdded) centre += BoxLanes::Of(p.offset);
        return Collider::Corners(p.type, p.reach.lanes(), centre);
    }

    std::vector<Place> places_;
    std::vector<Transform*> read_;  // turned marks read in this pass
};

}  // namespace sf
