#include "platform/nav/crowd.h"

#include <algorithm>
#include <cmath>

namespace sf {
namespace {

constexpr float kHorizon = 1.0f;         // seconds ahead that collisions are dodged
constexpr float kLookAhead = 1.5f;       // metres beyond touching that neighbours are watched
constexpr float kPersonalSpace = 0.15f;  // dodged as if agents were this much wider
constexpr float kStandingGive = 0.2f;    // a standing agent yields this much of a walker's push
constexpr int kSeparationPasses = 2;
constexpr float kMinClosingSpeed2 = 0.01f;  // (m/s)²; slower drifts are left to separation
constexpr float kJoinSlack = 0.05f;         // metres apart at most to join a queue

float Length(glm::vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
float Dot(glm::vec2 a, glm::vec2 b) {
    return a.x * b.x + a.y * b.y;
}
glm::vec2 RightOf(glm::vec2 v) {
    return {v.y, -v.x};
}  // +Z forward has +X on its right

glm::vec2 LimitLength(glm::vec2 v, float max) {
    const float l2 = Dot(v, v);
    if (l2 <= max * max) return v;
    return max > 0.0f ? v * (max / std::sqrt(l2)) : glm::vec2(0.0f);
}

}  // namespace

glm::vec2 NavArea::Clamp(glm::vec2 p, float r) const {
    if (!bounded) return p;
    const glm::vec2 lo = min + r, hi = max - r;
    // Narrower than the agent: keep it on the middle line.
    const glm::vec2 mid = (min + max) * 0.5f;
    return {lo.x <= hi.x ? std::clamp(p.x, lo.x, hi.x) : mid.x,
            lo.y <= hi.y ? std::clamp(p.y, lo.y, hi.y) : mid.y};
}

float Crowd::ArriveDistance(float stoppingDistance) {
    // Aiming a little inside the stopping distance keeps a resting agent within it even after
    // small pushes, and a brief restart walks it back inside rather than onto the edge.
    return stoppingDistance - std::min(0.1f, 0.25f * stoppingDistance);
}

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

void Crowd::Steer(float dt, const NavArea& area) {
    for (size_t i = 0; i < position.size(); ++i) {
        position[i] = area.Clamp(position[i], radius[i]);
        start_[i] = position[i];
        preferred_[i] = glm::vec2(0.0f);
        walking_[i] = 0;
        arrived_[i] = 0;
        target_[i] = area.Clamp(destination[i], radius[i]);
        if ((flags[i] & kHasPath) && !(flags[i] & kStopped)) {
            const glm::vec2 d = target_[i] - position[i];
            const float dist = Length(d);
            arrived_[i] = dist <= std::max(stoppingDistance[i], kArriveEpsilon);
            if (!arrived_[i]) {
                // Brake so as to come to rest at the arrival distance, and never step past it.
                const float left = dist - ArriveDistance(stoppingDistance[i]);
                const float s =
                    std::min({speed[i], std::sqrt(2.0f * acceleration[i] * left), left / dt});
                preferred_[i] = d * (s / dist);
                walking_[i] = s > 0.0f;
            }
        }
        give_[i] = priorityWeight[i] * (walking_[i] ? 1.0f : kStandingGive);
    }
}

void Crowd::Avoid(float dt) {
    float maxRadius = 0.0f, maxSpeed = 0.0f;
    for (size_t i = 0; i < position.size(); ++i) {
        maxRadius = std::max(maxRadius, radius[i]);
        maxSpeed = std::max(maxSpeed, Length(velocity[i]) + acceleration[i] * dt);
    }
    // Pairs that may touch by the end of the step; both may close in at full speed.
    const float reach = 2.0f * maxSpeed * dt + 0.05f;
    // Walkers look two cells around, standing agents only need the touching ones one cell away.
    const float contactRange = 2.0f * maxRadius + reach;
    const float lookRange = 2.0f * maxRadius + kLookAhead;
    grid_.Build(position, std::max(contactRange, 0.5f * lookRange));
    const int walkerRings = grid_.cellSize() < lookRange ? 2 : 1;
    contacts_.clear();

    // What neighbours read of each other, in grid order: a row of cells is one run of memory.
    const std::vector<int>& order = grid_.order();
    // The positions once more as two flat rows, for the range test every candidate takes.
    near_.resize(order.size());
    nearX_.resize(order.size());
    nearZ_.resize(order.size());
    inRange_.resize(order.size());
    for (size_t k = 0; k < order.size(); ++k) {
        const int i = order[k];
        near_[k] = {position[i], velocity[i], preferred_[i],   radius[i],
                    give_[i],    i,           walking_[i] != 0};
        nearX_[k] = position[i].x;
        nearZ_[k] = position[i].y;
    }
    const float* xs = nearX_.data();
    const float* zs = nearZ_.data();
    int* picked = inRange_.data();

    for (const Neighbour& self : near_) {
        const int i = self.index;
        const glm::vec2 p = self.position, want = self.preferred, vi = self.velocity;
        const float wantSpeed = Length(want);
        const bool dodge = self.walking && wantSpeed > 0.0f;
        // Collisions after the agent would have arrived do not matter.
        const float horizon =
            dodge ? std::min(
                        kHorizon,
                        (Length(target_[i] - p) - ArriveDistance(stoppingDistance[i])) / wantSpeed)
                  : 0.0f;
        const float ri = self.radius;
        const float range = ri + maxRadius + (dodge ? kLookAhead : reach);
        glm::vec2 steer(0.0f);
        // Those in range, picked without branching: most candidates in the cells are not.
        int found = 0;
        const float range2 = range * range;
        grid_.ForEachRow(p, dodge ? walkerRings : 1, [&](int begin, int end) {
            for (int k = begin; k < end; ++k) {
                const float dx = xs[k] - p.x, dz = zs[k] - p.y;
                picked[found] = k;
                found += dx * dx + dz * dz <= range2;
            }
        });
        for (int f = 0; f < found; ++f) {
            const Neighbour& other = near_[inRange_[f]];
            if (other.index == i) continue;
            const glm::vec2 d = other.position - p;
            const float dist2 = Dot(d, d);
            const float touch = ri + other.radius;
            if (other.index > i && dist2 < (touch + reach) * (touch + reach))
                contacts_.emplace_back(i, other.index);
            if (!dodge) continue;
            // Walkers going the same way predict from the velocities they really have, so
            // those jammed together expect no collision and do not shuffle sideways. Someone
            // standing, or wanting the other way, is predicted from what each wants: a walker
            // stuck against them still edges round, and counter-flows part into lanes.
            const glm::vec2 w = !other.walking                      ? want
                                : Dot(want, other.preferred) < 0.0f ? want - other.preferred
                                                                    : vi - other.velocity;
            const float w2 = Dot(w, w);
            const float closing = Dot(d, w);
            // Closest approach at t = closing / w2, missing by c; both tests without dividing.
            if (w2 < kMinClosingSpeed2 || closing <= 0.0f || closing > horizon * w2) continue;
            const float clear = touch + kPersonalSpace;
            if (dist2 * w2 - closing * closing >= clear * clear * w2) continue;
            const float t = closing / w2;
            const glm::vec2 c = d - w * t;  // where the other will be, seen from us, then
            const float c2 = Dot(c, c);
            // An agent standing on our destination is pressed against, not walked round.
            const glm::vec2 onTarget = target_[i] - other.position;
            if (Dot(onTarget, onTarget) < touch * touch) continue;
            const float cl = std::sqrt(c2);
            const glm::vec2 away = cl > 1e-4f ? -c / cl : RightOf(w) / std::sqrt(w2);
            const float share = self.give / (self.give + other.give);
            steer += away * ((clear - cl) / clear * (1.0f - t / kHorizon) * share);
        }
        steered_[i] = dodge ? LimitLength(want + steer * wantSpeed, speed[i]) : glm::vec2(0.0f);
    }
    QueueBehindArrived(reach);
}

void Crowd::QueueBehindArrived(float reach) {
    // Touching pairs as adjacency lists.
    const size_t n = position.size();
    linkStart_.assign(n + 1, 0);
    for (const auto& [i, j] : contacts_) {
        ++linkStart_[i + 1];
        ++linkStart_[j + 1];
    }
    for (size_t k = 1; k <= n; ++k) linkStart_[k] += linkStart_[k - 1];
    links_.resize(contacts_.size() * 2);
    pending_.assign(linkStart_.begin(), linkStart_.end() - 1);
    for (const auto& [i, j] : contacts_) {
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

void Crowd::Separate(const NavArea& area) {
    for (int pass = 0; pass < kSeparationPasses; ++pass) {
        for (const auto& [i, j] : contacts_) {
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
