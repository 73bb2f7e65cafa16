#pragma once
// The in-game notification window. While it is up the game is paused (time scale 0); OK
// resumes at normal speed. A second message while one shows replaces the text.
#include <string>

#include "platform/core/component.h"
#include "platform/ui/text.h"

namespace sf {

class NotificationUI : public Component {
    SF_COMPONENT(NotificationUI)
  public:
    static inline Ref<NotificationUI> Instance;

    Ref<Object> _window;
    Ref<Text> _text;

    void Start() override;

    void ShowNotification(const std::string& text);
    void OnButtonOk();
    bool IsUIActive() const;

    template <class R>
    void Describe(R& r) {
        r("_window", _window);
        r("_text", _text);
        r.Method("OnButtonOk", &NotificationUI::OnButtonOk);
    }
};

class NotificationIntegration {
  public:
    // The title only reaches the log; buttonText is not used.
    static void ShowNotification(const std::string& title, const std::string& mainText,
                                 const std::string& buttonText);
};

}  // namespace sf
