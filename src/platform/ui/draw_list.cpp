/*
 * Flattens the interface into a list of self-contained draw items. Collecting refreshes the
 * widgets' looks, then walks the interface's nodes and turns live, enabled images and texts into
 * items, with outline data filled in from the same object. The rows of an expanded drop-down are
 * appended last, so their place in the list, not their sorting order, puts them on top.
 */
#include "platform/ui/draw_list.h"

#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/event_system.h"
#include "platform/ui/outline.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

namespace sf {
namespace {

constexpr Color kRowBackground{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kRowText{0.196f, 0.196f, 0.196f, 1.0f};
constexpr int32_t kDefaultRowFontSize = 14;

void AddOutline(UIDrawItem& item, const UINode& n) {
    ForEachComponent<Outline>(*n.object, [&](Outline& o) {
        if (item.outline || !o.enabled()) return;
        item.outline = true;
        item.outlineColor = o.effectColor;
        if (o.useGraphicAlpha) item.outlineColor.a *= item.color.a;
        item.outlineDistance = o.effectDistance * n.layout.scale;
    });
}

void AddGraphic(std::vector<UIDrawItem>& out, const UINode& n, Graphic& g) {
    UIDrawItem item;
    item.object = n.object;
    item.sortingOrder = n.canvas->sortingOrder();
    item.rect = n.rect;
    item.color = g.color * g.tint();
    item.color.a *= g.fade() * n.alpha;
    if (item.color.a <= 0.0f) return;
    if (ClassIsA<Image>(g)) {
        auto* image = static_cast<Image*>(&g);
        item.kind = UIDrawKind::Image;
        item.sprite = image->activeSprite();
        item.imageType = image->type;
        item.fillMethod = image->fillMethod;
        item.fillOrigin = image->fillOrigin;
        item.fillAmount = image->clampedFillAmount();
        item.fillClockwise = image->fillClockwise;
        item.preserveAspect = image->preserveAspect;
    } else if (ClassIsA<Text>(g)) {
        auto* text = static_cast<Text*>(&g);
        if (text->text.empty()) return;
        item.kind = UIDrawKind::Text;
        item.text = text->text;
        item.font = text->font;
        // Scales canvas units to pixels: size 14 at a vertical scale of 2 becomes 28.
        item.fontSize = float(text->fontSize) * n.layout.scale.y;
        item.fontStyle = text->fontStyle;
        item.alignment = text->alignment;
    } else {
        return;
    }
    AddOutline(item, n);
    out.push_back(std::move(item));
}

void AddListRows(std::vector<UIDrawItem>& out) {
    Dropdown* d = EventSystem::expandedDropdown();
    // EventSystem::Raycast makes the same test, so a list that takes no presses is not drawn
    // either.
    if (!d || !d->IsInteractable()) return;
    const Text* caption = d->captionText.get();
    const float scale = LayoutOf(d->gameObject()).scale.y;
    const Canvas* canvas = RootCanvasOf(d->gameObject());
    for (int32_t i = 0; i < static_cast<int32_t>(d->options.size()); ++i) {
        UIDrawItem row;
        row.kind = UIDrawKind::ListRow;
        row.object = &d->gameObject();
        // Falls back to 0 when the drop-down has no root canvas; the rows are still listed.
        row.sortingOrder = canvas ? canvas->sortingOrder() : 0;
        row.rect = d->OptionRect(i);
        row.color = kRowBackground;
        row.text = d->options[static_cast<size_t>(i)];
        row.font = caption ? caption->font : std::string();
        row.fontSize = float(caption ? caption->fontSize : kDefaultRowFontSize) * scale;
        row.alignment = TextAnchor::MiddleLeft;
        row.textColor = caption ? caption->color : kRowText;
        row.chosen = i == d->value();
        out.push_back(std::move(row));
    }
}

}  // namespace

std::vector<UIDrawItem> CollectUIDrawList() {
    std::vector<UIDrawItem> out;
    CollectUIDrawList(out);
    return out;
}

void CollectUIDrawList(std::vector<UIDrawItem>& out) {
    // Has to come before the walk, because AddGraphic copies the tint, fade and active sprite that
    // widgets set on their graphics.
    Selectable::RefreshAll();
    out.clear();
    UISystem::Get().Walk([&](const UINode& n) {
        for (Graphic* g : n.graphics)
            if (!g->isDestroyed() && g->enabled()) AddGraphic(out, n, *g);
    });
    AddListRows(out);
}

}  // namespace sf
