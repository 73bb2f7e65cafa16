/*
 * Waits 0.01 s after the scene starts, then hands the review prompt a schedule whose counts are
 * fixed here and whose store address is read from the services settings at that moment.
 */
#include "services/review.h"

#include "platform/core/log.h"
#include "platform/review/review_prompt.h"
#include "services/services_settings.h"

namespace sf {

SF_REGISTER(Review);

void Review::Start() {
    Invoke(&Review::AskForReview, 0.01f);
}

void Review::AskForReview() {
    ReviewSchedule s;
    s.launchesUntilPrompt = 2;
    s.hoursUntilPrompt = 1;
    s.hoursBetweenPrompts = 1;
    s.title = "Hello!";
    s.message = "If you enjoyed this game please review in Google Play- I will add more units :)";
    s.alternativeStore = false;
    s.storeUrl = ServicesSettings::Load().reviewStoreUrl;
    ReviewPrompt::Schedule(s);
}

}  // namespace sf
