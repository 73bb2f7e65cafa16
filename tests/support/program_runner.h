/*
 * Starts STICKFIELD_BINARY in a forked child and hands a test its exit code and both output
 * streams as text. SetUp makes the folder Run depends on, since the output files and the data home
 * lie in it, and TearDown deletes it with its contents. Several runs in one test share that
 * folder, so data saved by one is there for the next, while the two output files start empty each
 * time.
 */
#pragma once
// Runs the built program as a child process, the way a player or a script would: its own
// temporary folder (also its XDG data home), a time limit, and stdout/stderr captured.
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
#include <utility>
#include <vector>

namespace sf::test {

struct Outcome {
    int exitCode = -1;  // -1: killed or did not finish
    std::string out, err;
};

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Blank lines are dropped, so "a\n\nb" gives two entries, not three.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) lines.push_back(l);
    return lines;
}

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/sf-cli-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    Outcome Run(const std::vector<std::string>& args, int timeoutSeconds = 60) {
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
            // Applied after the defaults above, so an entry with the same name replaces them.
            for (auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
            std::vector<char*> argv{const_cast<char*>(STICKFIELD_BINARY)};
            for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(STICKFIELD_BINARY, argv.data());
            // Reached just when execv fails. _exit skips the exit handlers and stdio buffers
            // copied from the test process; the test then sees exit code 127.
            _exit(127);
        }
        Outcome o;
        int status = 0;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                ADD_FAILURE() << "the program did not finish";
                // A timeout leaves exitCode at -1 and both texts empty, whatever the child had
                // written.
                return o;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // A child ended by a signal keeps -1, but its output is still read.
        if (WIFEXITED(status)) o.exitCode = WEXITSTATUS(status);
        o.out = Slurp(outPath);
        o.err = Slurp(errPath);
        return o;
    }
    std::string dir_;
    std::vector<std::pair<std::string, std::string>> env;  // set in the child, on top
};

}  // namespace sf::test
