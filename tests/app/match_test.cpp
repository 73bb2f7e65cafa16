// Two programs on loopback: a scripted match that both sides end with the same result, and a
// client of another version that both sides refuse.
#include <netinet/in.h>
#include <sys/socket.h>
#include <nlohmann/json.hpp>

#include "support/program_runner.h"

namespace sf {
namespace {

// A UDP port nobody uses right now.
int FreePort() {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed address asks for port 0, so the kernel picks a free one; getsockname then reads
    // back which.
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    // Closed again before returning, so that the host program can bind the port itself.
    close(s);
    return ntohs(a.sin_port);
}

// Runs two programs side by side. Start launches one without waiting, and Finish waits for it and
// collects its output. The name links the two: it picks the .out and .err files and the data home,
// so two children of one test need different names.
class MatchTest : public test::ProgramTest {
  protected:
    struct Child {
        pid_t pid;
        std::string name;
    };
    Child Start(const std::vector<std::string>& args, const std::string& name) {
        const std::string out = dir_ + "/" + name + ".out", err = dir_ + "/" + name + ".err";
        const pid_t pid = fork();
        // Only the child runs this block, and it must leave through execv or _exit; going on would
        // run the rest of the test a second time.
        if (pid == 0) {
            // Output goes to files instead of pipes, so a child never stalls on a full pipe while
            // the test waits for the other one.
            dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
            dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
            const std::string home = dir_ + "/" + name;
            std::filesystem::create_directories(home);
            // Set after the fork, so it changes the child's environment alone and each program
            // keeps its own data folder.
            setenv("XDG_DATA_HOME", home.c_str(), 1);
            // execv takes an array of plain char pointers that ends in a null pointer. The
            // pointers lead into args, which stays alive until the program is replaced.
            std::vector<char*> argv{const_cast<char*>(STICKFIELD_BINARY)};
            for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(STICKFIELD_BINARY, argv.data());
            // Reached only if execv fails. _exit skips the exit handlers and buffered output
            // copied from the test process, and Finish reports 127 as the exit code.
            _exit(127);
        }
        return {pid, name};
    }
    // Polls until the child ends or the time is up. After a timeout the test is marked failed and
    // the caller gets a default Outcome, with no output read.
    test::Outcome Finish(const Child& c, int timeoutSeconds) {
        test::Outcome o;
        int status = 0;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        // With WNOHANG, waitpid returns 0 while the child still runs and its pid once it has
        // ended.
        while (waitpid(c.pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(c.pid, SIGKILL);
                // This wait blocks until the killed child is reaped, so no zombie process stays
                // behind.
                waitpid(c.pid, &status, 0);
                ADD_FAILURE() << c.name << " did not finish";
                return o;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // A child ended by a signal has no exit status, so exitCode keeps its default.
        if (WIFEXITED(status)) o.exitCode = WEXITSTATUS(status);
        o.out = test::Slurp(dir_ + "/" + c.name + ".out");
        o.err = test::Slurp(dir_ + "/" + c.name + ".err");
        return o;
    }
};

TEST_F(MatchTest, ScriptedLoopbackMatchEndsWithTheSameResultOnBothSides) {
    const std::string port = std::to_string(FreePort());
    const std::string scripts = std::string(STICKFIELD_ASSETS_DIR) + "/Scripts/";
    Child host =
        Start({"host", "--headless", "--port", port, "--script", scripts + "host_demo.json",
               "--seed", "1", "--speed", "30", "--events", dir_ + "/host.events"},
              "host");
    Child join = Start({"join", "127.0.0.1:" + port, "--headless", "--script",
                        scripts + "join_demo.json", "--seed", "2", "--speed", "30"},
                       "join");
    // The client gets the long limit because the match is played out during this wait; the host
    // then has 30 more seconds to end.
    const test::Outcome j = Finish(join, 120);
    const test::Outcome h = Finish(host, 30);
    ASSERT_EQ(h.exitCode, 0) << h.err;
    ASSERT_EQ(j.exitCode, 0) << j.err;
    const auto hl = test::Lines(h.out), jl = test::Lines(j.out);
    ASSERT_EQ(hl.size(), 1u) << h.out;
    ASSERT_EQ(jl.size(), 1u) << j.out;
    const auto hj = nlohmann::json::parse(hl[0]), jj = nlohmann::json::parse(jl[0]);
    EXPECT_EQ(hj["result"], "victory");
    EXPECT_EQ(jj["result"], "defeat");
    // Each side reports its own view of the match, so equal values here mean that the client's
    // state followed the host's.
    for (const char* k :
         {"player1Castle", "player2Castle", "duration", "player1kills", "player2kills"})
        EXPECT_EQ(hj[k], jj[k]) << k;
    EXPECT_LE(hj["player2Castle"].get<float>(), 0.0f);
    EXPECT_LT(hj["duration"].get<float>(), 180.0f);
    EXPECT_GT(hj["player1kills"].get<int>() + hj["player2kills"].get<int>(), 0);
    // What one side sent the other received, and nothing was dropped.
    EXPECT_EQ(hj["bytes_sent"], jj["bytes_received"]);
    EXPECT_EQ(hj["bytes_received"], jj["bytes_sent"]);
    EXPECT_EQ(hj["messages_dropped"], 0);
    EXPECT_EQ(jj["messages_dropped"], 0);
    // The host stops once the result is up; nothing keeps sending the match's end after that.
    EXPECT_EQ(h.err.find("called on client"), std::string::npos) << h.err;
    // The client's deployments, and the move order it gave the units it framed with the
    // selection rectangle, reached the host through its commands.
    const std::string hostEvents = test::Slurp(dir_ + "/host.events");
    EXPECT_NE(hostEvents.find("player 2 deployed"), std::string::npos);
    EXPECT_NE(hostEvents.find("(Player 2 unit) ordered to (8.0, 0.0)"), std::string::npos);
}

TEST_F(MatchTest, AClientOfAnotherVersionIsRefusedOnBothSides) {
    const std::string port = std::to_string(FreePort());
    // The refused client leaves the host without an opponent, so a time limit makes the host end
    // by itself.
    Child host = Start({"host", "--headless", "--port", port, "--max-seconds", "4"}, "host");
    Child join =
        Start({"join", "127.0.0.1:" + port, "--headless", "--pretend-version", "0.0.1"}, "join");
    const test::Outcome j = Finish(join, 30);
    const test::Outcome h = Finish(host, 30);
    EXPECT_EQ(j.exitCode, 1);
    EXPECT_NE(j.err.find("the host refused to let us join: version mismatch"), std::string::npos)
        << j.err;
    EXPECT_NE(h.err.find("refused a client: version mismatch"), std::string::npos) << h.err;
    // A refused client never played, so it prints no result line; the reason goes to the error
    // output alone.
    EXPECT_TRUE(j.out.empty());
}

TEST_F(MatchTest, AClientThatLeavesEndsTheMatchForTheHostWithAClearMessage) {
    const std::string port = std::to_string(FreePort());
    const std::string scripts = std::string(STICKFIELD_ASSETS_DIR) + "/Scripts/";
    Child host =
        Start({"host", "--headless", "--port", port, "--script", scripts + "host_demo.json",
               "--speed", "30", "--events", dir_ + "/host.events"},
              "host");
    // The client joins once the host listens, and gives up a few seconds later, well before
    // the end.
    for (int i = 0; i < 500; ++i) {
        // Looks up to 500 times, 10 ms apart, so about five seconds; after that the client starts
        // even if the host has not reported.
        if (test::Slurp(dir_ + "/host.events").find("hosting") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Child join =
        Start({"join", "127.0.0.1:" + port, "--headless", "--speed", "30", "--max-seconds", "20"},
              "join");
    const test::Outcome j = Finish(join, 60);
    const test::Outcome h = Finish(host, 60);
    EXPECT_EQ(j.exitCode, 1);
    EXPECT_EQ(h.exitCode, 1);
    EXPECT_NE(h.err.find("the other player left the match; it ends here"), std::string::npos)
        << h.err;
    const auto lines = test::Lines(h.out);
    ASSERT_EQ(lines.size(), 1u) << h.out;
    // Even a broken-off match prints its one result line, with "none" for the result, beside exit
    // code 1.
    EXPECT_EQ(nlohmann::json::parse(lines[0])["result"], "none");
}

}  // namespace
}  // namespace sf
