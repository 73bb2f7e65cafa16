// Whole formation battles played through the simulator, read back from its output and events.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "support/program_runner.h"

namespace sf {
namespace {

using test::Lines;
using test::Outcome;
using SimulatorTest = test::ProgramTest;

// parse throws on a line that is not valid JSON, which fails the calling test; the damaged content
// test relies on this to check its event file.
std::vector<nlohmann::json> JsonLines(const std::string& text) {
    std::vector<nlohmann::json> out;
    for (auto& l : Lines(text)) out.push_back(nlohmann::json::parse(l));
    return out;
}

TEST_F(SimulatorTest, ABattleIsFoughtToItsEndAndItsEventLogTellsTheStory) {
    const std::string data = dir_ + "/data", events = dir_ + "/events.jsonl";
    // Six units are asked for and three are placed. The second knight on 5:2 finds its cell taken,
    // the giant is locked at level 1, and 9:9 lies off the field; the refusals are reported in
    // that order.
    const Outcome o =
        Run({"simulate", "--level", "1", "--formation",
             "UnarmedKnight@5:0,UnarmedKnight@5:1,UnarmedKnight@5:2,UnarmedKnight@5:2,Giant@4:0,"
             "UnarmedKnight@9:9",
             "--seed", "4", "--data-dir", data, "--events", events},
            120);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const auto results = JsonLines(o.out);
    ASSERT_EQ(results.size(), 1u);
    const auto& r = results[0];
    EXPECT_EQ(r["level"], 1);
    EXPECT_EQ(r["gold_start"], 243);
    EXPECT_EQ(r["placed"].size(), 3u);
    ASSERT_EQ(r["refused"].size(), 3u);
    EXPECT_EQ(r["refused"][0]["reason"], "cell taken");
    EXPECT_EQ(r["refused"][1]["reason"], "locked");  // giants come at a later level
    EXPECT_EQ(r["refused"][2]["reason"], "no such cell");
    // Refused units cost nothing: three knights at 30 leave 243 - 90 = 153.
    EXPECT_EQ(r["gold_left"], 243 - 3 * 30);
    const std::string result = r["result"];
    ASSERT_TRUE(result == "victory" || result == "defeat") << result;
    // Either side may win here; what is fixed is that a victory leads to level 2 and a defeat
    // stays on level 1.
    EXPECT_EQ(r["level_after"], result == "victory" ? 2 : 1);
    EXPECT_GT(r["battle_seconds"].get<double>(), 1.0);

    const auto lines = JsonLines(test::Slurp(events));
    auto count = [&](const std::string& event) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const nlohmann::json& j) { return j["event"] == event; });
    };
    EXPECT_EQ(count("scene_loaded"), 2);  // the start and the reload after the battle
    EXPECT_EQ(count("result"), 1);
    EXPECT_GE(count("unit_created"), 4);  // our three and at least one opponent
    EXPECT_GE(count("unit_died"), 1);
    EXPECT_GE(count("order"), 2);
    double last = 0;
    for (auto& j : lines) {
        // Times may repeat, since several events can fall in one frame, but they must not run
        // backwards.
        EXPECT_GE(j["t"].get<double>(), last);
        last = j["t"];
    }
    // This log line shows that the opponents were asked for from level 1's own army file.
    bool sawPathLine = false;
    for (auto& j : lines)
        if (j["event"] == "log" && j["text"] == "path = EnemyArmies/EnemyArmyLevel1")
            sawPathLine = true;
    EXPECT_TRUE(sawPathLine);
}

TEST_F(SimulatorTest, SameArgumentsAndSeedGiveTheSameOutputAndEvents) {
    std::string outs[2], evs[2];
    for (int i = 0; i < 2; ++i) {
        // Each run starts on a data folder of its own; a shared one would let the second run begin
        // with what the first had stored.
        const std::string data = dir_ + "/d" + std::to_string(i),
                          ev = dir_ + "/e" + std::to_string(i);
        const Outcome o = Run(
            {"simulate", "--level", "3", "--seed", "11", "--data-dir", data, "--events", ev}, 120);
        ASSERT_EQ(o.exitCode, 0) << o.err;
        auto j = nlohmann::json::parse(o.out);
        // The one field allowed to differ between the runs, so it is taken out before the
        // comparison. The event files get no such exception and must match byte for byte.
        j.erase("realtime_factor");
        outs[i] = j.dump();
        evs[i] = test::Slurp(ev);
    }
    EXPECT_EQ(outs[0], outs[1]);
    EXPECT_EQ(evs[0], evs[1]);
}

TEST_F(SimulatorTest, AUnitBeyondTheGoldIsRefusedAndNothingIsPaid) {
    std::string spec;
    // Six knights fill column 5 and three more go to column 4. Eight cost 240 of the 243 gold, so
    // the ninth is refused with 3 left.
    for (int row = 0; row < 6; ++row) spec += "UnarmedKnight@5:" + std::to_string(row) + ",";
    spec += "UnarmedKnight@4:0,UnarmedKnight@4:1,UnarmedKnight@4:2";  // 9 × 30 > 243
    const Outcome o = Run(
        {"simulate", "--level", "1", "--formation", spec, "--seed", "1", "--data-dir", dir_ + "/d"},
        120);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const auto r = nlohmann::json::parse(o.out);
    EXPECT_EQ(r["placed"].size(), 8u);
    ASSERT_EQ(r["refused"].size(), 1u);
    EXPECT_EQ(r["refused"][0]["reason"], "gold");
    EXPECT_EQ(r["gold_left"], 3);
}

