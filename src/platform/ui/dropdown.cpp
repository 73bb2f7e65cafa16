/*
 * Keeps a chosen index within the options and copies the chosen text to the caption. Whether the
 * list is open is not stored here: the event system holds one expanded drop-down, so showing this
 * one replaces another.
 */
#include "platform/ui/dropdown.h"

#include <algorithm>

#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

namespace sf {

SF_REGISTER(Dropdown);

int32_t Dropdown::Clamp(int32_t v) const {
    if (options.empty()) return 0;
    return std::clamp(v, 0, static_cast<int32_t>(options.size()) - 1);
}

void Dropdown::Set(int32_t v, bool notify) {
    const int32_t before = value();
    value_ = Clamp(v);
    RefreshShownValue();
    // Both sides are clamped, so SetValue(9) with three options and 2 already chosen stays silent.
    // Listeners run after the caption is updated.
    if (notify && value_ != before) onValueChanged.Invoke(value_);
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    // Without this reset the old index would come back as soon as options were added again.
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    Text* caption = captionText.get();
    if (!caption) return;
    caption->text = options.empty() ? std::string() : options[static_cast<size_t>(value())];
}

void Dropdown::Awake() {
    onValueChanged.SetOwner(&gameObject(), "onValueChanged");
    value_ = Clamp(value_);
    RefreshShownValue();
}

void Dropdown::OnClick() {
    if (!IsInteractable()) return;
    if (isExpanded())
        Hide();
    else
        Show();
}

void Dropdown::Show() {
    if (!options.empty() && IsInteractable()) EventSystem::SetExpandedDropdown(this);
}

void Dropdown::Hide() {
    if (isExpanded()) EventSystem::SetExpandedDropdown(nullptr);
}

bool Dropdown::isExpanded() const {
    return EventSystem::expandedDropdown() == this;
}

// With y 100, height 30 and three options, 100 - 90 is not negative, so row 0 sits at y 70 and row
// 2 at 10. At y 50 the list opens upwards from 80: row 0 at 140, row 2 at 80, so the first option
// stays on top.
Rect Dropdown::OptionRect(int32_t i) const {
    const Rect r = ScreenRectOf(gameObject());
    const float n = static_cast<float>(options.size());
    if (r.y - n * r.height >= 0.0f)
        return {r.x, r.y - static_cast<float>(i + 1) * r.height, r.width, r.height};
    return {r.x, r.yMax() + (n - 1.0f - static_cast<float>(i)) * r.height, r.width, r.height};
}

}  // namespace sf
