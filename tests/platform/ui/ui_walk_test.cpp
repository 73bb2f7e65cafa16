// A walk from one object must give exactly the nodes the whole interface walk gives for that
// part, and nothing where the whole walk does not go; the hover test that uses it must see a
// covered target as not hit.
#include <cstring>
#include <vector>

#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_system.h"
#include "ui_fixture.h"

namespace sf::test {
namespace {

class UIWalkTest : public UITest {};

// The nodes at and under `top` as the whole walk gives them, in its order.
std::vector<UINode> FromWholeWalk(Object& top) {
    std::vector<UINode> out;
    UISystem::Get().Walk([&](const UINode& n) {
        for (Object* o = n.object; o; o = o->parent())
            if (o == &top) {
                out.push_back(n);
                break;
            }
    });
    return out;
}

std::vector<UINode> FromPartWalk(Object& top) {
    std::vector<UINode> out;
    UISystem::Get().WalkFrom(top, [&](const UINode& n) { out.push_back(n); });
    return out;
}

bool SameNode(const UINode& a, const UINode& b) {
    return a.object == b.object && a.canvas == b.canvas &&
           std::memcmp(&a.rect, &b.rect, sizeof a.rect) == 0 && a.alpha == b.alpha &&
           a.interactable == b.interactable && a.blocksRaycasts == b.blocksRaycasts;
}

TEST_F(UIWalkTest, AWalkFromAnObjectGivesTheWholeWalksNodesForItsPart) {
    Canvas* canvas = MakeCanvas("Canvas", 0);
    canvas->referenceResolution = {640.0f, 480.0f};  // canvas units are not pixels
    Object* root = &canvas->gameObject();
    Object* window = Widget(root, "Window", {40, 30, 500, 400});
    CanvasGroup* group = window->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    group->interactable = false;
    Object* inner = Widget(window, "Inner", {10, 20, 200, 100});
    inner->transform().SetLocalScale({0.5f, 2.0f, 1.0f});
    Object* leaf = Widget(inner, "Leaf", {5, 5, 30, 30});
    Widget(leaf, "Leaf child", {1, 2, 3, 4});
    Object* hidden = Widget(inner, "Hidden", {0, 0, 10, 10});
    Widget(hidden, "Under hidden", {0, 0, 5, 5});
    hidden->SetActive(false);
    leaf->AddComponent<Canvas>();  // a nested canvas draws with its outer one
    Canvas* off = MakeCanvas("Switched off", 3);
    Object* offChild = Widget(&off->gameObject(), "Off child", {0, 0, 50, 50});
    off->SetEnabled(false);

    struct Case {
        const char* what;
        Object* top;
        size_t nodes;  // how many the part holds
    };
    const Case cases[] = {
        {"the canvas itself", root, 5},
        {"a branch under a group", window, 4},
        {"a scaled branch", inner, 3},
        {"a leaf", leaf, 2},
        {"an inactive branch", hidden, 0},
        {"under a canvas that does not draw", offChild, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::vector<UINode> whole = FromWholeWalk(*k.top), part = FromPartWalk(*k.top);
        ASSERT_EQ(part.size(), whole.size());
        EXPECT_EQ(part.size(), k.nodes);
        for (size_t i = 0; i < part.size(); ++i)
            EXPECT_TRUE(SameNode(part[i], whole[i])) << part[i].object->name();
    }
}

TEST_F(UIWalkTest, OnlyATargetWithinTheObjectUnderThePointMayBeHitThere) {
    Canvas* canvas = MakeCanvas();
    Object* root = &canvas->gameObject();
    Object* holder = Widget(root, "Holder", {100, 100, 100, 100});
    Panel(holder, "Icon", {0, 0, 100, 100});
    Image* cover = Panel(root, "Cover", {100, 100, 50, 50});  // drawn later, on top
    EXPECT_TRUE(EventSystem::MayHitWithin(*holder, {180, 180}));
    EXPECT_FALSE(EventSystem::MayHitWithin(*holder, {50, 50}));
    // Covered: it may be hit as far as its own part goes; the raycast decides.
    EXPECT_TRUE(EventSystem::MayHitWithin(*holder, {120, 120}));
    EXPECT_EQ(EventSystem::Raycast({120, 120}).object, &cover->gameObject());
    holder->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_FALSE(EventSystem::MayHitWithin(*holder, {180, 180}));
}

}  // namespace
}  // namespace sf::test
