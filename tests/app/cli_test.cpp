// The built program's command line, run as a child process the way a player or script would.
#include <filesystem>

#include <nlohmann/json.hpp>

#include "app/version.h"
#include "platform/core/prefs.h"
#include "support/program_runner.h"

namespace sf {
namespace {

using test::Lines;
using test::Outcome;

// Starts the built program as a child process and checks what a caller sees: exit code, stdout,
// stderr and the files left on disk. Each test passes an argument list to Run and inspects the
// Outcome it returns, while refused command lines go through ExpectRefused so that they are all
// held to one shape. Runs that need a data folder get one under dir_. The consent test also writes
// the preference store from this process between two child runs, which is how it plays the part of
// a returning player.
class CliTest : public test::ProgramTest {
  protected:
    // A refused command line: exit 2, one line on stderr naming `mention`, nothing on stdout.
    void ExpectRefused(const std::vector<std::string>& args, const std::string& mention) {
        // The joined arguments go into the trace because callers loop over tables of cases;
        // without it a failure would not tell which row it came from.
        std::string shown;
        for (auto& a : args) shown += a + " ";
        SCOPED_TRACE(shown);
        const Outcome o = Run(args);
        EXPECT_EQ(o.exitCode, 2);
        EXPECT_EQ(Lines(o.err).size(), 1u) << o.err;
        EXPECT_NE(o.err.find(mention), std::string::npos) << o.err;
        // A limit kept as a double and printed in full can run to hundreds of digits, which this
        // bound catches.
        EXPECT_LT(o.err.size(), 200u) << "limits are written for a reader";
        EXPECT_TRUE(o.out.empty()) << o.out;
    }
};

TEST_F(CliTest, HelpListsTheCommands) {
    const Outcome o = Run({"--help"});
    EXPECT_EQ(o.exitCode, 0);
    for (const char* command : {"run", "play"})
        EXPECT_NE(o.out.find(command), std::string::npos) << o.out;
    // The options are looked up in the help of the subcommand, which must also exit 0 and print to
    // stdout.
    const Outcome run = Run({"run", "--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* option : {"--headless", "--scene", "--frames", "--seed", "--data-dir"})
        EXPECT_NE(run.out.find(option), std::string::npos) << run.out;
}

TEST_F(CliTest, VersionPrintsTheVersion) {
    const Outcome o = Run({"--version"});
    EXPECT_EQ(o.exitCode, 0);
    // Comparing the whole list of lines pins stdout to exactly one line, so an extra banner or
    // blank text line would fail too.
    EXPECT_EQ(Lines(o.out), std::vector<std::string>{std::string("stickfield ") + GameVersion()});
}

TEST_F(CliTest, BadCommandLineExitsTwoWithOneLineSayingWhy) {
    struct Case {
        std::vector<std::string> args;
        const char* mention;  // the reason names the offending part
    };
    // The empty row runs the program with no arguments at all. In the last row each option is
    // known, and it is the combination of --location with another scene that must be refused.
    const Case cases[] = {
        {{"conquer"}, "conquer"},
        {{}, "subcommand"},
        {{"run", "--frames", "abc"}, "abc"},
        {{"run", "--frames", "0"}, "frames"},
        {{"run", "--colour", "red"}, "colour"},
        {{"run", "--headless", "--scene", "Atlantis", "--frames", "1"}, "Atlantis"},
        {{"run", "--headless", "--scene", "MainMenu", "--location", "0_0"}, "needs the scene Game"},
    };
    for (const Case& c : cases) ExpectRefused(c.args, c.mention);
}

// Numbers a run cannot use and outputs that would overwrite the player's progress are refused
// before anything starts, with readable limits and nothing stored.
TEST_F(CliTest, OddNumbersAndOutputsOntoTheStoreAreRefused) {
    const std::string data = dir_ + "/data";
    // A real run creates the store first, so the refusals below have an existing file to leave
    // alone. The test stops here if that run fails.
    ASSERT_EQ(Run({"run", "--headless", "--frames", "1", "--scene", "Sandbox", "--data-dir", data})
                  .exitCode,
              0);
    const std::string store = data + "/prefs.sqlite3", before = test::Slurp(store);
    const std::string defaultStore = dir_ + "/stickfield/prefs.sqlite3";  // under XDG_DATA_HOME
    // Only the folder is made, not the file. An output aimed there then cannot be refused for a
    // missing folder, which has its own message in the table.
    std::filesystem::create_directories(dir_ + "/stickfield");
    struct Case {
        std::vector<std::string> args;
        const char* mention;
    };
    // 18446744073709551616 is 2^64, one more than the largest seed. A nan compares false with both
    // ends of a range, so a check for "too small or too large" alone would let it pass, and 1e999
    // overflows a double. The store rows reach the same database by several routes: its plain
    // path, its -wal and -journal companions, a path that goes through "..", and the default place
    // when no --data-dir is given.
    const Case cases[] = {
        {{"run", "--seed", "18446744073709551616"}, "from 0 to 18446744073709551615"},
        {{"run", "--seed", "-1"}, "'-1' is not a whole number"},
        {{"simulate", "--seed", "1.5"}, "'1.5' is not a whole number"},
        {{"run", "--battle-seconds", "nan"}, "from 0 to 3600"},
        {{"simulate", "--max-seconds", "nan"}, "above 0 and at most 86400"},
        {{"simulate", "--max-seconds", "1e999"}, "above 0 and at most 86400"},
        {{"simulate", "--level", "0"}, "from 1 to 1000"},
        {{"simulate", "--stress", "100000"}, "from 1 to 5000"},
        {{"run", "--frames", "1e3"}, "from 1 to 1000000000"},
        {{"run", "--log", dir_ + "/missing/log.txt"}, "its folder does not exist"},
        {{"simulate", "--events", "/proc/no-such-folder/x"}, "cannot write"},
        {{"run", "--data-dir", data, "--screenshot", store}, "is the preference store"},
        {{"simulate", "--data-dir", data, "--events", store + "-wal"}, "is the preference store"},
        {{"run", "--data-dir", data, "--log", data + "/../data/prefs.sqlite3-journal"},
         "is the preference store"},
        {{"play", "--headless", "--events", defaultStore}, "is the preference store"},
        {{"bench-render", "--screenshot", defaultStore}, "is the preference store"},
        {{"campaign", "--data-dir", data, "--events", store}, "is the preference store"},
        {{"campaign", "--seed", "-5"}, "'-5' is not a whole number"},
        {{"campaign", "--max-seconds", "nan"}, "above 0 and at most 86400"},
        {{"host", "--data-dir", data, "--events", store}, "is the preference store"},
        {{"join", "127.0.0.1", "--screenshot", defaultStore}, "is the preference store"},
        {{"host", "--seed", "-1"}, "'-1' is not a whole number"},
        {{"host", "--max-seconds", "nan"}, "above 0 and at most 86400"},
        {{"join", "127.0.0.1", "--speed", "nan"}, "from 0.1 to 1000"},
        {{"host", "--port", "0"}, "from 1 to 65535"},
    };
    for (const Case& c : cases) ExpectRefused(c.args, c.mention);
    // The bytes must match those read before the refusals, and the rows without --data-dir must
    // not have created a store in the default place.
    EXPECT_EQ(test::Slurp(store), before);
    EXPECT_FALSE(std::filesystem::exists(defaultStore));
}

// A disk that fills up: the run says which file failed and ends with a failure, not "wrote".
TEST_F(CliTest, OutputsThatCannotBeWrittenFailTheRun) {
    // /dev/full opens like an ordinary file but every write to it fails with "No space left on
    // device", so the error appears only at writing time.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const std::vector<std::string> sandbox{"--headless", "--scene",    "Sandbox",     "--frames",
                                           "1",          "--data-dir", dir_ + "/data"};
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--screenshot", "/dev/full"}, "--screenshot: cannot write /dev/full"},
        {{"--log", "/dev/full"}, "cannot write /dev/full"},
    };
    for (const auto& [extra, message] : cases) {
        // The subcommand has to come first; the shared options and then the one under test follow
        // it.
        std::vector<std::string> args{"run"};
        args.insert(args.end(), sandbox.begin(), sandbox.end());
        args.insert(args.end(), extra.begin(), extra.end());
        SCOPED_TRACE(extra[0]);
        const Outcome o = Run(args);
        EXPECT_NE(o.exitCode, 0);
        EXPECT_NE(o.err.find(message), std::string::npos) << o.err;
        // The system's own reason must reach the reader, not just the name of the file.
        EXPECT_NE(o.err.find("No space left on device"), std::string::npos) << o.err;
        EXPECT_EQ(o.out.find("wrote"), std::string::npos) << o.out;
    }
    const Outcome sim = Run(
        {"simulate", "--seed", "1", "--data-dir", dir_ + "/data", "--events", "/dev/full"}, 120);
    // A failed write exits 1, which keeps it apart from the 2 of a refused command line.
    EXPECT_EQ(sim.exitCode, 1);
    EXPECT_NE(sim.err.find("--events: cannot write /dev/full: No space left on device"),
              std::string::npos)
        << sim.err;
}

TEST_F(CliTest, HeadlessRunStepsTheFramesAndExitsCleanly) {
    const std::string data = dir_ + "/data";
    const Outcome o = Run({"run", "--headless", "--scene", "Sandbox", "--frames", "10", "--seed",
                           "5", "--data-dir", data, "-v"});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    // The result line is expected on stdout and the seed on stderr.
    EXPECT_NE(o.out.find("ran 10 frames of scene Sandbox headless"), std::string::npos) << o.out;
    EXPECT_NE(o.err.find("random seed 5"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("error"), std::string::npos) << o.err;
    // The test never creates this folder, so its presence shows that the program did.
    EXPECT_TRUE(std::filesystem::is_directory(data)) << "the preference store lives in --data-dir";
}

// The scenes a headless play loaded, in order, from its event file.
std::vector<std::string> ScenesLoaded(const std::string& eventsFile) {
    std::vector<std::string> names;
    for (const std::string& line : test::Lines(test::Slurp(eventsFile))) {
        // Each line is a JSON document of its own. A malformed line makes parse throw, which fails
        // the test, and each line must have an "event" key because the lookup on a const value
        // cannot add one.
        const auto j = nlohmann::json::parse(line);
        if (j["event"] == "scene_loaded") names.push_back(j["name"]);
    }
    return names;
}

TEST_F(CliTest, PlayAsksForConsentOnAFreshDataFolderAndGoesOnToTheMainMenuOnceItIsStored) {
    const std::string data = dir_ + "/data", events = dir_ + "/events.jsonl";
    // Both runs use this same list, so the stored consent is the only thing that differs between
    // them.
    const std::vector<std::string> play{"play", "--headless", "--frames", "30",     "--events",
                                        events, "--data-dir", data,       "--seed", "3"};
    Outcome o = Run(play);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(ScenesLoaded(events), std::vector<std::string>{"Privacy"});
    EXPECT_NE(o.out.find("ran 30 frames headless; scene Privacy"), std::string::npos) << o.out;

    PlayerPrefs::Open(data);  // the player accepted in an earlier run
    PlayerPrefs::SetInt("AGREED_START_POLICY", 1);
    // The store is closed before the second child starts, so that the child opens it with the
    // consent already written.
    PlayerPrefs::Close();
    o = Run(play);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const auto scenes = ScenesLoaded(events);
    // The size is asserted before indexing. The second run must also start the event file afresh:
    // appended to the first run's lines, scenes[1] would be "Privacy" again.
    ASSERT_GE(scenes.size(), 2u);
    EXPECT_EQ(scenes[0], "Privacy");
    EXPECT_EQ(scenes[1], "MainMenu");
}

}  // namespace
}  // namespace sf
