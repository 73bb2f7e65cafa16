/*
 * Turns the fighting animation into arrow shots. Update watches the animation's phase and starts
 * shoot, which issues the command and raises addArrowForce. CmdShoot spawns the arrow, and
 * RpcAssignArrow stores it in newArrow. LateUpdate pushes the arrow in newArrow and lowers the
 * flag.
 */
#include "multiplayer/archer_multiplayer.h"

#include <cmath>

#include "battle/archer.h"
#include "multiplayer/character_multiplayer.h"
#include "multiplayer/net_messaging.h"
#include "platform/core/resources.h"
#include "platform/net/network_layer.h"
#include "platform/physics/rigidbody.h"

namespace sf {

SF_REGISTER(ArcherMultiplayer);

namespace {
const bool registered = (RegisterNetworkedClass<ArcherMultiplayer>("ArcherMultiplayer"), true);
constexpr float kLooseAt = 0.95f;
constexpr float kDrawFrom = 0.25f;
constexpr float kShotSeconds = 0.5f;
}  // namespace

void ArcherMultiplayer::Start() {
    animator = GetComponent<Animator>();
}

// normalizedTime counts whole loops too, so 3.96 becomes 0.96. Without an animator the phase is 0,
// which also hides the held arrow.
float ArcherMultiplayer::CycleFraction() const {
    Animator* a = animator.get();
    if (!a) return 0.0f;
    const float t = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
    return t - std::floor(t);
}

void ArcherMultiplayer::Update() {
    Animator* a = animator.get();
    const float t = CycleFraction();
    // The window from 0.95 to the end of the cycle can span several frames, and shooting keeps it
    // to one shot. The flag stays up for half a second, which outlasts 5% of any cycle shorter
    // than ten seconds.
    if (a && a->GetBool("Attacking") && t >= kLooseAt && !shooting) StartCoroutine(shoot());
    if (Object* held = animationArrow.get()) held->SetActive(t > kDrawFrom && t < kLooseAt);
}

Routine ArcherMultiplayer::shoot() {
    shooting = true;
    const glm::quat rotation =
        arrowSpawner ? arrowSpawner->transform().rotation() : glm::quat(1, 0, 0, 0);
    // A true result means the command's body has to run on this copy.
    if (SendCommand(*this, msg::CmdShoot, {rotation})) CmdShoot(rotation);
    addArrowForce = true;
    co_await Wait(kShotSeconds);
    shooting = false;
}

void ArcherMultiplayer::CmdShoot(const glm::quat& rotation) {
    Object* proto = arrow.get();
    Object* spawner = arrowSpawner.get();
    if (!proto || !spawner) return;
    Object* a = Instantiate(proto, spawner->transform().position(), rotation);
    newArrow = a;
    NetworkLayer::Get().Spawn(a);
    auto* ni = a->GetComponent<NetworkIdentity>();
    SendRpc(*this, msg::RpcAssignArrow, {ni ? ni->netId() : 0u});
}

void ArcherMultiplayer::RpcAssignArrow(Object* arrowObject) {
    newArrow = arrowObject;
}

// After every Update of the frame, as the single-player archer does.
void ArcherMultiplayer::LateUpdate() {
    if (!addArrowForce) return;
    Object* flying = newArrow.get();
    if (!flying || !arrowSpawner) return;  // tried again next frame
    const auto* unit = GetComponent<CharacterMultiplayer>();
    if (!unit) return;
    const Object* target = unit->currentTarget.get();
    const glm::vec3 aim = target ? target->transform().position() : unit->castleAttackPosition;
    const glm::vec3 from = transform().position();
    const float d = glm::distance(from, aim);
    shootingForce = d;
    // LaunchForce gives a force in the archer's own frame, so it is turned into world space before
    // it is applied.
    if (Rigidbody* body = flying->GetComponent<Rigidbody>())
        body->AddForce(transform().TransformDirection(archer::LaunchForce(d, aim.y - from.y)),
                       ForceMode::Force);
    addArrowForce = false;
}

}  // namespace sf
