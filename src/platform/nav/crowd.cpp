#include "platform/nav/crowd.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/nav/crowd_math.h"

namespace sf {
namespace {

using crowd::Dot;
using crowd::kStandingGive;
using crowd::LimitLength;
using lanes::ForEachBlock;

constexpr int kSeparationPasses = 2;
constexpr float kJoinSlack = 0.05f;  // metres apart at most to join a queue

}  // namespace

int Crowd::Add(glm::vec2 p) {
    position.push_back(p);
    velocity.emplace_back(0.0f);
    destination.push_back(p);
    speed.push_back(0.0f);
    acceleration.push_back(0.0f);
    stoppingDistance.push_back(0.0f);
    radius.push_back(0.0f);
    priorityWeight.push_back(1.0f);
    flags.push_back(0);
    queued_.push_back(0);
    return size() - 1;
}

void Crowd::Remove(int slot) {
    auto drop = [slot](auto& v) {
        v[slot] = v.back();
        v.pop_back();
    };
    drop(position);
    drop(velocity);
    drop(destination);
    drop(speed);
    drop(acceleration);
    drop(stoppingDistance);
    drop(radius);
    drop(priorityWeight);
    drop(flags);
    drop(queued_);
}

void Crowd::Step(float dt, const NavArea& area) {
    if (dt <= 0.0f || position.empty()) return;
    const size_t n = position.size();
    if (preferred_.size() != n) {  // the step's own rows follow the agents' count
        for (auto* row : {&preferred_, &steered_, &start_, &target_}) row->resize(n);
        for (auto* row : {&give_, &wantSpeed_, &horizon_}) row->resize(n);
        walking_.resize(n);
        arrived_.resize(n + 7);  // padded for a last read of eight
    }
    Steer(dt, area);
    Avoid(dt);
    Integrate(dt);
    Separate();
    // Back inside the walkable area, and a walker's velocity becomes what it really moved.
    const NavArea walkable = area;  // in registers
    glm::vec2* const places = position.data();
    glm::vec2* const velocities = velocity.data();
    const glm::vec2* const starts = start_.data();
    const float* const radii = radius.data();
    const float* const speeds = speed.data();
    const uint8_t* const walking = walking_.data();
    ForEachBlock<4>(n, [&](auto width, size_t i) {
        using L = lanes::Lanes<decltype(width)::value>;
        auto p = L::LoadPairs(&places[i].x);
        walkable.Clamp<L>(p, L::Load(&radii[i]));
        L::StorePairs(&places[i].x, p.x, p.z);
        const auto start = L::LoadPairs(&starts[i].x), old = L::LoadPairs(&velocities[i].x);
        const auto moved = LimitLength<L>({(p.x - start.x) / dt, (p.z - start.z) / dt},
                                          L::Load(&speeds[i]));
        const typename L::I walks = L::LoadBytes(&walking[i]) != 0;
        L::StorePairs(&velocities[i].x, L::Select(walks, moved.x, old.x),
                      L::Select(walks, moved.z, old.z));
    });
}

void Crowd::Steer(float dt, const NavArea& walkable) {
    const NavArea area = walkable;  // in registers
    // Through plain pointers: a byte store could change any vector's, as far as the compiler
    // knows, and each would be read again for every agent. Four agents at a time (as the other
    // passes over every agent), each lane working out what one agent would.
    glm::vec2* const places = position.data();
    const glm::vec2* const destinations = destination.data();
    const float* const speeds = speed.data();
    const float* const accelerations = acceleration.data();
    const float* const stopping = stoppingDistance.data();
    const float* const radii = radius.data();
    const float* const weights = priorityWeight.data();
    const uint8_t* const flagRow = flags.data();
    glm::vec2* const starts = start_.data();
    glm::vec2* const targets = target_.data();
    glm::vec2* const preferred = preferred_.data();
    float* const give = give_.data();
    float* const wantSpeeds = wantSpeed_.data();
    float* const horizons = horizon_.data();
    uint8_t* const walkingRow = walking_.data();
    uint8_t* const arrivedRow = arrived_.data();
    ForEachBlock<4>(position.size(), [&](auto width, size_t i) {
        using L = lanes::Lanes<decltype(width)::value>;
        using F = typename L::F;
        using I = typename L::I;
        const F r = L::Load(&radii[i]), zero = L::Splat(0.0f);
        auto p = L::LoadPairs(&places[i].x), target = L::LoadPairs(&destinations[i].x);
        area.Clamp<L>(p, r);
        area.Clamp<L>(target, r);
        const I going = (L::LoadBytes(&flagRow[i]) & (kHasPath | kStopped)) == int{kHasPath};
        const F dx = target.x - p.x, dz = target.z - p.z;
        const F dist = L::Sqrt(dx * dx + dz * dz);
        const F stop = L::Load(&stopping[i]);
        const I arrived = going & (dist <= L::Max(stop, L::Splat(kArriveEpsilon)));
        const F left = dist - ArriveDistance<L>(stop);
        // Brake so as to come to rest at the arrival distance, and never step past it: the
        // first of the least of the three, as std::min of a list takes it.
        const F s = L::Min(L::Min(L::Load(&speeds[i]),
                                  L::Sqrt(2.0f * L::Load(&accelerations[i]) * left)),
                           left / dt);
        const I moves = going & ~arrived;
        const I walking = moves & (s > 0.0f);
        const F k = s / dist;
        const F wantX = L::Select(moves, dx * k, zero), wantZ = L::Select(moves, dz * k, zero);
        L::StorePairs(&places[i].x, p.x, p.z);
        L::StorePairs(&starts[i].x, p.x, p.z);
        L::StorePairs(&targets[i].x, target.x, target.z);
        L::StorePairs(&preferred[i].x, wantX, wantZ);
        const F wantSpeed = L::Sqrt(wantX * wantX + wantZ * wantZ);
        L::Store(&wantSpeeds[i], wantSpeed);
        L::Store(&horizons[i], L::Min(L::Splat(crowd::kHorizon), left / wantSpeed));
        L::Store(&give[i], L::Load(&weights[i]) *
                               L::Select(walking, L::Splat(1.0f), L::Splat(kStandingGive)));
        L::StoreBytes(&walkingRow[i], walking & 1);
        L::StoreBytes(&arrivedRow[i], arrived & 1);
    });
}

void Crowd::QueueBehindArrived(float reach) {
    // Spreads outwards from those who arrived by themselves. Who ends up queued does not depend
    // on the order the links are followed in: each joins for a reason of its own and a neighbour.
    const int n = size();
    pending_.resize(n);
    int* const queue = pending_.data();
    int tail = 0;
    lanes::ForEachSetFlag(arrived_.data(), n,
                          [&](size_t k) { queue[tail++] = static_cast<int>(k); });
    uint8_t* const queued = queued_.data();
    if (tail == 0) {  // nobody to queue behind
        std::fill(queued_.begin(), queued_.end(), 0);
        return;
    }
    // Touching pairs as adjacency lists: counted, then each list filled from its end.
    linkStart_.assign(n + 1, 0);
    int* const start = linkStart_.data();
    for (const auto& [i, j] : contacts()) {
        ++start[i];
        ++start[j];
    }
    for (int k = 0, end = 0; k <= n; ++k) start[k] = end += start[k];
    links_.resize(contactCount_ * 2);
    int* const links = links_.data();
    for (const auto& [i, j] : contacts()) {
        links[--start[i]] = j;
        links[--start[j]] = i;
    }
    // Read through plain pointers: a byte store could change any vector's, as far as the
    // compiler knows. An agent who stands (arrived, queued, or never walking) is passed over.
    // Staying in a queue takes a looser touch than joining one, so a shove does not set a queued
    // agent walking and stopping by turns: queued holds last step's flag until the agent joins
    // (marked 2), and is shifted down to this step's at the end.
    uint8_t* const walking = walking_.data();
    const float* const radii = radius.data();
    const glm::vec2* const targets = target_.data();
    const glm::vec2* const places = position.data();
    const float* const weights = priorityWeight.data();
    float* const give = give_.data();
    for (int q = 0; q < tail; ++q) {
        const int k = queue[q];
        for (int l = start[k]; l < start[k + 1]; ++l) {
            const int m = links[l];
            if (!walking[m]) continue;
            const float same = std::max(radii[k], radii[m]);
            const glm::vec2 apart = targets[k] - targets[m];
            if (Dot(apart, apart) > same * same) continue;
            const float touch = radii[k] + radii[m] + (queued[m] ? reach : kJoinSlack);
            const glm::vec2 d = places[k] - places[m];
            if (Dot(d, d) > touch * touch) continue;
            walking[m] = 0;
            queued[m] = 2;
            give[m] = weights[m] * kStandingGive;
            queue[tail++] = m;
        }
    }
    // Eight flags to a word (each 0 to 2, so no bit crosses into the next).
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        uint64_t word;
        std::memcpy(&word, &queued[k], sizeof word);
        word = word >> 1 & 0x7f7f7f7f7f7f7f7full;
        std::memcpy(&queued[k], &word, sizeof word);
    }
    for (; k < n; ++k) queued[k] >>= 1;
}

