#pragma once
// A choice from a list of texts. The caption shows the chosen option; a click opens the list
// as rows below the drop-down (above it when there is no room below), each as tall and wide as
// the drop-down and on top of every canvas. While it is open it takes the whole screen: a
// click on a row chooses it, a press anywhere else closes the list and goes no further. Wired calls
// of onValueChanged take no argument.
#include <string>
#include <vector>

#include "platform/ui/rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_event.h"

namespace sf {

class Dropdown : public Selectable {
    SF_COMPONENT(Dropdown)
  public:
    std::vector<std::string> options;
    Ref<Text> captionText;
    UIEvent<int32_t> onValueChanged;

    // Always a valid index (0 when there are no options).
    int32_t value() const { return Clamp(value_); }
    void SetValue(int32_t v) { Set(v, true); }
    void SetValueWithoutNotify(int32_t v) { Set(v, false); }
    void AddOptions(const std::vector<std::string>& more);
    void ClearOptions();
    void RefreshShownValue();

    void Show();
    void Hide();
    bool isExpanded() const;
    // Screen rectangle of row i of the open list.
    Rect OptionRect(int32_t i) const;

    void Awake() override;
    void OnDisable() override { Hide(); }
    void OnClick() override;

    template <class R>
    void Describe(R& r) {
        DescribeSelectable(r);
        r("options", options);
        r("value", value_);
        r("captionText", captionText);
        r("onValueChanged", onValueChanged);
    }

  private:
    int32_t Clamp(int32_t v) const;
    void Set(int32_t v, bool notify);
    int32_t value_ = 0;
};

}  // namespace sf
