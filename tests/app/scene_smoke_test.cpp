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
#include "support/game_fixture.h"

namespace sf {
namespace {

namespace fs = std::filesystem;

class SceneSmokeTest : public test::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        char pattern[] = "/tmp/sf-scene-smoke-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dataDir_ = pattern;
        PlayerPrefs::Open(dataDir_);
        UnitsRegistry::Init();
    }
    void TearDown() override {
        GameTest::TearDown();
        PlayerPrefs::Close();
        fs::remove_all(dataDir_);
    }

    std::string dataDir_;
};

// The cross-promotion list is fetched from the network, which tests do not have; its failure is
// the one complaint a scene may make (the main menu then shows its built-in picture).
std::string Problems(const LogCapture& log) {
    std::string out;
    for (const auto& l : log.lines)
        if (l.level != LogLevel::Info && !l.text.starts_with("MOREAPPS ")) out += l.text + "\n";
    return out;
}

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
        EXPECT_EQ(Problems(*log), "") << "scene " << scene.name;
    }
}

}  // namespace
}  // namespace sf
