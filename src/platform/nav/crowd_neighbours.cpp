// The crowd's neighbour pass: the agents in grid order as flat rows, each agent's grid rows read
// several neighbours at a time.
#include "platform/nav/crowd.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/nav/crowd_math.h"
#include "platform/nav/lanes.h"

// The eight-wide neighbour pass is always inlined into a function built for wide registers,
// so the warning that wide vectors are passed differently between functions built without
// them does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace sf {
namespace {

using crowd::Dot;
using crowd::kHorizon;
using crowd::Length;
using crowd::LimitLength;
using crowd::RightOf;
using lanes::ForEachBit;

constexpr float kLookAhead = 1.5f;          // metres beyond touching that neighbours are watched
constexpr float kPersonalSpace = 0.15f;     // dodged as if agents were this much wider
constexpr float kMinClosingSpeed2 = 0.01f;  // (m/s)²; slower drifts are left to separation

}  // namespace

void Crowd::Rows::Fill(const Crowd& c, const std::vector<int>& order) {
    const size_t n = order.size(), padded = n + lanes::kWidest - 1;
    if (x.size() != padded) {
        for (auto* row : {&x, &z, &vx, &vz, &wantX, &wantZ, &radius, &give}) row->resize(padded);
        index.resize(padded);
        walking.resize(padded);
    }
    // In two sweeps, each with few enough rows that none is reread from the stack.
    const int* const __restrict at = order.data();
    {
        float* const __restrict xs = x.data(), * const __restrict zs = z.data();
        float* const __restrict vxs = vx.data(), * const __restrict vzs = vz.data();
        int32_t* const __restrict indices = index.data();
        const glm::vec2* const __restrict p = c.position.data(), * const __restrict v =
                                                                     c.velocity.data();
        for (size_t k = 0; k < n; ++k) {
            const int i = at[k];
            xs[k] = p[i].x;
            zs[k] = p[i].y;
            vxs[k] = v[i].x;
            vzs[k] = v[i].y;
            indices[k] = i;
        }
    }
    float* const __restrict wxs = wantX.data(), * const __restrict wzs = wantZ.data();
    float* const __restrict radii = radius.data(), * const __restrict gives = give.data();
    int32_t* const __restrict walks = walking.data();
    const glm::vec2* const __restrict want = c.preferred_.data();
    const float* const __restrict r = c.radius.data(), * const __restrict g = c.give_.data();
    const uint8_t* const __restrict w = c.walking_.data();
    for (size_t k = 0; k < n; ++k) {
        const int i = at[k];
        wxs[k] = want[i].x;
        wzs[k] = want[i].y;
        radii[k] = r[i];
        gives[k] = g[i];
        walks[k] = w[i] ? -1 : 0;
    }
}

void Crowd::Avoid(float dt) {
    // The largest radius and speed, four agents at a time: a max is exact, so the order it is
    // taken in changes nothing (-0 never displaces 0, nor NaN anything).
    using L = lanes::Lanes<4>;
    const auto larger = [](L::F a, L::F b) { return L::Select(a < b, b, a); };  // std::max
    L::F radii = L::Splat(0.0f), speeds = L::Splat(0.0f);
    const size_t n = position.size();
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const L::F a = L::Load(&velocity[i].x), b = L::Load(&velocity[i + 2].x);
        const L::F vx = __builtin_shufflevector(a, b, 0, 2, 4, 6);
        const L::F vz = __builtin_shufflevector(a, b, 1, 3, 5, 7);
        radii = larger(radii, L::Load(&radius[i]));
        speeds = larger(speeds, L::Sqrt(vx * vx + vz * vz) + L::Load(&acceleration[i]) * dt);
    }
    float maxRadius = std::max({radii[0], radii[1], radii[2], radii[3]});
    float maxSpeed = std::max({speeds[0], speeds[1], speeds[2], speeds[3]});
    for (; i < n; ++i) {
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
    // Who touches whom first: that settles the queues, and those who join one stand this step,
    // so only the walkers left need the dodge tests (what they would steer is thrown away).
    NeighbourPass(Pass::kContacts, maxRadius, reach, walkerRings);
    QueueBehindArrived(reach);
    NeighbourPass(Pass::kDodges, maxRadius, reach, walkerRings);
}

