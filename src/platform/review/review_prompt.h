#pragma once
// The store's review prompt, our own: it counts launches and hours in the preference store and
// puts up a "Rate Stickfield" dialog (template "Services/ReviewDialog") when the schedule a
// caller gives allows it. Rating opens the store page and ends the asking, as does "Never";
// "Later" asks again once the hours between prompts have passed. At most one prompt a run.
#include <string>

#include "platform/core/component.h"
#include "platform/ui/text.h"

namespace sf {

struct ReviewSchedule {
    int launchesUntilPrompt = 2;
    int hoursUntilPrompt = 1;
    int hoursBetweenPrompts = 1;
    std::string title;
    std::string message;
    bool alternativeStore = false;  // no other store here; kept for the callers' sake
    std::string storeUrl;           // opened by "Rate"
};

class ReviewPrompt {
  public:
    // Counts this run's launch (once per run), then shows the dialog if the rules allow.
    // True when it was shown.
    static bool Schedule(const ReviewSchedule& schedule);
    static void Rate();
    static void Later();
    static void Never();
    static void NewRun();  // tests: the next call counts as a new launch

  private:
    static inline bool countedThisRun_ = false;
    static inline bool shownThisRun_ = false;
    static inline std::string storeUrl_;
};

// The dialog's buttons; the dialog goes away with any of them.
class ReviewDialog : public Component {
    SF_COMPONENT(ReviewDialog)
  public:
    Ref<Text> _title;
    Ref<Text> _message;

    void OnButtonRate();
    void OnButtonLater();
    void OnButtonNever();

    template <class R>
    void Describe(R& r) {
        r("_title", _title);
        r("_message", _message);
        r.Method("OnButtonRate", &ReviewDialog::OnButtonRate);
        r.Method("OnButtonLater", &ReviewDialog::OnButtonLater);
        r.Method("OnButtonNever", &ReviewDialog::OnButtonNever);
    }
};

}  // namespace sf
