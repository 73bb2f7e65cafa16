/*
 * Decides when to ask for a store rating and carries out the answer. Schedule counts the launch,
 * then checks the stored answer, launch count and times before it puts up the dialog. The dialog's
 * buttons each call Rate, Later or Never and then destroy the dialog. Counts and times are kept in
 * PlayerPrefs, while the static flags and the store address belong to the run.
 */
#include "platform/review/review_prompt.h"

#include <cstdlib>

#include "platform/core/application.h"
#include "platform/core/calendar.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"

namespace sf {

SF_REGISTER(ReviewDialog);

namespace {

constexpr const char* kLaunches = "REVIEW_LAUNCHES";
constexpr const char* kFirstLaunch = "REVIEW_FIRST_LAUNCH";  // wall-clock seconds, as text
constexpr const char* kLastAsked = "REVIEW_LAST_ASKED";      // wall-clock seconds, as text
constexpr const char* kDone = "REVIEW_DONE";                 // rated, or "never"

// Seconds stored as text (they outgrow the store's 32-bit integers); -1 when absent or bad.
int64_t StoredSeconds(const char* key) {
    const std::string s = PlayerPrefs::GetString(key, "");
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    // An absent key reads as empty text, and trailing characters spoil the value: "12x" gives -1.
    return s.empty() || *end != '\0' || v < 0 ? -1 : static_cast<int64_t>(v);
}

void StoreSeconds(const char* key, int64_t v) {
    PlayerPrefs::SetString(key, std::to_string(v));
}

}  // namespace

bool ReviewPrompt::Schedule(const ReviewSchedule& s) {
    const int64_t now = Calendar::UnixSeconds();
    if (!countedThisRun_) {
        // Counted before the checks below, so a launch counts even when the prompt is refused.
        countedThisRun_ = true;
        PlayerPrefs::SetInt(kLaunches, PlayerPrefs::GetInt(kLaunches, 0) + 1);
        if (StoredSeconds(kFirstLaunch) < 0) StoreSeconds(kFirstLaunch, now);
    }
    if (PlayerPrefs::GetInt(kDone, 0) == 1 || shownThisRun_) return false;
    if (PlayerPrefs::GetInt(kLaunches, 0) < s.launchesUntilPrompt) return false;
    const int64_t first = StoredSeconds(kFirstLaunch);
    // With hoursUntilPrompt at 1, a first launch 3599 seconds ago still refuses and 3600 passes.
    if (first >= 0 && now - first < int64_t(s.hoursUntilPrompt) * 3600) return false;
    const int64_t last = StoredSeconds(kLastAsked);
    // Before the first prompt there is no stored time, last is -1 and this wait does not apply.
    if (last >= 0 && now - last < int64_t(s.hoursBetweenPrompts) * 3600) return false;

    Object* proto = Resources::Load("Services/ReviewDialog");
    // Nothing is marked as shown yet, so a later call in the same run may try again.
    if (!proto) return false;
    Object* dialog = Instantiate(proto);
    if (ReviewDialog* d = dialog->GetComponent<ReviewDialog>()) {
        if (Text* t = d->_title.get()) t->text = s.title;
        if (Text* t = d->_message.get()) t->text = s.message;
    }
    shownThisRun_ = true;
    // Kept for Rate, which runs later from the button and has no schedule to read.
    storeUrl_ = s.storeUrl;
    StoreSeconds(kLastAsked, now);
    Log::Info("review prompt shown");
    return true;
}

void ReviewPrompt::Rate() {
    PlayerPrefs::SetInt(kDone, 1);
    if (storeUrl_.empty())
        Log::Warning("review: no store page is set");
    else
        Application::OpenURL(storeUrl_);
}

void ReviewPrompt::Later() {
    Log::Info("review: later");
}

void ReviewPrompt::Never() {
    PlayerPrefs::SetInt(kDone, 1);
    Log::Info("review: never");
}

// Clears only the run's flags; the stored launches, times and final answer stay.
void ReviewPrompt::NewRun() {
    countedThisRun_ = shownThisRun_ = false;
}

void ReviewDialog::OnButtonRate() {
    ReviewPrompt::Rate();
    Destroy(&gameObject());
}

void ReviewDialog::OnButtonLater() {
    ReviewPrompt::Later();
    Destroy(&gameObject());
}

void ReviewDialog::OnButtonNever() {
    ReviewPrompt::Never();
    Destroy(&gameObject());
}

}  // namespace sf
