#pragma once
// An on/off switch. A click flips it; its check mark (`graphic`) shows while it is on. Toggles
// that share a group are exclusive: turning one on turns the others off, and unless the group
// allows switching off, clicking the one that is on leaves it on. Wired calls of
// onValueChanged take no argument: the handler reads isOn().
#include <vector>

#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace sf {

class ToggleGroup;

class Toggle : public Selectable {
    SF_COMPONENT(Toggle)
  public:
    Ref<Image> graphic;
    UIEvent<bool> onValueChanged;

    ToggleGroup* group() const { return group_.get(); }
    // Leaves the old group and joins the new one (nullptr for none).
    void SetGroup(ToggleGroup* g);

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnClick() override;

    template <class R>
    void Describe(R& r) {
        DescribeSelectable(r);
        r("isOn", isOn_);
        r("graphic", graphic);
        r("group", group_);
        r("onValueChanged", onValueChanged);
    }

  private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowGraphic();
    Ref<ToggleGroup> group_;
    bool isOn_ = true;
};

class ToggleGroup : public Component {
    SF_COMPONENT(ToggleGroup)
  public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    void SetAllTogglesOff(bool notify = true);
    // Enabled members, in the order they joined.
    std::vector<Toggle*> toggles() const;

    // Settles what the scene set up: at most one on, and one on unless switching off is allowed.
    void Start() override;

    template <class R>
    void Describe(R& r) {
        r("allowSwitchOff", allowSwitchOff);
    }

  private:
    friend class Toggle;
    void Join(Toggle* t);
    void Leave(const Toggle* t);
    void TurnedOn(const Toggle& t, bool notify);
    std::vector<Ref<Toggle>> members_;
};

}  // namespace sf