void Crowd::Integrate(float dt) {
    glm::vec2* const places = position.data();
    glm::vec2* const velocities = velocity.data();
    const glm::vec2* const steered = steered_.data();
    const float* const accelerations = acceleration.data();
    const uint8_t* const walking = walking_.data();
    ForEachBlock<4>(position.size(), [&](auto width, size_t i) {
        using L = lanes::Lanes<decltype(width)::value>;
        using F = typename L::F;
        const typename L::I walks = L::LoadBytes(&walking[i]) != 0;
        const auto goal = L::LoadPairs(&steered[i].x), v = L::LoadPairs(&velocities[i].x);
        const F zero = L::Splat(0.0f);
        // Velocity changes by at most what the agent can do in a step.
        const auto change = LimitLength<L>(
            {L::Select(walks, goal.x, zero) - v.x, L::Select(walks, goal.z, zero) - v.z},
            L::Load(&accelerations[i]) * dt);
        const F vx = v.x + change.x, vz = v.z + change.z;
        L::StorePairs(&velocities[i].x, vx, vz);
        const auto p = L::LoadPairs(&places[i].x);
        L::StorePairs(&places[i].x, p.x + vx * dt, p.z + vz * dt);
    });
}

void Crowd::Separate() {
    for (int pass = 0; pass < kSeparationPasses; ++pass) {
        for (const auto& [i, j] : contacts()) {
            const glm::vec2 d = position[j] - position[i];
            const float touch = radius[i] + radius[j];
            const float dist2 = Dot(d, d);
            if (dist2 >= touch * touch) continue;
            const float dist = std::sqrt(dist2);
            // Two agents on one spot part along a direction of their own.
            const float a = static_cast<float>(i) * 2.3999632f;
            const glm::vec2 normal = dist > 1e-5f ? d / dist : glm::vec2(std::cos(a), std::sin(a));
            const float shareI = give_[i] / (give_[i] + give_[j]);
            const glm::vec2 push = normal * (touch - dist);
            position[i] -= push * shareI;
            position[j] += push * (1.0f - shareI);
        }
    }
}

}  // namespace sf
