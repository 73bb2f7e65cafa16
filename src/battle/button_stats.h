#pragma once
// The stats badge of a unit button in the castle battle's bar: its hidden stats panel and the
// queue badge that the build queue writes.
#include "platform/core/component.h"
#include "platform/ui/text.h"

namespace sf {

class buttonStats : public Component {
    SF_COMPONENT(buttonStats)
  public:
    // Set by templates.
    Ref<Object> BuildQueueVisuals;
    Ref<Text> BuildQueueText;

    // State at run time.
    Ref<Object> stats;  // the button's first child, found at start

    void Start() override;

    template <class R>
    void Describe(R& r) {
        r("BuildQueueVisuals", BuildQueueVisuals);
        r("BuildQueueText", BuildQueueText);
    }
};

}  // namespace sf
