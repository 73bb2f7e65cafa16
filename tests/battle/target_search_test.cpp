// The target searches look through a grid over the side lists; whatever the field, they must
// answer exactly what a plain scan of the list answers.
#include <random>

#include "battle/target_search.h"
#include "battle/target_search_grid.h"
#include "battle_fixture.h"
#include "platform/core/world.h"

namespace sf::test {
namespace {

class TargetSearchGridTest : public BattleTest {
  protected:
    // Compares both searches from `from` with each kind of current target: none, units of the
    // list, and `stray` (one that is not on it) when given.
    void ExpectSameAsScan(const glm::vec3& from, std::mt19937& rng, Object* stray = nullptr) {
        const UnitList& list = GameModel::EnemyAllUnits;
        std::vector<Object*> currents{nullptr, stray};
        for (int k = 0; k < 3; ++k)
            if (Object* o = list[rng() % list.size()].get()) currents.push_back(o);
        for (Object* current : currents) {
            SCOPED_TRACE(testing::Message() << "from " << from.x << "," << from.y << "," << from.z
                                            << " current " << current);
            EXPECT_EQ(AttackTargetSearch(from, list, current),
                      ScanAttackTargetSearch(from, list, current));
            const DefenseSearchResult grid = DefenseTargetSearch(from, list, current);
            const DefenseSearchResult scan = ScanDefenseTargetSearch(from, list, current);
            EXPECT_EQ(grid.target, scan.target);
            EXPECT_EQ(grid.nearest, scan.nearest);
        }
    }
};

TEST_F(TargetSearchGridTest, GivesTheScansAnswersOnRandomFields) {
    struct Field {
        const char* what;
        int units;
        float spread;   // half-width of the square the units stand in
        float lattice;  // > 0: positions snapped to this spacing, so distances tie
        float height;   // units stand up to this far above or below the ground
        float dead;     // share of units destroyed after they were listed
        int clumps = 0;        // > 0: units gather around this many random spots of the square
        float clumpSize = 0;   // half-width of a clump
    };
    const Field fields[] = {
        {"a dense crowd", 400, 20.0f, 0.0f, 0.0f, 0.0f},
        {"a lattice full of ties", 150, 30.0f, 3.0f, 0.0f, 0.0f},
        {"a sparse field with gaps", 120, 300.0f, 0.0f, 0.0f, 0.0f},
        {"units at different heights", 200, 10.0f, 0.5f, 3.0f, 0.0f},
        {"many dead entries", 250, 25.0f, 0.0f, 0.0f, 0.6f},
        {"a long thin line", 200, 0.0f, 0.0f, 0.0f, 0.0f},
        // Mostly empty fields: searches from far off must cross empty blocks.
        {"a few small clumps far apart", 300, 250.0f, 0.0f, 0.0f, 0.2f, 5, 4.0f},
        {"one dense army, searched from all round", 600, 120.0f, 0.0f, 0.5f, 0.0f, 1, 25.0f},
        {"clumps on a lattice", 240, 150.0f, 2.0f, 0.0f, 0.0f, 3, 6.0f},
    };
    std::mt19937 rng(7);
    for (const Field& f : fields) {
        SCOPED_TRACE(f.what);
        World::Reset();
        GameModel::InitGame();
        std::uniform_real_distribution<float> coord(-f.spread, f.spread), up(-f.height, f.height);
        auto snap = [&](float v) { return f.lattice > 0 ? std::round(v / f.lattice) * f.lattice : v; };
        std::vector<glm::vec2> spots;
        for (int c = 0; c < f.clumps; ++c) spots.push_back({coord(rng), coord(rng)});
        std::uniform_real_distribution<float> inClump(-f.clumpSize, f.clumpSize);
        std::vector<Ref<Object>> units;
        for (int i = 0; i < f.units; ++i) {
            Object* o = Object::Create("E");
            float x = f.spread > 0 ? snap(coord(rng)) : static_cast<float>(i) * 1.7f;
            float z = f.spread > 0 ? snap(coord(rng)) : 0.0f;
            if (!spots.empty()) {
                const glm::vec2 spot = spots[static_cast<size_t>(i) % spots.size()];
                x = snap(spot.x + inClump(rng));
                z = snap(spot.y + inClump(rng));
            }
            o->transform().SetPosition({x, snap(up(rng)), z});
            GameModel::AddEnemyTroop(o);
            units.push_back(o);
        }
        for (const Ref<Object>& o : units)
            if (std::uniform_real_distribution<float>(0, 1)(rng) < f.dead) World::Destroy(o.get());
        Object* stray = Object::Create("Stray");
        stray->transform().SetPosition({coord(rng), 0.0f, coord(rng)});
        Step();

        const float reach = (f.spread > 0 ? f.spread : 1.7f * f.units) + 10.0f;
        std::uniform_real_distribution<float> probe(-reach, reach);
        for (int k = 0; k < 150; ++k) {
            // Searches from beside a unit (within 2 of it, or exactly 2 away), and from
            // anywhere, inside and out.
            glm::vec3 from{snap(probe(rng)), 0.0f, snap(probe(rng))};
            if (k % 2 == 0)
                if (Object* near = units[rng() % units.size()].get())
                    from = near->transform().position() +
                           (k % 4 == 0 ? glm::vec3(2.0f, 0.0f, 0.0f) : glm::vec3(1.0f, 0.0f, 0.5f));
            ASSERT_NE(UnitGrid::For(GameModel::EnemyAllUnits, from), nullptr);
            ExpectSameAsScan(from, rng, stray);
        }
    }
}

TEST_F(TargetSearchGridTest, FollowsUnitsThatMoveJoinOrLeave) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(-30.0f, 30.0f);
    std::vector<Object*> units;
    for (int i = 0; i < 100; ++i) {
        Object* o = Object::Create("E");
        o->transform().SetPosition({coord(rng), 0.0f, coord(rng)});
        GameModel::AddEnemyTroop(o);
        units.push_back(o);
    }
    const glm::vec3 from{0.0f, 0.0f, 0.0f};
    ExpectSameAsScan(from, rng);
    // Each change, made after the grid was built, must show in the very next search.
    units[5]->transform().SetPosition({0.3f, 0.0f, 0.2f});
    ExpectSameAsScan(from, rng);
    EXPECT_EQ(AttackTargetSearch(from, GameModel::EnemyAllUnits, nullptr), units[5]);
    units[3]->transform().Translate({0.0f, 0.0f, 0.0f});
    units[3]->transform().SetPosition({-0.1f, 0.0f, 0.1f});
    EXPECT_EQ(AttackTargetSearch(from, GameModel::EnemyAllUnits, nullptr), units[3]);
    GameModel::RegisterEnemyTroopDeath(units[3]);
    EXPECT_EQ(AttackTargetSearch(from, GameModel::EnemyAllUnits, nullptr), units[5]);
    Object* late = Object::Create("E");
    late->transform().SetPosition({0.05f, 0.0f, 0.0f});
    GameModel::AddEnemyTroop(late);
    EXPECT_EQ(DefenseTargetSearch(from, GameModel::EnemyAllUnits, nullptr).nearest, 0.05f);
    World::Destroy(late);
    Step();
    ExpectSameAsScan(from, rng);

    // A unit under a parent moves with it, unseen by the grid: such lists are scanned.
    Object* holder = Object::Create("Holder");
    units[7]->transform().SetParent(&holder->transform());
    EXPECT_EQ(UnitGrid::For(GameModel::EnemyAllUnits, from), nullptr);
    holder->transform().SetPosition({0.01f, 0.0f, 0.0f});
    ExpectSameAsScan(from, rng);
}

}  // namespace
}  // namespace sf::test
