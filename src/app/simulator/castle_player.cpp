/*
 * Decides what the automatic player does next from the live game state and carries it out through
 * pointer input. Act tries consent, the guide, training and orders in that priority and stops at
 * the first that reports an action. Nothing is remembered between looks: miners, queue and
 * soldiers are counted afresh each time.
 */
#include "app/simulator/castle_player.h"

#include <algorithm>

#include "battle/character.h"
#include "battle/character_manager.h"
#include "model/game_model.h"
#include "model/unit_kinds.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "ui/tutorial_controller.h"
#include "ui/unit_actions_buttons.h"

namespace sf {

namespace {
constexpr int kSwipeFrames = 10;
const glm::vec2 kRight(900, 300), kLeft(300, 300);

bool Shown(const Ref<Object>& o) {
    return o && o->activeInHierarchy();
}

int Count(const std::vector<int32_t>& queue, int32_t kind) {
    return static_cast<int>(std::count(queue.begin(), queue.end(), kind));
}
}  // namespace

void CastlePlayer::Act() {
    if (AcceptPrivacyIfAsked(hands_)) return;
    // Each step returns true only if it acted, so a step with nothing to do passes the turn on.
    if (FollowTutorial()) return;
    if (Train()) return;
    Order();
}

// A missing or hidden element gives false and costs no frames.
bool CastlePlayer::Tap(const Object* element) {
    if (!element || !element->activeInHierarchy()) return false;
    hands_.TapElement(*element);
    return true;
}

// The guide's swipes: towards the enemy's castle, then back. The view follows the finger the
// other way, so a leftward swipe looks further right.
bool CastlePlayer::FollowTutorial() {
    TutorialController* t = World::FindObjectOfType<TutorialController>();
    if (!t) return false;
    if (Shown(t->_arrowSwipeR)) {
        hands_.Swipe(kRight, kLeft, kSwipeFrames);
        return true;
    }
    if (Shown(t->_arrowSwipeL)) {
        hands_.Swipe(kLeft, kRight, kSwipeFrames);
        return true;
    }
    return false;
}

bool CastlePlayer::Train() {
    CharacterManager* producer = CharacterManager::Instance.get();
    if (!producer) return false;
    // The smaller of the two counts keeps the indexes below inside the troop list.
    const int kinds =
        std::min<int>(producer->AvailableUnitTypes(), static_cast<int>(producer->troops.size()));
    auto button = [&](int i) -> Object* {
        Button* b = producer->troops[static_cast<size_t>(i)].button.get();
        return b ? &b->gameObject() : nullptr;
    };
    auto affordable = [&](int i) { return GameModel::Gold >= producer->GetUnitPrice(i); };
    const auto& queue = producer->buildQueue;
    // Queued miners count as well, or more would be ordered while the first are still being built:
    // 3 alive and 1 queued already make 4.
    const int miners = static_cast<int>(GameModel::LiveCount(GameModel::PlayerGoldCollectors)) +
                       Count(queue, kMinerOnBar);
    // While miners are short no soldier is bought, even if the gold would do for one, so the gold
    // is saved for the miner. Returning false still lets Order have its turn.
    if (kinds > 0 && miners < kMiners) return affordable(kMinerOnBar) && Tap(button(kMinerOnBar));
    if (queue.size() >= kQueueLength) return false;
    // The dearest soldier the gold buys now.
    int best = -1;
    // Entry 0 is left out. With 200 gold and prices of 100, 150 and 300 the choice is the one at
    // 150; on equal prices the earlier entry stays.
    for (int i = 1; i < kinds; ++i)
        if (affordable(i) && (best < 0 || producer->GetUnitPrice(i) > producer->GetUnitPrice(best)))
            best = i;
    return best >= 0 && Tap(button(best));
}

bool CastlePlayer::Order() {
    UnitActionsButtons* actions = World::FindObjectOfType<UnitActionsButtons>();
    if (!actions || !actions->gameObject().activeInHierarchy()) return false;
    int idle = 0, home = 0;
    for (const Ref<Object>& u : GameModel::PlayerTroops) {
        const Character* c = u ? u->GetComponent<Character>() : nullptr;
        if (!c || c->_goldCollector) continue;
        // A soldier with no action counts in both numbers, one that is defending only in the
        // second.
        if (c->_action == &Character::ActionNoAction) ++idle;
        if (c->_action != &Character::ActionAttack) ++home;
    }
    auto tap = [&](const Ref<Button>& b) { return b && Tap(&b->gameObject()); };
    // Attack is tested first, so six soldiers not yet attacking are sent out even if some of them
    // are idle.
    if (home >= kAttackWith) return tap(actions->_buttonAttack);
    if (idle > 0) return tap(actions->_buttonDefnse);
    return false;
}

}  // namespace sf
