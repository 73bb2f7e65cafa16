#pragma once
// The brain of one soldier of a single-player battle, of either side: it walks with its
// navigation agent to the nearest unit of the other side, deals damage while in contact and
// dies when its lives fall below 1. Orders of its own side switch the per-frame action.
#include <glm/glm.hpp>

#include <cmath>
#include <vector>

#include "battle/health_bar_turn.h"
#include "battle/strike_turn.h"
#include "model/game_event.h"
#include "model/game_model.h"
#include "model/units_registry.h"
#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/same_bits.h"
#include "platform/core/shared_string.h"
#include "platform/nav/nav_agent.h"
#include "platform/particles/particle_system.h"
#include "platform/render/mesh_renderer.h"
#include "sound/sounds_group.h"

namespace sf {

class Slider;

// The animator parameter a unit holds while it strikes. Units set and read it every frame:
// interned, so the animators find it by address.
inline const std::string_view kAttackingParameter = InternAnimatorName("Attacking");

class Character : public Component {
    SF_COMPONENT(Character)
  public:
    using Action = void (Character::*)();

    // Set by templates.
    UnitTypes UnitType = UnitTypes::GoldMiner;
    float lives = 0.0f;
    float damage = 0.0f;
    float minAttackDistance = 0.0f;
    Ref<Object> dieParticles;  // effect template
    // The bar shown over a hurt unit, built under "Health" the first time it shows: most units
    // of a big battle are never hurt, and a bar is most of what a unit weighs.
    Ref<Object> healthBarSlider;
    glm::vec3 castleAttackPosition{0.0f};
    Ref<ParticleSystem> spawnEffect;
    Ref<Object> skeleton;  // unit template
    int32_t skeletonAmount = 0;
    float newSkeletonsWaitTime = 0.0f;
    Ref<NavAgent> agent;
    float _collectedGold = 0.0f;
    Ref<Object> _resourceBucket;  // the object carrying the bucket display
    SharedMaterial _enemyMaterial;
    std::vector<Ref<MeshRenderer>> _renderers;
    Ref<SoundsGroup> _goldMiningSounds;
    Ref<Object> _skeletonSpawnPos;
    // The flags side by side, so they take no room apiece: a battle holds thousands of units.
    bool wizard = false;
    bool _goldCollector = false;
    bool _isEnemy = false;
    bool _useEnemyMaterials = true;
    float defenseRange = 50.0f;
    float _aiRefresh = 0.444f;

    // State at run time.
    Ref<Object> currentTarget;
    Ref<Object> health;
    Ref<Object> healthbar;
    Ref<Object> selectedObject;
    float startLives = 0.0f;
    float defaultStoppingDistance = 0.0f;
    bool selected = false;
    bool wizardSpawns = false;
    std::vector<Ref<Animator>> animators;
    Ref<ParticleSystem> dustEffect;
    Action _action = &Character::ActionNoAction;
    glm::vec3 defensePos{0.0f};
    Ref<Object> _targetResourceGatePosition;
    Ref<Object> _targetGoldResource;  // the deposit's object
    float _aiTimer = 0.0f;

    template <class R>
    void Describe(R& r) {
        r("UnitType", UnitType);
        r("lives", lives).AtLeast(0);
        r("damage", damage).AtLeast(0);
        r("minAttackDistance", minAttackDistance).AtLeast(0);
        r("dieParticles", dieParticles);
        r("healthBarSlider", healthBarSlider);
        r("castleAttackPosition", castleAttackPosition);
        r("wizard", wizard);
        r("spawnEffect", spawnEffect);
        r("skeleton", skeleton);
        r("skeletonAmount", skeletonAmount).AtLeast(0);
        r("newSkeletonsWaitTime", newSkeletonsWaitTime).AtLeast(0);
        r("agent", agent);
        r("_goldCollector", _goldCollector);
        r("_collectedGold", _collectedGold);
        r("_resourceBucket", _resourceBucket);
        r("_enemyMaterial", _enemyMaterial);
        r("_renderers", _renderers);
        r("_isEnemy", _isEnemy);
        r("_goldMiningSounds", _goldMiningSounds);
        r("_skeletonSpawnPos", _skeletonSpawnPos);
        r("_useEnemyMaterials", _useEnemyMaterials, true);
        r("defenseRange", defenseRange, 50.0f).AtLeast(0);
        r("_aiRefresh", _aiRefresh, 0.444f).AtLeast(0);
        r.Method("OnAttackStart", &Character::OnAttackStart);
        r.Method("DelayedAttackStart", &Character::DelayedAttackStart);
        r.Method("SetIsEnemy", &Character::SetIsEnemy);
        r.Method("RecieveCommandAttack", &Character::RecieveCommandAttack);
        r.Method("RecieveCommandDefense", &Character::RecieveCommandDefense);
        r.Method("RecieveCommandIdle", &Character::RecieveCommandIdle);
        r.Method("OnSwordAttackSound", &Character::OnSwordAttackSound);
        r.Method("OnGoldMinerAttack", &Character::OnGoldMinerAttack);
        r.Method("StartActionRunToResources", &Character::StartActionRunToResources);
    }

    void Start() override;
    void Update() override;
    void OnDisable() override { UnsubscribeOrders(); }
    void OnDestroy() override { UnsubscribeOrders(); }

