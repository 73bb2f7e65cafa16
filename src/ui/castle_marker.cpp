#include "ui/castle_marker.h"

#include "battle/castle_visuals.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace sf {

SF_REGISTER(CastleMarker);

namespace {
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
    const glm::vec3 p = castle ? camera->WorldToScreenPoint(castle->transform().position() + _worldOffset)
                               : glm::vec3(0.0f, 0.0f, -1.0f);
    // Behind the camera (or no castle): nothing, rather than a mirrored icon.
    for (Graphic* g : gameObject().GetComponentsInChildren<Graphic>(true)) g->SetEnabled(p.z > 0.0f);
    const float scale = canvas->scaleFactor();
    if (scale > 0.0f) rt->anchoredPosition = glm::vec2(p.x, p.y) / scale;
}

}  // namespace sf
