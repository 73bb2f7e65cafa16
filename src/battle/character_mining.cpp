// The gold miner's side of a unit: the mining loop between deposits and the delivery point.
#include <algorithm>
#include <limits>

#include "battle/character.h"
#include "battle/character_manager.h"
#include "battle/enemy_spawner.h"
#include "battle/gold_resource.h"
#include "model/game_model.h"
#include "platform/core/random.h"
#include "platform/core/time.h"

namespace sf {

namespace {
constexpr float kMiningDistance = 4.0f;
constexpr float kDeliveryDistance = 6.0f;
constexpr float kBucketFillPerSecond = 0.1f;
// At 0.1 per second an empty bucket reaches this after about 9.9 seconds of digging.
constexpr float kBucketFull = 0.99f;
constexpr int kLeastDelivery = 20;
constexpr int kMostDelivery = 34;

float DistanceTo(const Object& a, const Object& b) {
    return glm::distance(a.transform().position(), b.transform().position());
}
}  // namespace

// Derived from the current action instead of a separate flag, so a new step in the mining loop has
// to be added here too.
bool Character::IsMining() const {
    return _action == &Character::ActionRunToResources ||
           _action == &Character::ActionCollectResource ||
           _action == &Character::ActionBringResourceToCastle;
}

// Working miners are listed once; a unit leaves the list when it stops mining or dies.
void Character::SetWorkingMiner(bool working) {
    // Each side has its own list. Looking the unit up first makes repeated calls harmless, which
    // matters because every trip to a deposit registers the miner again.
    UnitList& list = _isEnemy ? GameModel::EnemyGoldCollectors : GameModel::PlayerGoldCollectors;
    const Ref<Object> self(&gameObject());
    const auto it = std::find(list.begin(), list.end(), self);
    if (working && it == list.end()) list.push_back(self);
    if (!working && it != list.end()) list.erase(it);
}

void Character::ShowBucket(float percent) {
    if (Object* o = _resourceBucket.get())
        if (auto* bucket = o->GetComponent<ResourceBucketVisuals>()) bucket->SetFillPercent(percent);
}

// The start of the loop, entered again after a delivery or when the current deposit is gone.
void Character::StartActionRunToResources() {
    _action = &Character::ActionRunToResources;
    SetWorkingMiner(true);
    AgentSetStopped(false);
    PlayAnimation("Running");
    SetIsAttacking(false);
    FindClosestGold();
}

void Character::FindClosestGold() {
    // Starting at infinity lets the first live deposit win whatever its distance. With no live
    // deposit the old target is left as it was.
    float best = std::numeric_limits<float>::infinity();
    for (const Ref<Object>& d : GameModel::GoldResources) {
        const Object* deposit = d.get();
        if (!deposit) continue;
        const float e = DistanceTo(gameObject(), *deposit);
        if (e < best) {  // strictly nearer: ties go to the earlier deposit
            best = e;
            _targetGoldResource = d;
        }
    }
}

void Character::ActionRunToResources() {
    Object* deposit = _targetGoldResource.get();
    if (deposit && deposit->isDestroyed()) deposit = nullptr;  // used up earlier this frame
    if (deposit && agent) {
        AgentSetDestination(deposit->transform().position());
        if (DistanceTo(gameObject(), *deposit) < kMiningDistance) StartActionCollectResource();
        return;
    }
    if (deposit) return;  // a miner without an agent cannot walk there
    // The target is gone. Other deposits mean a new target, with walking resumed on the next call;
    // with none left, a partly filled bucket is still carried home, and an empty one ends the
    // mining.
    if (GameModel::LiveCount(GameModel::GoldResources) > 0)
        FindClosestGold();
    else if (_collectedGold > 0.0f)
        StartActionBringResourceToCastle();
    else
        ResourceGathererBecomeSoldier();
}

void Character::StartActionCollectResource() {
    AgentSetStopped(true);
    _action = &Character::ActionCollectResource;
    PlayAnimation("Attacking");
    SetIsAttacking(true);
}

void Character::ActionCollectResource() {
    Object* deposit = _targetGoldResource.get();
    GoldResource* gold = deposit ? deposit->GetComponent<GoldResource>() : nullptr;
    if (!gold || deposit->isDestroyed()) {
        // The gold dug so far is kept, so the bucket goes on filling at the next deposit.
        StartActionRunToResources();
        return;
    }
    gold->CollectResource();
    _collectedGold += kBucketFillPerSecond * Time::deltaTime;
    if (_collectedGold >= kBucketFull) StartActionBringResourceToCastle();
    // Also runs on the frame the bucket fills, so the level shown is the final one and never above
    // 1: 0.985 plus a tenth of a second of digging shows 0.995.
    _collectedGold = std::clamp(_collectedGold, 0.0f, 1.0f);
    ShowBucket(_collectedGold);
}

// A miner without a delivery point has nowhere to bring gold and joins the fighting units.
void Character::StartActionBringResourceToCastle() {
    Object* gate = _targetResourceGatePosition.get();
    if (!gate) {
        ResourceGathererBecomeSoldier();
        return;
    }
    _action = &Character::ActionBringResourceToCastle;
    AgentSetDestination(gate->transform().position());  // once: a moving point is not followed
    AgentSetStopped(false);
    PlayAnimation("Running");
    SetIsAttacking(false);
}

void Character::ActionBringResourceToCastle() {
    Object* gate = _targetResourceGatePosition.get();
    if (!gate) {
        ResourceGathererBecomeSoldier();
        return;
    }
    if (DistanceTo(gameObject(), *gate) >= kDeliveryDistance) return;
    // The upper bound is exclusive, hence the + 1: a delivery brings 20 to 34 gold. The fill level
    // plays no part, so a partly filled bucket draws from the same range.
    const int amount = Random::Range(kLeastDelivery, kMostDelivery + 1);
    if (GameModel::observer) GameModel::observer->GoldDelivered(_isEnemy, amount);
    // The player's gold goes through the producer when there is one, so that the notice appears
    // and the buttons are tinted anew; otherwise it is added directly.
    if (_isEnemy)
        EnemySpawner::Gold += static_cast<float>(amount);
    else if (CharacterManager* producer = CharacterManager::Instance.get())
        producer->AddGold(amount, true);
    else
        GameModel::Gold += amount;
    // Without this reset the next digging step would find the bucket full and send the miner
    // straight back.
    _collectedGold = 0.0f;
    ShowBucket(0.0f);
    if (GameModel::LiveCount(GameModel::GoldResources) > 0)
        StartActionRunToResources();
    else
        ResourceGathererBecomeSoldier();
}

// The end of the loop, reached when no deposits remain or the delivery point is missing. The unit
// then follows its side's present tactic, and anything other than Attack means defence.
void Character::ResourceGathererBecomeSoldier() {
    SetWorkingMiner(false);
    _goldCollector = false;  // from now on the unit obeys defend orders
    const TacticTypes tactic = _isEnemy ? GameModel::OpponentTactic : GameModel::PlayerTactic;
    if (tactic == TacticTypes::Attack)
        OnAttackStart();
    else
        OnDefenseStart();
}

}  // namespace sf