    // Call right after creating the unit, before its start-up, which picks events and material.
    void SetIsEnemy();
    bool IsEnemy() const { return _isEnemy; }
    // The attack order 0.1 s later, so it lands after a new unit's own start-up.
    void DelayedAttackStart();
    void OnAttackStart();
    void OnDefenseStart();
    void PlayAnimation(std::string_view name);
    void SetIsAttacking(bool isAttacking) {
        for (auto& a : animators)
            if (Animator* an = a.get()) an->SetBool(kAttackingParameter, isAttacking);
    }
    void SetResourceGatePosition(Object* position) { _targetResourceGatePosition = position; }
    // Once the unit is hurt: shows its bar at its lives (building it the first time), turned
    // from the camera. Attack ticks call it.
    void RefreshHealthBar();

    // Order handlers (spelled as the order buttons and events know them).
    void RecieveCommandAttack() { OnAttackStart(); }
    void RecieveCommandDefense();
    void RecieveCommandIdle();

    // Animation events.
    void OnSwordAttackSound();
    void OnGoldMinerAttack();

    // Actions.
    void ActionNoAction() {}
    void ActionAttack();
    void ActionRunToDefense();
    void ActionDefenseIdle();
    // The mining loop: to the nearest deposit, mine a bucket full, carry it to the delivery
    // point, and again; a miner with nothing left to mine or nowhere to deliver becomes a
    // soldier. Working miners are listed in their side's gold collectors.
    void StartActionRunToResources();
    void FindClosestGold();
    void StartActionCollectResource();
    void StartActionBringResourceToCastle();
    void ActionRunToResources();
    void ActionCollectResource();
    void ActionBringResourceToCastle();
    void ResourceGathererBecomeSoldier();
    bool IsMining() const;

    // The damage factor of an attacker kind against a target kind.
    static float DamageMultiplier(UnitTypes attacker, UnitTypes target);
    struct AttackTurnReads;  // where an attack turn reads, asked for ahead (character_combat.cpp)

  private:
    void SubscribeOrders();
    void UnsubscribeOrders();
    void Die();
    void UpdateDust(bool cleared);
    // ActionAttack's body, in line in Update, which runs it for nearly every unit of a battle.
    // True when it ended by setting every animator's Attacking false.
    bool AttackTurn();
    void AttackTargetSearch();
    // The attack turn's rarer parts: a search tick (a new target, the bar refreshed), a blow.
    [[gnu::noinline]] void SearchTick();
    [[gnu::noinline]] void Strike(Object& target, const glm::vec3& targetPos);
    void DefenseTargetSearch();
    Slider* HealthBarSlider();
    // The bar holder looks along the camera's view through the unit. A hidden bar is not
    // turned: nobody sees it, and it is turned as it is shown.
    void FaceAwayFromCamera() {
        if (Object* h = health.get(); h && h->activeSelf()) FaceAwayFromCamera(*h);
    }
    void FaceAwayFromCamera(Object& holder);
    void SetWorkingMiner(bool working);
    void ShowBucket(float percent);
    void DealDamage(Object& target);
    // Whether the name holds "Giant". Equal names share one pooled text, so the text's address
    // tells whether the name is the one answered last; the kept copy keeps that text from being
    // freed and its place reused. An attacking unit asks every frame.
    bool IsGiant() {
        return &gameObject().name() == &giantCheckedName_.str() ? giant_ : CheckGiant();
    }
    bool CheckGiant();
    // A giant's line about its attack; not even the name is looked at when nobody takes it.
    void GiantLine(std::string_view line) {
        if (Log::Takes(LogLevel::Info) && IsGiant()) Log::Info(line);
    }
    Animator* FirstAnimator() const {
        return animators.empty() ? nullptr : animators.front().get();
    }
    const UnitList& OpponentList() const;

    // Agent operations; a unit without an agent skips them.
    void AgentSetStopped(bool stopped) {
        if (NavAgent* a = agent.get()) a->isStopped = stopped;
    }
    void AgentSetDestination(const glm::vec3& p) {
        aimedAgent_ = nullptr;  // the attack turn's aim is no longer the agent's
        if (NavAgent* a = agent.get()) a->SetDestination(p);
    }
    // The attack turn's a->SetDestination(p): the same aim as last time is left out (AimAt).
    void Aim(NavAgent& a, const glm::vec3& p) {
        if (agent == aimedAgent_ && SameBits(glm::vec2(p.x, p.z), aim_) && std::isfinite(p.y))
            return;
        AimAt(a, p);
    }
    void AimAt(NavAgent& a, const glm::vec3& p);
    float AgentStoppingDistance() const {
        const NavAgent* a = agent.get();
        return a ? a->stoppingDistance : defaultStoppingDistance;
    }

    Routine SpawnSkeletons();
    bool CanSummon() const;
    void CreateSkeleton();
    void SetSpawnEffectPlaying(bool on);

    struct Subscription {
        GameEvent* event;
        GameEvent::Token token;
    };
    // State at run time.
    std::vector<Subscription> subscriptions_;
    HealthBarTurn barTurn_;
    StrikeTurn strikeTurn_;
    Ref<Character> targetCharacter_;  // the Character of the last target damaged
    // Where the attack turn last sent `aimedAgent_` (x, z), once the agent took it. A unit
    // aims at a standing target with the same bits frame after frame, and only the unit sets
    // its agent's destination (its other actions clear this): the agent holds the aim still.
    glm::vec2 aim_{0.0f};
    Ref<NavAgent> aimedAgent_;
    // The name IsGiant last read (kept, so its pooled text stays where it is) and its answer:
    // an attacking unit asks every frame.
    bool giant_ = false;
    SharedString giantCheckedName_;
};

}  // namespace sf
