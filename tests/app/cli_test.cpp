// The built program's command line, run as a child process the way a player or script would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/version.h"

namespace sf {
namespace {

struct Outcome {
    int exitCode = -1;  // -1: killed or did not finish
    std::string out, err;
};

std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) lines.push_back(l);
    return lines;
}

class CliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/sf-cli-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Runs the program with `args`; its data folder defaults into the test's own directory.
    Outcome Run(const std::vector<std::string>& args) {
        const std::string outPath = dir_ + "/stdout", errPath = dir_ + "/stderr";
        const pid_t pid = fork();
        if (pid == 0) {
            const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(err, 2);
            setenv("XDG_DATA_HOME", dir_.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            std::vector<char*> argv{const_cast<char*>(STICKFIELD_BINARY)};
            for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(STICKFIELD_BINARY, argv.data());
            _exit(127);
        }
        Outcome o;
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                ADD_FAILURE() << "the program did not finish";
                return o;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (WIFEXITED(status)) o.exitCode = WEXITSTATUS(status);
        o.out = Slurp(outPath);
        o.err = Slurp(errPath);
        return o;
    }
    std::string dir_;
};

TEST_F(CliTest, HelpListsTheCommands) {
    const Outcome o = Run({"--help"});
    EXPECT_EQ(o.exitCode, 0);
    for (const char* command : {"run", "play"})
        EXPECT_NE(o.out.find(command), std::string::npos) << o.out;
    const Outcome run = Run({"run", "--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* option : {"--headless", "--scene", "--frames", "--seed", "--data-dir"})
        EXPECT_NE(run.out.find(option), std::string::npos) << run.out;
}

TEST_F(CliTest, VersionPrintsTheVersion) {
    const Outcome o = Run({"--version"});
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_EQ(Lines(o.out), std::vector<std::string>{std::string("stickfield ") + GameVersion()});
}

TEST_F(CliTest, BadCommandLineExitsTwoWithOneLineSayingWhy) {
    struct Case {
        std::vector<std::string> args;
        const char* mention;  // the reason names the offending part
    };
    const Case cases[] = {
        {{"conquer"}, "conquer"},
        {{}, "subcommand"},
        {{"run", "--frames", "abc"}, "abc"},
        {{"run", "--frames", "0"}, "frames"},
        {{"run", "--colour", "red"}, "colour"},
        {{"run", "--headless", "--scene", "Atlantis", "--frames", "1"}, "Atlantis"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (auto& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        const Outcome o = Run(c.args);
        EXPECT_EQ(o.exitCode, 2);
        const auto lines = Lines(o.err);
        EXPECT_EQ(lines.size(), 1u) << o.err;
        EXPECT_NE(o.err.find(c.mention), std::string::npos) << o.err;
        EXPECT_TRUE(o.out.empty()) << o.out;
    }
}

TEST_F(CliTest, HeadlessRunStepsTheFramesAndExitsCleanly) {
    const std::string data = dir_ + "/data";
    const Outcome o = Run({"run", "--headless", "--scene", "Sandbox", "--frames", "10", "--seed",
                           "5", "--data-dir", data, "-v"});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.out.find("ran 10 frames of scene Sandbox headless"), std::string::npos) << o.out;
    EXPECT_NE(o.err.find("random seed 5"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("error"), std::string::npos) << o.err;
    EXPECT_TRUE(std::filesystem::is_directory(data)) << "the preference store lives in --data-dir";
}

}  // namespace
}  // namespace sf
