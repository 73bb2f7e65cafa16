/*
 * Runs a soldier's frame in two halves that meet in shared state. The common half steers, animates
 * and deals damage from destination, currentTarget, castle and the synchronised fields; the
 * server's half measures distances and changes those through RPCs, whose bodies stand at the end.
 * Input takes a third path: a tap on the ground becomes a command, the command's body raises the
 * move-order flag, and the server's half lowers it again through RpcResumeAgent. While that flag
 * is up, neither pursuit of a unit nor the choice between unit and castle goes on.
 */
#include "multiplayer/character_multiplayer.h"


#include <fmt/format.h>

#include <charconv>
#include <limits>

#include "battle/archer.h"
#include "battle/castle.h"
#include "multiplayer/character_manager_multiplayer.h"
#include "multiplayer/ground_point_text.h"
#include "multiplayer/mobile_multiplayer.h"
#include "multiplayer/net_messaging.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "sound/game_sounds.h"

namespace sf {

SF_REGISTER(CharacterMultiplayer);

namespace {
// A unit looking for a target sends one per nearer enemy in a scan; a client only ever acts
// on the last of a frame's (they arrive together, before its next step), so only that goes.
const bool registered = (RegisterNetworkedClass<CharacterMultiplayer>("CharacterMultiplayer"),
                         NetworkLayer::RegisterLatestWins(msg::RpcSetCurrentTarget), true);

// Succeeds only when the whole text is one number: "12" gives 12. Text that does not begin with a
// number, or a number too large for 32 bits, fails and leaves out as the caller set it.
bool ReadDecimal(const std::string& s, int32_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

// Gives null for a tag that names neither side, such as "Untagged", so a caller has to test the
// result before searching with it.
const char* CharacterMultiplayer::EnemyCastleTagFor(const std::string& unitTag) {
    if (unitTag == "Player 1 unit") return "Player 2 castle";
    if (unitTag == "Player 2 unit") return "Player 1 castle";
    return nullptr;
}

// Like the two setters below, it returns early on an equal value, so a call in each frame does not
// mark an unchanged field for sending.
void CharacterMultiplayer::SetClickedPosition(const glm::vec3& v) {
    if (v == sync_.clickedPosition) return;
    SetDirtyBit(syncbit::ClickedPosition);
    sync_.clickedPosition = v;
}

void CharacterMultiplayer::SetCurrentTargetPosition(const glm::vec3& v) {
    if (v == sync_.currentTargetPosition) return;
    SetDirtyBit(syncbit::CurrentTargetPosition);
    sync_.currentTargetPosition = v;
}

void CharacterMultiplayer::SetGoingToClickedPos(bool v) {
    if (v == sync_.goingToClickedPos) return;
    SetDirtyBit(syncbit::GoingToClickedPos);
    sync_.goingToClickedPos = v;
}

bool CharacterMultiplayer::OnSerialize(NetWriter& w, bool initial) {
    WriteUnitSync(w, sync_, initial, syncVarDirtyBits());
    // Records what is being sent as the new base for the distance test in SyncBitsHeldBack.
    // Without this the test would go on measuring from an old position.
    if (initial || (syncVarDirtyBits() & syncbit::CurrentTargetPosition))
        sentTargetPosition_ = sync_.currentTargetPosition;
    return initial || syncVarDirtyBits() != 0;
}

// Received values go straight into sync_, past the setters, so reading them marks nothing as
// changed.
bool CharacterMultiplayer::OnDeserialize(NetReader& r, bool initial) {
    return ReadUnitSync(r, sync_, initial);
}

// The server's `destination` is the one its clients have been sent: the change to attacking
// a unit is an RPC, and the layer sends what is held back just ahead of it.
// A target that moved by less than a centimetre since the clients last heard of it makes no
// difference anyone could see to where their copy walks (the interval itself lets the value
// lag by up to a tenth of a second of the target's walk).
uint32_t CharacterMultiplayer::SyncBitsHeldBack() const {
    const bool read = destination == AttackUnit && !sync_.goingToClickedPos;
    // The distance runs from the last sent position, not from the last frame's, so slow movement
    // adds up: at 0.004 a frame, 0.004 and 0.008 are held back and 0.012 is released.
    const bool moved =
        glm::distance(sync_.currentTargetPosition, sentTargetPosition_) >= kTargetPositionStep;
    return read && moved ? 0 : syncbit::CurrentTargetPosition;
}

// Missing children or components are tolerated here because the later steps test each reference
// before use.
void CharacterMultiplayer::Start() {
    animator = GetComponent<Animator>();
    selected = false;
    SetGoingToClickedPos(false);
    agent = GetComponent<NavAgent>();
    if (Transform* h = transform().Find("Health")) {
        health = &h->gameObject();
        if (Transform* bar = h->Find("Healthbar")) healthbar = &bar->gameObject();
    }
    if (Transform* s = transform().Find("selected object")) {
        selectedObject = &s->gameObject();
        s->gameObject().SetActive(false);
    }
    // The bar's full length is the value of lives at this moment, so lives must hold its starting
    // value before Start runs.
    if (Object* bar = healthbar.get())
        if (auto* slider = bar->GetComponent<Slider>()) slider->maxValue = lives;
    // Kept because a move order can change the agent's stopping distance; RpcResumeAgent puts this
    // value back.
    if (NavAgent* a = agent.get()) defaultStoppingDistance = a->stoppingDistance;
}

bool CharacterMultiplayer::AnimatorAttacking() const {
    const Animator* a = animator.get();
    return a && a->GetBool("Attacking");
}

void CharacterMultiplayer::SetAttacking(bool on) {
    if (Animator* a = animator.get()) a->SetBool("Attacking", on);
}

// Looks at the point from the unit's own height, so it turns without tilting. A point straight
// above or below leaves no direction to turn to and is ignored.
void CharacterMultiplayer::FaceFlat(const glm::vec3& point) {
    const glm::vec3 p = transform().position();
    if (glm::vec3(point.x - p.x, 0.0f, point.z - p.z) == glm::vec3(0.0f)) return;
    transform().LookAt({point.x, p.y, point.z});
}

// The server's half comes last, so what it decides shapes this unit's steering in its next update
// at the earliest.
void CharacterMultiplayer::Update() {
    SharedStep();
    checkForClickedPosition();
    if (isServer()) ServerStep();
}

void CharacterMultiplayer::SharedStep() {
    // Aims the bar at the camera's position mirrored through the unit, so it points away from the
    // camera: with the unit at x = 3 and the camera at x = 10, it looks towards x = -4.
    if (Object* h = health.get())
        if (Camera* cam = Camera::main())
            h->transform().LookAt(2.0f * transform().position() - cam->transform().position());
    if (Object* bar = healthbar.get())
        if (auto* slider = bar->GetComponent<Slider>()) slider->SetValueWithoutNotify(lives);
    if (Object* mark = selectedObject.get()) mark->SetActive(selected);

    NavAgent* a = agent.get();
    const float dt = Time::deltaTime;
    switch (destination) {
        case AttackUnit: {
            Object* target = currentTarget.get();
            // The flag halts pursuit and damage even while destination still says AttackUnit.
            if (!target || sync_.goingToClickedPos) break;
            // Walks to the synchronised position rather than to this device's copy of the target,
            // so the copies of the unit head for the same point; only the facing below uses the
            // local copy.
            if (a) a->SetDestination(sync_.currentTargetPosition);
            const float stop = a ? a->stoppingDistance : 0.0f;
            // Damage is a rate per second: with damage 20 and a frame of 0.05 s the enemy loses 1
            // life. Each device subtracts from its own copy, but a unit is removed only by the
            // server's count in ServerStep.
            if (glm::distance(sync_.currentTargetPosition, transform().position()) <= stop) {
                FaceFlat(target->transform().position());
                SetAttacking(true);
                if (auto* enemy = target->GetComponent<CharacterMultiplayer>())
                    enemy->lives -= dt * damage;
            }
            break;
        }
        case AttackCastle: {
            Object* part = castle.get();
            if (!part) break;
            Castle* c = part->GetComponent<Castle>();
            const float size = c ? c->size : 0.0f;
            // The part's size widens the reach: a stopping distance of 2 and a size of 3 halt the
            // agent within 5 of the attack position.
            if (glm::distance(transform().position(), castleAttackPosition) <=
                castleStoppingDistance + size) {
                if (a) a->isStopped = true;
                SetAttacking(true);
            }
            FaceFlat(part->transform().position());
            // Not tied to the distance test above: being in this state is enough, since the server
            // chooses it only after measuring the unit within reach.
            if (c) c->lives -= dt * damage;
            break;
        }
        case MoveOrder:
            if (a) a->SetDestination(sync_.clickedPosition);
            SetAttacking(false);
            break;
        case GoToCastle:
            if (a) {
                a->SetDestination(castleAttackPosition);
                a->isStopped = false;
            }
            SetAttacking(false);
            break;
        default:
            break;
    }
}

void CharacterMultiplayer::OnSwordAttackSound() {
    if (GameSounds* sounds = GameSounds::Instance.get())
        sounds->PlaySwordSounds(transform().position());
}

// Each selected unit runs this for itself, so one tap orders the whole selection to the same
// point. What the ray hits must carry the ground tag, so a tap that lands on something else gives
// no order.
void CharacterMultiplayer::checkForClickedPosition() {
    if (!selected) return;
    const bool touch = Object::Find("Mobile multiplayer") != nullptr;
    const bool order =
        (Input::GetMouseButtonDown(1) && !Object::Find("Mobile")) ||
        (Input::GetMouseButtonDown(0) && touch && MobileMultiplayer::selectionModeMove);
    if (!order) return;
    Camera* cam = Camera::main();
    if (!cam) return;
    RaycastHit hit;
    if (!Physics::Raycast(cam->ScreenPointToRay(Input::mousePosition()), hit)) return;
    if (!hit.collider || !hit.collider->gameObject().CompareTag("Battle ground")) return;
    if (Object* marker = CharacterManagerMultiplayer::target.get()) {
        marker->transform().SetPosition(hit.point);
        marker->SetActive(true);
    }
    CmdGoToClickedPosition(hit.point);
}

// A true result from SendCommand means the body is run here at once. Describe registers
// goToClickedPosition under this message's name, not this method, so handling the message does not
// send it again.
void CharacterMultiplayer::CmdGoToClickedPosition(const glm::vec3& position) {
    if (SendCommand(*this, msg::CmdGoToClickedPosition, {position})) goToClickedPosition(position);
}

void CharacterMultiplayer::goToClickedPosition(const glm::vec3& position) {
    Log::Info(fmt::format("Match: {} ({}) ordered to {}", unitType, tag(), GroundPointText(position)));
    SetGoingToClickedPos(true);
    SetClickedPosition(position);
    SendRpc(*this, msg::RpcChangeDestination, {int32_t{MoveOrder}});
    // Replaces an archer's stopping distance for the length of the order; with 2.0 here, the
    // arrival test in ServerStep passes within 3.0 of the point.
    if (GetComponent<archer>())
        if (NavAgent* a = agent.get()) a->stoppingDistance = 2.0f;
    if (AnimatorAttacking())
        SendRpc(*this, msg::RpcSetAnimation, {std::string("Attacking"), false});
}

void CharacterMultiplayer::ServerStep() {
    const glm::vec3 p = transform().position();
    // Until its side is known the unit has nothing to look for (its tags are still "Untagged").
    const bool sided = attackTag != "Untagged";

    if (sided) {
        enemies.clear();
        float best = std::numeric_limits<float>::infinity();
        for (Object* e : Object::FindGameObjectsWithTag(attackTag)) {
            enemies.push_back(e);
            const float d = glm::distance(e->transform().position(), p);
            // Distances of 9, 4 and 6 pass this test at 9 and 4 only. An enemy already destroyed
            // but still listed is passed over. A unit that has a target keeps it even when another
            // comes closer, until the reference is empty.
            if (d < best && !e->isDestroyed()) {
                best = d;
                if (!currentTarget)
                    SendRpc(*this, msg::RpcSetCurrentTarget,
                            {e->GetComponent<NetworkIdentity>()
                                 ? e->GetComponent<NetworkIdentity>()->netId()
                                 : 0u});
            }
        }
    }
    if (Object* t = currentTarget.get()) SetCurrentTargetPosition(t->transform().position());

    // The nearest part is chosen once and kept; the search runs again only when the reference is
    // empty. Clients are told the part's position and its number, which they match against object
    // names.
    if (!castle && attackCastleTag != "Untagged") {
        Object* nearest = nullptr;
        float best = std::numeric_limits<float>::infinity();
        for (Object* part : Object::FindGameObjectsWithTag(attackCastleTag)) {
            const float d = glm::distance(part->transform().position(), p);
            if (d < best) {
                best = d;
                nearest = part;
            }
        }
        castle = nearest;
        if (nearest) {
            int32_t id = -1;  // a part not named by a number matches nothing on the clients
            ReadDecimal(nearest->name(), id);
            SendRpc(*this, msg::RpcSetClosestCastle, {nearest->transform().position(), id});
        }
    }

    NavAgent* a = agent.get();
    const float stop = a ? a->stoppingDistance : 0.0f;
    if (sync_.goingToClickedPos) {
        const bool arrived = glm::distance(p, sync_.clickedPosition) < stop + 1.0f;
        const bool still = !a || a->velocity() == glm::vec3(0.0f);
        // An order ends only once the unit stands still. With selectionMode on it must also be
        // within its stopping distance plus 1 of the point; with it off, standing still is enough.
        if ((arrived || !CharacterManagerMultiplayer::selectionMode) && still)
            SendRpc(*this, msg::RpcResumeAgent, {});
    } else {
        Object* target = currentTarget.get();
        const bool near =
            target && glm::distance(target->transform().position(), p) < minAttackDistance;
        bool animationCheck = false;
        if (near && destination == AttackUnit) {
            animationCheck = true;
        } else if (near && destination != AttackCastle) {
            SendRpc(*this, msg::RpcChangeDestination, {int32_t{AttackUnit}});
            animationCheck = true;
        } else {
            Castle* c = castle ? castle->GetComponent<Castle>() : nullptr;
            const bool atCastle = castle && glm::distance(p, castleAttackPosition) <=
                                                castleStoppingDistance + (c ? c->size : 0.0f);
            const int32_t wanted = atCastle ? AttackCastle : GoToCastle;
            if (destination != wanted) SendRpc(*this, msg::RpcChangeDestination, {wanted});
        }
        // SharedStep turns the attack animation on in AttackUnit but never off, so this does it
        // when the target steps back. With a stopping distance of 1 and minAttackDistance 5, a
        // target at 3 is chased without swinging.
        if (animationCheck && target && glm::distance(target->transform().position(), p) > stop &&
            AnimatorAttacking())
            SendRpc(*this, msg::RpcSetAnimation, {std::string("Attacking"), false});
    }

    // The limit is 1, not 0, so a unit left with 0.6 lives is dead.
    if (lives < 1.0f) {
        Log::Info(fmt::format("Match: a {} of {} died", unitType, tag()));
        if (Object* fx = dieParticles.get()) {
            Object* e = Instantiate(fx, p + glm::vec3(0.0f, 2.0f, 0.0f), transform().rotation());
            NetworkLayer::Get().Spawn(e);
        }
        // Only a manager whose Camera child is active gets the kill, which keeps it from being
        // reported once per manager. The tag and type are read here, before the unit is destroyed
        // below.
        for (auto* army : World::FindObjectsOfType<CharacterManagerMultiplayer>()) {
            Transform* cam = army->transform().Find("Camera");
            if (cam && cam->gameObject().activeSelf()) army->enemyUnitKilled(tag(), unitType);
        }
        World::Destroy(&gameObject());
    }
}

// ---- RPC bodies (every device) ------------------------------------------------------------

// An id this device does not know arrives as no object and leaves the target as it was.
void CharacterMultiplayer::RpcSetCurrentTarget(Object* netID) {
    if (netID) currentTarget = netID;
}

void CharacterMultiplayer::RpcSetClosestCastle(const glm::vec3& attackPosition, int32_t castleId) {
    // Stored before the tag is examined, so a unit whose side is not known yet still has a point
    // to walk to; its castle reference then stays as it was.
    castleAttackPosition = attackPosition;
    const char* search = EnemyCastleTagFor(tag());
    if (!search) return;
    const std::string wanted = std::to_string(castleId);
    for (Object* part : Object::FindGameObjectsWithTag(search))
        if (part->name() == wanted) castle = part;
}

void CharacterMultiplayer::RpcChangeDestination(int32_t newDestination) {
    // A zero leaves the state alone but still releases the agent. The release matters after
    // AttackCastle, which stops the agent: without it a following move order would not move the
    // unit.
    if (newDestination != 0) destination = newDestination;
    if (NavAgent* a = agent.get()) a->isStopped = false;
}

void CharacterMultiplayer::RpcSetAnimation(const std::string& animation, bool state) {
    if (animation.empty()) return;
    if (Animator* a = animator.get()) a->SetBool(animation, state);
}

// destination still says MoveOrder afterwards. With the flag down, the server's next step finds
// that this matches neither fighting nor the castle states and sends the new one.
void CharacterMultiplayer::RpcResumeAgent() {
    SetGoingToClickedPos(false);
    if (NavAgent* a = agent.get()) {
        a->stoppingDistance = defaultStoppingDistance;
        a->isStopped = false;
    }
}

}  // namespace sf
