#pragma once
// A clean interface per test on an 800 × 600 screen, with helpers that build canvases and
// widgets by their rectangle in canvas units (pixels, on a canvas whose reference resolution
// is the screen's) and press the pointer.
#include <string>

#include "platform/core/application.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/gui.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "support/engine_fixture.h"

namespace sf::test {

class UITest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        savedWidth_ = Screen::width;
        savedHeight_ = Screen::height;
        Screen::width = 800;
        Screen::height = 600;
        EventSystem::Reset();
        Sprites::ClearCache();
        GUI::BeginFrame();
    }
    void TearDown() override {
        EventSystem::Reset();
        Sprites::ClearCache();
        GUI::BeginFrame();
        Screen::width = savedWidth_;
        Screen::height = savedHeight_;
        EngineTest::TearDown();
    }

    static Canvas* MakeCanvas(const std::string& name = "Canvas", int32_t sortingOrder = 0) {
        Object* o = Object::Create(name);
        auto* c = o->AddComponent<Canvas>();
        c->SetReferenceResolution({800.0f, 600.0f});
        c->SetSortingOrder(sortingOrder);
        return c;
    }
    // A widget whose lower-left corner is at (r.x, r.y) of its parent, r.width × r.height.
    static Object* Widget(Object* parent, const std::string& name, Rect r) {
        Object* o = Object::Create(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetAnchorMin({0.0f, 0.0f});
        rt->SetAnchorMax({0.0f, 0.0f});
        rt->SetPivot({0.0f, 0.0f});
        rt->SetAnchoredPosition({r.x, r.y});
        rt->SetSizeDelta({r.width, r.height});
        return o;
    }
    static Image* Panel(Object* parent, const std::string& name, Rect r) {
        return Widget(parent, name, r)->AddComponent<Image>();
    }
    // A button with an image; every click adds one to *clicks.
    static Button* MakeButton(Object* parent, const std::string& name, Rect r, int* clicks) {
        Object* o = Widget(parent, name, r);
        o->AddComponent<Image>();
        auto* b = o->AddComponent<Button>();
        if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }

    static void Press(glm::vec2 p) { EventSystem::Feed({p, true, true, false}); }
    static void Move(glm::vec2 p, bool held) { EventSystem::Feed({p, false, held, false}); }
    static void Release(glm::vec2 p) { EventSystem::Feed({p, false, false, true}); }
    static void Click(glm::vec2 p) {
        Press(p);
        Release(p);
    }

  private:
    int savedWidth_ = 0;
    int savedHeight_ = 0;
};

}  // namespace sf::test
