// A hover tip shows while the pointer rests on its widget or on the tip itself, and hides when
// the pointer is elsewhere or something drawn over the widget lies under it.
#include "platform/ui/ui_fixture.h"
#include "ui/hover_tooltip.h"

namespace sf::test {
namespace {

class HoverTooltipTest : public UITest {};

TEST_F(HoverTooltipTest, TheTipShowsWhileThePointerRestsOnTheWidgetOrTheTip) {
    Canvas* canvas = MakeCanvas();
    Object* root = &canvas->gameObject();
    Object* unit = &MakeButton(root, "Unit", {100, 100, 50, 50}, nullptr)->gameObject();
    Object* tip = &Panel(unit, "Tip", {0, 60, 200, 30})->gameObject();  // x 100..300, y 160..190
    unit->AddComponent<HoverTooltip>()->_tooltip = tip;
    Panel(root, "Cover", {140, 140, 30, 30});  // drawn later, over a corner of the button
    Panel(root, "Elsewhere", {400, 400, 50, 50});
    const struct {
        const char* where;
        glm::vec2 p;
        bool shown;
    } cases[] = {
        {"on the button", {110, 110}, true},
        {"on the tip", {250, 170}, true},
        {"on what covers the button", {145, 145}, false},
        {"on the tip's place once it is hidden", {250, 170}, false},
        {"on another panel", {420, 420}, false},
        {"on nothing", {700, 50}, false},
        {"back on the button", {120, 105}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        Move(c.p, false);
        Step();
        EXPECT_EQ(tip->activeSelf(), c.shown);
    }
}

}  // namespace
}  // namespace sf::test
