// Every scene the game registers, loaded through its build index and run for a few seconds on a
// fresh data folder: a button wired to a method that is gone, a template that no longer loads or
// a component that complains on its first frames shows up here, whoever changed what.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/scenes.h"
#include "model/game_model.h"
#include "model/units_registry.h"
#include "platform/core/prefs.h"
#include "support/game_data_fixture.h"

namespace sf {
namespace {

// The cross-promotion list is fetched from the network, which tests do not have; its failure is
// the one complaint a scene may make (the main menu then shows its built-in picture).
constexpr const char* kOfflineListFailure = "MOREAPPS ";

class SceneSmokeTest : public test::GameDataTest {
  protected:
    void SetUp() override {
        GameDataTest::SetUp();
        UnitsRegistry::Init();
    }
};

TEST_F(SceneSmokeTest, EveryRegisteredSceneLoadsAndRunsWithoutAComplaint) {
    RegisterScenes();
    const int count = SceneManager::sceneCountInBuildSettings();
    ASSERT_GE(count, 4);
    for (int i = 0; i < count; ++i) {
        log->lines.clear();
        SceneManager::LoadScene(i);
        SceneManager::ApplyPendingLoad();
        const Scene scene = SceneManager::GetActiveScene();
        ASSERT_EQ(scene.buildIndex, i);
        // Three seconds: long enough for delayed starts (ads, fades) to run once, short enough
        // that a scene which moves on by itself has not left yet.
        StepSeconds(3.0f);
        EXPECT_EQ(test::Problems(*log, kOfflineListFailure), "") << "scene " << scene.name;
    }
}

}  // namespace
}  // namespace sf
