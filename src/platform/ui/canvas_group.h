#pragma once
// Fades and locks a whole branch of the interface: alpha multiplies the opacity of everything
// below, interactable false disables every widget below, blocksRaycasts false lets the pointer
// through to whatever lies beneath. Groups nest (alphas multiply, the flags combine with "and")
// unless a group ignores the groups above it.
#include "platform/core/component.h"

namespace sf {

class CanvasGroup : public Component {
    SF_COMPONENT(CanvasGroup)
  public:
    float alpha = 1.0f;
    bool interactable = true;
    // What the pointer's casts read goes through setters (World::SubtreeStateVersion).
    bool blocksRaycasts() const { return blocksRaycasts_; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetBlocksRaycasts(bool b) { SetStateField(blocksRaycasts_, b); }
    void SetIgnoreParentGroups(bool b) { SetStateField(ignoreParentGroups_, b); }

    template <class R>
    void Describe(R& r) {
        r("alpha", alpha);
        r("interactable", interactable);
        r("blocksRaycasts", blocksRaycasts_);
        r("ignoreParentGroups", ignoreParentGroups_);
    }

  private:
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

// What the enabled groups above an object (itself included, up to its root canvas) add up to.
struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    // This state with `o`'s own group (if any) applied below it.
    GroupState Under(const Object& o) const;
    // This state with one group applied below it (none if the group is off or going).
    GroupState Under(const CanvasGroup& g) const;
    static GroupState At(const Object& o);
};

}  // namespace sf
