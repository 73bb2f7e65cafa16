/*
 * Redraws the minimap after the frame's updates, reusing dots instead of creating new ones each
 * time. LateUpdate resets the pools' counters, Place takes the next dot for each position and
 * copies the template only when the pool has run out, and the dots left over are hidden.
 */
#include "ui/minimap_view.h"

#include <glm/gtc/quaternion.hpp>

#include "model/game_model.h"
#include "platform/core/resources.h"
#include "platform/ui/rect_transform.h"

namespace sf {

SF_REGISTER(MinimapView);

void MinimapView::Place(Pool& pool, const Ref<Object>& dotTemplate, const glm::vec3& world) {
    Object* proto = dotTemplate.get();
    RectTransform* frame = GetComponent<RectTransform>();
    if (!proto || !frame) return;
    if (pool.used == pool.dots.size()) {
        Object* dot = Instantiate(proto, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), &gameObject());
        pool.dots.push_back(dot);
    }
    Object* dot = pool.dots[pool.used++].get();
    if (!dot) return;
    dot->SetActive(true);
    // Both spans must be non-zero. With the default bounds, x 40 and z 0 give (120 / 160, 40 / 80)
    // = (0.75, 0.5) of the frame's size; positions outside the bounds are clamped to its edge.
    const glm::vec2 span = _worldMax - _worldMin;
    const glm::vec2 at{(world.x - _worldMin.x) / span.x, (world.z - _worldMin.y) / span.y};
    if (RectTransform* rt = dot->GetComponent<RectTransform>())
        rt->SetAnchoredPosition(glm::clamp(at, glm::vec2(0.0f), glm::vec2(1.0f)) * frame->sizeDelta());
}

void MinimapView::LateUpdate() {
    for (Pool* p : {&players_, &enemies_, &castles_}) p->used = 0;
    for (const char* tag : {"Player Castle", "Enemy Castle"})
        for (Object* part : Object::FindGameObjectsWithTag(tag))
            Place(castles_, _castleDot, part->transform().position());
    for (const Ref<Object>& u : GameModel::PlayerAllUnits)
        if (Object* o = u.get()) Place(players_, _playerDot, o->transform().position());
    for (const Ref<Object>& u : GameModel::EnemyAllUnits)
        if (Object* o = u.get()) Place(enemies_, _enemyDot, o->transform().position());
    // Dots from used onward remain from a frame that needed more; Place wakes them again when
    // required.
    for (Pool* p : {&players_, &enemies_, &castles_})
        for (size_t i = p->used; i < p->dots.size(); ++i)
            if (Object* o = p->dots[i].get()) o->SetActive(false);
}

}  // namespace sf
