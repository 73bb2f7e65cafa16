// Castle battles played through `stickfield campaign`, read back from its output and events.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <regex>

#include "support/program_runner.h"

namespace sf {
namespace {

using test::Lines;
using test::Outcome;
using CampaignCommandTest = test::ProgramTest;
using nlohmann::json;

// Parses each line as a JSON value of its own; parse throws on a line that is not JSON, which ends
// the test there.
std::vector<json> JsonLines(const std::string& text) {
    std::vector<json> out;
    for (auto& l : Lines(text)) out.push_back(json::parse(l));
    return out;
}

// Keeps the order of the log, so callers can index the result by when things happened. Each line
// must have an "event" key, as operator[] on a const object cannot add a missing one.
std::vector<json> Events(const std::vector<json>& lines, const std::string& event) {
    std::vector<json> out;
    for (const json& j : lines)
        if (j["event"] == event) out.push_back(j);
    return out;
}

// The first battle with its guide, then the location it opens, on one store.
TEST_F(CampaignCommandTest, TwoLocationsAreWonInTurnAndTheirEventLogTellsTheStory) {
    const std::string data = dir_ + "/data", events = dir_ + "/events.jsonl";
    Outcome o = Run({"campaign", "--location", "0_0", "--seed", "3", "--data-dir", data,
                     "--events", events},
                    120);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    auto results = JsonLines(o.out);
    // Checked with ASSERT because results[0] is read next.
    ASSERT_EQ(results.size(), 1u);
    json r = results[0];
    EXPECT_EQ(r["location"], "0_0");
    EXPECT_EQ(r["result"], "victory");
    // These two bounds are the goals in the mission text checked further down: 3 enemies killed
    // and 180 seconds of battle.
    EXPECT_GE(r["enemies_killed"].get<int>(), 3);
    EXPECT_GE(r["game_seconds"].get<double>(), 180.0);
    EXPECT_GT(r["gold_delivered"]["player"].get<int>(), 0);
    EXPECT_GT(r["gold_delivered"]["enemy"].get<int>(), 0);
    EXPECT_GE(r["units_trained"]["player"]["GoldMiner"].get<int>(), 2);
    EXPECT_GE(r["units_trained"]["player"]["UnarmedKnight"].get<int>(), 3);
    // The win is worth one star, counted in the first of the four entries.
    EXPECT_EQ(r["stars_after"], json::parse("[1, 0, 0, 0]"));
    EXPECT_EQ(r["next_scene"], "Map");
    EXPECT_EQ(r["seed"], 3);
    EXPECT_GT(r["realtime_factor"].get<double>(), 0.0);

    const auto lines = JsonLines(test::Slurp(events));
    std::vector<std::string> steps;
    for (const json& t : Events(lines, "tutorial")) steps.push_back(t["step"]);
    // The whole list is compared, so a guide step that is missing, repeated or out of order fails
    // the test.
    EXPECT_EQ(steps, (std::vector<std::string>{"swipe", "swipe_back", "gold_miners", "soldiers",
                                               "unit_actions", "attack", "finished"}));
    const auto mission = Events(lines, "mission");
    // The three are read by position below: first the goals, then the outcome, then the location
    // completed.
    ASSERT_EQ(mission.size(), 3u);
    EXPECT_EQ(mission[0]["text"], "- Kill 3 enemies. \n- Battle at least 180 seconds.");
    EXPECT_EQ(mission[1]["outcome"], "victory");
    EXPECT_EQ(mission[2]["completed"], "0_0");
    const auto castles = Events(lines, "castle");
    ASSERT_EQ(castles.size(), 2u) << "units do not damage castles";
    EXPECT_GT(castles[1]["strength"].get<double>(), 0.0);
    const auto queue = Events(lines, "build_queue");
    // Only a lower bound, so that a change in how the player trains units does not break the test,
    // but enough to make queue[0] valid.
    ASSERT_GE(queue.size(), 10u);
    EXPECT_EQ(queue[0]["queue"], json::parse("[0]")) << "a gold miner first";
    // The last scene loaded has to agree with the next_scene of the result.
    EXPECT_EQ(Events(lines, "scene_loaded").back()["name"], "Map");
    EXPECT_FALSE(Events(lines, "unit_died").empty());

    o = Run({"campaign", "--location", "0_1", "--seed", "3", "--data-dir", data}, 120);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    r = JsonLines(o.out).at(0);
    EXPECT_EQ(r["result"], "victory");
    // The first entry has gone from 1 to 2, so the star of the first run was read back from the
    // shared data directory.
    EXPECT_EQ(r["stars_after"], json::parse("[2, 0, 0, 0]"));
}

TEST_F(CampaignCommandTest, SameSeedSameBattleAndTheIdlePlayerRunsOutOfTime) {
    // Plays one location with a fixed seed and a limit of 200 seconds. The tag names both the data
    // directory and the event file, so no run starts from another's progress. Returns the printed
    // result with its speed blanked, and the event log untouched.
    auto play = [&](const std::string& tag, const std::string& player) {
        const std::string events = dir_ + "/" + tag + ".jsonl";
        const Outcome o = Run({"campaign", "--location", "1_2", "--player", player, "--seed",
                               "9", "--max-seconds", "200", "--data-dir", dir_ + "/" + tag,
                               "--events", events},
                              120);
        EXPECT_EQ(o.exitCode, 0) << o.err;
        // The speed is the one thing a run may not repeat.
        static const std::regex speed("\"realtime_factor\":[0-9.e+]+");
        // The speed follows the machine's pace, so it becomes 0 on both sides before the texts are
        // compared.
        return std::pair{std::regex_replace(o.out, speed, "\"realtime_factor\":0"), test::Slurp(events)};
    };
    const auto a = play("a", "auto"), b = play("b", "auto");
    EXPECT_EQ(a.first, b.first);
    EXPECT_EQ(a.second, b.second);
    // Two empty logs would be equal as well, so the size shows that the comparison had something
    // to compare.
    EXPECT_GT(a.second.size(), 1000u);

    const json idle = JsonLines(play("c", "idle").first).at(0);
    EXPECT_EQ(idle["result"], "out_of_time");
    // An exact match: the battle has to stop on the limit itself and not a frame later.
    EXPECT_EQ(idle["game_seconds"], 200.0);
    EXPECT_EQ(idle["enemies_killed"], 0);
    EXPECT_TRUE(idle["units_trained"]["player"].empty());
    // Without a win there is no scene to go on to, so the field is null, where the won battle
    // above gives "Map".
    EXPECT_TRUE(idle["next_scene"].is_null());
    EXPECT_EQ(idle["stars_after"], json::parse("[0, 0, 0, 0]"));
}

// Without a location the campaign goes in table order and only where the map would let the
// player in: an idle player never wins 0_0, so every other location stays locked.
TEST_F(CampaignCommandTest, TheWholeCampaignRespectsTheLocks) {
    const Outcome o = Run({"campaign", "--player", "idle", "--max-seconds", "20", "--seed", "1",
                           "--data-dir", dir_ + "/data"},
                          120);
    // Running out of time is a played result and not an error, so the program still exits with 0.
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const auto results = JsonLines(o.out);
    // One result means that the campaign stopped after 0_0 and did not try the locations behind
    // it.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]["location"], "0_0");
    EXPECT_EQ(results[0]["result"], "out_of_time");
}

TEST_F(CampaignCommandTest, BadArgumentsExitTwoAndStoreNothing) {
    // Each pair spoils one argument. 9_9 and 2_6 have the right form but are refused, 0-1 has the
    // wrong separator, and the events path lies in a directory that should not exist.
    const std::vector<std::vector<std::string>> cases = {
        {"--location", "9_9"},  {"--location", "0-1"},  {"--location", "2_6"},
        {"--player", "lazy"},   {"--max-seconds", "0"}, {"--seed", "x"},
        {"--events", "/nonexistent/dir/e.jsonl"},
    };
    for (const auto& extra : cases) {
        std::vector<std::string> args = {"campaign", "--data-dir", dir_ + "/data"};
        args.insert(args.end(), extra.begin(), extra.end());
        const Outcome o = Run(args, 30);
        EXPECT_EQ(o.exitCode, 2) << extra[0] << " " << extra[1];
        EXPECT_TRUE(o.out.empty()) << o.out;
        EXPECT_FALSE(o.err.empty());
        // The cases share this path, so once one of them creates it the later ones fail here too;
        // the first failure is the one to follow.
        EXPECT_FALSE(std::filesystem::exists(dir_ + "/data")) << extra[0] << " " << extra[1];
    }
}

// `run --location` starts the battle scene in castle mode; with --battle-seconds the campaign's
// player plays it for that long.
TEST_F(CampaignCommandTest, RunStartsTheCastleBattleOfALocation) {
    // The 40 seconds are long enough to train a miner but end before either side has won, hence
    // the out_of_time below.
    Outcome o = Run({"run", "--headless", "--location", "1_3", "--frames", "2", "--battle-seconds",
                     "40", "--seed", "2", "--data-dir", dir_ + "/data"},
                    60);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const auto lines = Lines(o.out);
    // The battle's result is the second line; of the first, only its presence is checked.
    ASSERT_EQ(lines.size(), 2u) << o.out;
    const json r = json::parse(lines[1]);
    EXPECT_EQ(r["location"], "1_3");
    EXPECT_EQ(r["result"], "out_of_time");
    EXPECT_GE(r["units_trained"]["player"]["GoldMiner"].get<int>(), 1);

    // Uses a data directory of its own, so nothing stored by the run above can affect the refusal.
    o = Run({"run", "--headless", "--location", "7_1", "--data-dir", dir_ + "/data2"}, 30);
    EXPECT_EQ(o.exitCode, 2);
    // The message has to repeat the name as it was typed, so the user can see which argument was
    // refused.
    EXPECT_NE(o.err.find("no location named '7_1'"), std::string::npos) << o.err;
}

}  // namespace
}  // namespace sf
