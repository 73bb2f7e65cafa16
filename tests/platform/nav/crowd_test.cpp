// Agents among agents: armies meeting, two walkers head-on, a walker and someone standing.
#include <algorithm>
#include <limits>

#include "nav_fixture.h"

namespace sf {
namespace {

class CrowdTest : public test::NavTest {
  public:
    struct Armies {
        std::vector<NavAgent*> left, right, all;
    };

    // Two blocks of `perSide` units facing each other across x = 0, `columns` wide.
    static Armies MakeArmies(int perSide, int columns, float halfGap, float spacing,
                             float stoppingDistance) {
        Armies armies;
        for (int side = 0; side < 2; ++side) {
            const float dir = side == 0 ? -1.0f : 1.0f;
            for (int k = 0; k < perSide; ++k) {
                const float x = dir * (halfGap + static_cast<float>(k / columns) * spacing);
                const float z =
                    (static_cast<float>(k % columns) - 0.5f * static_cast<float>(columns - 1)) *
                    spacing;
                NavAgent* a = MakeAgent({x, 0, z}, side == 0 ? "Left" : "Right");
                a->stoppingDistance = stoppingDistance;
                a->transform().SetEulerAngles({0, side == 0 ? 90.0f : -90.0f, 0});
                (side == 0 ? armies.left : armies.right).push_back(a);
                armies.all.push_back(a);
            }
        }
        return armies;
    }

    // Smallest distance between two agents, as a fraction of their radii summed.
    static float TightestPair(const std::vector<NavAgent*>& agents) {
        float tightest = std::numeric_limits<float>::max();
        for (size_t i = 0; i < agents.size(); ++i)
            for (size_t j = i + 1; j < agents.size(); ++j) {
                const float d = glm::length(Pos(agents[i]) - Pos(agents[j]));
                tightest = std::min(tightest, d / (agents[i]->radius + agents[j]->radius));
            }
        return tightest;
    }

    static float MeanSpeed(const std::vector<NavAgent*>& agents) {
        float sum = 0.0f;
        for (const NavAgent* a : agents) sum += Speed(a);
        return sum / static_cast<float>(agents.size());
    }

    static std::vector<glm::vec3> Positions(const std::vector<NavAgent*>& agents) {
        std::vector<glm::vec3> out;
        for (const NavAgent* a : agents) out.push_back(Pos(a));
        return out;
    }

    // How far agents went, on average, since `before`.
    static float MeanShift(const std::vector<NavAgent*>& agents,
                           const std::vector<glm::vec3>& before) {
        float sum = 0.0f;
        for (size_t i = 0; i < agents.size(); ++i) sum += glm::length(Pos(agents[i]) - before[i]);
        return sum / static_cast<float>(agents.size());
    }

