#include "ui/castle_marker.h"

#include "battle/castle_visuals.h"
#include "platform/core/application.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace sf {

SF_REGISTER(CastleMarker);

namespace {
// Castles are built of parts around an anchor that need not be among them: the middle of the
// parts is where the castle stands.
glm::vec3 MiddleOf(Object& castle) {
    const Transform& t = castle.transform();
    if (t.childCount() == 0) return t.position();
    glm::vec3 sum{0.0f};
    for (int i = 0; i < t.childCount(); ++i) sum += t.GetChild(i)->position();
    return sum / static_cast<float>(t.childCount());
}

Object* CastleOf(bool enemy) {
    if (enemy) {
        EnemyCastleVisuals* c = EnemyCastleVisuals::Instance.get();
        return c ? &c->gameObject() : nullptr;
    }
    PlayerCastleVisuals* c = PlayerCastleVisuals::Instance.get();
    return c ? &c->gameObject() : nullptr;
}
}  // namespace

void CastleMarker::LateUpdate() {
    Object* castle = CastleOf(_enemy);
    const Camera* camera = Camera::main();
    auto* rt = gameObject().GetComponent<RectTransform>();
    const Canvas* canvas = RootCanvasOf(gameObject());
    if (!camera || !rt || !canvas) return;
    const glm::vec3 p = castle ? camera->WorldToScreenPoint(MiddleOf(*castle) + _worldOffset)
                               : glm::vec3(0.0f, 0.0f, -1.0f);
    // Behind the camera (or no castle): nothing, rather than a mirrored icon.
    for (Graphic* g : gameObject().GetComponentsInChildren<Graphic>(true))
        g->SetEnabled(p.z > 0.0f);
    const float scale = canvas->scaleFactor();
    if (scale <= 0.0f) return;
    // A castle beside the view keeps its icon at the screen's edge, pointing the way.
    const glm::vec2 screen = glm::vec2(Screen::width, Screen::height) / scale;
    // The icon's rectangle hangs around its pivot, so both edges keep their margin.
    const glm::vec2 low = rt->sizeDelta() * rt->pivot() + _margin;
    const glm::vec2 high = screen - rt->sizeDelta() * (1.0f - rt->pivot()) - _margin;
    rt->SetAnchoredPosition(glm::clamp(glm::vec2(p.x, p.y) / scale, low, glm::max(low, high)));
}

}  // namespace sf
