// A kept chain must tell every change of place, turn or scale of a transform or of any of its
// parents, and a re-parenting, and nothing else; a kept position is then the live one bit for bit.
#include "platform/core/chain_state.h"

#include <cstring>
#include <functional>

#include "support/engine_fixture.h"

namespace sf {
namespace {

class ChainStateTest : public test::EngineTest {};

TEST_F(ChainStateTest, TellsEveryChangeOfTheChainAndKeepsThePositionTrue) {
    Object* top = Object::Create("top");
    Object* middle = Object::Create("middle", top);
    Object* leaf = Object::Create("leaf", middle);
    Object* other = Object::Create("other");
    top->transform().SetPosition({3.3f, -1.7f, 2.9f});
    middle->transform().SetLocalEulerAngles({7, 31, -4});
    middle->transform().SetLocalScale({1.3f, 0.7f, 1.1f});
    leaf->transform().SetLocalPosition({0.1f, 2, -5});

    struct Case {
        const char* what;
        std::function<void()> change;
        bool changed;
        bool moves = true;  // the leaf's world position may move
    };
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"the same place written again",
         [&] { leaf->transform().SetLocalPosition(leaf->transform().localPosition()); }, false},
        {"elsewhere", [&] { other->transform().SetLocalPosition({9, 9, 9}); }, false},
        {"the leaf moves", [&] { leaf->transform().Translate({0.5f, 0, 0}); }, true},
        {"the leaf turns", [&] { leaf->transform().Rotate({0, 10, 0}); }, true, false},
        {"the leaf grows", [&] { leaf->transform().SetLocalScale({3, 3, 3}); }, true, false},
        {"the top moves", [&] { top->transform().SetPosition({-1, 0, 0}); }, true},
        {"the middle turns", [&] { middle->transform().Rotate({5, 0, 0}); }, true},
        {"the middle grows", [&] { middle->transform().SetLocalScale({2, 2, 2}); }, true},
        {"the top moves to zero", [&] { top->transform().SetLocalPosition({0, 0, 0}); }, true},
        {"a zero turns negative", [&] { top->transform().SetLocalPosition({-0.0f, 0, 0}); },
         true},
        {"the leaf moves to another parent", [&] { leaf->SetParent(other, false); }, true},
        {"the leaf goes back", [&] { leaf->SetParent(middle, false); }, true},
    };
    ChainState chain, place;
    KeptPosition kept;
    EXPECT_FALSE(chain.Keep(leaf->transform()));  // nothing kept yet
    place.Keep(leaf->transform(), false);
    kept.Of(leaf->transform());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        k.change();
        EXPECT_EQ(!chain.Keep(leaf->transform()), k.changed);
        EXPECT_TRUE(chain.Keep(leaf->transform()));
        // The leaf's own turn does not move it.
        EXPECT_EQ(!place.Keep(leaf->transform(), false), k.changed && k.moves);
        const glm::vec3 live = leaf->transform().position(), got = kept.Of(leaf->transform());
        EXPECT_EQ(std::memcmp(&live, &got, sizeof live), 0);
    }
}

}  // namespace
}  // namespace sf
