/*
 * Shows and closes two kinds of message window. NotificationIntegration passes a message to the
 * NotificationUI whose Start ran last; that window stops game time until OK is pressed.
 * NotificationWindow works on its own and leaves time alone.
 */
#include "services/notification_ui.h"

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace sf {

SF_REGISTER(NotificationUI);
SF_REGISTER(NotificationWindow);

void NotificationUI::Start() {
    Instance = this;
    // The window starts hidden, whatever state the scene gave it.
    if (Object* w = _window.get()) w->SetActive(false);
}

void NotificationUI::ShowNotification(const std::string& text) {
    if (Text* t = _text.get()) t->text = text;
    Time::timeScale = 0.0f;
    if (Object* w = _window.get()) w->SetActive(true);
}

void NotificationUI::OnButtonOk() {
    // Sets a fixed 1 and does not restore the scale in force before the message.
    Time::timeScale = 1.0f;
    if (Object* w = _window.get()) w->SetActive(false);
}

bool NotificationUI::IsUIActive() const {
    Object* w = _window.get();
    return w && w->activeSelf();
}

void NotificationWindow::Start() {
    Instance = this;
    if (Object* w = _window.get()) w->SetActive(false);
}

void NotificationWindow::ShowNotification(const std::string& text) {
    if (Object* w = _window.get()) w->SetActive(true);
    if (Text* t = _notificationText.get()) t->text = text;
}

void NotificationWindow::OnButtonOk() {
    if (Object* w = _window.get()) w->SetActive(false);
}

void NotificationIntegration::ShowNotification(const std::string& title,
                                               const std::string& mainText,
                                               const std::string& /*buttonText*/) {
    Log::Info("SHOW NOTIFICATION " + title + " |" + mainText);
    // Until a NotificationUI has started, the message reaches only the log.
    if (NotificationUI* ui = NotificationUI::Instance.get()) ui->ShowNotification(mainText);
}

}  // namespace sf
