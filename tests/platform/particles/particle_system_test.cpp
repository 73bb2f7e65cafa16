// Particle effects as clocks: duration, looping, delay, stopping, children, activation.
#include <vector>

#include "platform/particles/particle_system.h"
#include "support/engine_fixture.h"

namespace sf {
namespace {

class ParticleSystemTest : public test::EngineTest {
  protected:
    ParticleSystem* Make(float duration, bool looping, Object* parent = nullptr) {
        Object* o = Object::Create("Effect", parent);
        auto* p = o->AddComponent<ParticleSystem>();  // plays on awake with the defaults
        p->duration = duration;
        p->looping = looping;
        p->startLifetime = 0.5f;
        return p;
    }
    int FramesPlaying(ParticleSystem* p, int limit = 1000) {
        for (int i = 0; i < limit; ++i) {
            if (!p->isPlaying()) return i;
            Step();
        }
        return -1;
    }
};

TEST_F(ParticleSystemTest, NonLoopingStopsAfterItsDurationOfGameTime) {
    struct Case {
        bool looping;
        float delay, timeScale;
        bool unscaled;
        int frames;  // -1: still playing after the limit
    };
    const Case cases[] = {
        {false, 0.0f, 1.0f, false, 60},  {false, 0.5f, 1.0f, false, 90},  // the delay comes first
        {false, 0.0f, 0.5f, false, 120}, {false, 0.0f, 0.0f, false, -1},  // paused game, frozen
        {false, 0.0f, 0.0f, true, 60},   {true, 0.0f, 1.0f, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "looping " << c.looping << " delay " << c.delay
                                        << " time scale " << c.timeScale);
        Time::timeScale = c.timeScale;
        ParticleSystem* p = Make(1.0f, c.looping);
        p->startDelay = c.delay;
        p->useUnscaledTime = c.unscaled;
        EXPECT_EQ(FramesPlaying(p), c.frames);
        World::Destroy(&p->gameObject());
        Step();
    }
}

// A looping effect's clock: the game's scaled time or the unscaled one, times its speed (none
// below zero).
TEST_F(ParticleSystemTest, LoopingClockRunsOnItsTimeAndSpeed) {
    struct Case {
        float timeScale;
        bool unscaled;
        float speed;
        float seconds;  // on the clock after ten frames
    };
    const Case cases[] = {
        {1.0f, false, 1.0f, 10 * kFrame}, {0.5f, false, 1.0f, 5 * kFrame},
        {0.0f, false, 1.0f, 0.0f},        {0.0f, true, 1.0f, 10 * kFrame},
        {1.0f, false, 2.0f, 20 * kFrame}, {1.0f, false, -1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "time scale " << c.timeScale << " unscaled "
                                        << c.unscaled << " speed " << c.speed);
        Time::timeScale = c.timeScale;
        ParticleSystem* p = Make(100.0f, true);
        p->useUnscaledTime = c.unscaled;
        p->simulationSpeed = c.speed;
        Step(10);
        EXPECT_NEAR(p->time(), c.seconds, 1e-5f);
        World::Destroy(&p->gameObject());
        Step();
    }
}

TEST_F(ParticleSystemTest, ParticlesOutliveEmissionUntilTheirLifetimeEnds) {
    ParticleSystem* p = Make(1.0f, false);
    p->rateOverTime = 20.0f;
    Step(30);
    EXPECT_TRUE(p->isEmitting());
    EXPECT_EQ(p->particleCount(), 10);  // the last half second's worth
    EXPECT_NEAR(p->time(), 0.5f, 1e-4f);
    Step(30);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_FALSE(p->isStopped());  // the last particles are still in the air
    EXPECT_TRUE(p->IsAlive());
    Step(30);
    EXPECT_TRUE(p->isStopped());
    EXPECT_EQ(p->particleCount(), 0);
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndClearingEndsTheParticles) {
    ParticleSystem* p = Make(1.0f, true);
    Step(10);
    p->Stop();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_FALSE(p->isStopped());
    EXPECT_GT(p->particleCount(), 0);
    p->Clear();
    EXPECT_TRUE(p->isStopped());

    p->Play();
    Step(10);
    p->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(p->isStopped());
    p->Play();
    Step(10);
    p->Pause();
    EXPECT_TRUE(p->isPaused());
    Step(100);
    EXPECT_NEAR(p->time(), 10.0f / 60.0f, 1e-4f);
    p->Play();  // resumes where it was
    EXPECT_TRUE(p->isPlaying());
    EXPECT_NEAR(p->time(), 10.0f / 60.0f, 1e-4f);
}

TEST_F(ParticleSystemTest, ChildrenFollowTheParentUnlessTold) {
    ParticleSystem* root = Make(1.0f, true);
    ParticleSystem* child = Make(1.0f, true, &root->gameObject());
    root->Stop();
    EXPECT_FALSE(child->isPlaying());
    root->Play(false);
    EXPECT_TRUE(root->isPlaying());
    EXPECT_FALSE(child->isPlaying());
    root->Play();
    EXPECT_TRUE(child->isPlaying());
    root->Stop(false);
    EXPECT_TRUE(child->isPlaying());
}

TEST_F(ParticleSystemTest, HidingStopsAndClearsShowingPlaysOnAwake) {
    Object* proto = Resources::LoadFromText(R"({"name": "Dust", "components": [
        {"type": "ParticleSystem", "duration": 2, "looping": false, "startLifetime": 1}]})",
                                            "Dust");
    Object* dust = Instantiate(proto);
    auto* p = dust->GetComponent<ParticleSystem>();
    EXPECT_TRUE(p->isPlaying());  // playOnAwake
    Step(30);
    dust->SetActive(false);
    EXPECT_TRUE(p->isStopped());
    p->Play();  // a hidden effect does not run
    EXPECT_FALSE(p->isPlaying());
    dust->SetActive(true);
    EXPECT_TRUE(p->isPlaying());
    EXPECT_FLOAT_EQ(p->time(), 0.0f);  // from the start

    p->playOnAwake = false;
    dust->SetActive(false);
    dust->SetActive(true);
    EXPECT_FALSE(p->isPlaying());
}

// Effects going in numbers (most of a field's dust dies in one frame) and new ones coming
// leave every other effect ticking once a frame, no more and no less.
TEST_F(ParticleSystemTest, EffectsThatGoLeaveTheOthersTickingOncePerFrame) {
    std::vector<ParticleSystem*> first;
    for (int i = 0; i < 12; ++i) first.push_back(Make(100.0f, true));
    Step(3);
    for (int i = 0; i < 12; ++i)
        if (i % 4 != 1) World::Destroy(&first[i]->gameObject());  // 9 of 12 go
    Step();
    std::vector<ParticleSystem*> later;
    for (int i = 0; i < 3; ++i) later.push_back(Make(100.0f, true));
    World::Destroy(&first[1]->gameObject());
    Step(10);
    const float ticked = 14 * kFrame;
    for (int i : {5, 9}) EXPECT_NEAR(first[i]->time(), ticked, 1e-5f) << i;
    for (ParticleSystem* p : later) EXPECT_NEAR(p->time(), 10 * kFrame, 1e-5f);
}

}  // namespace
}  // namespace sf
