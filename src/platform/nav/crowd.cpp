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
    Separate(area);
    for (size_t i = 0; i < n; ++i)
        if (walking_[i]) velocity[i] = LimitLength((position[i] - start_[i]) / dt, speed[i]);
}

void Crowd::Steer(float dt, NavArea area) {
    for (size_t i = 0; i < position.size(); ++i) {
        const glm::vec2 p = area.Clamp(position[i], radius[i]);
        const glm::vec2 target = area.Clamp(destination[i], radius[i]);
        glm::vec2 want(0.0f);
        bool arrived = false, walking = false;
        if ((flags[i] & kHasPath) && !(flags[i] & kStopped)) {
            const glm::vec2 d = target - p;
            const float dist = Length(d);
            arrived = dist <= std::max(stoppingDistance[i], kArriveEpsilon);
            if (!arrived) {
                // Brake so as to come to rest at the arrival distance, and never step past it.
                const float left = dist - ArriveDistance(stoppingDistance[i]);
                const float s =
                    std::min({speed[i], std::sqrt(2.0f * acceleration[i] * left), left / dt});
                want = d * (s / dist);
                walking = s > 0.0f;
            }
        }
        position[i] = p;
        start_[i] = p;
        target_[i] = target;
        preferred_[i] = want;
        give_[i] = priorityWeight[i] * (walking ? 1.0f : kStandingGive);
        // The byte rows last: as far as the compiler knows, a byte store may change anything.
        walking_[i] = walking;
        arrived_[i] = arrived;
    }
}

void Crowd::QueueBehindArrived(float reach) {
    // Touching pairs as adjacency lists.
    const size_t n = position.size();
    linkStart_.assign(n + 1, 0);
    for (const auto& [i, j] : contacts()) {
        ++linkStart_[i + 1];
        ++linkStart_[j + 1];
    }
    for (size_t k = 1; k <= n; ++k) linkStart_[k] += linkStart_[k - 1];
    links_.resize(contactCount_ * 2);
    pending_.assign(linkStart_.begin(), linkStart_.end() - 1);
    for (const auto& [i, j] : contacts()) {
        links_[pending_[i]++] = j;
        links_[pending_[j]++] = i;
    }
    // Spread outwards from those who arrived by themselves. Staying in a queue takes a looser
    // touch than joining one, so a shove does not set a queued agent walking and stopping by turns.
    pending_.clear();
    settled_.assign(arrived_.begin(), arrived_.end());
    for (size_t k = 0; k < n; ++k)
        if (arrived_[k]) pending_.push_back(static_cast<int>(k));
    for (size_t q = 0; q < pending_.size(); ++q) {
        const int k = pending_[q];
        for (int l = linkStart_[k]; l < linkStart_[k + 1]; ++l) {
            const int m = links_[l];
            if (!walking_[m] || settled_[m]) continue;
            const float same = std::max(radius[k], radius[m]);
            const glm::vec2 apart = target_[k] - target_[m];
            if (Dot(apart, apart) > same * same) continue;
            const float touch = radius[k] + radius[m] + (queued_[m] ? reach : kJoinSlack);
            const glm::vec2 d = position[k] - position[m];
            if (Dot(d, d) > touch * touch) continue;
            settled_[m] = 1;
            walking_[m] = 0;
            steered_[m] = glm::vec2(0.0f);
            give_[m] = priorityWeight[m] * kStandingGive;
            pending_.push_back(m);
        }
    }
    for (size_t k = 0; k < n; ++k) queued_[k] = settled_[k] && !arrived_[k];
}

void Crowd::Integrate(float dt) {
    for (size_t i = 0; i < position.size(); ++i) {
        const glm::vec2 goal = walking_[i] ? steered_[i] : glm::vec2(0.0f);
        velocity[i] += LimitLength(goal - velocity[i], acceleration[i] * dt);
        position[i] += velocity[i] * dt;
    }
}

void Crowd::Separate(NavArea area) {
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
    for (size_t i = 0; i < position.size(); ++i) position[i] = area.Clamp(position[i], radius[i]);
}

}  // namespace sf
