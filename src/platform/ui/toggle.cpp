/*
 * Switches toggles on and off and keeps their groups in step. A toggle joins its group when
 * enabled and leaves when disabled; when an active one turns on, the group switches the other
 * members off through the same Set.
 */
#include "platform/ui/toggle.h"

#include <algorithm>

namespace sf {

SF_REGISTER(Toggle);
SF_REGISTER(ToggleGroup);

void Toggle::Awake() {
    onValueChanged.SetOwner(&gameObject(), "onValueChanged");
    ShowGraphic();
}

void Toggle::OnEnable() {
    if (ToggleGroup* g = group()) g->Join(this);
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = group()) g->Leave(this);
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (ToggleGroup* old = group()) old->Leave(this);
    // Assigned before joining, because toggles() skips members whose group() is a different one.
    group_ = g;
    if (g && isActiveAndEnabled()) {
        g->Join(this);
        if (isOn_) g->TurnedOn(*this, false);
    }
}

void Toggle::OnClick() {
    if (!IsInteractable()) return;
    const ToggleGroup* g = group();
    if (isOn_ && g && !g->allowSwitchOff) return;
    SetIsOn(!isOn_);
}

void Toggle::Set(bool on, bool notify) {
    // Also ends the exchange with the group: the others are set to off, and an off change never
    // calls TurnedOn.
    if (isOn_ == on) return;
    isOn_ = on;
    // The others go off (and say so) before this one reports on.
    if (ToggleGroup* g = group(); g && on && isActiveAndEnabled()) g->TurnedOn(*this, notify);
    ShowGraphic();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
    if (Image* check = graphic.get()) check->SetFade(isOn_ ? 1.0f : 0.0f);
}

void ToggleGroup::Join(Toggle* t) {
    // Drops references to toggles that are gone; the check below keeps a toggle that joins twice
    // from being listed twice.
    std::erase_if(members_, [](const Ref<Toggle>& r) { return !r; });
    if (std::none_of(members_.begin(), members_.end(), [t](auto& r) { return r.Is(t); }))
        members_.push_back(t);
}

void ToggleGroup::Leave(const Toggle* t) {
    std::erase_if(members_, [t](const Ref<Toggle>& r) { return !r || r.get() == t; });
}

// Builds a new list, so a listener that makes toggles join or leave during a Set call does not
// disturb the caller's loop.
std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (auto& r : members_)
        if (Toggle* t = r.get(); t && t->group() == this) out.push_back(t);
    return out;
}

bool ToggleGroup::AnyTogglesOn() const {
    const auto all = toggles();
    return std::any_of(all.begin(), all.end(), [](Toggle* t) { return t->isOn(); });
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    for (Toggle* t : toggles()) t->Set(false, notify);
}

void ToggleGroup::TurnedOn(const Toggle& on, bool notify) {
    for (Toggle* t : toggles())
        if (t != &on) t->Set(false, notify);
}

// Settles the starting state without notifying: the first toggle that is on, in joining order,
// stays on. Off, on, on becomes off, on, off; with none on, the first is switched on unless
// allowSwitchOff is set.
void ToggleGroup::Start() {
    bool seenOn = false;
    for (Toggle* t : toggles()) {
        if (t->isOn() && seenOn) t->SetIsOnWithoutNotify(false);
        seenOn = seenOn || t->isOn();
    }
    const auto all = toggles();
    if (!seenOn && !allowSwitchOff && !all.empty()) all.front()->SetIsOnWithoutNotify(true);
}

}  // namespace sf
