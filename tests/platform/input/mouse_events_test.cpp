// Presses on colliders through the real frame loop, next to the interface.
#include "platform/input/mouse_events.h"
#include "platform/input/scripted_input.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_input.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"

namespace sf {
namespace {

// Remembers each press and whether the pointer was over the interface at that moment.
class PressProbe : public Component {
    SF_COMPONENT(PressProbe)
  public:
    int presses = 0;
    bool overInterface = false;
    void OnMouseDown() {
        ++presses;
        overInterface = EventSystem::IsPointerOverGameObject();
    }
    template <class R>
    void Describe(R& r) {
        r.Method("OnMouseDown", &PressProbe::OnMouseDown);
    }
};
SF_REGISTER(PressProbe);

class MouseEventsTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        EventSystem::Reset();
        EventSystem::SetPointerSource(&PointerStateFromInput);
        Input::SetSource(&in);
        MouseEvents::Enable();
        Object* cam = Object::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<Camera>();
        Object* box = Object::Create("box");
        box->AddComponent<BoxCollider>()->size = {4, 4, 1};
        probe = box->AddComponent<PressProbe>();
        // A panel over the left half of the screen, covering half of the box.
        Object* canvas = Object::Create("Canvas");
        canvas->AddComponent<Canvas>();
        Object* panel = Object::Create("panel", canvas);
        auto* rt = panel->AddComponent<RectTransform>();
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({0.5f, 1});
        rt->SetSizeDelta({0, 0});
        panel->AddComponent<Image>();
        Step();
    }
    void TearDown() override {
        MouseEvents::Disable();
        Input::SetSource(nullptr);
        EventSystem::SetPointerSource(nullptr);
        EngineTest::TearDown();
    }
    void ClickAt(glm::vec2 p) {
        in.MoveMouse(p).PressButton(0).Next().ReleaseButton(0);
        Step(2);
    }
    ScriptedInput in;
    PressProbe* probe = nullptr;
};

TEST_F(MouseEventsTest, PressReachesTheColliderAndKnowsWhetherTheInterfaceCoversIt) {
    ClickAt({660, 360});  // right of the panel, on the box
    EXPECT_EQ(probe->presses, 1);
    EXPECT_FALSE(probe->overInterface);
    ClickAt({620, 360});  // on the box, under the panel: the same frame's pointer says so
    EXPECT_EQ(probe->presses, 2);
    EXPECT_TRUE(probe->overInterface);
    ClickAt({1200, 700});  // nothing there
    EXPECT_EQ(probe->presses, 2);
}

TEST_F(MouseEventsTest, IgnoreRaycastLayerAndDisabledReceiversGetNothing) {
    probe->gameObject().SetLayer(2);
    ClickAt({660, 360});
    EXPECT_EQ(probe->presses, 0);
    probe->gameObject().SetLayer(0);
    probe->SetEnabled(false);
    ClickAt({660, 360});
    EXPECT_EQ(probe->presses, 0);
}

}  // namespace
}  // namespace sf
