/*
 * Exercises the game's global state, the event type that announces orders, and the unit table.
 * Level and flags go through PlayerPrefs, while gold and the troop lists are static members that
 * InitGame works out or empties. A level therefore has to be stored before InitGame turns it into
 * gold. The order calls set a tactic and raise events, and the GameEvent tests pin how a handler
 * list behaves when it is changed during or between raises.
 */
#include "model/game_model.h"

#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "model/units_registry.h"
#include "platform/core/prefs.h"
#include "support/game_fixture.h"

namespace sf {
namespace {

// Gives each test an empty preference store of its own. Process id and test name are both part of
// the directory name, so test processes running side by side do not write to the same files.
class GameModelTest : public test::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        dir_ = std::filesystem::temp_directory_path() /
               ("sf-model-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed may have left a directory under a reused process id; its old
        // values would break the fresh-install checks.
        std::filesystem::remove_all(dir_);
        PlayerPrefs::Open(dir_.string());
    }
    void TearDown() override {
        // The store is closed before its directory is deleted, so nothing is still using the
        // files.
        PlayerPrefs::Close();
        std::filesystem::remove_all(dir_);
        GameTest::TearDown();
    }
    std::filesystem::path dir_;
};

TEST_F(GameModelTest, FreshInstallDefaultsAndGoldByLevel) {
    EXPECT_EQ(GameModel::Level(), 1);
    EXPECT_TRUE(GameModel::FirstLaunch());
    EXPECT_FALSE(GameModel::FirstMissionPressed());
    EXPECT_FALSE(GameModel::TutorialFinished());
    struct Case {
        int level, gold;
    };
    // The four cases fit 200 + 43 * level: level 22 gives 200 + 946 = 1146, and level 0 leaves the
    // base of 200.
    for (Case c : {Case{1, 243}, Case{22, 1146}, Case{0, 200}, Case{21, 1103}}) {
        GameModel::SetLevel(c.level);
        GameModel::InitGame();
        EXPECT_EQ(GameModel::Gold, c.gold) << c.level;
    }
}

TEST_F(GameModelTest, FlagsAreTrueOnlyForOne) {
    // A flag is compared with 1, not tested for being non-zero, so a stored 2 or -1 reads as
    // false.
    for (int stored : {1, 0, 2, -1}) {
        PlayerPrefs::SetInt(GameModel::TUTORIAL_FINISHED, stored);
        EXPECT_EQ(GameModel::TutorialFinished(), stored == 1) << stored;
    }
    GameModel::SetFirstLaunch(false);
    EXPECT_EQ(PlayerPrefs::GetInt(GameModel::FIRST_LAUNCH), 0);
}

TEST_F(GameModelTest, OrdersSetTacticsAndRaiseEventsInOrder) {
    std::vector<std::string> seen;
    GameModel::OnPlayerTacticChange.Subscribe([&] { seen.push_back("change"); });
    GameModel::OnPlayerAttackStart.Subscribe([&] { seen.push_back("attack"); });
    GameModel::OnPlayerIdleStart.Subscribe([&] { seen.push_back("idle"); });
    GameModel::OnPlayerSelectAttackInvoke();
    GameModel::OnPlayerSelectIdleInvoke();
    // Each order raises the general change event first and its own event second, so the two orders
    // give four entries.
    EXPECT_EQ(seen, (std::vector<std::string>{"change", "attack", "change", "idle"}));
    EXPECT_EQ(GameModel::PlayerTactic, TacticTypes::Attack);  // idle keeps the tactic

    GameModel::OnOpponentSelectAttackInvoke();
    EXPECT_EQ(GameModel::OpponentTactic, TacticTypes::Attack);
    // Nobody subscribed to the opponent's attack event here, and the log line reports that as
    // False.
    EXPECT_TRUE(log->Contains("OnOpponentAttackStart OnOpponentAttackStart != null = False"));
}

TEST_F(GameModelTest, UnsubscribeRemovesTheLastMatchingAndChangesApplyNextRaise) {
    GameEvent e;
    int a = 0, b = 0;
    GameEvent::Token ta = 0;
    // The handler subscribes another one while the event is being raised. The first raise must run
    // only the handlers it started with, leaving b at 0; the second runs only the added one,
    // because ta is gone by then.
    ta = e.Subscribe([&] {
        ++a;
        e.Subscribe([&] { ++b; });  // joins from the next raise
    });
    e.Raise();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    e.Unsubscribe(ta);
    e.Unsubscribe(12345);  // unknown: nothing
    e.Raise();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

TEST_F(GameModelTest, UnsubscribingManyKeepsTheRestInOrderAndCounted) {
    GameEvent e;
    std::vector<int> seen;
    std::vector<GameEvent::Token> tokens;
    for (int i = 0; i < 10; ++i) tokens.push_back(e.Subscribe([&seen, i] { seen.push_back(i); }));
    tokens.push_back(e.Subscribe(nullptr));  // an empty handler does nothing
    // Enough removals that the gaps are closed on the way, some twice.
    for (int i : {10, 3, 0, 9, 3, 5, 7, 1, 7}) e.Unsubscribe(tokens[i]);
    EXPECT_EQ(e.HandlerCount(), 4u);
    e.Raise();
    EXPECT_EQ(seen, (std::vector<int>{2, 4, 6, 8}));
    const GameEvent::Token late = e.Subscribe([&seen] { seen.push_back(99); });
    // These tokens were handed out before the earlier removals and must still find their own
    // handlers, leaving 8 ahead of the later 99.
    for (int i : {2, 4, 6}) e.Unsubscribe(tokens[i]);
    seen.clear();
    e.Raise();
    EXPECT_EQ(seen, (std::vector<int>{8, 99}));
    e.Unsubscribe(late);
    e.Unsubscribe(tokens[8]);
    EXPECT_FALSE(e.HasHandlers());
}

TEST_F(GameModelTest, TroopListsAddRemoveAndTreatDestroyedAsEmpty) {
    GameModel::InitGame();
    Object* u = Object::Create("u");
    Object* stranger = Object::Create("s");
    GameModel::AddPlayerTroop(u);
    GameModel::AddEnemyTroop(stranger);
    GameModel::RegisterEnemyTroopDeath(u);  // never added there: unchanged
    EXPECT_EQ(GameModel::EnemyTroops.size(), 1u);
    // One death call takes the unit out of both the troop list and the list of all units.
    GameModel::RegisterPlayerTroopDeath(u);
    EXPECT_TRUE(GameModel::PlayerTroops.empty());
    EXPECT_TRUE(GameModel::PlayerAllUnits.empty());
    Destroy(stranger);
    Step();
    // LiveCount and AnyLive judge by whether the object still exists, not by the length of the
    // list.
    EXPECT_EQ(GameModel::LiveCount(GameModel::EnemyTroops), 0u);
    EXPECT_FALSE(GameModel::AnyLive(GameModel::EnemyTroops));
    GameModel::AddEnemyTroop(Object::Create("late"));  // live behind the destroyed one
    EXPECT_TRUE(GameModel::AnyLive(GameModel::EnemyTroops));
    GameModel::InitGame();
    EXPECT_TRUE(GameModel::EnemyTroops.empty());
}

TEST(UnitsRegistry, FifteenRowsRebuiltByInit) {
    UnitsRegistry::Init();
    // The second Init must leave fifteen rows again, neither adding to the table nor losing any.
    UnitsRegistry::Init();
    ASSERT_EQ(UnitsRegistry::UnitsInfo.size(), 15u);
    const auto& alien = UnitsRegistry::UnitsInfo.at(UnitTypes::GoldMinerAlien);
    const auto& miner = UnitsRegistry::UnitsInfo.at(UnitTypes::GoldMiner);
    EXPECT_EQ(alien.TroopCosts, 45);
    EXPECT_EQ(alien.BuildTime, miner.BuildTime);
    EXPECT_EQ(alien.PrefabPath, "Units/GoldMinerAlien");
    // Random has no row, so it is asked for with count; at needs a key that is present.
    EXPECT_EQ(UnitsRegistry::UnitsInfo.count(UnitTypes::Random), 0u);
    EXPECT_EQ(UnitsRegistry::UnitsInfo.at(UnitTypes::Bot).TroopCosts, 300);
    EXPECT_EQ(UnitsRegistry::UnitsInfo.at(UnitTypes::GoblinAlien).TroopCosts, 20);
}

}  // namespace
}  // namespace sf
