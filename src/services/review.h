#pragma once
// Asks for a store rating shortly after its scene starts; the review prompt decides from its
// launch and hour counts whether the dialog shows now.
#include "platform/core/component.h"

namespace sf {

class Review : public Component {
    SF_COMPONENT(Review)
  public:
    void Start() override;
    void AskForReview();

    template <class R>
    void Describe(R& r) {
        r.Method("AskForReview", &Review::AskForReview);
    }
};

}  // namespace sf
