// The camera: screen, viewport and world conversions agree with each other and with the
// matrices the renderer uses; which camera is the main one.
#include <glm/gtc/quaternion.hpp>

#include "platform/core/application.h"
#include "platform/render/camera.h"
#include "support/engine_fixture.h"

namespace sf {
namespace {

// Builds cameras in a scene and checks their conversions against each other instead of against
// stored results. A screen point with a depth goes out to the world and back, then the ray, the
// viewport route and the matrices must lead to the same place. Other tests pin down the screen's
// orientation, where the pixel size comes from, which camera counts as the main one and what bad
// settings do. The loops empty the world after each setup, so a camera pointer is valid only
// within its own pass.
class CameraTest : public test::EngineTest {
  protected:
    // The screen size is static and outlives a test. One test sets the height to 0, so the size is
    // put back here before the next test reads it.
    void TearDown() override {
        Screen::width = 1280;
        Screen::height = 720;
        EngineTest::TearDown();
    }
    static Camera* MakeCamera(const std::string& name, const std::string& tag = "Untagged") {
        Object* o = Object::Create(name);
        o->SetTag(tag);
        return o->AddComponent<Camera>();
    }
};

// Takes away the part of d that runs along the ray and measures what is left. With origin 0,
// direction (0, 0, 1) and p (3, 4, 7) the dot product is 7, the rest is (3, 4, 0) and the distance
// 5. The direction must have length 1, or the projection is scaled wrongly. Points behind the
// origin count as on the line too.
float DistanceToLine(const Ray& r, const glm::vec3& p) {
    const glm::vec3 d = p - r.origin;
    return glm::length(d - r.direction * glm::dot(d, r.direction));
}

TEST_F(CameraTest, ScreenPointToRayAndBackThroughTheWorld) {
    struct Setup {
        const char* what;
        bool ortho;
        glm::vec3 position, euler;
        int width, height;  // 0: the screen's size
    } setups[] = {
        {"battle camera looking down", false, {0, 30, -20}, {50, 0, 0}, 0, 0},
        {"turned and rolled", false, {5, -2, 7}, {-20, 130, 15}, 800, 600},
        {"orthographic overview", true, {0, 50, 0}, {90, 0, 0}, 1024, 512},
    };
    const glm::vec3 screenPoints[] = {
        {640, 360, 10}, {0, 0, 5}, {1280, 720, 40}, {100, 650, 0.5f}, {1000, 20, 200}};
    for (const Setup& s : setups) {
        SCOPED_TRACE(s.what);
        Camera* cam = MakeCamera("cam");
        cam->orthographic = s.ortho;
        cam->orthographicSize = 12.0f;
        cam->transform().SetPosition(s.position);
        cam->transform().SetEulerAngles(s.euler);
        cam->SetPixelSize(s.width, s.height);
        const glm::vec2 size{cam->pixelWidth(), cam->pixelHeight()};
        for (glm::vec3 sp : screenPoints) {
            // The points are written for a 1280 by 720 screen and are scaled to the camera's own
            // size, so they keep their relative place: at 800 by 600, (640, 360) becomes (400,
            // 300). The depth in z is a world distance and stays as it is.
            sp = glm::vec3(glm::vec2(sp) / glm::vec2(1280, 720) * size, sp.z);
            const glm::vec3 world = cam->ScreenToWorldPoint(sp);
            const glm::vec3 back = cam->WorldToScreenPoint(world);
            EXPECT_NEAR(glm::distance(back, sp), 0.0f, 1e-2f);
            // The depth is measured along the camera's view direction.
            EXPECT_NEAR(glm::dot(world - s.position, cam->transform().forward()), sp.z, 1e-3f);

            const Ray ray = cam->ScreenPointToRay(sp);
            // Checked before DistanceToLine, which relies on a unit direction.
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
            EXPECT_NEAR(DistanceToLine(ray, world), 0.0f, 1e-3f);
            EXPECT_GT(glm::dot(world - ray.origin, ray.direction), -1e-3f);  // ahead of it
            // The ray starts on the near plane, not at the camera's position, so its origin has
            // exactly the near distance as its depth.
            EXPECT_NEAR(cam->WorldToScreenPoint(ray.origin).z, cam->nearClipPlane, 1e-4f);

            const glm::vec3 vp = cam->ScreenToViewportPoint(sp);
            EXPECT_NEAR(glm::distance(cam->ViewportToWorldPoint(vp), world), 0.0f, 1e-3f);
        }
        // Removes this setup's camera so that the next one starts in an empty world.
        World::Reset();
    }
}

TEST_F(CameraTest, ScreenOriginIsBottomLeftWithYUp) {
    Camera* cam = MakeCamera("cam");
    cam->fieldOfView = 60.0f;
    // Looking along +Z from the origin: up-right in the world is up-right on the screen.
    const glm::vec3 centre = cam->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 640.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 360.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-5f);
    // Half of the 60 degree field of view is 30 degrees, so at depth 10 the upper edge of the view
    // lies 10 * tan(30°), about 5.77, above the axis. That point must land on the top pixel row.
    const glm::vec3 top = cam->WorldToScreenPoint({0, 10 * std::tan(glm::radians(30.0f)), 10});
    EXPECT_NEAR(top.y, 720.0f, 1e-2f);  // the vertical field of view spans the height
    const glm::vec3 upRight = cam->WorldToScreenPoint({1, 1, 10});
    EXPECT_GT(upRight.x, 640.0f);
    EXPECT_GT(upRight.y, 360.0f);
    const Ray corner = cam->ScreenPointToRay({0, 0, 0});
    EXPECT_LT(corner.direction.x, 0.0f);
    EXPECT_LT(corner.direction.y, 0.0f);
}

TEST_F(CameraTest, MatricesAgreeWithTheConversions) {
    for (bool ortho : {false, true}) {
        Camera* cam = MakeCamera("cam");
        cam->orthographic = ortho;
        cam->transform().SetPosition({3, 12, -9});
        cam->transform().SetEulerAngles({35, -40, 5});
        cam->SetPixelSize(900, 500);
        // The view matrix is applied first, so it stands on the right.
        const glm::mat4 viewProj = cam->projectionMatrix() * cam->worldToCameraMatrix();
        for (glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(-4, 2, 6), glm::vec3(8, -1, 3)}) {
            const glm::vec4 clip = viewProj * glm::vec4(p, 1.0f);
            // In the orthographic pass w is 1 and the division changes nothing, so one formula
            // serves both projections.
            const glm::vec2 ndc = glm::vec2(clip) / clip.w;
            // Moves the -1 to 1 range to 0 to 1 and then to pixels: an x of 0.5 becomes 0.75 and,
            // at 900 wide, pixel 675.
            const glm::vec2 pixels = (ndc * 0.5f + 0.5f) * glm::vec2(900, 500);
            const glm::vec3 screen = cam->WorldToScreenPoint(p);
            EXPECT_NEAR(glm::distance(pixels, glm::vec2(screen)), 0.0f, 1e-2f) << ortho;
            // Camera space looks down -Z: the depth is minus its z.
            EXPECT_NEAR(-(cam->worldToCameraMatrix() * glm::vec4(p, 1.0f)).z, screen.z, 1e-3f);
        }
        // The two matrices must be inverses, so their product is compared with the identity, one
        // column at a time since glm indexes by column.
        const glm::mat4 round = cam->cameraToWorldMatrix() * cam->worldToCameraMatrix();
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(glm::distance(round[i], glm::mat4(1.0f)[i]), 0.0f, 1e-4f);
        World::Reset();
    }
}

