#include "platform/ui/rect_transform.h"

#include <vector>

#include "platform/core/application.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"

namespace sf {

SF_REGISTER(RectTransform);

Rect RectTransform::screenRect() const {
    return ScreenRectOf(gameObject());
}

Rect UILayout::screenRect() const {
    Rect r{origin.x, origin.y, scale.x * size.x, scale.y * size.y};
    // A mirrored rectangle still covers the same pixels.
    if (r.width < 0) {
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0) {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}

UILayout UILayout::Child(const RectTransform* rt, glm::vec2 localScale) const {
    glm::vec2 anchorMin{0.0f}, anchorMax{1.0f}, pivot{0.5f}, sizeDelta{0.0f}, position{0.0f};
    if (rt) {
        anchorMin = rt->anchorMin;
        anchorMax = rt->anchorMax;
        pivot = rt->pivot;
        sizeDelta = rt->sizeDelta;
        position = rt->anchoredPosition;
    }
    const glm::vec2 span = (anchorMax - anchorMin) * size;
    UILayout c;
    c.size = span + sizeDelta;
    const glm::vec2 pivotInParent = size * anchorMin + span * pivot + position;
    const glm::vec2 pivotOnScreen = origin + scale * pivotInParent;
    c.scale = scale * localScale;
    c.origin = pivotOnScreen - c.scale * (c.size * pivot);
    return c;
}

Canvas* RootCanvasOf(const Object& o) {
    Canvas* root = nullptr;
    for (const Object* p = &o; p; p = p->parent())
        if (Canvas* c = FirstComponent<Canvas>(*p)) root = c;  // the class test is remembered
    return root;
}

UILayout LayoutOf(const Object& o) {
    Canvas* canvas = RootCanvasOf(o);
    std::vector<const Object*> chain;  // below the canvas, down to o
    for (const Object* p = &o; p && (!canvas || p != &canvas->gameObject()); p = p->parent())
        chain.push_back(p);
    UILayout layout;
    if (canvas) {
        layout = canvas->rootLayout();
    } else {
        layout.size = {float(Screen::width), float(Screen::height)};
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const glm::vec3 s = (*it)->transform().localScale();
        layout = layout.Child((*it)->GetComponent<RectTransform>(), {s.x, s.y});
    }
    return layout;
}

}  // namespace sf
