#pragma once
// The campaign simulator's player in a castle battle. It works the battle's own interface as a
// player would, through pointer input: it follows the first battle's guide (swipes), keeps
// four miners at work, fills the build queue with soldiers, sends new soldiers to defend and
// orders an attack once it has enough of them.
#include "app/simulator/player_hands.h"

namespace sf {

class CastlePlayer {
  public:
    explicit CastlePlayer(PlayerHands& hands) : hands_(hands) {}
    // One look at the battle and at most one action; a tap or a swipe steps its frames.
    void Act();

    static constexpr int kMiners = 4;
    static constexpr int kAttackWith = 6;  // soldiers at home before an attack
    static constexpr size_t kQueueLength = 2;

  private:
    bool FollowTutorial();
    bool Train();
    bool Order();
    bool Tap(const Object* element);
    PlayerHands& hands_;
};

}  // namespace sf
