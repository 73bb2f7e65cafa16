#pragma once
// Steps every enabled animator once a frame, after the updates. Animators join when they are
// enabled and leave when disabled or destroyed; the list is a flat array of the live ones.
#include <cstddef>
#include <vector>

#include "platform/core/world.h"

namespace sf {

class Animator;

class AnimatorSystem final : public EngineSystem {
  public:
    static AnimatorSystem& Instance();

    void Add(Animator* a);
    void Remove(Animator* a);
    size_t count() const { return list_.size(); }

    void AfterUpdate() override;

  private:
    std::vector<Animator*> list_;
    bool stepping_ = false;
    bool holes_ = false;  // animators that left during a step leave a null until it ends
};

}  // namespace sf
