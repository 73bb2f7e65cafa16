// A walk from one object must give exactly the nodes the whole interface walk gives for that
// part, and nothing where the whole walk does not go; the hover test that uses it must see a
// covered target as not hit. The walk keeps the hierarchy flattened between changes: after
// any change it must still be what a plain walk of the live hierarchy gives.
#include <algorithm>
#include <cstring>
#include <functional>
#include <tuple>
#include <utility>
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
        // The whole walk is asked for everything and each node is kept only if climbing its
        // parents meets `top`. `top` itself counts, as the climb starts at the node's own object.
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

// Exact on purpose. The rectangle is compared byte for byte and alpha with ==, so the two walks
// have to do the same arithmetic, not merely land close to each other. The node's graphics are not
// looked at here; ExpectWalkIsPlain compares those itself.
bool SameNode(const UINode& a, const UINode& b) {
    return a.object == b.object && a.canvas == b.canvas &&
           std::memcmp(&a.rect, &b.rect, sizeof a.rect) == 0 && a.alpha == b.alpha &&
           a.interactable == b.interactable && a.blocksRaycasts == b.blocksRaycasts;
}

TEST_F(UIWalkTest, AWalkFromAnObjectGivesTheWholeWalksNodesForItsPart) {
    Canvas* canvas = MakeCanvas("Canvas", 0);
    // 800 / 640 and 600 / 480 are both 1.25, so a walk that took canvas units for pixels would
    // give other rectangles.
    canvas->SetReferenceResolution({640.0f, 480.0f});  // canvas units are not pixels
    Object* root = &canvas->gameObject();
    Object* window = Widget(root, "Window", {40, 30, 500, 400});
    // For the cases that start at Inner or Leaf this group lies above the start, so the part walk
    // has to take in state from parents it does not visit.
    CanvasGroup* group = window->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    group->interactable = false;
    Object* inner = Widget(window, "Inner", {10, 20, 200, 100});
    // Uneven scale: Leaf and its child have to be squeezed in x and stretched in y, even when the
    // walk starts below Inner.
    inner->transform().SetLocalScale({0.5f, 2.0f, 1.0f});
    Object* leaf = Widget(inner, "Leaf", {5, 5, 30, 30});
    Widget(leaf, "Leaf child", {1, 2, 3, 4});
    Object* hidden = Widget(inner, "Hidden", {0, 0, 10, 10});
    Widget(hidden, "Under hidden", {0, 0, 5, 5});
    hidden->SetActive(false);
    leaf->AddComponent<Canvas>();  // a nested canvas draws with its outer one
    Canvas* off = MakeCanvas("Switched off", 3);
    Object* offChild = Widget(&off->gameObject(), "Off child", {0, 0, 50, 50});
    // Off child stays active itself; only the canvas above it stops it from being walked.
    off->SetEnabled(false);

    struct Case {
        const char* what;
        Object* top;
        size_t nodes;  // how many the part holds
    };
    // The counts follow from the tree: Canvas, Window, Inner, Leaf and Leaf child make 5, and each
    // start one level further down loses one. Hidden and its child are in no count, since Hidden
    // is inactive.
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
        // An ASSERT, because the loop below indexes both lists by the same i. The fixed count
        // after it keeps two walks that are wrong in the same way, such as both empty, from
        // passing.
        ASSERT_EQ(part.size(), whole.size());
        EXPECT_EQ(part.size(), k.nodes);
        for (size_t i = 0; i < part.size(); ++i)
            EXPECT_TRUE(SameNode(part[i], whole[i])) << part[i].object->name();
    }
}

// The whole walk as a plain recursion over the live hierarchy makes it, with the graphics
// ForEachComponent finds.
struct PlainNode {
    // The expected node, with the graphics and selectables of its object kept beside it in the
    // order ForEachComponent gives them.
    UINode node;
    std::vector<Graphic*> graphics;
    std::vector<Selectable*> widgets;
};
// Parents go in before their children and siblings in child order, so a later entry is drawn over
// an earlier one; PlainTopAt relies on that. Only children are tested for being active and not
// destroyed, so the caller must pass an object that is itself to be walked.
void PlainWalk(Object& o, const Canvas& canvas, std::vector<PlainNode>& out) {
    PlainNode n;
    n.node.object = &o;
    n.node.canvas = &canvas;
    // Rectangle and group state are asked for each object by itself. Nothing is handed down the
    // recursion, so a mistake at one node cannot spread to those below it.
    n.node.rect = ScreenRectOf(o);
    const GroupState g = GroupState::At(o);
    n.node.alpha = g.alpha;
    n.node.interactable = g.interactable;
    n.node.blocksRaycasts = g.blocksRaycasts;
    ForEachComponent<Graphic>(o, [&](Graphic& x) { n.graphics.push_back(&x); });
    ForEachComponent<Selectable>(o, [&](Selectable& x) { n.widgets.push_back(&x); });
    out.push_back(n);
    for (Object* c : o.children())
        if (c->activeInHierarchy() && !c->isDestroyed()) PlainWalk(*c, canvas, out);
}

