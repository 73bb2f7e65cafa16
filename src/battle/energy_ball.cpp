/*
 * Moves homing balls and emits new ones. A ball looks for its target in the opposing side's unit
 * list when it starts, flies at it in Update and takes lives through Hit on arrival. It never
 * looks for a second target.
 */
#include "battle/energy_ball.h"

#include "battle/character.h"
#include "battle/game_factory.h"
#include "battle/target_search.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace sf {

SF_REGISTER(EnergyBall);
SF_REGISTER(ShootEnergyBall);

namespace {
constexpr float kSpeed = 10.0f;
constexpr float kLifetime = 10.0f;
constexpr float kAimHeight = 2.0f;
constexpr float kHitDistance = 0.2f;
constexpr int kMinHurt = 7;
constexpr int kMaxHurt = 14;
constexpr float kEmitPeriod = 2.0f;

// The upper bound is exclusive, hence the + 1: 7 to 14 inclusive.
int DrawHurt() {
    return Random::Range(kMinHurt, kMaxHurt + 1);
}
}  // namespace

void EnergyBall::Start() {
    const UnitList& list = _isEnemy ? GameModel::PlayerAllUnits : GameModel::EnemyAllUnits;
    currentTarget = AttackTargetSearch(transform().position(), list, nullptr);
}

void EnergyBall::Update() {
    _timer += Time::deltaTime;
    Object* target = currentTarget.get();
    // Ends the ball when its target is gone or was never found, or after 10 s of flight.
    if (!target || _timer > kLifetime) {
        World::Destroy(&gameObject());
        return;
    }
    const glm::vec3 aim = target->transform().position() + glm::vec3(0.0f, kAimHeight, 0.0f);
    const glm::vec3 pos = transform().position();
    const glm::vec3 to = aim - pos;
    const float left = glm::length(to);
    const float step = kSpeed * Time::deltaTime;
    // Landing on the aim point when it is within one step prevents overshooting, and also avoids
    // dividing by a zero distance.
    transform().SetPosition(left <= step ? aim : pos + to * (step / left));
    if (glm::distance(transform().position(), aim) < kHitDistance) {
        Hit(*target);
        World::Destroy(&gameObject());
    }
}

void EnergyBall::Hit(Object& target) {
    Character* c = target.GetComponent<Character>();
    // A skeleton takes no damage, yet the ball is still used up.
    if (!c || c->UnitType == UnitTypes::Skeleton) return;
    float hurt = static_cast<float>(DrawHurt());
    // A second draw for bots makes their total 14 to 28.
    if (c->UnitType == UnitTypes::Bot || c->UnitType == UnitTypes::BotAlien)
        hurt += static_cast<float>(DrawHurt());
    c->lives -= hurt;
}

void ShootEnergyBall::Update() {
    _timer += Time::deltaTime;
    if (_timer <= kEmitPeriod) return;
    GameFactory::CreateSceneObject("Game/EnergyBall", transform().position());
    _timer = 0.0f;
}

}  // namespace sf