TEST_F(CameraTest, PixelSizeFollowsTheScreenUnlessSet) {
    Camera* cam = MakeCamera("cam");
    Screen::width = 1920;
    Screen::height = 1080;
    EXPECT_EQ(cam->pixelWidth(), 1920);
    EXPECT_FLOAT_EQ(cam->aspect(), 1920.0f / 1080.0f);
    cam->SetPixelSize(640, 480);
    EXPECT_EQ(cam->pixelHeight(), 480);
    // A size of 0 ends the override and the camera follows the screen again, which the next check
    // and the zero height below depend on.
    cam->SetPixelSize(0, 0);
    EXPECT_EQ(cam->pixelHeight(), 1080);
    Screen::height = 0;  // a minimised window must not divide by zero
    EXPECT_TRUE(std::isfinite(cam->ScreenPointToRay({10, 10, 0}).direction.x));
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCameraElseTheFirst) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* a = MakeCamera("a");
    Camera* b = MakeCamera("b", "MainCamera");
    Camera* c = MakeCamera("c", "MainCamera");
    EXPECT_EQ(Camera::main(), b);
    b->SetEnabled(false);
    EXPECT_EQ(Camera::main(), c);
    c->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), a);
    // With b enabled again it would be the main camera, so only its queued destruction can explain
    // a being returned below.
    b->SetEnabled(true);
    World::Destroy(&b->gameObject());
    EXPECT_EQ(Camera::main(), a);  // queued for destruction already counts as gone
    Step();
    // Camera c still exists, but its object is inactive, so it is missing from the list as well.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{a}));
}

TEST_F(CameraTest, UnusableSettingsWarnAndStillGiveFiniteResults) {
    Object* proto = Resources::LoadFromText(
        R"({"name": "bad", "components": [{"type": "Camera", "fieldOfView": 0,
             "nearClipPlane": -1, "farClipPlane": -5}]})",
        "bad");
    ASSERT_NE(proto, nullptr);
    Camera* cam = Instantiate(proto)->GetComponent<Camera>();
    EXPECT_TRUE(log->Contains("Camera 'bad': field of view 0 is outside 0 to 180 degrees"));
    EXPECT_TRUE(log->Contains("Camera 'bad': clip planes -1 to -5 need 0 < near < far"));
    // A field of view of 0 has a tangent of 0, and dividing by that would put infinities into the
    // matrix, hence the check of every element.
    const glm::mat4 p = cam->projectionMatrix();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_TRUE(std::isfinite(p[i][j]));
    EXPECT_TRUE(std::isfinite(cam->ScreenPointToRay({5, 5, 0}).origin.z));
}

}  // namespace
}  // namespace sf
