// Defence: a post drawn around the own side's anchor, the walk there, and guarding it.
#include "battle/castle_visuals.h"
#include "battle/character.h"
#include "battle/target_search.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"

namespace sf {

namespace {
constexpr float kDefenseEngageDistance = 25.0f;  // measured from the unit, not the post
constexpr float kArrivalMargin = 1.0f;

// Null when the castle visuals or their anchor are gone, so both callers test the result before
// using it.
Object* PlayerPost() {
    PlayerCastleVisuals* v = PlayerCastleVisuals::Instance.get();
    return v ? v->DefensePosPlayer.get() : nullptr;
}

Object* OpponentPost() {
    EnemyCastleVisuals* v = EnemyCastleVisuals::Instance.get();
    return v ? v->DefensePosOpponent.get() : nullptr;
}
}  // namespace

void Character::OnDefenseStart() {
    Object* post = _isEnemy ? OpponentPost() : PlayerPost();
    if (!post) {
        // A scene without castle anchors cannot be defended; the unit keeps what it does.
        Log::Info("Character: no defence post for " + gameObject().name());
        return;
    }
    const glm::vec3 p = post->transform().position();
    const float r1 = Random::value();
    const float r2 = Random::value();
    // Each axis is shifted by half the range minus a random share of it. With defenseRange 10, a
    // value of 0.25 gives +2.5 and 0.75 gives -2.5. Height stays that of the post.
    defensePos = {p.x + defenseRange * 0.5f - r1 * defenseRange, p.y,
                  p.z + defenseRange * 0.5f - r2 * defenseRange};
    SetIsAttacking(false);
    AgentSetStopped(false);
    _action = &Character::ActionRunToDefense;
}

void Character::ActionRunToDefense() {
    AgentSetDestination(defensePos);
    // Arrival counts from a little outside the agent's stopping distance, because the agent may
    // halt there and never reach the exact point. A stopping distance of 2 means arrived below 3.
    if (glm::distance(defensePos, transform().position()) >=
        AgentStoppingDistance() + kArrivalMargin)
        return;
    if (Object* facing = _isEnemy ? PlayerPost() : OpponentPost()) {
        transform().LookAt(facing->transform().position());
        // LookAt also tilts the unit towards a higher or lower anchor; keeping only the yaw leaves
        // it upright.
        transform().SetEulerAngles({0.0f, transform().eulerAngles().y, 0.0f});
    }
    if (ParticleSystem* d = dustEffect.get()) d->gameObject().SetActive(false);
    _action = &Character::ActionDefenseIdle;
    AgentSetStopped(true);
    SetIsAttacking(false);
    PlayAnimation("Idle");
}

void Character::ActionDefenseIdle() {
    _aiTimer += Time::deltaTime;
    if (_aiTimer <= _aiRefresh) return;
    DefenseTargetSearch();
    _aiTimer = 0.0f;
}

void Character::DefenseTargetSearch() {
    const auto found =
        sf::DefenseTargetSearch(transform().position(), OpponentList(), currentTarget.get());
    currentTarget = found.target;
    // The distance limit applies only to a unit idling at its post. A nearest opponent at 26 is
    // dropped and the guard goes on, while one at exactly 25 is attacked.
    if (found.nearest > kDefenseEngageDistance && _action == &Character::ActionDefenseIdle) {
        currentTarget = nullptr;
        return;
    }
    OnAttackStart();
}

}  // namespace sf
