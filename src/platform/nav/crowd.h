#pragma once
// The crowd behind the navigation agents: every agent's state in flat arrays, stepped together.
// Plain data and arithmetic in the ground plane (x, z as a vec2's x, y); the engine side lives
// in NavSystem.
//
// One step:
//  1. each agent wants to go straight to its destination at its speed, braking so that it comes
//     to rest just inside its stopping distance; a stopped or arrived agent wants to stand, and
//     so does one pressed against others who have arrived at the same destination (a group
//     sent to one point settles round it instead of pushing at it for ever);
//  2. walking agents dodge predicted collisions with their neighbours (a light velocity-obstacle
//     test over a short horizon; each side takes its share, and both pass on their right);
//  3. velocity changes by at most acceleration × dt, which smooths out any dithering;
//  4. overlapping pairs are pushed apart; standing agents give way much less than walking ones,
//     and less important ones (higher priority number) more;
//  5. a walking agent's velocity becomes what it really moved, so a blocked agent stands still
//     instead of pressing harder each frame. A standing agent's velocity only brakes to rest,
//     so pushes never make it look as if it walked.
#include <glm/glm.hpp>

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/nav/lanes.h"
#include "platform/nav/spatial_grid.h"

namespace sf {

// The walkable rectangle, or the whole plane when unbounded.
struct NavArea {
    bool bounded = false;
    glm::vec2 min{0.0f}, max{0.0f};
    // The nearest point where an agent of `radius` fits wholly inside. In the header: the crowd
    // clamps every agent three times a step, L::kWidth agents at a time.
    glm::vec2 Clamp(glm::vec2 p, float radius) const {
        using L = lanes::Lanes<1>;
        L::XZ v{L::Splat(p.x), L::Splat(p.y)};
        Clamp<L>(v, L::Splat(radius));
        return {v.x[0], v.z[0]};
    }
    template <class L>
    [[gnu::always_inline]] void Clamp(typename L::XZ& p, typename L::F radius) const {
        // Narrower than the agent: keep it on the middle line. Worked out before the test, so
        // that a loop over the agents works it out once.
        const typename L::F midX = L::Splat((min.x + max.x) * 0.5f);
        const typename L::F midZ = L::Splat((min.y + max.y) * 0.5f);
        if (!bounded) return;
        const auto along = [radius](typename L::F v, float low, float high, typename L::F mid) {
            const typename L::F lo = low + radius, hi = high - radius;
            return L::Select(lo <= hi, Between<L>(v, lo, hi), mid);
        };
        p = {along(p.x, min.x, max.x, midX), along(p.z, min.y, max.y, midZ)};
    }
    // std::clamp for lo <= hi (NaN stays NaN), as a max and a min rather than branches.
    template <class L>
    [[gnu::always_inline]] static typename L::F Between(typename L::F v, typename L::F lo,
                                                        typename L::F hi) {
        return L::Min(L::Max(v, lo), hi);
    }
};

class Crowd {
  public:
    enum Flags : uint8_t { kHasPath = 1, kStopped = 2 };

    // Agents that come to rest closer than this to their destination count as there.
    static constexpr float kArriveEpsilon = 0.01f;

    // Appends an agent and returns its slot. Remove moves the last agent into the hole.
    int Add(glm::vec2 position);
    void Remove(int slot);
    int size() const { return static_cast<int>(position.size()); }

    void Step(float dt, const NavArea& area);

    // Whether the neighbour pass runs eight lanes wide, where the machine can. The results are
    // the same bits either way.
    static bool WideLanesAvailable();
    bool wideLanes = WideLanesAvailable();

    // Where the agent stops aiming: just inside its stopping distance. Aiming a little inside
    // keeps a resting agent within it even after small pushes, and a brief restart walks it
    // back inside rather than onto the edge.
    template <class L>
    [[gnu::always_inline]] static typename L::F ArriveDistance(typename L::F stop) {
        return stop - L::Min(L::Splat(0.1f), 0.25f * stop);
    }

    // Per agent. Tunables are written by the owner before each step.
    std::vector<glm::vec2> position, velocity, destination;
    std::vector<float> speed, acceleration, stoppingDistance, radius;
    std::vector<float> priorityWeight;  // how readily it gives way; 1 for the middle priority
    std::vector<uint8_t> flags;

  private:
    void Steer(float dt, const NavArea& area);
    void Avoid(float dt);
    enum class Pass { kContacts, kDodges };
    void NeighbourPass(Pass pass, float maxRadius, float reach, int walkerRings);
    // A neighbour pass over every agent, four lanes at a time or, built for the wider
    // registers of newer x86-64 machines, eight.
    void AvoidEach(Pass pass, float maxRadius, float reach, int walkerRings);
#if defined(__x86_64__)
    [[gnu::target("avx2")]] void AvoidEachWide(Pass pass, float maxRadius, float reach,
                                               int walkerRings);
#endif
    template <int W>
    [[gnu::always_inline]] void NeighbourPassFor(Pass pass, float maxRadius, float reach,
                                                 int walkerRings);
    template <int W>
    [[gnu::always_inline]] void Contacts(float maxRadius, float reach, int walkerRings);
    template <int W>
    [[gnu::always_inline]] void Dodges(float maxRadius, int walkerRings);
    template <int W>
    [[gnu::always_inline]] void DodgeFor(int k, float maxRadius, int first, int rows, int width);
    void Integrate(float dt);
    void Separate();
    void QueueBehindArrived(float reach);

    SpatialGrid grid_;
    std::vector<glm::vec2> preferred_, steered_, start_, target_;
    std::vector<float> give_;       // share of a push this agent takes, before normalising
    // A walker's wanted speed, and how far ahead it dodges: collisions after it would have
    // arrived do not matter. Worked out with the steering, for the dodge pass.
    std::vector<float> wantSpeed_, horizon_;
    std::vector<uint8_t> walking_;  // wants to move this step
    std::vector<uint8_t> arrived_;  // within its stopping distance this step
    std::vector<uint8_t> queued_;  // standing against arrived agents with the same destination
    std::vector<int> linkStart_, links_, pending_;
    std::vector<std::pair<int, int>> contacts_;  // the first contactCount_ are this step's
    size_t contactCount_ = 0;
    std::span<const std::pair<int, int>> contacts() const {
        return {contacts_.data(), contactCount_};
    }
    // The agents once more in grid order, one row per quantity, so that a cell's agents are
    // one run of memory and neighbours are read several at a time. Padded for a last read.
    struct Rows {
        std::vector<float> x, z, vx, vz, wantX, wantZ, radius, give;
        std::vector<int32_t> index, walking;  // walking: all ones or zero
        void Fill(const Crowd& c, const std::vector<int>& order);
    };
    Rows rows_;
};

}  // namespace sf