void Crowd::NeighbourPass(Pass pass, float maxRadius, float reach, int walkerRings) {
#if defined(__x86_64__)
    if (wideLanes) return AvoidEachWide(pass, maxRadius, reach, walkerRings);
#endif
    AvoidEach(pass, maxRadius, reach, walkerRings);
}

bool Crowd::WideLanesAvailable() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

// Every agent notes whom it may touch: its neighbours are tested W at a time without branching,
// those with a higher index kept, in grid order. A walker reads the cells its dodge tests will
// read, but only as far as touching reaches (or its look ahead, when that is shorter): the same
// pairs, in the same order, as a scan of all it watches would find. Where each of W agents reads
// is worked out for all W together. Inlined, with what it calls, into each width's loop, so that
// it is built for that loop's registers.
template <int W>
inline void Crowd::Contacts(float maxRadius, float reach, int walkerRings) {
    using L = lanes::Lanes<W>;
    using F = typename L::F;
    using I = typename L::I;
    const Rows& r = rows_;
    const int n = size();
    const float* const __restrict x = r.x.data();
    const float* const __restrict z = r.z.data();
    const float* const __restrict radii = r.radius.data();
    const int32_t* const __restrict index = r.index.data();
    const int* const cellStarts = grid_.RowStarts();
    const int columns = grid_.columns();
    const F reachv = L::Splat(reach);
    const I laneOffset = L::LaneNumbers();
    // Room for every other agent and a last full write, so nothing can move the list mid-scan.
    const size_t room = r.index.size() + W;
    std::pair<int, int>* out = contacts_.data();
    std::pair<int, int>* end = out + contacts_.size();
    for (int k0 = 0; k0 < n; k0 += W) {
        const F wantX = L::Load(&r.wantX[k0]), wantZ = L::Load(&r.wantZ[k0]);
        const I dodges = L::Load(&r.walking[k0]) & (wantX * wantX + wantZ * wantZ > 0.0f);
        const F range = (L::Load(&radii[k0]) + maxRadius) +
                        L::Select(dodges, L::Splat(std::min(kLookAhead, reach)), reachv);
        const auto reads = grid_.template ReadsOf<L>(L::Load(&x[k0]), L::Load(&z[k0]),
                                                     1 + (dodges & (walkerRings - 1)), range);
        int32_t first[W], rows[W], width[W];
        float range2[W];
        std::memcpy(first, &reads.first, sizeof first);
        std::memcpy(rows, &reads.rows, sizeof rows);
        std::memcpy(width, &reads.width, sizeof width);
        const F r2 = range * range;
        std::memcpy(range2, &r2, sizeof range2);
        for (int l = 0, last = std::min(W, n - k0); l < last; ++l) {
            const int k = k0 + l, i = index[k];
            const F px = L::Splat(x[k]), pz = L::Splat(z[k]), rangev = L::Splat(range2[l]);
            const F riv = L::Splat(radii[k]);
            const I self = L::Splat(i);
            if (static_cast<size_t>(end - out) < room) {
                const size_t count = out - contacts_.data();
                contacts_.resize(2 * contacts_.size() + room);
                out = contacts_.data() + count;
                end = contacts_.data() + contacts_.size();
            }
            // Those it may touch are few (about two an agent): each block read leaves W bits in
            // one word, and the set ones are written out once it is full and at the end.
            constexpr int kBlocksPerWord = 64 / W;
            uint64_t touching = 0;
            int blocks = 0, blockStart[kBlocksPerWord];
            const auto writeTouching = [&] {
                ForEachBit(touching, [&](int b) {
                    *out++ = {i, index[blockStart[b / W] + b % W]};
                });
                touching = 0;
                blocks = 0;
            };
            for (int row = 0, cell = first[l]; row < rows[l]; ++row, cell += columns) {
                const int rowEnd = cellStarts[cell + width[l]];
                for (int j = cellStarts[cell]; j < rowEnd; j += W) {
                    const F dx = L::Load(&x[j]) - px, dz = L::Load(&z[j]) - pz;
                    const F dist2 = dx * dx + dz * dz;
                    const F touchSoon = riv + L::Load(&radii[j]) + reachv;
                    const I near =
                        (L::Splat(j) + laneOffset < L::Splat(rowEnd)) & (dist2 <= rangev);
                    touching |= uint64_t{L::Bits(near & (L::Load(&index[j]) > self) &
                                                 (dist2 < touchSoon * touchSoon))}
                                << (W * blocks);
                    blockStart[blocks] = j;
                    if (++blocks == kBlocksPerWord) writeTouching();
                }
            }
            writeTouching();
        }
    }
    contactCount_ = out - contacts_.data();
}

