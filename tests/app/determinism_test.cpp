// Pinned battle outcomes. A seeded battle must play out the same on every machine and with
// every build flag; these fingerprints fail when a change (a compiler flag, a faster search, a
// reordered float sum) alters what happens in a battle. If a change is meant to alter battles,
// update the pins in the same commit and say why.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "app/simulator/stress_field.h"
#include "battle/character.h"
#include "model/game_model.h"
#include "platform/render/camera.h"
#include "support/game_fixture.h"
#include "support/program_runner.h"

namespace sf {
namespace {

// 64-bit FNV-1a, enough to tell two byte streams apart.
struct Fnv1a {
    uint64_t h = 0xcbf29ce484222325ull;
    void Add(std::string_view bytes) {
        for (unsigned char b : bytes) {
            h ^= b;
            h *= 0x100000001b3ull;
        }
    }
    void Add(float f) {
        char bits[sizeof f];
        std::memcpy(bits, &f, sizeof f);
        Add(std::string_view(bits, sizeof bits));
    }
};

using PinnedEventFileTest = test::ProgramTest;

// Level 22 has every kind the opponent fields, wizards summoning skeletons and archers
// shooting; the event file records each creation and death with its time and place.
TEST_F(PinnedEventFileTest, TheLevel22BattleWritesTheSameEventFile) {
    const std::string events = dir_ + "/events.jsonl";
    const test::Outcome o = Run({"simulate", "--level", "22", "--seed", "5", "--data-dir",
                                 dir_ + "/data", "--events", events},
                                120);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    Fnv1a hash;
    hash.Add(test::Slurp(events));
    EXPECT_EQ(hash.h, 0xc2dfbf2218691b19ull);
}

class StressFieldFingerprintTest : public test::GameTest {
  protected:
    void TearDown() override {
        GameTest::TearDown();
    }
};

// A crowded field, fingerprinted to the bit: every live unit's position and lives in list
// order. Hundreds of units in contact exercise the target searches and the crowd far more
// than a formation battle does.
TEST_F(StressFieldFingerprintTest, AFightingCrowdEndsInTheSameState) {
    Random::InitState(3);
    OpenScratchPrefs();
    ASSERT_TRUE(BuildStressField(150));
    Step();
    OrderStressAttack();
    StepSeconds(15.0f);
    Fnv1a hash;
    size_t live = 0;
    for (const UnitList* list : {&GameModel::PlayerAllUnits, &GameModel::EnemyAllUnits})
        for (const Ref<Object>& entry : *list)
            if (Object* o = entry.get()) {
                ++live;
                const glm::vec3 p = o->transform().position();
                hash.Add(p.x);
                hash.Add(p.y);
                hash.Add(p.z);
                if (auto* c = o->GetComponent<Character>()) hash.Add(c->lives);
            }
    EXPECT_LT(live, 300u);  // the armies met and fought
    EXPECT_EQ(hash.h, 0xb7592ad47e80ba7full) << std::hex << hash.h << std::dec << " live " << live;
}

// The field is watched by a camera like the battle scene's, so a measured frame pays for what a
// real one does: the shown health bars turn to read from it.
TEST_F(StressFieldFingerprintTest, ShownHealthBarsReadFromTheFieldsCamera) {
    Random::InitState(3);
    OpenScratchPrefs();
    ASSERT_TRUE(BuildStressField(40));
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->gameObject().tag(), "MainCamera");
    Step();
    OrderStressAttack();
    StepSeconds(8.0f);
    int shown = 0;
    for (const Ref<Object>& entry : GameModel::PlayerAllUnits)
        if (Object* o = entry.get()) {
            Character* c = o->GetComponent<Character>();
            if (!c || !c->health->activeSelf()) continue;
            ++shown;
            const glm::vec3 away =
                glm::normalize(o->transform().position() - cam->transform().position());
            // Within a few degrees: a fighting unit turns to its target after its bar turned.
            EXPECT_GT(glm::dot(c->health->transform().forward(), away), 0.98f);
        }
    EXPECT_GT(shown, 0);
}

}  // namespace
}  // namespace sf
