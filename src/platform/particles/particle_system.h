#pragma once
// A particle effect on a scene object. Headless it is a clock: after startDelay it emits for
// `duration` seconds (for ever when looping), and each particle lives startLifetime seconds.
// The clock runs on scaled game time (a paused battle freezes its effects) unless
// useUnscaledTime is set, and advances after Update.
//
// isPlaying() is true while the system is emitting or waiting out its delay: a non-looping
// system stops playing when its duration ends, and Stop() ends it at once. Particles already
// emitted live on after that (IsAlive, particleCount); isStopped() is true once none remain.
// Play, Stop, Pause and Clear act on the child systems too unless told otherwise.
// Enabling the object plays a system with playOnAwake; disabling it stops and clears it.
#include "platform/core/component.h"
#include "platform/core/field_traits.h"

namespace sf {

enum class ParticleStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };
// What happens to the effect's object once a played system has stopped and its last particle
// is gone: one-shot effects (deaths, explosions) clean themselves up.
enum class ParticleSystemStopAction { None = 0, Disable = 1, Destroy = 2 };

class ParticleSystem : public Component {
    SF_COMPONENT(ParticleSystem)
  public:
    float duration = 5.0f;
    bool looping = true;
    bool playOnAwake = true;
    float startDelay = 0.0f;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor{1.0f};
    float rateOverTime = 10.0f;  // particles emitted per second
    int maxParticles = 1000;
    float simulationSpeed = 1.0f;
    bool useUnscaledTime = false;
    ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;

    template <class R>
    void Describe(R& r) {
        r("duration", duration);
        r("looping", looping);
        r("playOnAwake", playOnAwake);
        r("startDelay", startDelay);
        r("startLifetime", startLifetime);
        r("startSpeed", startSpeed);
        r("startSize", startSize);
        r("startColor", startColor);
        r("rateOverTime", rateOverTime);
        r("maxParticles", maxParticles);
        r("simulationSpeed", simulationSpeed);
        r("useUnscaledTime", useUnscaledTime);
        r("stopAction", stopAction);
        r.Method("Play", &ParticleSystem::PlayAll);
        r.Method("Stop", &ParticleSystem::StopAll);
        r.Method("Pause", &ParticleSystem::PauseAll);
        r.Method("Clear", &ParticleSystem::ClearAll);
    }

    ~ParticleSystem() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isEmitting() const;
    bool isStopped() const { return state_ == State::Stopped && !HasParticles(); }
    // Playing, paused, or with particles still alive (in this system or, optionally, its children).
    bool IsAlive(bool withChildren = true) const;
    int particleCount() const;
    // Seconds into the current emission cycle (wraps each duration when looping).
    float time() const;

    // Engine: advances the clock by one frame (the particle system step calls this).
    void Advance();

  private:
    friend class ParticleStep;
    enum class State { Stopped, Playing, Paused };
    void PlayAll() { Play(true); }
    void StopAll() { Stop(true); }
    void PauseAll() { Pause(true); }
    void ClearAll() { Clear(true); }
    template <class F>
    void ForSelfAndChildren(bool withChildren, F&& f);
    // One frame on the clock: the frame's scaled or unscaled seconds, as the system runs on.
    void Tick(double scaled, double unscaled);
    bool HasParticles() const;
    double EmissionEnd() const;  // clock time emission stops, for ever when looping

    State state_ = State::Stopped;
    bool stopActionDue_ = false;  // played since the last stop action
    double clock_ = 0.0;          // seconds since Play, including the start delay
    double clearedAt_ = -1e30;    // particles emitted before this clock time are gone
    double stoppedAt_ = 1e30;     // clock time emission was stopped
    int64_t startFrame_ = -1;
    int32_t stepSlot_ = -1;  // place in the particle step's list; -1 when not in it
};

}  // namespace sf
