/*
 * Checks which addresses Application::OpenURL accepts and how an accepted one reaches the desktop.
 * The fixture puts a script called xdg-open into a new directory at the front of PATH; it writes
 * its arguments to a file, which Args() waits for and reads. The test of the accepted addresses
 * installs a counting opener instead and starts no program. PATH and the opener belong to the
 * whole process, so TearDown puts PATH back and clears the opener.
 */
#include "platform/web/link_opener.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/engine_fixture.h"

namespace sf {
namespace {

class LinkOpenerTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A writable array, because mkdtemp fills in the X's in place.
        char pattern[] = "/tmp/sf-links-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // A stand-in for the desktop's opener that writes down each argument on its own line.
        const std::string script = dir_ + "/xdg-open";
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > "
                              << dir_ << "/args\n";
        chmod(script.c_str(), 0755);
        const char* path = std::getenv("PATH");
        oldPath_ = path ? path : "";
        setenv("PATH", (dir_ + ":" + oldPath_).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", oldPath_.c_str(), 1);
        Application::SetURLOpener(nullptr);
        std::filesystem::remove_all(dir_);
        EngineTest::TearDown();
    }
    // What the opener was given, once it has run.
    std::string Args() {
        // Waits at most 400 × 5 ms = 2 s. The shell creates the file before printf writes to it,
        // hence the short extra sleep.
        for (int i = 0; i < 400 && !std::filesystem::exists(dir_ + "/args"); ++i) usleep(5000);
        usleep(20000);
        std::ifstream in(dir_ + "/args");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string dir_, oldPath_;
};

TEST_F(LinkOpenerTest, TheAddressReachesXdgOpenAsOneArgumentWithNoShellInBetween) {
    InstallDesktopURLOpener();
    // A shell would split this at & and ; and run the $( ) part. One line that equals the address
    // shows that none of it was interpreted.
    const std::string url = "https://example.org/a?b=1&c=$(touch%20x);d='e'";
    Application::OpenURL(url);
    EXPECT_EQ(Args(), url + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/x"));
}

TEST_F(LinkOpenerTest, OnlyWebAndStoreAddressesAreOpened) {
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"https://example.org/privacy", true},
        {"HTTP://example.org", true},
        {"market://details?id=com.example.game", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/x", false},
        {"https:example.org", false},
        {"-n https://example.org", false},
        {"https://example.org/a b", false},
        {"https://example.org/\nOpenURL https://forged", false},
        {"", false},
        {"market:", false},
    };
    int opened = 0;
    Application::SetURLOpener([&](const std::string&) { ++opened; });
    for (const Case& c : cases) {
        const int before = opened;
        // Cleared for each case, so that a refusal logged earlier cannot answer for this one.
        log->lines.clear();
        Application::OpenURL(c.url);
        EXPECT_EQ(opened - before, c.opens ? 1 : 0) << c.url;
        EXPECT_EQ(log->Contains("OpenURL refused"), !c.opens) << c.url;
        // The address with a line break must not be able to start a log line of its own.
        for (const auto& l : log->lines) EXPECT_EQ(l.text.find('\n'), std::string::npos);
    }
}

TEST_F(LinkOpenerTest, AMissingOpenerIsLoggedNotFatal) {
    // PATH holds nothing but the test's directory, so an xdg-open installed on the machine cannot
    // be found either.
    setenv("PATH", dir_.c_str(), 1);
    std::filesystem::remove(dir_ + "/xdg-open");
    std::string err;
    EXPECT_FALSE(OpenWithDesktop("https://example.org", err));
    EXPECT_NE(err.find("xdg-open"), std::string::npos) << err;
}

}  // namespace
}  // namespace sf
