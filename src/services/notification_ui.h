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

// A second window of the same kind that does not pause the game; its label takes the
// rich-text markup of its callers as written (our labels draw no markup). Nothing in the game
// calls it yet; scenes may wire it.
class NotificationWindow : public Component {
    SF_COMPONENT(NotificationWindow)
  public:
    static inline Ref<NotificationWindow> Instance;

    Ref<Text> _notificationText;
    Ref<Object> _window;

    void Start() override;
    void ShowNotification(const std::string& text);
    void OnButtonOk();

    template <class R>
    void Describe(R& r) {
        r("_notificationText", _notificationText);
        r("_window", _window);
        r.Method("OnButtonOk", &NotificationWindow::OnButtonOk);
    }
};

class NotificationIntegration {
  public:
    // The title only reaches the log; buttonText is not used.
    static void ShowNotification(const std::string& title, const std::string& mainText,
                                 const std::string& buttonText);
};

}  // namespace sf
