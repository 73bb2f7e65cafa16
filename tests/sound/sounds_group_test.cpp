/*
 * Checks how a group of players shares its clips: a call starts one clip on the idle players and
 * skips the busy ones. Both clips last one second, so stepping past that makes the players idle
 * again.
 */
#include "sound/sounds_group.h"

#include "support/game_fixture.h"

namespace sf {
namespace {

class SoundsGroupTest : public test::GameTest {
  protected:
    SoundsGroup* MakeGroup(int players) {
        auto* g = Object::Create("group")->AddComponent<SoundsGroup>();
        g->_soundClips = {AudioClip::Create("a", 1.0f), AudioClip::Create("b", 1.0f)};
        for (int i = 0; i < players; ++i) {
            auto* s = Object::Create("player")->AddComponent<AudioSource>();
            // Off, so that a player sounds only when the group starts it.
            s->playOnAwake = false;
            g->_audioSource.push_back(s);
        }
        return g;
    }
    int Playing(SoundsGroup& g) {
        int n = 0;
        for (auto& s : g._audioSource) n += s->isPlaying();
        return n;
    }
};

TEST_F(SoundsGroupTest, OneCallStartsTheSameClipOnEveryIdlePlayer) {
    SoundsGroup* g = MakeGroup(3);
    g->PlayRandomSound();
    EXPECT_EQ(Playing(*g), 3);
    EXPECT_EQ(g->_audioSource[0]->clip, g->_audioSource[2]->clip);
}

TEST_F(SoundsGroupTest, BusyPlayersAreLeftAloneAndNothingIsQueued) {
    SoundsGroup* g = MakeGroup(2);
    g->PlayRandomSound(glm::vec3(1, 0, 0));
    g->PlayRandomSound(glm::vec3(50, 0, 0));  // all busy: heard nowhere
    // The second call must not move a busy player.
    EXPECT_EQ(g->_audioSource[0]->transform().position(), glm::vec3(1, 0, 0));
    // Outlasts the one-second clip; a queued second sound would still be playing now.
    StepSeconds(1.1f);
    EXPECT_EQ(Playing(*g), 0);
}

TEST_F(SoundsGroupTest, PositionFormMovesPlayersAndPitchStaysForThePlainForm) {
    SoundsGroup* g = MakeGroup(1);
    g->PlayRandomSound(1.2f);
    // At pitch 1.2 the clip takes 1 / 1.2, about 0.83 seconds.
    StepSeconds(1.0f);  // 1 s clip at pitch 1.2 is over
    EXPECT_EQ(Playing(*g), 0);
    g->PlayRandomSound();
    EXPECT_FLOAT_EQ(g->_audioSource[0]->pitch, 1.2f);
    // Lets the clip end, since only an idle player is moved.
    StepSeconds(1.0f);
    g->PlayRandomSound(glm::vec3(90, 0, 3));
    EXPECT_EQ(g->_audioSource[0]->transform().position(), glm::vec3(90, 0, 3));
}

}  // namespace
}  // namespace sf
