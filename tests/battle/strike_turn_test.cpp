// A striking unit's turn may be skipped while nothing it reads moved; whatever moves, the unit
// must end up bit for bit as a plain look-at along the ground leaves it.
#include <limits>

#include "battle/strike_turn.h"
#include "battle_fixture.h"
#include "platform/core/object.h"

namespace sf::test {
namespace {

class StrikeTurnTest : public BattleTest {};

TEST_F(StrikeTurnTest, EndsExactlyWhereALookAtLeavesTheUnit) {
    Object* base = Object::Create("Base");
    // Offset and turned, so that under this parent a unit's local rotation differs from its world
    // rotation.
    base->transform().SetPosition({1.0f, 0.0f, -2.0f});
    base->transform().SetEulerAngles({0.0f, 30.0f, 0.0f});
    for (Object* under : {static_cast<Object*>(nullptr), base}) {
        SCOPED_TRACE(under ? "a unit under a parent" : "a unit at the top");
        // Two identical units: one turned through the skipping turn, one by a look-at each time.
        Object* turned = Object::Create("Unit");
        Object* plain = Object::Create("Unit");
        for (Object* u : {turned, plain})
            if (under) u->transform().SetParent(&under->transform());
        // Kept through all the changes below, because what it remembers from one call decides
        // whether the next may be skipped. The changes therefore build on each other and their
        // order matters.
        StrikeTurn turn;
        glm::vec3 target{4.0f, 0.5f, 3.0f};
        using Change = void (*)(Transform&, Transform*, glm::vec3&);
        const std::pair<const char*, Change> changes[] = {
            {"nothing", [](Transform&, Transform*, glm::vec3&) {}},
            {"nothing again", [](Transform&, Transform*, glm::vec3&) {}},
            {"the target walks", [](Transform&, Transform*, glm::vec3& t) { t.x += 0.25f; }},
            {"the target only climbs", [](Transform&, Transform*, glm::vec3& t) { t.y += 1.0f; }},
            {"the unit walks",
             [](Transform& u, Transform*, glm::vec3&) {
                 u.SetPosition(u.position() + glm::vec3(0.3f, 0.0f, 0.1f));
             }},
            {"something else turns the unit",
             [](Transform& u, Transform*, glm::vec3&) {
                 u.SetEulerAngles({0.0f, 75.0f, 0.0f});
             }},
            {"the parent turns",
             [](Transform&, Transform* p, glm::vec3&) {
                 // The parent is null for the unit at the top, where this change does nothing.
                 // Below a parent, the unit's local rotation must change although neither its own
                 // position nor the target did.
                 if (p) p->SetEulerAngles({0.0f, 50.0f, 0.0f});
             }},
            {"the target stands on the unit",
             [](Transform& u, Transform*, glm::vec3& t) { t = u.position(); }},
            {"and someone turns the unit there",
             [](Transform& u, Transform*, glm::vec3&) {
                 u.SetEulerAngles({0.0f, 10.0f, 0.0f});
             }},
            {"the unit flies off the field",
             [](Transform& u, Transform*, glm::vec3&) {
                 // Subtracting two points at this height gives NaN instead of 0, which would upset
                 // a plain comparison of old and new positions. The next change checks that the
                 // turn recovers from it.
                 u.SetPosition({0.0f, std::numeric_limits<float>::infinity(), 0.0f});
             }},
            {"and comes back",
             [](Transform& u, Transform*, glm::vec3&) {
                 u.SetPosition({0.0f, 0.0f, 0.0f});
             }},
        };
        for (const auto& [what, change] : changes) {
            SCOPED_TRACE(what);
            // Copied before the change, so that both units apply it to the same starting target.
            glm::vec3 plainTarget = target;
            change(turned->transform(), under ? &under->transform() : nullptr, target);
            // The parent is shared and was already changed by the call above, so only the unit and
            // its target are changed here.
            change(plain->transform(), nullptr, plainTarget);
            turn.Face(turned->transform(), target);
            const glm::vec3 at = plain->transform().position();
            // The look-at point is raised or lowered to the unit's own height, which keeps the
            // turn flat; Face is given the target as it stands.
            plain->transform().LookAt({plainTarget.x, at.y, plainTarget.z});
            EXPECT_TRUE(
                SameBits(turned->transform().localRotation(), plain->transform().localRotation()));
        }
    }
}

}  // namespace
}  // namespace sf::test
