/*
 * Drives the review prompt through simulated launches. A launch begins a new prompt run, sets the
 * fake clock, loads a menu scene holding a Review component and steps three frames, after which a
 * ReviewDialog either exists or not. Preferences last for the whole test, so the launch count and
 * earlier answers carry over from one launch to the next.
 */
#include "services/review.h"

#include "platform/core/calendar.h"
#include "platform/review/review_prompt.h"
#include "platform/ui/button.h"
#include "services/services_fixture.h"

namespace sf {
namespace {

constexpr int64_t kT0 = 1'800'000'000;  // a moment in 2027
constexpr int64_t kMinute = 60;

class ReviewTest : public test::ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        SceneManager::Register("Menu", [] { Object::Create("Review")->AddComponent<Review>(); });
    }
    void TearDown() override {
        // The fake clock and the run state live outside the test object, so they are put back here
        // for the next test.
        Calendar::ClearFake();
        ReviewPrompt::NewRun();
        ServicesTest::TearDown();
    }
    // One launch of the game at `minutes` after the first: the menu starts and asks.
    ReviewDialog* Launch(int64_t minutes) {
        // Must come before the scene load: a run asks at most once, so without a new run an
        // earlier dialog would keep this launch silent.
        ReviewPrompt::NewRun();
        Calendar::SetFakeUnixSeconds(kT0 + minutes * kMinute);
        EXPECT_TRUE(SceneManager::LoadSceneNow("Menu"));
        Step(3);
        return World::FindObjectOfType<ReviewDialog>();
    }
    static void Press(ReviewDialog* d, const char* button) {
        d->gameObject()
            .transform()
            .Find(std::string("Box/") + button)
            ->gameObject()
            .GetComponent<Button>()
            ->Press();
    }
};

TEST_F(ReviewTest, AsksFromTheSecondLaunchAfterAnHourAndThenAtMostHourlyUntilNever) {
    struct Visit {
        int64_t minutes;
        bool asked;
        const char* answer;  // the button pressed when asked
    };
    // The hour counts from the last asking: 90 is 29 minutes after 61, while 122 is 61 minutes
    // after it.
    const Visit visits[] = {
        {0, false, nullptr},                          // the first launch
        {30, false, nullptr},                         // the second, but within the first hour
        {61, true, "Later"},                          // the third, after an hour
        {90, false, nullptr},                         // less than an hour since it asked
        {122, true, "Never"}, {600, false, nullptr},  // never again
    };
    for (const Visit& s : visits) {
        ReviewDialog* d = Launch(s.minutes);
        ASSERT_EQ(d != nullptr, s.asked) << s.minutes;
        if (!d) continue;
        EXPECT_EQ(d->_title->text, "Hello!");
        EXPECT_EQ(
            d->_message->text,
            "If you enjoyed this game please review in Google Play- I will add more units :)");
        // Another Review in the same run must not bring up a second dialog.
        Object::Create("Second")->AddComponent<Review>();
        Step(2);
        EXPECT_EQ(World::FindObjectsOfType<ReviewDialog>().size(), 1u) << "once a run";
        Press(d, s.answer);
        Step();
        EXPECT_EQ(World::FindObjectOfType<ReviewDialog>(), nullptr);
    }
    // All six visits count, including the silent ones, but the extra "Second" components do not.
    EXPECT_EQ(PlayerPrefs::GetInt("REVIEW_LAUNCHES"), 6);
    EXPECT_FALSE(log->Contains("OpenURL")) << "only rating opens the store";
}

TEST_F(ReviewTest, RatingOpensTheStorePageOfTheSettingsAndEndsTheAsking) {
    WriteFile("Services.json", R"({"review": {"storeUrl": "https://example.org/stickfield"}})");
    // The first launch does not ask, so it only starts the count and the hour.
    Launch(0);
    ReviewDialog* d = Launch(70);
    ASSERT_NE(d, nullptr);
    Press(d, "Rate");
    EXPECT_EQ(Application::lastOpenedURL(), "https://example.org/stickfield");
    // 230 minutes after the asking the hourly limit is long over, so only the rating can be what
    // keeps it silent.
    EXPECT_EQ(Launch(300), nullptr);
}

}  // namespace
}  // namespace sf
