/*
 * Reads a slider into a plain WorldBar and paints a list of such bars as upright screen
 * rectangles. WorldBarOf copies position, size, fill and colours out of the scene objects, so
 * drawing needs only the bars and the view. DrawWorldBars writes each bar's depth, sorts the
 * caller's own list and then fills the rectangles, so the list comes back reordered.
 */
#include "frontend/sdl/health_bars.h"

#include <algorithm>
#include "frontend/sdl/sdl_color.h"

#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"

namespace sf {
namespace {

// The first enabled image on the object or under it (the slider's background).
const Image* BackgroundOf(const Object& slider, const Object* fill) {
    // The fill's own image is passed over, or it could be taken for the background; a null fill
    // excludes nothing.
    for (const Image* image : slider.GetComponentsInChildren<Image>())
        if (&image->gameObject() != fill && image->enabled()) return image;
    return nullptr;
}

}  // namespace

bool WorldBarOf(const Slider& slider, WorldBar& out) {
    const Object& o = slider.gameObject();
    const RectTransform* rect = o.GetComponent<RectTransform>();
    if (!rect || o.GetComponentInParent<Canvas>()) return false;
    const glm::vec3 scale = o.transform().lossyScale();
    out.centre = o.transform().position();
    // A 100 by 10 rectangle under a world scale of 0.01 gives a bar of 1 by 0.1 world units.
    out.size = rect->sizeDelta() * glm::vec2(scale.x, scale.y);
    out.fill = std::clamp(slider.normalizedValue(), 0.0f, 1.0f);
    const RectTransform* fillRect = slider.fillRect.get();
    const Object* fill = fillRect ? &fillRect->gameObject() : nullptr;
    const Image* front = fill ? fill->GetComponent<Image>() : nullptr;
    const Image* back = BackgroundOf(o, fill);
    out.front = front ? ToSdl(front->color) : SDL_Color{0, 255, 255, 255};
    out.back = back ? ToSdl(back->color) : SDL_Color{20, 20, 20, 200};
    return true;
}

void DrawWorldBars(SDL_Renderer* r, const RenderView& view, std::vector<WorldBar>& bars) {
    for (WorldBar& b : bars) b.depth = view.Depth(b.centre);
    std::sort(bars.begin(), bars.end(),
              [](const WorldBar& a, const WorldBar& b) { return a.depth > b.depth; });
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    for (const WorldBar& b : bars) {
        // Depth is checked before projecting, because ToPixels also returns a position for a point
        // behind the eye.
        if (b.depth < view.nearZ || b.depth > view.farZ) continue;
        const glm::vec3 cs = glm::vec3(view.view * glm::vec4(b.centre, 1));
        const SDL_FPoint at = view.ToPixels(cs);
        // At least a few pixels, so a far bar still reads as a bar.
        const float w = std::max(8.0f, view.PixelsAt(b.size.x, b.depth));
        const float h = std::max(3.0f, view.PixelsAt(b.size.y, b.depth));
        // The backing reaches one pixel past the bar on every side: a 40 by 4 bar gets 42 by 6.
        const SDL_FRect back{at.x - w * 0.5f - 1, at.y - h * 0.5f - 1, w + 2, h + 2};
        SDL_SetRenderDrawColor(r, b.back.r, b.back.g, b.back.b, b.back.a);
        SDL_RenderFillRectF(r, &back);
        if (b.fill > 0.0f) {
            const SDL_FRect front{at.x - w * 0.5f, at.y - h * 0.5f, w * b.fill, h};
            SDL_SetRenderDrawColor(r, b.front.r, b.front.g, b.front.b, b.front.a);
            SDL_RenderFillRectF(r, &front);
        }
    }
}

}  // namespace sf