// One enabled graphic that is a raycast target is enough. The group state must block raycasts too,
// and a rectangle with no width or height takes nothing, whatever Contains says of its edge.
// Whether a Button on the object is enabled plays no part.
bool PlainTakes(const PlainNode& n, glm::vec2 p) {
    const Rect& r = n.node.rect;
    const bool target = std::any_of(n.graphics.begin(), n.graphics.end(), [](Graphic* g) {
        return g->raycastTarget() && g->enabled();
    });
    return n.node.blocksRaycasts && target && r.width > 0 && r.height > 0 && r.Contains(p);
}

// The last plain node that takes the pointer at p.
Object* PlainTopAt(const std::vector<PlainNode>& plain, glm::vec2 p) {
    // No early exit: every later node that takes the point replaces the one before it. Null means
    // that nothing takes it.
    Object* top = nullptr;
    for (const PlainNode& n : plain)
        if (PlainTakes(n, p)) top = n.node.object;
    return top;
}

// Canvases are joined in the order of RootCanvases, which has to run from the bottom one to the
// top one for the last match in PlainTopAt to be the one on top.
std::vector<PlainNode> PlainWalkOfAll() {
    std::vector<PlainNode> plain;
    for (Canvas* c : UISystem::Get().RootCanvases()) PlainWalk(c->gameObject(), *c, plain);
    return plain;
}

// Compares the walk, the widget walk and the pointer's casts with a plain walk made afresh at each
// call. Call it after every change: it also leaves the walk and the casts used in the current
// state, so that the next change has something to make stale.
void ExpectWalkIsPlain() {
    const std::vector<PlainNode> plain = PlainWalkOfAll();
    size_t i = 0;
    UISystem::Get().Walk([&](const UINode& n) {
        // This leaves only the visit, not the whole check, but it keeps plain[i] in range when the
        // walk gives too many nodes. Too few are caught by the count after the walk.
        ASSERT_LT(i, plain.size());
        const PlainNode& want = plain[i++];
        EXPECT_TRUE(SameNode(n, want.node)) << n.object->name() << " / " << want.node.object->name();
        std::vector<Graphic*> live;
        // The walk's list may still hold a graphic that is marked destroyed, so those are dropped
        // before the lists are compared. What remains must match in order as well.
        for (Graphic* g : n.graphics)
            if (!g->isDestroyed()) live.push_back(g);
        EXPECT_EQ(live, want.graphics) << n.object->name();
    });
    EXPECT_EQ(i, plain.size());

    // Each widget goes with whether its groups allow it and with the first Image on its own
    // object, which is null when there is none. Comparing whole lists checks the order too.
    std::vector<std::tuple<Selectable*, bool, Image*>> widgets, plainWidgets;
    for (const PlainNode& n : plain)
        for (Selectable* w : n.widgets)
            plainWidgets.emplace_back(w, n.node.interactable, FirstComponent<Image>(*n.node.object));
    UISystem::Get().WalkWidgets([&](Selectable& w, bool allow, Image* own) {
        widgets.emplace_back(&w, allow, own);
    });
    EXPECT_EQ(widgets, plainWidgets);

    // The pointer's cast: the last plain node that takes the point, over a grid of points
    // (edges included), and a walk from each node sees a target under it where one is.
    for (float x = 0.0f; x <= 800.0f; x += 10.0f)
        for (float y = 0.0f; y <= 600.0f; y += 10.0f) {
            // 81 by 61 points. The grid stays 800 by 600 even after the screen is turned, so some
            // points then lie off the screen. The ASSERT ends the check at the first wrong point,
            // where thousands of failures could follow.
            Object* top = PlainTopAt(plain, {x, y});
            ASSERT_EQ(EventSystem::Raycast({x, y}).object, top) << x << ", " << y;
            if (top) {
                // Only this direction is checked here: the object that wins the cast must admit
                // the hit. Misses are checked in the tests further down.
                EXPECT_TRUE(EventSystem::MayHitWithin(*top, {x, y}));
            }
        }
}

