/*
 * Sets a unit up, ties it to its side's orders and takes it off the field. Start finds the child
 * objects by name, gathers the animators and leaves the unit idle; the subscribed events then call
 * the order handlers, where an attack order swaps the _action that Update runs each frame. Die is
 * the other end, reached from Update once lives fall below 1. Subscriptions last until the unit is
 * disabled or destroyed.
 */
#include "battle/character.h"

#include "battle/manager.h"
#include "model/game_model.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"
#include "platform/ui/slider.h"
#include "sound/game_sounds.h"

namespace sf {

SF_REGISTER(Character);

namespace {
constexpr float kMinStoppingDistance = 0.1f;
constexpr float kStoppingDistanceFallback = 2.5f;
constexpr float kAttackStoppingExtra = 2.0f;
constexpr float kDeathEffectHeight = 4.0f;
constexpr float kAttackStartDelay = 0.1f;
}  // namespace

void Character::Start() {
    SubscribeOrders();
    _action = &Character::ActionNoAction;
    if (_isEnemy && _useEnemyMaterials)
        for (auto& r : _renderers)
            if (MeshRenderer* m = r.get()) m->material = _enemyMaterial;
    selected = false;
    if (!agent) agent = GetComponent<NavAgent>();
    // Must come before SetIsAttacking and PlayAnimation below, which go through this list.
    animators.clear();
    for (Animator* a : gameObject().GetComponentsInChildren<Animator>(true)) animators.push_back(a);
    if (NavAgent* a = agent.get()) {
        // A template distance under 0.1 becomes 2.5, and the result is kept as the default: 0
        // gives 2.5 here and 4.5 under an attack order.
        if (a->stoppingDistance < kMinStoppingDistance)
            a->stoppingDistance = kStoppingDistanceFallback;
        defaultStoppingDistance = a->stoppingDistance;
    }
    Transform* h = transform().Find("Health");
    health = h ? &h->gameObject() : nullptr;
    Transform* bar = h ? h->Find("Healthbar") : nullptr;
    healthbar = bar ? &bar->gameObject() : nullptr;
    if (h) h->gameObject().SetActive(false);
    Transform* marker = transform().Find("selected object");
    selectedObject = marker ? &marker->gameObject() : nullptr;
    if (marker) marker->gameObject().SetActive(false);
    if (Slider* s = bar ? bar->gameObject().GetComponent<Slider>() : nullptr) s->maxValue = lives;
    // RefreshHealthBar compares lives with this, so an unhurt unit keeps its bar hidden.
    startLives = lives;
    Transform* dust = transform().Find("dust");
    dustEffect = dust ? dust->gameObject().GetComponent<ParticleSystem>() : nullptr;
    if (wizard) StartCoroutine(SpawnSkeletons());
    SetIsAttacking(false);
    PlayAnimation("Idle");
    if (ParticleSystem* d = dustEffect.get()) d->gameObject().SetActive(false);
    // A miner of a castle battle goes to work as soon as it stands on the field.
    if (_goldCollector && Manager::Instance) StartActionRunToResources();
}

void Character::Die() {
    const glm::vec3 pos = transform().position();
    if (Object* effect = dieParticles.get())
        Instantiate(effect, pos + glm::vec3(0.0f, kDeathEffectHeight, 0.0f),
                    transform().rotation());
    if (GameSounds* sounds = GameSounds::Instance.get()) sounds->PlaySplatSounds(pos);
    // Takes a working miner off its side's list of gold collectors before the object goes.
    SetWorkingMiner(false);
    if (_isEnemy) {
        ++Manager::enemiesKilled;
        GameModel::RegisterEnemyTroopDeath(&gameObject());
    } else {
        GameModel::RegisterPlayerTroopDeath(&gameObject());
    }
    World::Destroy(&gameObject());
}

void Character::SetIsEnemy() {
    _isEnemy = true;
    gameObject().SetTag("Enemy");  // opponents share the player's templates
}

void Character::SubscribeOrders() {
    // Dropping old subscriptions first keeps one handler per event, so an order isn't carried out
    // twice if this runs again.
    UnsubscribeOrders();
    // The handlers hold a Ref rather than a bare pointer, and one whose unit is gone does nothing.
    const Ref<Character> self = this;
    auto on = [&](GameEvent& e, void (Character::*handler)()) {
        const auto token = e.Subscribe([self, handler] {
            if (Character* c = self.get()) (c->*handler)();
        });
        subscriptions_.push_back({&e, token});
    };
    if (_isEnemy) {
        on(GameModel::OnOpponentAttackStart, &Character::RecieveCommandAttack);
        on(GameModel::OnOpponentDefenseStart, &Character::RecieveCommandDefense);
        on(GameModel::OnOpponentIdleStart, &Character::RecieveCommandIdle);
    } else {
        on(GameModel::OnPlayerAttackStart, &Character::RecieveCommandAttack);
        on(GameModel::OnPlayerDefenseStart, &Character::RecieveCommandDefense);
        on(GameModel::OnPlayerIdleStart, &Character::RecieveCommandIdle);
    }
}

// OnDisable and OnDestroy both call this; the cleared list makes a second call do nothing.
void Character::UnsubscribeOrders() {
    for (auto& s : subscriptions_) s.event->Unsubscribe(s.token);
    subscriptions_.clear();
}

void Character::DelayedAttackStart() {
    Invoke(&Character::OnAttackStart, kAttackStartDelay);
}

void Character::OnAttackStart() {
    SetWorkingMiner(false);  // an attack order takes a miner out of its loop
    _action = &Character::ActionAttack;
    if (!agent) agent = GetComponent<NavAgent>();
    // Worked out from the saved default, not the current value, so repeated attack orders don't
    // keep adding 2.
    if (NavAgent* a = agent.get())
        a->stoppingDistance = defaultStoppingDistance + kAttackStoppingExtra;
    if (ParticleSystem* d = dustEffect.get()) d->gameObject().SetActive(true);
    PlayAnimation("Running");
    SetIsAttacking(false);
}

void Character::RecieveCommandDefense() {
    if (!_goldCollector) OnDefenseStart();
}

// _action is left as it was: a unit that was attacking goes on searching and aiming with its agent
// stopped, and AttackTurn can let it move again once a target is within minAttackDistance.
void Character::RecieveCommandIdle() {
    SetIsAttacking(false);
    PlayAnimation("Idle");
    AgentSetStopped(true);
}

void Character::PlayAnimation(std::string_view name) {
    for (auto& a : animators)
        if (Animator* an = a.get()) an->Play(name, 0, 0.0f);
}

void Character::OnSwordAttackSound() {
    if (GameSounds* sounds = GameSounds::Instance.get())
        sounds->PlaySwordSounds(transform().position());
}

void Character::OnGoldMinerAttack() {
    if (SoundsGroup* g = _goldMiningSounds.get()) g->PlayRandomSound();
}

// Sides are relative to this unit: an enemy unit hunts the player's list.
const UnitList& Character::OpponentList() const {
    return _isEnemy ? GameModel::PlayerAllUnits : GameModel::EnemyAllUnits;
}

}  // namespace sf
