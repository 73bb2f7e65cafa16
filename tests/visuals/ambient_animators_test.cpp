// The ambient animators over a second of game time, paused, and at their edges.
#include "visuals/ambient_animators.h"

#include <functional>

#include "model/game_model.h"
#include "platform/anim/animator.h"
#include "platform/core/resources.h"
#include "platform/render/light.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "support/game_fixture.h"

namespace sf {
namespace {

class AmbientAnimatorsTest : public test::GameTest {
  protected:
    // The chosen picture is a static of GameModel, so it outlives the world of a test. It is
    // cleared here so that the last pass of the enemy house test cannot leak into a later test.
    void TearDown() override {
        GameModel::EnemyHouseSprite.clear();
        GameTest::TearDown();
    }
};

// Each case adds one component to a fresh object and compares position and facing after one
// second. Turn cases use 90 degrees a second, so +Z lands on another axis and a wrong sign or axis
// shows at once.
TEST_F(AmbientAnimatorsTest, MoversAndTurnersGoTheirSpeedPerSecondAndHoldWhenPaused) {
    const glm::vec3 z{0, 0, 1};
    const struct {
        const char* what;
        std::function<void(Object*)> add;
        glm::vec3 position;  // after one second
        glm::vec3 forward;   // where the object's +Z then points
    } cases[] = {
        {"clouds",
         [](Object* o) {
             auto* c = o->AddComponent<CloudsControl>();
             c->cloudsMoveSpeed_x = 2;
             c->cloudsMoveSpeed_z = -3;
         },
         {2, 0, -3},
         z},
        {"sun",
         [](Object* o) { o->AddComponent<SunControl>()->sunRotationSpeed_y = 90; },
         {0, 0, 0},
         {1, 0, 0}},
        // The minus sign: a positive speed turns +Z towards -X.
        {"simple rotation",
         [](Object* o) { o->AddComponent<SimpleRotation>()->speed = 90; },
         {0, 0, 0},
         {-1, 0, 0}},
        {"local rotation",
         [](Object* o) {
             // A turn by -90 about X carries +Z (0, 0, 1) to (0, 1, 0), since the new y is
             // -sin(-90) = 1.
             o->AddComponent<RotateTransformLocal>()->_rotation = {-90, 0, 0};
         },
         {0, 0, 0},
         {0, 1, 0}},
        {"move",
         [](Object* o) {
             o->AddComponent<MoveTransform>()->SetSpeed({1, 2, 3});
         },
         {1, 2, 3},
         z},
        {"move forward stores only",
         [](Object* o) {
             // The expected position stays at the origin: setting a speed on this component must
             // not move the object.
             o->AddComponent<MoveTransformForward>()->SetSpeed({5, 5, 5});
         },
         {0, 0, 0},
         z},
    };
    for (const auto& c : cases) {
        World::Reset();
        // The previous pass left the scale at 0; without this line every case after the first
        // would stand still.
        Time::timeScale = 1.0f;
        Object* o = Object::Create(c.what);
        c.add(o);
        StepSeconds(1.0f);
        const glm::vec3 at = o->transform().position(), fwd = o->transform().forward();
        // The distance folds all three axes into one number, and the tolerance absorbs what many
        // small steps add up to.
        EXPECT_NEAR(glm::distance(at, c.position), 0.0f, 0.02f) << c.what;
        EXPECT_NEAR(glm::distance(fwd, c.forward), 0.0f, 0.02f) << c.what;
        Time::timeScale = 0.0f;
        StepSeconds(1.0f);
        // Exact equality, unlike the check above: a pause must allow no drift at all, however
        // small.
        EXPECT_EQ(o->transform().position(), at) << c.what << " while paused";
        EXPECT_EQ(o->transform().forward(), fwd) << c.what << " while paused";
    }
    Time::timeScale = 1.0f;
}

TEST_F(AmbientAnimatorsTest, FireLightsFlickerInRangeEachInItsOwnWayAndHoldWhenPaused) {
    Light* a = Object::Create("fire a")->AddComponent<Light>();
    Light* b = Object::Create("fire b")->AddComponent<Light>();
    a->gameObject().AddComponent<FireLightControl>();
    b->gameObject().AddComponent<FireLightControl>();
    // Both start outside the allowed range on the far side, so the first sample replaces both. A
    // first intensity of 2.0 gives lo = hi = 2.0.
    float lo = 10, hi = 0;
    int apart = 0;
    for (int i = 0; i < 240; ++i) {
        Step();
        for (Light* l : {a, b}) {
            lo = std::min(lo, l->intensity);
            hi = std::max(hi, l->intensity);
        }
        // The comparison adds 0 or 1, so this counts frames in which the two lights differ. More
        // than 120 of the 240 frames must do so, which leaves room for moments when the values
        // cross.
        apart += std::abs(a->intensity - b->intensity) > 0.01f;
    }
    EXPECT_GE(lo, 1.5f);
    EXPECT_LE(hi, 2.5f);
    EXPECT_GT(hi - lo, 0.2f) << "it flickers";
    EXPECT_GT(apart, 120) << "neighbouring fires differ";
    Time::timeScale = 0.0f;
    const float held = a->intensity;
    Step(30);
    EXPECT_EQ(a->intensity, held);
    Time::timeScale = 1.0f;
}

TEST_F(AmbientAnimatorsTest, TimedCleanUpsGoWhenTheirTimeHasPassed) {
    Object* timer = Object::Create("timer");
    timer->AddComponent<DestroyAfterTime>();  // 5 s
    Object* puff = Object::Create("puff");
    puff->AddComponent<DeleteParticles>()->lifetime = 2.0f;
    // The refs turn false once their objects are destroyed, which the raw pointers cannot show.
    Ref<Object> t(timer), p(puff);
    // Frames of a quarter second: the timer reads exactly 5 after twenty of them.
    World::StepFrames(8, 0.25f);
    // Eight quarters make exactly 2.0, equal to the lifetime, and the object must remain; the
    // ninth frame brings 2.25 and removes it. A quarter is exact in binary, so no rounding blurs
    // these edges.
    EXPECT_TRUE(p) << "still within its lifetime";
    World::StepFrames(1, 0.25f);
    EXPECT_FALSE(p);
    // 8 + 1 + 11 = 20 frames, or 5.0 s for the timer; the frame after that passes the limit.
    World::StepFrames(11, 0.25f);
    ASSERT_TRUE(t) << "at exactly 5 s it stays";
    EXPECT_FLOAT_EQ(t->GetComponent<DestroyAfterTime>()->_timer, 5.0f);
    World::StepFrames(1, 0.25f);
    EXPECT_FALSE(t);
}

TEST_F(AmbientAnimatorsTest, TheEnemyHousePictureReplacesTheScenesOnlyWhenThereIsOne) {
    for (const bool chosen : {false, true}) {
        World::Reset();
        GameModel::EnemyHouseSprite = chosen ? "Sprites/EnemyBanner2" : "";
        Image* image = Object::Create("house")->AddComponent<Image>();
        // The image gets a picture of its own first, so that the pass without a choice can tell a
        // sprite left alone from one that was blanked.
        image->sprite = SpriteRef("Sprites/Panel");
        image->gameObject().AddComponent<SetEnemyHouseGameImage>()->_spriteRenderer = image;
        Step();
        EXPECT_EQ(image->sprite.path(), chosen ? "Sprites/EnemyBanner2" : "Sprites/Panel");
    }
}

TEST_F(AmbientAnimatorsTest, AnAnimationStartsAtItsStateAndSpeed) {
    // Wave is listed second, so ending up in it shows that the component picked the state by name
    // and not that the animator merely began with its first one.
    Object* proto = Resources::LoadFromText(R"({"name": "Flag", "components": [
        {"type": "Animator", "controller": {"states": [{"name": "Idle"},
                                                      {"name": "Wave", "loop": true}]}},
        {"type": "SetAnimatorAnimationSpeed", "_animator": {"ref": ""},
         "_animationName": "Wave", "_speed": 0.5}]})",
                                            "flag");
    ASSERT_NE(proto, nullptr);
    Animator* a = Instantiate(proto)->GetComponent<Animator>();
    StepSeconds(1.0f);
    EXPECT_EQ(a->currentStateName(), "Wave");
    EXPECT_FLOAT_EQ(a->speed, 0.5f);
    // One second at speed 0.5 comes to half of the state. The tolerance covers a few frames, each
    // worth about 0.5 / 60 = 0.008.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 0.03f);
}

TEST_F(AmbientAnimatorsTest, TheFrameRateLabelShowsWholeFramesPerSecondEvenWhenPaused) {
    Text* label = Object::Create("fps")->AddComponent<Text>();
    label->gameObject().AddComponent<FPSCounter>()->_textFps = label;
    // Paused before the first frame, so the counter has to measure real frame time; scaled time
    // would be zero throughout.
    Time::timeScale = 0.0f;
    Step(120);  // the average has settled on 1/60 s
    EXPECT_EQ(label->text, "60");
    // Enough slower frames for the average to leave 1/60 s behind and settle on the new rate.
    World::StepFrames(200, 1.0f / 20.0f);
    EXPECT_EQ(label->text, "20");
    Time::timeScale = 1.0f;
}

}  // namespace
}  // namespace sf
