/*
 * Finds an object's screen rectangle by climbing to its top-most canvas, then applying
 * UILayout::Child from there back down to the object. No layout is stored here, so each query
 * repeats the walk.
 */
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

Canvas* RootCanvasOf(const Object& o) {
    // Overwritten at each canvas met on the way up, so an outer canvas wins over a nested one.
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
    // Outermost first, since each child is placed from its parent's finished layout.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const glm::vec3 s = (*it)->transform().localScale();
        layout = layout.Child((*it)->GetComponent<RectTransform>(), {s.x, s.y});
    }
    return layout;
}

}  // namespace sf
