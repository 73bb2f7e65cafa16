/*
 * Checks two kinds of notification window: NotificationUI, reached through the static
 * NotificationIntegration, stops game time while it shows, and NotificationWindow leaves time
 * alone. Both start hidden and close through OnButtonOk. A request is logged even if there is no
 * window to show it.
 */
#include "services/notification_ui.h"

#include "platform/ui/text.h"
#include "support/game_fixture.h"

namespace sf {
namespace {

class NotificationTest : public test::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        window = Object::Create("window");
        ui = Object::Create("Notification")->AddComponent<NotificationUI>();
        ui->_window = window;
        ui->_text = Object::Create("text", window)->AddComponent<Text>();
        // The component starts in this step, so its window and text must be wired before it.
        Step();
    }
    void TearDown() override {
        GameTest::TearDown();
    }
    Object* window = nullptr;
    NotificationUI* ui = nullptr;
};

TEST_F(NotificationTest, StartsHiddenAndPausesTheGameWhileShown) {
    EXPECT_FALSE(ui->IsUIActive());
    EXPECT_EQ(NotificationUI::Instance.get(), ui);
    // A speed other than 1 tells a reset to normal apart from a return to the earlier value.
    Time::timeScale = 0.5f;
    NotificationIntegration::ShowNotification("Title", "Hello", "OK");
    EXPECT_EQ(log->Count("SHOW NOTIFICATION Title |Hello"), 1u);
    EXPECT_TRUE(ui->IsUIActive());
    EXPECT_EQ(ui->_text->text, "Hello");
    EXPECT_EQ(Time::timeScale, 0.0f);

    NotificationIntegration::ShowNotification("Title", "Second", "OK");
    EXPECT_EQ(ui->_text->text, "Second") << "no queue: the text is replaced";

    ui->OnButtonOk();
    EXPECT_FALSE(ui->IsUIActive());
    EXPECT_EQ(Time::timeScale, 1.0f) << "normal speed, whatever it was before";
}

TEST_F(NotificationTest, WithoutAWindowOnlyTheLogLineIsWritten) {
    // Removes the window the fixture built; the game must then not be paused, since no button
    // could resume it.
    World::Reset();
    NotificationIntegration::ShowNotification("T", "M", "");
    EXPECT_EQ(log->Count("SHOW NOTIFICATION T |M"), 1u);
    EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST_F(NotificationTest, TheSecondKindOfWindowShowsWithoutPausing) {
    Object* w = Object::Create("plain window");
    auto* plain = Object::Create("Plain")->AddComponent<NotificationWindow>();
    plain->_window = w;
    plain->_notificationText = Object::Create("label", w)->AddComponent<Text>();
    Step();
    // Set during start-up, which also hides the window that was created active.
    EXPECT_EQ(NotificationWindow::Instance.get(), plain);
    EXPECT_FALSE(w->activeSelf());
    plain->ShowNotification("<b>New</b> units");
    EXPECT_TRUE(w->activeSelf());
    EXPECT_EQ(plain->_notificationText->text, "<b>New</b> units");
    EXPECT_EQ(Time::timeScale, 1.0f);
    plain->OnButtonOk();
    EXPECT_FALSE(w->activeSelf());
}

}  // namespace
}  // namespace sf
