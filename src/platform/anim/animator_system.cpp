/*
 * Keeps the enabled animators in a flat array and advances the started ones each frame. Each
 * animator stores its own slot, so it can leave without a search. Removal during a step only
 * blanks the slot, and AfterUpdate closes the gaps afterwards.
 */
#include "platform/anim/animator_system.h"

#include <algorithm>

#include "platform/anim/animator.h"
#include "platform/core/prefetch.h"
#include "platform/core/time.h"

namespace sf {

AnimatorSystem& AnimatorSystem::Instance() {
    static AnimatorSystem system;
    return system;
}

void AnimatorSystem::Add(Animator* a) {
    // A slot of 0 or more means already listed, so adding twice is harmless.
    if (a->systemSlot_ >= 0) return;
    if (list_.empty()) World::AddSystem(this);
    a->systemSlot_ = static_cast<int>(list_.size());
    list_.push_back(a);
}

void AnimatorSystem::Remove(Animator* a) {
    const int slot = a->systemSlot_;
    if (slot < 0) return;
    a->systemSlot_ = -1;
    // The walk is still using the array, so nothing may move yet.
    if (stepping_) {
        list_[slot] = nullptr;
        holes_ = true;
        return;
    }
    // The last animator fills the gap: removing slot 1 of four moves slot 3 there.
    list_[slot] = list_.back();
    list_[slot]->systemSlot_ = slot;
    list_.pop_back();
    a->systemSlot_ = -1;  // it may have been the last one
}

void AnimatorSystem::AfterUpdate() {
    const float dt = Time::deltaTime;
    if (dt > 0.0f) {
        stepping_ = true;
        const size_t n = list_.size();  // animators enabled during the step wait for the next
        WalkAhead(
            list_, n,
            [this](size_t ahead) {
                // Its start flag and its state: nearly all of it.
                if (const Animator* a = list_[ahead]) PrefetchSpan<sizeof(Animator)>(a);
            },
            [dt](Animator* a) {
                if (a && a->started()) a->Advance(dt);
            });
        stepping_ = false;
    }
    if (!holes_) return;
    holes_ = false;
    // Compacting shifts later animators down, so their slots must be renumbered.
    list_.erase(std::remove(list_.begin(), list_.end(), nullptr), list_.end());
    for (size_t i = 0; i < list_.size(); ++i) list_[i]->systemSlot_ = static_cast<int>(i);
}

}  // namespace sf
