// The health bar turn may skip a frame when nothing it reads moved; whatever moves, the holder
// must end up bit for bit where a plain look-at leaves it.
#include <cstring>
#include <random>

#include "battle/health_bar_turn.h"
#include "battle_fixture.h"
#include "platform/core/object.h"

namespace sf::test {
namespace {

// Compares HealthBarTurn::Face with a plain LookAt on twin unit and holder pairs that receive the
// same changes, and demands the same bits in the holder's local rotation. The first test keeps one
// turn alive through a chain of small changes, so what it remembers from the last call is put to
// use. The second takes a new turn for each of 2000 generated poses, so the full calculation is
// compared each time.
class HealthBarTurnTest : public BattleTest {};

// Compares bytes, not values: 0.0f and -0.0f count as different, and two NaNs with the same bits
// count as equal, where == would say the opposite in both cases.
bool SameBits(const glm::quat& a, const glm::quat& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(HealthBarTurnTest, EndsExactlyWhereALookAtLeavesTheHolder) {
    // Two identical units: one turned through the skipping turn, one by a look-at every time.
    struct Rig {
        Object* unit;
        Object* holder;
    };
    auto makeRig = [](Object* under) {
        Object* unit = Object::Create("Unit");
        if (under) unit->transform().SetParent(&under->transform());
        Object* holder = Object::Create("Health");
        holder->transform().SetParent(&unit->transform());
        holder->transform().SetLocalPosition({0.0f, 2.5f, 0.0f});
        return Rig{unit, holder};
    };
    Object* base = Object::Create("Base");
    base->transform().SetPosition({1.0f, 0.0f, -2.0f});
    base->transform().SetEulerAngles({0.0f, 30.0f, 0.0f});
    for (Object* under : {static_cast<Object*>(nullptr), base}) {
        SCOPED_TRACE(under ? "a unit under a parent" : "a unit at the top");
        const Rig turned = makeRig(under), plain = makeRig(under);
        // One turn serves the whole chain of changes, because a skip can only happen against a
        // remembered earlier call. The second parent case gets a new one.
        HealthBarTurn turn;
        glm::vec3 camera{0.0f, 30.0f, -44.0f};
        using Change = void (*)(Object& unit, Object& holder, glm::vec3& camera);
        // The order matters, since the changes add up. The first call has nothing to remember, so
        // the second "nothing" is the first chance to skip a frame.
        const std::pair<const char*, Change> changes[] = {
            {"nothing", [](Object&, Object&, glm::vec3&) {}},
            {"nothing again", [](Object&, Object&, glm::vec3&) {}},
            {"the unit walks", [](Object& u, Object&, glm::vec3&) {
                 u.transform().SetPosition(u.transform().position() + glm::vec3(0.3f, 0, 0.1f));
             }},
            {"the unit turns", [](Object& u, Object&, glm::vec3&) {
                 u.transform().SetEulerAngles({0.0f, 75.0f, 0.0f});
             }},
            {"the unit grows", [](Object& u, Object&, glm::vec3&) {
                 u.transform().SetLocalScale({1.5f, 1.5f, 1.5f});
             }},
            {"the holder is raised", [](Object&, Object& h, glm::vec3&) {
                 h.transform().SetLocalPosition({0.0f, 3.0f, 0.0f});
             }},
            {"something else turns the holder", [](Object&, Object& h, glm::vec3&) {
                 // Nothing the look-at reads has moved here, only its result was overwritten. A
                 // turn that watched its inputs alone would skip and leave the holder at the
                 // identity.
                 h.transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
             }},
            {"the camera moves", [](Object&, Object&, glm::vec3& c) { c.x += 5.0f; }},
            {"the camera comes back", [](Object&, Object&, glm::vec3& c) { c.x -= 5.0f; }},
            {"a zero turns negative", [](Object& u, Object&, glm::vec3&) {
                 glm::vec3 p = u.transform().localPosition();
                 // -0.0f equals 0.0f under ==, so a plain value comparison would see no move
                 // although the bits of the position differ.
                 p.y = -0.0f;
                 u.transform().SetLocalPosition(p);
             }},
        };
        for (const auto& [what, change] : changes) {
            SCOPED_TRACE(what);
            // The change runs twice, once per rig, but the camera may move only once: the plain
            // rig gets a copy, so x goes from 0 to 5 and not to 10.
            glm::vec3 plainCamera = camera;
            change(*turned.unit, *turned.holder, camera);
            change(*plain.unit, *plain.holder, plainCamera);
            turn.Face(turned.unit->transform(), turned.holder->transform(), camera);
            // The target is the camera mirrored through the unit, which turns the holder away from
            // the camera: a unit at the origin and a camera at (0, 30, -44) give (0, -30, 44).
            plain.holder->transform().LookAt(2.0f * plain.unit->transform().position() - camera);
            EXPECT_TRUE(SameBits(turned.holder->transform().localRotation(),
                                 plain.holder->transform().localRotation()));
        }
    }
}

TEST_F(HealthBarTurnTest, WorksOutTheHolderPlaceAsTheTransformDoes) {
    // A fresh turn every time, so each is a full one: any place, turn and size of a root unit,
    // with exact zeros of both signs among them, must leave the holder where a look-at does.
    std::mt19937 rng(7);
    const float picks[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 2.5f, -3.25f, 1e-20f, 40.0f};
    // Draws 0 to 17 for nine picks: the lower half takes a listed value, the upper half a random
    // one, so exact zeros and ones turn up often.
    std::uniform_int_distribution<int> pick(0, 2 * static_cast<int>(std::size(picks)) - 1);
    std::uniform_real_distribution<float> any(-50.0f, 50.0f);
    auto value = [&] {
        const int i = pick(rng);
        return i < static_cast<int>(std::size(picks)) ? picks[i] : any(rng);
    };
    auto vec = [&] { return glm::vec3(value(), value(), value()); };
    Object* units[2];
    Object* holders[2];
    for (int k = 0; k < 2; ++k) {
        units[k] = Object::Create("Unit");
        holders[k] = Object::Create("Health");
        holders[k]->transform().SetParent(&units[k]->transform(), false);
    }
    for (int i = 0; i < 2000; ++i) {
        const glm::vec3 at = vec(), size = vec(), local = vec();
        // Every third case is a pure turn about the up axis. The others use four raw values, so
        // the quaternion is generally not of unit length and the scaling must match as well.
        const glm::quat turn = i % 3 == 0 ? glm::angleAxis(value(), glm::vec3(0, 1, 0))
                                          : glm::quat(value(), value(), value(), value());
        // Now and then the camera stands where the look has no way to go.
        const glm::vec3 camera = i % 50 == 0 ? at : vec();
        for (int k = 0; k < 2; ++k) {
            Transform& u = units[k]->transform();
            u.SetLocalPosition(at);
            u.SetLocalRotation(turn);
            // In every fiftieth case the unit has no size, the holder sits on it and the camera is
            // there too, so the target, 2 * at - at, is the holder's own place.
            u.SetLocalScale(i % 50 == 0 ? glm::vec3(0.0f) : size);
            holders[k]->transform().SetLocalPosition(i % 50 == 0 ? glm::vec3(0.0f) : local);
            // The objects are reused, so both holders go back to the same rotation first;
            // otherwise a look without a direction could keep a difference from the case before.
            holders[k]->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
        }
        HealthBarTurn().Face(units[0]->transform(), holders[0]->transform(), camera);
        holders[1]->transform().LookAt(2.0f * units[1]->transform().position() - camera);
        ASSERT_TRUE(SameBits(holders[0]->transform().localRotation(),
                             holders[1]->transform().localRotation()))
            << "case " << i;
    }
}

}  // namespace
}  // namespace sf::test
