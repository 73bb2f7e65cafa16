/*
 * Checks where the application finds its data and assets folders and what it does with a URL to
 * open. The folder tests change environment variables through EnvGuard, which restores them when
 * the test ends, then compare the paths the application reports. Overrides set on Application
 * outlive a test, so each one is cleared again, and that clearing also shows which value lies
 * underneath.
 */
#include "platform/core/application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace sf {
namespace {

// Sets or clears environment variables for one test and puts them back afterwards.
class EnvGuard {
  public:
    // A null value unsets the variable, which differs from setting it to an empty text. The old
    // value is remembered before either change.
    void Set(const char* name, const char* value) {
        Remember(name);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvGuard() {
        for (auto& [name, old] : saved_) {
            if (old)
                setenv(name.c_str(), old->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

  private:
    void Remember(const char* name) {
        // Only the first value seen for a name is the one to restore. A loop that sets HOME four
        // times would otherwise save its own earlier cases.
        for (auto& s : saved_)
            if (s.first == name) return;
        const char* v = std::getenv(name);
        // The text is copied because getenv's pointer may not survive a later setenv. nullopt
        // marks a variable that was unset, so the destructor removes it and does not leave it
        // empty.
        saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(ApplicationTest, DefaultDataDirFollowsXdgDataHome) {
    struct Case {
        const char* xdg;  // nullptr: unset
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {"/srv/data", "/home/ann", "/srv/data/stickfield"},
        {nullptr, "/home/ann", "/home/ann/.local/share/stickfield"},
        {"", "/home/ann", "/home/ann/.local/share/stickfield"},
        // A relative value is ignored, as the XDG rules require.
        {"relative/data", "/home/ann", "/home/ann/.local/share/stickfield"},
    };
    EnvGuard env;
    for (const Case& c : cases) {
        env.Set("XDG_DATA_HOME", c.xdg);
        env.Set("HOME", c.home);
        EXPECT_EQ(Application::DefaultDataDir(), c.expected) << (c.xdg ? c.xdg : "(unset)");
        // With no override set, the data path follows the environment on each call, so a changed
        // variable shows at once.
        EXPECT_EQ(Application::persistentDataPath(), c.expected);
    }
}

TEST(ApplicationTest, SetDataDirOverridesTheDefaultUntilCleared) {
    EnvGuard env;
    env.Set("XDG_DATA_HOME", "/srv/data");
    Application::SetDataDir("/tmp/elsewhere");
    EXPECT_EQ(Application::persistentDataPath(), "/tmp/elsewhere");
    Application::SetDataDir("");
    EXPECT_EQ(Application::persistentDataPath(), "/srv/data/stickfield");
}

TEST(ApplicationTest, AssetsPathPrefersOverrideThenEnvironmentThenBuildFolder) {
    EnvGuard env;
    // Cleared first, so a value from the shell running the tests cannot hide the build folder.
    env.Set("STICKFIELD_ASSETS", nullptr);
    EXPECT_EQ(Application::assetsPath(), STICKFIELD_ASSETS_DIR);
    env.Set("STICKFIELD_ASSETS", "/opt/sf/assets");
    EXPECT_EQ(Application::assetsPath(), "/opt/sf/assets");
    Application::SetAssetsPath("/tmp/test-assets");
    EXPECT_EQ(Application::assetsPath(), "/tmp/test-assets");
    Application::SetAssetsPath("");
    EXPECT_EQ(Application::assetsPath(), "/opt/sf/assets");
}

TEST(ApplicationTest, OpenURLLogsAndRecordsWithoutLaunchingHeadless) {
    ScopedLogCapture log;
    // The query holds an ampersand and quotes, which must come through unchanged in both the log
    // and the record.
    Application::OpenURL("https://example.org/more-games?from=menu&x='1'");
    EXPECT_EQ(log->Count("OpenURL https://example.org/more-games?from=menu&x='1'"), 1u);
    EXPECT_EQ(Application::lastOpenedURL(), "https://example.org/more-games?from=menu&x='1'");

    std::vector<std::string> launched;
    Application::SetURLOpener([&](const std::string& url) { launched.push_back(url); });
    Application::OpenURL("https://example.org/rate");
    // The opener holds a reference to the local launched, so it is removed before that goes out of
    // scope.
    Application::SetURLOpener(nullptr);
    EXPECT_EQ(launched, std::vector<std::string>{"https://example.org/rate"});
}

}  // namespace
}  // namespace sf
