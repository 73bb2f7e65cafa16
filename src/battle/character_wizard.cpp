// A wizard's summoning: while the frame rate allows and no enemy is close, it raises
// skeletons over four seconds, then rests.
#include "battle/character.h"
#include "model/game_model.h"
#include "platform/core/resources.h"
#include "platform/ui/hud_fps.h"

namespace sf {

namespace {
// Strict lower bound: at exactly this rate CanSummon already refuses.
constexpr float kMinSummonFps = 14.0f;
constexpr float kSummonLead = 0.5f;     // before the first skeleton and after the last
constexpr float kSummonSeconds = 4.0f;  // whatever the count
constexpr float kSkeletonScale = 1.7f;
}  // namespace

// An endless cycle of waiting, casting and resting. CanSummon is asked only before a cast, so a
// cast under way runs to its end even if an enemy comes close.
Routine Character::SpawnSkeletons() {
    SetSpawnEffectPlaying(false);
    for (;;) {
        while (!CanSummon()) co_await Wait(newSkeletonsWaitTime);
        wizardSpawns = true;
        AgentSetStopped(true);
        if (Animator* a = FirstAnimator()) a->SetBool("Spawning", true);
        co_await Wait(kSummonLead);
        SetSpawnEffectPlaying(true);
        for (int32_t i = 0; i < skeletonAmount; ++i) {
            CreateSkeleton();
            // Dividing by the count keeps the casting time fixed: 4 skeletons come 1 s apart, 8
            // come 0.5 s apart. With a count of zero or less the loop body never runs, so there is
            // no division by zero.
            co_await Wait(kSummonSeconds / static_cast<float>(skeletonAmount));
        }
        SetSpawnEffectPlaying(false);
        co_await Wait(kSummonLead);
        wizardSpawns = false;
        if (Animator* a = FirstAnimator()) a->SetBool("Spawning", false);
        co_await Wait(newSkeletonsWaitTime);
    }
}

bool Character::CanSummon() const {
    if (!(HUDFPS::fps > kMinSummonFps)) return false;
    if (Animator* a = FirstAnimator(); a && a->GetBool(kAttackingParameter)) return false;
    Object* target = currentTarget.get();
    // Having no target counts as clear, and a target at exactly minAttackDistance still allows a
    // cast.
    return !target || glm::distance(target->transform().position(), transform().position()) >=
                          minAttackDistance;
}

void Character::CreateSkeleton() {
    Object* proto = skeleton.get();
    if (!proto) return;
    Object* at = _skeletonSpawnPos.get();
    const glm::vec3 pos = at ? at->transform().position() : transform().position();
    Object* unit = Instantiate(proto, pos, glm::quat(1, 0, 0, 0));
    if (!unit) return;
    // Replaces the template's own scale instead of multiplying it.
    unit->transform().SetLocalScale(glm::vec3(kSkeletonScale));
    if (_isEnemy)
        GameModel::AddEnemyTroop(unit);
    else
        GameModel::AddPlayerTroop(unit);
    // The unit has been handed to GameModel by now, so one without a Character is still registered
    // as a troop.
    Character* c = unit->GetComponent<Character>();
    if (!c) return;
    c->DelayedAttackStart();
    if (_isEnemy) c->SetIsEnemy();
}

void Character::SetSpawnEffectPlaying(bool on) {
    ParticleSystem* e = spawnEffect.get();
    if (!e) return;
    if (on)
        e->Play();
    else
        e->Stop();
}

}  // namespace sf
