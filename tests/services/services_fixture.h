/*
 * Gives each service test a fresh temporary folder that serves both as the application's data
 * folder and as the store of PlayerPrefs, and deletes it afterwards. WriteFile has to run before
 * the code that reads the file.
 */
#pragma once
// A clean engine with its own data folder (preferences, cached files, settings override) and
// the outside services in their first-run state.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/ads/ad_service.h"
#include "platform/analytics/analytics.h"
#include "platform/core/prefs.h"
#include "services/interstitial_integration.h"
#include "support/game_fixture.h"

namespace sf::test {

class ServicesTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to
        // a literal.
        char pattern[] = "/tmp/sf-services-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dataDir = pattern;
        Application::SetDataDir(dataDir);
        PlayerPrefs::Open(dataDir);
    }
    void TearDown() override {
        GameTest::TearDown();
        // Closed before its folder is removed below.
        PlayerPrefs::Close();
        Application::SetDataDir("");
        std::filesystem::remove_all(dataDir);
    }
    void WriteFile(const std::string& name, const std::string& text) const {
        std::ofstream(dataDir + "/" + name, std::ios::binary) << text;
    }
    static bool Called(const AdServiceLog& log, const std::string& call) {
        for (const auto& c : log.calls())
            if (c == call) return true;
        return false;
    }
    std::string dataDir;
};

}  // namespace sf::test
