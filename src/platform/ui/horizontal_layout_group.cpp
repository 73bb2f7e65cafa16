/*
 * Centres the active children that have a RectTransform as one row, first summing widths and gaps,
 * then rewriting horizontal anchors and positions.
 */
#include "platform/ui/horizontal_layout_group.h"

#include <vector>

#include "platform/ui/rect_transform.h"

namespace sf {

SF_REGISTER(HorizontalLayoutGroup);

void HorizontalLayoutGroup::Arrange() {
    std::vector<RectTransform*> row;
    for (int i = 0; i < transform().childCount(); ++i) {
        Object& child = transform().GetChild(i)->gameObject();
        if (!child.activeSelf()) continue;
        if (RectTransform* rt = child.GetComponent<RectTransform>()) row.push_back(rt);
    }
    float width = 0.0f;
    for (const RectTransform* rt : row) width += rt->sizeDelta().x;
    // size() is unsigned, so an empty row would wrap around at size() - 1.
    if (!row.empty()) width += spacing * static_cast<float>(row.size() - 1);
    float left = -width * 0.5f;
    for (RectTransform* rt : row) {
        rt->SetAnchorMin({0.5f, rt->anchorMin().y});
        rt->SetAnchorMax({0.5f, rt->anchorMax().y});
        // Widths 100 and 50 with spacing 10 total 160, so `left` starts at -80; with pivots of 0.5
        // the children land at -30 and 55.
        rt->SetAnchoredPosition({left + rt->sizeDelta().x * rt->pivot().x, rt->anchoredPosition().y});
        left += rt->sizeDelta().x + spacing;
    }
}

}  // namespace sf
