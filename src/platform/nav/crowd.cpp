#include "platform/nav/crowd.h"

#include <algorithm>
#include <cmath>

#include "platform/nav/crowd_math.h"

namespace sf {
namespace {

using crowd::Dot;
using crowd::kStandingGive;
using crowd::Length;
using crowd::LimitLength;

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
    preferred_.resize(n);
    steered_.resize(n);
    start_.resize(n);
    target_.resize(n);
    give_.resize(n);
    walking_.resize(n);
    arrived_.resize(n);
    Steer(dt, area);
    Avoid(dt);
    Integrate(dt);
    Separate();
    // Back inside the walkable area, and a walker's velocity becomes what it really moved.
    for (size_t i = 0; i < n; ++i) {
        position[i] = area.Clamp(position[i], radius[i]);
        if (walking_[i]) velocity[i] = LimitLength((position[i] - start_[i]) / dt, speed[i]);
    }
}

void Crowd::Steer(float dt, NavArea area) {
    // Through plain pointers: a byte store could change any vector's, as far as the compiler
    // knows, and each would be read again for every agent.
    const size_t n = position.size();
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
    uint8_t* const walkingRow = walking_.data();
    uint8_t* const arrivedRow = arrived_.data();
    for (size_t i = 0; i < n; ++i) {
        const glm::vec2 p = area.Clamp(places[i], radii[i]);
        const glm::vec2 target = area.Clamp(destinations[i], radii[i]);
        glm::vec2 want(0.0f);
        bool arrived = false, walking = false;
        if ((flagRow[i] & kHasPath) && !(flagRow[i] & kStopped)) {
            const glm::vec2 d = target - p;
            const float dist = Length(d);
            arrived = dist <= std::max(stopping[i], kArriveEpsilon);
            if (!arrived) {
                // Brake so as to come to rest at the arrival distance, and never step past it.
                const float left = dist - ArriveDistance(stopping[i]);
                const float s =
                    std::min({speeds[i], std::sqrt(2.0f * accelerations[i] * left), left / dt});
                want = d * (s / dist);
                walking = s > 0.0f;
            }
        }
        places[i] = p;
        starts[i] = p;
        targets[i] = target;
        preferred[i] = want;
        give[i] = weights[i] * (walking ? 1.0f : kStandingGive);
        walkingRow[i] = walking;
        arrivedRow[i] = arrived;
    }
}

void Crowd::QueueBehindArrived(float reach) {
    // Spreads outwards from those who arrived by themselves. Who ends up queued does not depend
    // on the order the links are followed in: each joins for a reason of its own and a neighbour.
    const int n = size();
    pending_.resize(n);
    int* const queue = pending_.data();
    int tail = 0;
    for (int k = 0; k < n; ++k) {
        queue[tail] = k;
        tail += arrived_[k];
    }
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
    for (int k = 0; k < n; ++k) queued[k] >>= 1;
}

void Crowd::Integrate(float dt) {
    for (size_t i = 0; i < position.size(); ++i) {
        const glm::vec2 goal = walking_[i] ? steered_[i] : glm::vec2(0.0f);
        // Most changes lie within what the agent can do in a step (all of a standing agent's
        // once it is at rest), and LimitLength gives those back as they are.
        const glm::vec2 change = goal - velocity[i];
        const float most = acceleration[i] * dt;
        velocity[i] += Dot(change, change) <= most * most ? change : LimitLength(change, most);
        position[i] += velocity[i] * dt;
    }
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