// The walkers still walking once the queues have settled steer round those they would run into;
// the rest want to stand. Where each of W agents reads is worked out for all W together, and
// only for a block that holds a walker. Rows hold what each wanted before the queues settled.
template <int W>
inline void Crowd::Dodges(float maxRadius, int walkerRings) {
    using L = lanes::Lanes<W>;
    const Rows& r = rows_;
    const int n = size();
    const uint8_t* const walking = walking_.data();
    glm::vec2* const steered = steered_.data();
    for (int k0 = 0; k0 < n; k0 += W) {
        unsigned still = 0;
        for (int l = 0, last = std::min(W, n - k0); l < last; ++l) {
            const int i = r.index[k0 + l];
            still |= unsigned{walking[i]} << l;
            steered[i] = glm::vec2(0.0f);
        }
        if (still == 0) continue;
        const auto reads =
            grid_.template ReadsOf<L>(L::Load(&r.x[k0]), L::Load(&r.z[k0]), L::Splat(walkerRings),
                                      (L::Load(&r.radius[k0]) + maxRadius) + kLookAhead);
        for (; still; still &= still - 1) {
            const int l = __builtin_ctz(still);
            DodgeFor<W>(k0 + l, maxRadius, reads.first[l], reads.rows[l], reads.width[l]);
        }
    }
}

