#pragma once
// A clean game whose preference store lives in a fresh folder of its own, removed afterwards:
// for tests that run real scenes, which read and write the store as the game does.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "support/game_fixture.h"

namespace sf::test {

class GameDataTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        char pattern[] = "/tmp/sf-game-data-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dataDir_ = pattern;
        PlayerPrefs::Open(dataDir_);
    }
    void TearDown() override {
        GameTest::TearDown();
        PlayerPrefs::Close();
        std::filesystem::remove_all(dataDir_);
    }
    std::string dataDir_;
};

// Every warning and error line, one a line; lines starting with `allowedPrefix` (when given)
// are left out.
inline std::string Problems(const LogCapture& log, std::string_view allowedPrefix = {}) {
    std::string out;
    for (const auto& l : log.lines)
        if (l.level != LogLevel::Info &&
            (allowedPrefix.empty() || !l.text.starts_with(allowedPrefix)))
            out += l.text + "\n";
    return out;
}

}  // namespace sf::test
