#include "platform/nav/crowd.h"

#include <algorithm>
#include <cmath>

#include "platform/nav/lanes.h"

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

void Crowd::Rows::Fill(const Crowd& c, const std::vector<int>& order) {
    const size_t n = order.size(), padded = n + lanes::kWidth - 1;
    for (auto* row : {&x, &z, &vx, &vz, &wantX, &wantZ, &radius, &give}) row->resize(padded);
    index.resize(padded);
    walking.resize(padded);
    for (size_t k = 0; k < n; ++k) {
        const int i = order[k];
        x[k] = c.position[i].x;
        z[k] = c.position[i].y;
        vx[k] = c.velocity[i].x;
        vz[k] = c.velocity[i].y;
        wantX[k] = c.preferred_[i].x;
        wantZ[k] = c.preferred_[i].y;
        radius[k] = c.radius[i];
        give[k] = c.give_[i];
        index[k] = i;
        walking[k] = c.walking_[i] ? -1 : 0;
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
    contactCount_ = 0;
    rows_.Fill(*this, grid_.order());
    for (int k = 0; k < size(); ++k) AvoidFor(k, maxRadius, reach, walkerRings);
    QueueBehindArrived(reach);
}

// The agent at place k of the grid order notes whom it may touch and, when walking, steers
// round those it would run into. Its neighbours are tested four at a time without branching;
// the few it really dodges are then added up one by one, in grid order.
void Crowd::AvoidFor(int k, float maxRadius, float reach, int walkerRings) {
    using namespace lanes;
    const Rows& r = rows_;
    const int i = r.index[k];
    const glm::vec2 p{r.x[k], r.z[k]}, want{r.wantX[k], r.wantZ[k]}, vi{r.vx[k], r.vz[k]};
    const float wantSpeed = Length(want);
    const bool dodge = r.walking[k] && wantSpeed > 0.0f;
    // Collisions after the agent would have arrived do not matter.
    const float horizon =
        dodge ? std::min(kHorizon,
                         (Length(target_[i] - p) - ArriveDistance(stoppingDistance[i])) / wantSpeed)
              : 0.0f;
    const float ri = r.radius[k], give = r.give[k];
    const float range = ri + maxRadius + (dodge ? kLookAhead : reach);
    const glm::vec2 target = target_[i];

    const F4 px = Splat(p.x), pz = Splat(p.y), range2 = Splat(range * range);
    const F4 riv = Splat(ri), reachv = Splat(reach);
    const I4 self = Splat(i), laneOffset{0, 1, 2, 3};
    // Room for every other agent and a last full write, so nothing can move the list mid-scan.
    if (contacts_.size() < contactCount_ + r.index.size() + kWidth)
        contacts_.resize(2 * contacts_.size() + r.index.size() + kWidth);
    std::pair<int, int>* out = contacts_.data() + contactCount_;
    glm::vec2 steer(0.0f);
    grid_.ForEachRow(p, dodge ? walkerRings : 1, range, [&](int begin, int end) {
        for (int k0 = begin; k0 < end; k0 += kWidth) {
            const I4 index = Load(&r.index[k0]);
            const F4 ox = Load(&r.x[k0]), oz = Load(&r.z[k0]);
            const F4 dx = ox - px, dz = oz - pz;
            const F4 dist2 = dx * dx + dz * dz;
            const I4 near = (Splat(k0) + laneOffset < Splat(end)) & (dist2 <= range2) &
                            (index != self);
            const F4 touch = riv + Load(&r.radius[k0]);
            const F4 touchSoon = touch + reachv;
            out = Compact(Bits(near & (index > self) & (dist2 < touchSoon * touchSoon)), out,
                          [&](int l) { return std::pair(i, index[l]); });
            if (!dodge || !Bits(near)) continue;
            // Walkers going the same way predict from the velocities they really have, so
            // those jammed together expect no collision and do not shuffle sideways. Someone
            // standing, or wanting the other way, is predicted from what each wants: a walker
            // stuck against them still edges round, and counter-flows part into lanes.
            const F4 otherWantX = Load(&r.wantX[k0]), otherWantZ = Load(&r.wantZ[k0]);
            const I4 opposed = Splat(want.x) * otherWantX + Splat(want.y) * otherWantZ < 0.0f;
            const I4 walking = Load(&r.walking[k0]);
            const F4 wx = Select(walking,
                                 Select(opposed, Splat(want.x) - otherWantX,
                                        Splat(vi.x) - Load(&r.vx[k0])),
                                 Splat(want.x));
            const F4 wz = Select(walking,
                                 Select(opposed, Splat(want.y) - otherWantZ,
                                        Splat(vi.y) - Load(&r.vz[k0])),
                                 Splat(want.y));
            const F4 w2 = wx * wx + wz * wz;
            const F4 closing = dx * wx + dz * wz;
            // Closest approach at t = closing / w2, missing by c; both tests without dividing.
            const I4 approaching = ~((w2 < kMinClosingSpeed2) | (closing <= 0.0f) |
                                     (closing > Splat(horizon) * w2));
            const F4 clear = touch + kPersonalSpace;
            const I4 hits = ~(dist2 * w2 - closing * closing >= clear * clear * w2);
            // An agent standing on our destination is pressed against, not walked round.
            const F4 tx = Splat(target.x) - ox, tz = Splat(target.y) - oz;
            const I4 onTarget = tx * tx + tz * tz < touch * touch;
            ForEachBit(Bits(near & approaching & hits & ~onTarget), [&](int l) {
                const glm::vec2 d{dx[l], dz[l]}, w{wx[l], wz[l]};
                const float t = closing[l] / w2[l];
                const glm::vec2 c = d - w * t;  // where the other will be, seen from us, then
                const float cl = std::sqrt(Dot(c, c));
                const glm::vec2 away = cl > 1e-4f ? -c / cl : RightOf(w) / std::sqrt(w2[l]);
                const float share = give / (give + r.give[k0 + l]);
                steer += away * ((clear[l] - cl) / clear[l] * (1.0f - t / kHorizon) * share);
            });
        }
    });
    contactCount_ = out - contacts_.data();
    steered_[i] = dodge ? LimitLength(want + steer * wantSpeed, speed[i]) : glm::vec2(0.0f);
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

void Crowd::Separate(const NavArea& area) {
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
