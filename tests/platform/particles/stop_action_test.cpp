/*
 * Runs one effect to its end under three stop actions and checks whether its object is kept,
 * switched off or destroyed. A Ref watches the object, because a raw pointer could not be tested
 * once the object is gone.
 */
#include "platform/particles/particle_system.h"
#include "support/engine_fixture.h"

namespace sf {
namespace {

using StopActionTest = test::EngineTest;

TEST_F(StopActionTest, OneShotEffectCleansUpAfterItsLastParticle) {
    struct Case {
        ParticleSystemStopAction action;
        bool alive, active;
    };
    for (Case c : {Case{ParticleSystemStopAction::None, true, true},
                   Case{ParticleSystemStopAction::Disable, true, false},
                   Case{ParticleSystemStopAction::Destroy, false, false}}) {
        Object* o = Object::Create("effect");
        auto* p = o->AddComponent<ParticleSystem>();
        p->looping = false;
        p->duration = 0.2f;
        p->startLifetime = 0.5f;
        p->stopAction = c.action;
        p->Play();
        Ref<Object> ref = o;
        // Emission ends at 0.2 s and a particle lives 0.5 s, so the last ones die by about 0.7 s;
        // the checks at 0.5 s and 1.0 s fall on either side.
        StepSeconds(0.5f);  // stopped emitting, particles still alive
        EXPECT_TRUE(ref && ref->activeSelf());
        StepSeconds(0.5f);
        EXPECT_EQ(bool(ref), c.alive) << int(c.action);
        if (ref) {
            EXPECT_EQ(ref->activeSelf(), c.active) << int(c.action);
        }
    }
}

TEST_F(StopActionTest, AnEffectThatNeverPlayedIsLeftAlone) {
    Object* o = Object::Create("idle");
    auto* p = o->AddComponent<ParticleSystem>();
    p->playOnAwake = false;
    p->stopAction = ParticleSystemStopAction::Destroy;
    Ref<Object> ref = o;
    StepSeconds(1.0f);
    EXPECT_TRUE(ref);
}

}  // namespace
}  // namespace sf
