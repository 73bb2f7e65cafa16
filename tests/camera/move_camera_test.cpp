/*
 * Clicks on a collider or on empty sky and checks whether the swipe component and the main camera
 * pass to a second rig. The camera at z = -20 looks at a 4-unit box at z = 0, so a ray through the
 * middle of the screen meets it and one near the corner does not. The rig stands at x = 50, so a
 * camera that lost its world place on changing parents would be seen to jump.
 */
#include "camera/move_camera.h"

#include "platform/input/scripted_input.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "support/game_fixture.h"

namespace sf {
namespace {

class MoveCameraTest : public test::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        Input::SetSource(&in);
        Object* camObj = Object::Create("Main Camera");
        camObj->SetTag("MainCamera");
        camObj->transform().SetPosition({0, 10, -20});
        cam = camObj->AddComponent<Camera>();
        Object* target = Object::Create("tower");
        target->AddComponent<BoxCollider>()->size = {4, 4, 4};
        target->transform().SetPosition({0, 10, 0});
        rig = Object::Create("second rig");
        rig->transform().SetPosition({50, 0, 0});
        inertia = Object::Create("swipe")->AddComponent<Inertia>();
        mover = Object::Create("mover")->AddComponent<MoveCamera>();
        mover->inertia = inertia;
        mover->_root = rig;
        Step();
    }
    void TearDown() override {
        Input::SetSource(nullptr);
        GameTest::TearDown();
    }
    // Press and release fall in two successive frames, hence the two steps.
    void ClickAt(glm::vec2 p) {
        in.MoveMouse(p).PressButton(0).Next().ReleaseButton(0);
        Step(2);
    }
    ScriptedInput in;
    Camera* cam = nullptr;
    Object* rig = nullptr;
    Inertia* inertia = nullptr;
    MoveCamera* mover = nullptr;
};

TEST_F(MoveCameraTest, TappingAColliderHandsTheSwipeToTheOtherRig) {
    const glm::vec3 before = cam->transform().position();
    ClickAt({640, 360});  // the middle of the screen looks at the tower
    EXPECT_EQ(inertia->refObject.get(), rig);
    EXPECT_EQ(cam->gameObject().parent(), rig);
    EXPECT_NEAR(glm::distance(cam->transform().position(), before), 0.0f,
                1e-4f);  // world place kept
}

TEST_F(MoveCameraTest, TappingEmptySkyChangesNothing) {
    ClickAt({5, 700});
    // The fixture leaves refObject unset, so an empty one proves that no hand-over took place.
    EXPECT_FALSE(inertia->refObject);
    EXPECT_EQ(cam->gameObject().parent(), nullptr);
}

TEST_F(MoveCameraTest, ADisabledMoverIgnoresTaps) {
    mover->SetEnabled(false);
    ClickAt({640, 360});
    EXPECT_EQ(cam->gameObject().parent(), nullptr);
}

}  // namespace
}  // namespace sf
