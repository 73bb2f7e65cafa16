// The battle's keys and its surrender button, in the real battle scene: Space and P pause and
// resume the fight (never the set-up), Escape is left to the scene's settings menu, and
// surrendering loses the battle.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>

#include "battle/character_manager.h"
#include "formation/game_controller.h"
#include "frontend/game_scene_fixture.h"
#include "platform/input/scripted_input.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "settings/settings.h"
#include "ui/formation_buttons_visuals.h"

namespace sf {
namespace {

// Runs in the real battle scene with scripted keys. Tests of the fight call StartFight first,
// which also finds the controller they use.
class BattleKeysTest : public test::GameSceneRenderTest {
  protected:
    void SetUp() override {
        GameSceneRenderTest::SetUp();
        Input::SetSource(&keys_);
    }
    void TearDown() override {
        Input::SetSource(nullptr);
        GameSceneRenderTest::TearDown();
    }
    void Tap(const char* key) {
        keys_.TapKey(key);
        Step(3);
    }
    // Puts one unit in the grid's last cell and starts the fight. The unit has to come first: play
    // without units is refused with a notification that itself stops time, which could pass for a
    // pause.
    void StartFight() {
        CharacterManager* producer = World::FindObjectOfType<CharacterManager>();
        FormationButtonsVisuals* grid = FormationButtonsVisuals::Instance.get();
        controller_ = World::FindObjectOfType<GameController>();
        // A failed assertion here leaves only this helper, not the test that called it.
        ASSERT_TRUE(producer && grid && controller_);
        producer->OnSelectUnit(1);
        producer->SpawnCharacter(grid->Buttons.back().get());
        controller_->OnBattlePlay();
        Step(5);
    }
    // A panel that cannot be found counts as not shown.
    static bool Shown(const char* panel) {
        const Object* o = Object::Find(panel);
        return o && o->activeSelf();
    }

    ScriptedInput keys_;
    GameController* controller_ = nullptr;
};

TEST_F(BattleKeysTest, SpaceAndPPauseAndResumeTheFightOnly) {
    Tap("space");
    EXPECT_EQ(Time::timeScale, 1.0f) << "the set-up is not paused";
    EXPECT_FALSE(Shown("Pause Panel"));

    StartFight();
    Tap("space");
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_TRUE(Shown("Pause Panel"));
    // Resumes with the other key than the one that paused, then pauses with it too, so the two are
    // seen to be interchangeable.
    Tap("p");
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(Shown("Pause Panel"));
    EXPECT_TRUE(Shown("Battle Panel"));
    Tap("p");
    EXPECT_TRUE(Shown("Pause Panel"));
}

TEST_F(BattleKeysTest, EscapeBelongsToTheSettingsMenuWhenTheSceneHasOne) {
    ASSERT_NE(ClassRegistry::Find("Settings"), nullptr) << "the battle scene's settings menu";
    StartFight();
    Tap("escape");
    EXPECT_FALSE(Shown("Pause Panel")) << "our pause would stack on the settings menu";
}

// Every key the pause panel's hint names resumes the fight from it.
TEST_F(BattleKeysTest, ThePauseHintNamesOnlyKeysThatResume) {
    StartFight();
    Tap("space");
    Object* hint = Object::Find("Keys Hint");
    ASSERT_NE(hint, nullptr);
    // Copied while the hint is up; the next Space resumes, so each round of the loop starts from a
    // running fight.
    const std::string text = hint->GetComponent<Text>()->text;
    Tap("space");
    int named = 0;
    for (const auto& [word, key] : {std::pair{"Space", "space"}, {"P", "p"}, {"Esc", "escape"}}) {
        std::istringstream words(text);
        bool found = false;
        // Compares whole words, with or without a comma after them. A plain search for "P" would
        // also find it in "Pause".
        for (std::string w; words >> w;) found |= w == word || w == std::string(word) + ",";
        if (!found) continue;
        ++named;
        Tap("space");
        ASSERT_TRUE(Shown("Pause Panel"));
        Tap(key);
        EXPECT_FALSE(Shown("Pause Panel")) << word << " is named in '" << text << "'";
        // A key that failed to resume would leave the pause up, and the next round's Space would
        // then end it instead of starting one.
        if (Shown("Pause Panel")) controller_->OnButtonResume();
        // Escape may have opened the settings menu, which must not stay up for the next key.
        if (Settings* s = World::FindObjectOfType<Settings>(); s && s->isOpen())
            s->closeSettingsMenu();
        Step(2);
    }
    // If the hint named none of the keys, the loop would have checked nothing.
    EXPECT_GE(named, 1) << text;
}

TEST_F(BattleKeysTest, SurrenderFromThePauseLosesTheBattle) {
    StartFight();
    Tap("space");
    Object* surrender = Object::Find("Surrender Button");
    ASSERT_NE(surrender, nullptr);
    surrender->GetComponent<Button>()->Press();
    Step();
    // Time has to run again, or the two seconds before the defeat panel would never pass.
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(Shown("Pause Panel"));
    EXPECT_EQ(controller_->_action, &GameController::ActionGameOver);
    StepSeconds(2.1f);
    EXPECT_TRUE(Shown("Defeat Panel"));
}

}  // namespace
}  // namespace sf