// The changes pile up and are not undone, so their order matters. Each is checked on the hierarchy
// that the ones before it left behind.
TEST_F(UIWalkTest, TheWalkFollowsEveryChangeOfTheHierarchy) {
    Canvas* canvas = MakeCanvas("Canvas", 0);
    Object* root = &canvas->gameObject();
    Object* window = Widget(root, "Window", {40, 30, 500, 400});
    Object* row = Widget(window, "Row", {10, 10, 300, 50});
    Image* icon = Panel(row, "Icon", {5, 5, 20, 20});
    Button* ok = MakeButton(row, "OK", {30, 5, 20, 20}, nullptr);
    Button* cancel = MakeButton(window, "Cancel", {100, 100, 50, 20}, nullptr);
    Object* holder = Object::Create("Holder");  // no canvas of its own yet
    Canvas* inner = MakeCanvas("Inner", 1);
    // Inner starts as an outermost canvas, since Holder has none. When Holder gets a Canvas later,
    // Inner becomes a nested one and its nodes have to move to Holder's.
    inner->gameObject().SetParent(holder);
    Panel(&inner->gameObject(), "Inner panel", {0, 0, 100, 100});
    Canvas* top = MakeCanvas("Top", 2);
    Image* panel = Panel(&top->gameObject(), "Panel", {300, 300, 200, 200});
    // Spans x from 350 to 650 while Panel ends at 500, so a cast that skipped a branch because the
    // point is outside the parent would miss it.
    Image* cover = Panel(&panel->gameObject(), "Cover", {50, 50, 300, 100});
    CanvasGroup* through = panel->gameObject().AddComponent<CanvasGroup>();
    CanvasGroup* solid = cover->gameObject().AddComponent<CanvasGroup>();
    Object* scaled = Widget(&top->gameObject(), "Scaled", {500, 100, 100, 50});
    // Sticks out of its parent as well: it starts 10 in and is 120 wide, in a parent 100 wide.
    Panel(scaled, "Scaled child", {10, 10, 120, 30});
    ExpectWalkIsPlain();  // flattened now

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // Row moves to Inner before Window is destroyed, so it outlives Window and takes its late
    // widget along; nothing after that step may touch Window or Cancel. The Destroy steps are
    // checked before Step() runs the frame that frees the objects, so the walk must already leave
    // them out. Later, Panel's group lets the pointer through and takes Cover with it, until
    // Cover's group ignores the groups above.
    const Change changes[] = {
        {"a new widget", [&] { Panel(row, "Late", {50, 5, 20, 20}); }},
        {"a branch moves to another canvas", [&] { row->SetParent(&inner->gameObject()); }},
        {"a group comes", [&] { window->AddComponent<CanvasGroup>()->alpha = 0.5f; }},
        {"the group locks", [&] { window->GetComponent<CanvasGroup>()->interactable = false; }},
        {"a widget goes", [&] { Destroy(ok); }},
        {"a rectangle goes", [&] { Destroy(row->GetComponent<RectTransform>()); }},
        {"a graphic goes", [&] { Destroy(icon); }},
        {"a widget's image goes", [&] { Destroy(cancel->GetComponent<Image>()); }},
        {"a branch goes", [&] { Destroy(window); }},
        {"the frame frees what went", [&] { Step(); }},
        {"a canvas comes above a canvas", [&] { holder->AddComponent<Canvas>(); }},
        {"a canvas is switched off", [&] { inner->SetEnabled(false); }},
        {"a panel stops taking the pointer", [&] { panel->SetRaycastTarget(false); }},
        {"a group lets the pointer through", [&] { through->SetBlocksRaycasts(false); }},
        {"a group below it ignores it", [&] { solid->SetIgnoreParentGroups(true); }},
        {"an image is switched off", [&] { cover->SetEnabled(false); }},
        {"a branch is scaled", [&] { scaled->transform().SetLocalScale({2.0f, 0.5f, 1.0f}); }},
        {"a branch moves", [&] { scaled->GetComponent<RectTransform>()->SetAnchoredPosition({300, 100}); }},
        {"the screen turns", [&] { std::swap(Screen::width, Screen::height); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        ExpectWalkIsPlain();
    }
}

// The casts remember their answers while nothing they read has changed: after each change,
// undone again, the answers at a resting point must follow.
TEST_F(UIWalkTest, ACastAnswersAfreshAfterAnyChangeItReads) {
    Canvas* canvas = MakeCanvas();
    Object* root = &canvas->gameObject();
    // Back covers 100 to 300 both ways, Button 120 to 160 inside it, and Over 110 to 160 on a
    // canvas sorted below. The point (130, 130) is in all three, so Button wins at first and each
    // change can hand the hit to another or take it back.
    Image* back = Panel(root, "Back", {100, 100, 200, 200});
    Button* button = MakeButton(&back->gameObject(), "Button", {20, 20, 40, 40}, nullptr);
    Object* front = &button->gameObject();
    Image* image = front->GetComponent<Image>();
    RectTransform* rect = front->GetComponent<RectTransform>();
    CanvasGroup* group = front->AddComponent<CanvasGroup>();
    Canvas* other = MakeCanvas("Other", -1);
    Panel(&other->gameObject(), "Over", {110, 110, 50, 50});
    Object* holder = Object::Create("Holder");  // above a canvas: no part of any walk
    other->gameObject().SetParent(holder);
    // Lives outside the table because one entry's apply makes the group and its undo destroys it;
    // both lambdas capture it by reference.
    CanvasGroup* backGroup = nullptr;
    const glm::vec2 p{130, 130};

    // The undo has to restore exactly what apply changed, since the next entry starts from there.
    struct Change {
        const char* what;
        std::function<void()> apply, undo;
    };
    // Moving the rectangle to (100, 20) puts Button at 200 to 240 in x, clear of the point.
    // Shrinking it to no width leaves it in place, but an empty rectangle takes nothing. Some
    // entries, such as the group that lets through and is ignored, leave the winner as it was; a
    // cast that changed its answer there would be wrong too.
    const Change changes[] = {
        {"the rectangle moves", [&] { rect->SetAnchoredPosition({100, 20}); },
         [&] { rect->SetAnchoredPosition({20, 20}); }},
        {"the rectangle shrinks to nothing", [&] { rect->SetSizeDelta({0, 40}); },
         [&] { rect->SetSizeDelta({40, 40}); }},
        {"the anchors move", [&] { rect->SetAnchorMin({0.5f, 0}); rect->SetAnchorMax({0.5f, 0}); },
         [&] { rect->SetAnchorMin({0, 0}); rect->SetAnchorMax({0, 0}); }},
        {"the pivot moves", [&] { rect->SetPivot({1, 1}); }, [&] { rect->SetPivot({0, 0}); }},
        {"the object is scaled", [&] { front->transform().SetLocalScale({0.1f, 1, 1}); },
         [&] { front->transform().SetLocalScale({1, 1, 1}); }},
        {"the image stops taking the pointer", [&] { image->SetRaycastTarget(false); },
         [&] { image->SetRaycastTarget(true); }},
        {"the image is switched off", [&] { image->SetEnabled(false); },
         [&] { image->SetEnabled(true); }},
        {"the object is hidden", [&] { front->SetActive(false); }, [&] { front->SetActive(true); }},
        {"its group lets the pointer through", [&] { group->SetBlocksRaycasts(false); },
         [&] { group->SetBlocksRaycasts(true); }},
        {"a group below a letting-through one ignores it",
         [&] {
             backGroup = back->gameObject().AddComponent<CanvasGroup>();
             backGroup->SetBlocksRaycasts(false);
             group->SetIgnoreParentGroups(true);
         },
         [&] {
             group->SetIgnoreParentGroups(false);
             // No frame is stepped in this test, so the group is only marked destroyed when the
             // next check runs, and it must already count for nothing.
             Destroy(backGroup);
         }},
        {"the button is switched off", [&] { button->SetEnabled(false); },
         [&] { button->SetEnabled(true); }},
        {"a panel comes over it", [&] { Panel(root, "Late", {110, 110, 50, 50}); },
         [&] { Destroy(&root->transform().Find("Late")->gameObject()); }},
        {"the other canvas comes on top", [&] { other->SetSortingOrder(1); },
         [&] { other->SetSortingOrder(-1); }},
        {"the other canvas is switched off", [&] { other->SetEnabled(false); },
         [&] { other->SetEnabled(true); }},
        {"the other canvas on top is hidden from above",
         [&] { other->SetSortingOrder(1); holder->SetActive(false); },
         [&] { holder->SetActive(true); other->SetSortingOrder(-1); }},
        {"the other canvas on top is drawn with a canvas above it",
         [&] { other->SetSortingOrder(1); holder->AddComponent<Canvas>()->SetSortingOrder(-2); },
         [&] { Destroy(holder->GetComponent<Canvas>()); other->SetSortingOrder(-1); }},
        {"the screen grows", [&] { Screen::width = 1600; }, [&] { Screen::width = 800; }},
        {"the canvas is laid out for another screen",
         [&] { canvas->SetReferenceResolution({400, 300}); },
         [&] { canvas->SetReferenceResolution({800, 600}); }},
    };
    // Works out the answers from a fresh plain walk and asks the real casts for the same point, so
    // no expected values have to be written into the table.
    const auto expectPlain = [&] {
        const std::vector<PlainNode> plain = PlainWalkOfAll();
        Object* top = PlainTopAt(plain, p);
        const UIHit hit = EventSystem::Raycast(p);
        EXPECT_EQ(hit.object, top);
        // Switching the button off takes away the handler but not the hit: its image still stops
        // the pointer. Button is the only one with a handler, so any other winner must give null.
        EXPECT_EQ(hit.handler, top == front && button->isActiveAndEnabled() ? button : nullptr);
        // Button has no children, so its own node decides. Being covered does not matter here,
        // unlike in the raycast.
        const bool within = std::any_of(plain.begin(), plain.end(), [&](const PlainNode& n) {
            return n.node.object == front && PlainTakes(n, p);
        });
        EXPECT_EQ(EventSystem::MayHitWithin(*front, p), within);
    };
    // The first casts, which give the later ones something to remember.
    expectPlain();
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        expectPlain();  // remembered
        c.apply();
        expectPlain();
        c.undo();
        expectPlain();
    }
}

// A cast from inside a walk's visit reads the switches made there, though the casts before it
// kept what they found; the casts after the walk read them too.
TEST_F(UIWalkTest, ACastInsideAWalkSeesWhatItsVisitSwitched) {
    Canvas* canvas = MakeCanvas();
    Object* back = &Panel(&canvas->gameObject(), "Back", {100, 100, 200, 200})->gameObject();
    Image* front = Panel(&canvas->gameObject(), "Front", {150, 150, 50, 50});
    // p lies in both panels, q only in Back.
    const glm::vec2 p{160, 160}, q{110, 110};
    EXPECT_EQ(EventSystem::Raycast(p).object, &front->gameObject());
    EXPECT_EQ(EventSystem::Raycast(q).object, back);
    std::vector<Object*> inside;
    UISystem::Get().Walk(
        [&](const UINode& n) {
            // Back is visited before Front, so Front's switches change while the walk still has
            // Front ahead of it.
            if (n.object != back) return;
            front->SetRaycastTarget(false);
            inside.push_back(EventSystem::Raycast(p).object);
            // This point was not cast before the walk, so its answer cannot come from an earlier
            // cast.
            inside.push_back(EventSystem::Raycast({170, 170}).object);
            front->SetRaycastTarget(true);
            inside.push_back(EventSystem::Raycast(p).object);
            // Left hidden when the walk ends, so the casts after it must give Back and no longer
            // Front.
            front->gameObject().SetActive(false);
        },
        false);
    EXPECT_EQ(inside, (std::vector<Object*>{back, back, &front->gameObject()}));
    EXPECT_EQ(EventSystem::Raycast(p).object, back);
    EXPECT_FALSE(EventSystem::MayHitWithin(front->gameObject(), p));
}

TEST_F(UIWalkTest, OnlyATargetWithinTheObjectUnderThePointMayBeHitThere) {
    Canvas* canvas = MakeCanvas();
    Object* root = &canvas->gameObject();
    // Holder has no graphic of its own, so a hit within it can only come from Icon below it.
    Object* holder = Widget(root, "Holder", {100, 100, 100, 100});
    Panel(holder, "Icon", {0, 0, 100, 100});
    Image* cover = Panel(root, "Cover", {100, 100, 50, 50});  // drawn later, on top
    // Inside Icon, which reaches 200, but clear of Cover, which ends at 150.
    EXPECT_TRUE(EventSystem::MayHitWithin(*holder, {180, 180}));
    EXPECT_FALSE(EventSystem::MayHitWithin(*holder, {50, 50}));
    // Covered: it may be hit as far as its own part goes; the raycast decides.
    EXPECT_TRUE(EventSystem::MayHitWithin(*holder, {120, 120}));
    EXPECT_EQ(EventSystem::Raycast({120, 120}).object, &cover->gameObject());
    // The group sits on Holder yet must let the pointer through Icon, its child.
    holder->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
    EXPECT_FALSE(EventSystem::MayHitWithin(*holder, {180, 180}));
}

}  // namespace
}  // namespace sf::test
