#include "platform/particles/particle_system.h"

#include "platform/render/quality_settings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/prefetch.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace sf {

SF_REGISTER(ParticleSystem);

namespace {

constexpr double kForever = std::numeric_limits<double>::infinity();
constexpr double kEndSlack = 1e-6;  // float frame times: an end on a frame boundary ends there

}  // namespace

inline void ParticleSystem::Tick(double scaled, double unscaled) {
    clock_ += (useUnscaledTime ? unscaled : scaled) * std::max(0.0f, simulationSpeed);
}

// Advances every particle system once a frame, after the updates, in the order they awoke.
// A system that goes leaves a gap, closed once gaps are half the list: a death costs no scan,
// and the order stays.
class ParticleStep final : public EngineSystem {
  public:
    static ParticleStep& Get() {
        static auto* step = new ParticleStep;  // never destroyed: components may outlive statics
        return *step;
    }
    void Add(ParticleSystem* p) {
        if (p->stepSlot_ >= 0) return;
        World::AddSystem(this);
        p->stepSlot_ = static_cast<int32_t>(systems_.size());
        systems_.push_back(p);
    }
    void Remove(ParticleSystem* p) {
        const int32_t slot = p->stepSlot_;
        if (slot < 0) return;
        p->stepSlot_ = -1;
        systems_[static_cast<size_t>(slot)] = nullptr;
        if (++gaps_ * 2 > systems_.size() && !stepping_) CloseGaps();
    }
    void AfterUpdate() override {
        stepping_ = true;
        const size_t n = systems_.size();  // systems that wake during the step wait a frame
        WalkAhead(
            systems_, n,
            [this](size_t ahead) {
                if (const ParticleSystem* a = systems_[ahead])
                    PrefetchSpan<sizeof(ParticleSystem)>(a);
            },
            [frame = Time::frameCount, scaled = double{Time::deltaTime},
             unscaled = double{Time::unscaledDeltaTime}](ParticleSystem* p) {
                if (!p) return;
                // Most effects of a battle loop and play: those only run their clock.
                if (p->state_ == ParticleSystem::State::Playing && p->looping &&
                    p->startFrame_ != frame)
                    p->Tick(scaled, unscaled);
                else
                    p->Advance();
            });
        stepping_ = false;
        if (gaps_ * 2 > systems_.size()) CloseGaps();
    }

  private:
    void CloseGaps() {
        size_t kept = 0;
        for (ParticleSystem* p : systems_)
            if (p) {
                p->stepSlot_ = static_cast<int32_t>(kept);
                systems_[kept++] = p;
            }
        systems_.resize(kept);
        gaps_ = 0;
    }

    std::vector<ParticleSystem*> systems_;
    size_t gaps_ = 0;
    bool stepping_ = false;
};

ParticleSystem::~ParticleSystem() {
    ParticleStep::Get().Remove(this);
}
void ParticleSystem::Awake() {
    ParticleStep::Get().Add(this);
}
void ParticleSystem::OnDestroy() {
    ParticleStep::Get().Remove(this);
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    Stop(false, ParticleStopBehavior::StopEmittingAndClear);
}

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>()) f(*p);
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        // An effect on a hidden object cannot run; asking it to is not an error.
        if (!p.gameObject().activeInHierarchy() || p.gameObject().isPrototype()) return;
        if (p.state_ == State::Playing) return;
        if (p.state_ == State::Paused) {
            p.state_ = State::Playing;
            return;
        }
        p.state_ = State::Playing;
        p.stopActionDue_ = true;
        p.clock_ = 0.0;
        p.clearedAt_ = -kForever;
        p.stoppedAt_ = kForever;
        p.startFrame_ = Time::frameCount;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForSelfAndChildren(withChildren, [behavior](ParticleSystem& p) {
        if (p.state_ != State::Stopped) {
            p.state_ = State::Stopped;
            p.stoppedAt_ = std::min(p.stoppedAt_, p.clock_);
        }
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) p.clearedAt_ = p.clock_;
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        if (p.state_ == State::Playing) p.state_ = State::Paused;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) { p.clearedAt_ = p.clock_; });
}

double ParticleSystem::EmissionEnd() const {
    return std::min(stoppedAt_, looping ? kForever : static_cast<double>(startDelay + duration));
}

bool ParticleSystem::isEmitting() const {
    return state_ == State::Playing && clock_ >= startDelay && clock_ < EmissionEnd();
}

int ParticleSystem::particleCount() const {
    // Particles emitted at an even rate, each alive for startLifetime: those emitted inside the
    // emission window during the last startLifetime seconds.
    const double from = std::max(
        {static_cast<double>(startDelay), clearedAt_, clock_ - std::max(0.0f, startLifetime)});
    const double to = std::min(clock_, EmissionEnd());
    if (to <= from || rateOverTime <= 0.0f) return 0;
    // A lower quality level emits a share of them; an effect with any keeps at least one.
    const double n = std::ceil(std::ceil((to - from) * rateOverTime - kEndSlack) *
                               QualitySettings::particleDensity());
    return static_cast<int>(std::clamp(n, 0.0, static_cast<double>(std::max(0, maxParticles))));
}

bool ParticleSystem::HasParticles() const {
    return particleCount() > 0;
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (state_ != State::Stopped || HasParticles()) return true;
    if (!withChildren) return false;
    for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>())
        if (p != this && p->IsAlive(false)) return true;
    return false;
}

float ParticleSystem::time() const {
    const double t = std::max(0.0, clock_ - startDelay);
    if (duration <= 0.0f) return 0.0f;
    return static_cast<float>(looping ? std::fmod(t, duration) : std::min<double>(t, duration));
}

void ParticleSystem::Advance() {
    if (state_ == State::Paused || startFrame_ == Time::frameCount) return;
    if (state_ == State::Stopped && !HasParticles()) {
        if (stopActionDue_) {
            stopActionDue_ = false;
            if (stopAction == ParticleSystemStopAction::Destroy) World::Destroy(&gameObject());
            if (stopAction == ParticleSystemStopAction::Disable) gameObject().SetActive(false);
        }
        return;
    }
    Tick(Time::deltaTime, Time::unscaledDeltaTime);
    const double end = static_cast<double>(startDelay) + duration;
    if (state_ == State::Playing && !looping && clock_ >= end - kEndSlack) {
        state_ = State::Stopped;
        stoppedAt_ = std::min(stoppedAt_, end);
    }
}

}  // namespace sf
