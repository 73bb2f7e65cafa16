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
using CliTest = test::ProgramTest;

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

// The scenes a headless play loaded, in order, from its event file.
std::vector<std::string> ScenesLoaded(const std::string& eventsFile) {
    std::vector<std::string> names;
    for (const std::string& line : test::Lines(test::Slurp(eventsFile))) {
        const auto j = nlohmann::json::parse(line);
        if (j["event"] == "scene_loaded") names.push_back(j["name"]);
    }
    return names;
}

TEST_F(CliTest, PlayAsksForConsentOnAFreshDataFolderAndGoesOnToTheMainMenuOnceItIsStored) {
    const std::string data = dir_ + "/data", events = dir_ + "/events.jsonl";
    const std::vector<std::string> play{"play", "--headless", "--frames", "30",     "--events",
                                        events, "--data-dir", data,       "--seed", "3"};
    Outcome o = Run(play);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(ScenesLoaded(events), std::vector<std::string>{"Privacy"});
    EXPECT_NE(o.out.find("ran 30 frames headless; scene Privacy"), std::string::npos) << o.out;

    PlayerPrefs::Open(data);  // the player accepted in an earlier run
    PlayerPrefs::SetInt("AGREED_START_POLICY", 1);
    PlayerPrefs::Close();
    o = Run(play);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const auto scenes = ScenesLoaded(events);
    ASSERT_GE(scenes.size(), 2u);
    EXPECT_EQ(scenes[0], "Privacy");
    EXPECT_EQ(scenes[1], "MainMenu");
}

}  // namespace
}  // namespace sf