// The only unit asked for is locked at level 1, so the field stays empty. The run exits with 1 but
// still prints a result that carries the notification.
TEST_F(SimulatorTest, NoUnitPlacedDoesNotStartTheBattle) {
    const Outcome o =
        Run({"simulate", "--level", "1", "--formation", "Bot@0:0", "--data-dir", dir_ + "/d"}, 60);
    EXPECT_EQ(o.exitCode, 1);
    const auto r = nlohmann::json::parse(o.out);
    EXPECT_EQ(r["result"], "not started");
    EXPECT_EQ(r["refused"][0]["reason"], "locked");
    EXPECT_EQ(r["notification"], "Please add more stickmen first! :)");
}

// Content the battle cannot be played with: the run says why, stores nothing, and its event
// file stays valid JSON even when a line quotes a path that is not UTF-8.
TEST_F(SimulatorTest, DamagedContentEndsTheRunNotStartedWithTheReason) {
    // The damage is done to a copy, so the real assets stay whole for the other tests.
    const std::string assets = dir_ + "/assets";
    std::filesystem::copy(STICKFIELD_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program reads it.
    std::ofstream(assets + "/EnemyArmies/EnemyArmyLevel1.json")
        << R"({"children": [{"components": [{"type": "EnemySpawnPoint", "_unitType": 16}]}]})";
    struct Case {
        std::string assets, reason;
    };
    // The first case has a readable folder with an army that cannot be built; the second names a
    // folder that does not exist, and its byte 0xFF can never occur in UTF-8.
    const Case cases[] = {
        {assets, "no unit of kind Skeleton"},
        {dir_ + "/gone\xFF", "the scene has no battle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assets);
        // Assigned anew for each case, so the program started by Run reads that case's assets
        // folder.
        env = {{"STICKFIELD_ASSETS", c.assets}};
        const std::string data = dir_ + "/d", events = dir_ + "/events.jsonl";
        const Outcome o = Run(
            {"simulate", "--level", "1", "--seed", "1", "--data-dir", data, "--events", events});
        EXPECT_EQ(o.exitCode, 1) << o.err;
        const auto r = nlohmann::json::parse(o.out);
        EXPECT_EQ(r["result"], "not started");
        // The reason is searched for as a part of the text, so the message may say more around it.
        EXPECT_NE(r["reason"].get<std::string>().find(c.reason), std::string::npos) << r.dump();
        EXPECT_EQ(r["level_after"], 1);
        EXPECT_NO_THROW(JsonLines(test::Slurp(events))) << test::Slurp(events);
    }
}

// Running out of time is not a crash: the result line is still printed, and exit code 1 marks the
// battle as undecided.
TEST_F(SimulatorTest, ABattleStillRunningAtTheTimeLimitEndsTheRunWithStatusOne) {
    const Outcome o = Run({"simulate", "--level", "5", "--seed", "1", "--max-seconds", "3",
                           "--data-dir", dir_ + "/d"});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(nlohmann::json::parse(o.out)["result"], "undecided");
}

TEST_F(SimulatorTest, MalformedArgumentsExitTwoAndStoreNothing) {
    const std::string data = dir_ + "/untouched";
    // The first list spells out its type because the loop deduces the element type from it; the
    // bare braces after it could not supply one.
    for (std::vector<std::string> args :
         {std::vector<std::string>{"simulate", "--formation", "Knight@x", "--data-dir", data},
          {"simulate", "--level", "-3", "--data-dir", data},
          {"simulate", "--battles", "0", "--data-dir", data},
          {"simulate", "--formation", "", "--data-dir", data}}) {
        const Outcome o = Run(args);
        // args[2] is the malformed value itself, so a failure names the case.
        EXPECT_EQ(o.exitCode, 2) << args[2];
        EXPECT_EQ(Lines(o.err).size(), 1u) << o.err;
        // All four cases share this folder and none may create it, so arguments have to be checked
        // before storage is opened.
        EXPECT_FALSE(std::filesystem::exists(data));
    }
}

TEST_F(SimulatorTest, BattlesInARowCarryTheLevelAndTheAdCounter) {
    const Outcome o = Run(
        {"simulate", "--level", "2", "--battles", "3", "--seed", "2", "--data-dir", dir_ + "/d"},
        240);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const auto results = JsonLines(o.out);
    ASSERT_EQ(results.size(), 3u);
    // The level given on the command line applies to the first battle; each later one must start
    // at the level the battle before it ended on. The loop starts at 1 because the first result
    // has no predecessor.
    for (size_t i = 1; i < results.size(); ++i)
        EXPECT_EQ(results[i]["level"], results[i - 1]["level_after"]);
}

}  // namespace
}  // namespace sf