// The walker at place k of the grid order steers round those it would run into, reading `rows`
// rows of `width` cells from cell `first` on. Its neighbours are tested W at a time without
// branching; the few it really dodges are then added up one by one, in grid order. Inlined like
// Contacts.
template <int W>
inline void Crowd::DodgeFor(int k, float maxRadius, int first, int rows, int width) {
    using L = lanes::Lanes<W>;
    using F = typename L::F;
    using I = typename L::I;
    const Rows& r = rows_;
    const int i = r.index[k];
    const glm::vec2 p{r.x[k], r.z[k]}, want{r.wantX[k], r.wantZ[k]}, vi{r.vx[k], r.vz[k]};
    const float wantSpeed = wantSpeed_[i];
    if (!(wantSpeed > 0.0f)) return;  // steers nothing
    const float horizon = horizon_[i];
    const float ri = r.radius[k], give = r.give[k];
    const float range = ri + maxRadius + kLookAhead;
    const glm::vec2 target = target_[i];

    const F px = L::Splat(p.x), pz = L::Splat(p.y), range2 = L::Splat(range * range);
    const F riv = L::Splat(ri);
    const I self = L::Splat(i), laneOffset = L::LaneNumbers();
    const int* const cellStarts = grid_.RowStarts();
    glm::vec2 steer(0.0f);
    // The rows that hold anyone, then all their blocks in one loop, so that what the walker
    // brings to a block is set out once rather than again for every row. Two rings of cells
    // each side at most: five rows.
    int begins[5], ends[5], held = 0;
    for (int row = 0, cell = first; row < rows; ++row, cell += grid_.columns()) {
        begins[held] = cellStarts[cell];
        ends[held] = cellStarts[cell + width];
        held += begins[held] < ends[held];
    }
    for (int h = 0, k0 = begins[0], end = ends[0]; h < held;) {
        const I index = L::Load(&r.index[k0]);
        const F ox = L::Load(&r.x[k0]), oz = L::Load(&r.z[k0]);
        const F dx = ox - px, dz = oz - pz;
        const F dist2 = dx * dx + dz * dz;
        const I near =
            (L::Splat(k0) + laneOffset < L::Splat(end)) & (dist2 <= range2) & (index != self);
        const F touch = riv + L::Load(&r.radius[k0]);
        // Worked out for every block, near or not: skipping the blocks with nobody near
        // was a branch guessed wrong too often.
        // Walkers going the same way predict from the velocities they really have, so
        // those jammed together expect no collision and do not shuffle sideways. Someone
        // standing, or wanting the other way, is predicted from what each wants: a walker
        // stuck against them still edges round, and counter-flows part into lanes.
        const F otherWantX = L::Load(&r.wantX[k0]), otherWantZ = L::Load(&r.wantZ[k0]);
        const I opposed = L::Splat(want.x) * otherWantX + L::Splat(want.y) * otherWantZ < 0.0f;
        const I walking = L::Load(&r.walking[k0]);
        const F wx = L::Select(
            walking,
            L::Select(opposed, L::Splat(want.x) - otherWantX, L::Splat(vi.x) - L::Load(&r.vx[k0])),
            L::Splat(want.x));
        const F wz = L::Select(
            walking,
            L::Select(opposed, L::Splat(want.y) - otherWantZ, L::Splat(vi.y) - L::Load(&r.vz[k0])),
            L::Splat(want.y));
        const F w2 = wx * wx + wz * wz;
        const F closing = dx * wx + dz * wz;
        // Closest approach at t = closing / w2, missing by c; both tests without dividing.
        const I approaching =
            ~((w2 < kMinClosingSpeed2) | (closing <= 0.0f) | (closing > L::Splat(horizon) * w2));
        const F clear = touch + kPersonalSpace;
        const I hits = ~(dist2 * w2 - closing * closing >= clear * clear * w2);
        // An agent standing on our destination is pressed against, not walked round.
        const F tx = L::Splat(target.x) - ox, tz = L::Splat(target.y) - oz;
        const I onTarget = tx * tx + tz * tz < touch * touch;
        ForEachBit(L::Bits(near & approaching & hits & ~onTarget), [&](int l) {
            const glm::vec2 d{dx[l], dz[l]}, w{wx[l], wz[l]};
            const float t = closing[l] / w2[l];
            const glm::vec2 c = d - w * t;  // where the other will be, seen from us
            const float cl = std::sqrt(Dot(c, c));
            const glm::vec2 away = cl > 1e-4f ? -c / cl : RightOf(w) / std::sqrt(w2[l]);
            const float share = give / (give + r.give[k0 + l]);
            steer += away * ((clear[l] - cl) / clear[l] * (1.0f - t / kHorizon) * share);
        });
        if ((k0 += W) >= end && ++h < held) {
            k0 = begins[h];
            end = ends[h];
        }
    }
    steered_[i] = LimitLength(want + steer * wantSpeed, speed[i]);
}

// Every agent's contacts, or the dodges of those still walking once the queues have settled.
template <int W>
[[gnu::always_inline]] inline void Crowd::NeighbourPassFor(Pass pass, float maxRadius, float reach,
                                                           int walkerRings) {
    if (pass == Pass::kContacts) return Contacts<W>(maxRadius, reach, walkerRings);
    Dodges<W>(maxRadius, walkerRings);
}

void Crowd::AvoidEach(Pass pass, float maxRadius, float reach, int walkerRings) {
    NeighbourPassFor<4>(pass, maxRadius, reach, walkerRings);
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] void Crowd::AvoidEachWide(Pass pass, float maxRadius, float reach,
                                                  int walkerRings) {
    NeighbourPassFor<8>(pass, maxRadius, reach, walkerRings);
}
#endif

}  // namespace sf