    static const NavAgent* Nearest(const NavAgent* me, const std::vector<NavAgent*>& others) {
        const NavAgent* best = nullptr;
        float bestDistance = std::numeric_limits<float>::max();
        for (const NavAgent* o : others)
            if (float d = glm::length(Pos(o) - Pos(me)); d < bestDistance) {
                bestDistance = d;
                best = o;
            }
        return best;
    }
};

// As in battle: every unit walks at the nearest enemy (picked again twice a second) and stops
// when it is within its stopping distance; those behind press on, and go round.
TEST_F(CrowdTest, ArmiesChasingTheNearestEnemyFormAFrontLineAndSettle) {
    MakeGround({-80, -60}, {80, 60});
    Armies armies = MakeArmies(250, 25, 20.0f, 1.5f, 2.5f);
    std::vector<const NavAgent*> target(armies.all.size());
    float tightest = std::numeric_limits<float>::max();
    std::vector<glm::vec3> before;
    for (int frame = 0; frame < 60 * 30; ++frame) {
        if (frame % 27 == 0)
            for (size_t i = 0; i < armies.all.size(); ++i)
                target[i] =
                    Nearest(armies.all[i], i < armies.left.size() ? armies.right : armies.left);
        for (size_t i = 0; i < armies.all.size(); ++i)
            armies.all[i]->SetDestination(Pos(target[i]));
        Step();
        if (frame % 30 == 0) tightest = std::min(tightest, TightestPair(armies.all));
        if (frame == 60 * 29) before = Positions(armies.all);
    }
    EXPECT_GE(tightest, 0.8f);
    EXPECT_LT(MeanSpeed(armies.all), 0.05f);
    EXPECT_LT(MeanShift(armies.all, before), 0.05f);
    // Those behind wait behind comrades fighting the same enemy rather than shove them on.
    const auto resting = std::count_if(armies.all.begin(), armies.all.end(), [](const NavAgent* a) {
        return a->velocity() == glm::vec3(0.0f);
    });
    EXPECT_GE(resting, 475);

    // A front as wide as the armies, each side on its own half, nobody heaped up.
    int inContact = 0;
    float leftX = 0.0f, rightX = 0.0f, zMin = 0.0f, zMax = 0.0f;
    for (const NavAgent* a : armies.left) {
        inContact +=
            glm::length(Pos(Nearest(a, armies.right)) - Pos(a)) <= a->stoppingDistance + 0.01f;
        leftX += Pos(a).x / 250.0f;
        zMin = std::min(zMin, Pos(a).z);
        zMax = std::max(zMax, Pos(a).z);
    }
    for (const NavAgent* a : armies.right) rightX += Pos(a).x / 250.0f;
    EXPECT_GE(inContact, 25);
    EXPECT_LT(leftX, -1.0f);
    EXPECT_GT(rightX, 1.0f);
    EXPECT_GT(zMax - zMin, 36.0f);  // at least as wide as it started
}

// Each army is sent to a point behind the other: they meet, file through each other and pile up
// at the far side, never closer than the spacing allows, and come to rest.
TEST_F(CrowdTest, ArmiesSentThroughEachOtherKeepTheirSpacingAndComeToRest) {
    MakeGround({-80, -60}, {80, 60});
    Armies armies = MakeArmies(250, 25, 20.0f, 1.5f, 0.5f);
    for (NavAgent* a : armies.all) a->SetDestination({Pos(a).x < 0 ? 30.0f : -30.0f, 0, Pos(a).z});
    float tightest = std::numeric_limits<float>::max();
    for (int frame = 0; frame < 60 * 45; ++frame) {
        Step();
        if (frame % 30 == 0) tightest = std::min(tightest, TightestPair(armies.all));
    }
    EXPECT_GE(tightest, 0.8f);
    EXPECT_LT(MeanSpeed(armies.all), 0.05f);
    int across = 0;
    for (const NavAgent* a : armies.left) across += Pos(a).x > 15.0f;
    for (const NavAgent* a : armies.right) across += Pos(a).x < -15.0f;
    EXPECT_GT(across, 450);
}

// A group sent to one point: the first there stops on it, the others stop against those already
// stopped (velocity exactly zero, which ends a move order), and close up when the first leaves.
TEST_F(CrowdTest, AGroupSentToOnePointComesToRestRoundItAndClosesUpWhenTheFirstLeaves) {
    const glm::vec3 point{0, 0, 15};
    std::vector<NavAgent*> group;
    for (int i = 0; i < 16; ++i) {
        group.push_back(
            MakeAgent({static_cast<float>(i % 4) * 1.5f, 0, static_cast<float>(i / 4) * -1.5f}));
        group.back()->stoppingDistance = 0.5f;
        group.back()->SetDestination(point);
    }
    auto allAtRest = [&] {
        return std::all_of(group.begin(), group.end(),
                           [](const NavAgent* a) { return a->velocity() == glm::vec3(0.0f); });
    };
    auto nearest = [&] {
        return *std::min_element(group.begin(), group.end(),
                                 [](const NavAgent* a, const NavAgent* b) {
                                     return a->remainingDistance() < b->remainingDistance();
                                 });
    };
    ASSERT_TRUE(StepUntil(allAtRest, 60 * 20));
    EXPECT_GE(TightestPair(group), 0.8f);
    for (const NavAgent* a : group)
        EXPECT_LT(a->remainingDistance(), 6.5f);  // the block's own size
    NavAgent* first = nearest();
    EXPECT_LE(first->remainingDistance(), 0.5f);
    StepSeconds(2.0f);
    EXPECT_TRUE(allAtRest()) << "a settled group stays settled";

    group.erase(std::find(group.begin(), group.end(), first));
    World::Destroy(&first->gameObject());
    Step();
    ASSERT_TRUE(StepUntil([&] { return !allAtRest(); }, 10)) << "the queue moves up";
    ASSERT_TRUE(StepUntil(allAtRest, 60 * 20));
    EXPECT_LE(nearest()->remainingDistance(), 0.5f);
}

TEST_F(CrowdTest, TwoWalkersHeadOnPassEachOtherOnTheirRight) {
    NavAgent* north = MakeAgent({0, 0, -10});
    NavAgent* south = MakeAgent({0, 0, 10});
    north->SetDestination({0, 0, 10});
    south->SetDestination({0, 0, -10});
    float closest = std::numeric_limits<float>::max(), northX = 0.0f, southX = 0.0f;
    for (int frame = 0; frame < 60 * 12; ++frame) {
        Step();
        closest = std::min(closest, glm::length(Pos(north) - Pos(south)));
        if (std::abs(Pos(north).z - Pos(south).z) < 0.5f) {
            northX = Pos(north).x;
            southX = Pos(south).x;
        }
    }
    EXPECT_GE(closest, 0.8f * (north->radius + south->radius));
    EXPECT_GT(northX, 0.0f);  // heading +Z, its right is +X
    EXPECT_LT(southX, 0.0f);
    EXPECT_LT(north->remainingDistance(), 0.02f);
    EXPECT_LT(south->remainingDistance(), 0.02f);
}

TEST_F(CrowdTest, StandingAgentsAreShovedALittleAndNeverSeemToWalk) {
    // A walker going round someone in its way.
    NavAgent* standing = MakeAgent({0, 0, 0});
    NavAgent* walker = MakeAgent({0.05f, 0, -8});
    walker->SetDestination({0, 0, 8});
    float closest = std::numeric_limits<float>::max();
    for (int frame = 0; frame < 60 * 8; ++frame) {
        Step();
        ASSERT_EQ(standing->velocity(), glm::vec3(0.0f));
        closest = std::min(closest, glm::length(Pos(walker) - Pos(standing)));
    }
    EXPECT_GE(closest, 0.8f);
    EXPECT_LT(glm::length(Pos(standing)), 0.3f);
    EXPECT_LT(walker->remainingDistance(), 0.02f);

    // A walker whose goal is taken presses on the one standing there; importance sets how far
    // the standing one gives way.
    struct Case {
        int priority;
        float least, most;  // metres given way in 3 s
    };
    for (const Case c : {Case{0, 0.0f, 0.05f}, Case{99, 0.1f, 1.0f}}) {
        World::Reset();
        NavAgent* holder = MakeAgent({0, 0, 0});
        holder->stoppingDistance = 0.0f;
        holder->avoidancePriority = c.priority;
        holder->SetDestination({0, 0, 0});
        holder->isStopped = true;
        NavAgent* pusher = MakeAgent({0, 0, -4});
        pusher->SetDestination({0, 0, 0});
        StepSeconds(3.0f);
        EXPECT_EQ(holder->velocity(), glm::vec3(0.0f));
        EXPECT_GE(glm::length(Pos(holder) - Pos(pusher)), 0.8f);
        const float given = glm::length(Pos(holder));
        EXPECT_GE(given, c.least) << c.priority << " gave " << given;
        EXPECT_LE(given, c.most) << c.priority << " gave " << given;
    }
}

}  // namespace
}  // namespace sf
