/*
 * Turns the fighting animation's position into arrows. Update watches the cycle and starts Shoot
 * near its end; Shoot creates the arrow and raises addArrowForce, and LateUpdate then pushes the
 * arrow towards the target and lowers the flag. From there the Arrow component is on its own: it
 * sticks to a unit, goes at the ground or runs out of time.
 */
#include "battle/archer.h"

#include <cmath>

#include "battle/character.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace sf {

SF_REGISTER(archer);
SF_REGISTER(Arrow);

namespace {
constexpr float kLooseAt = 0.95f;
constexpr float kDrawFrom = 0.25f;
constexpr float kShotSeconds = 0.5f;
constexpr float kArrowLifetime = 5.0f;
}  // namespace

void archer::Start() {
    if (!animator) animator = GetComponent<Animator>();
    if (!animator) animator = gameObject().GetComponentInChildren<Animator>(true);
}

namespace {
// normalizedTime counts the whole loops too, so dropping the whole part leaves the place in the
// current cycle: 3.96 gives 0.96, past kLooseAt.
[[gnu::always_inline]] inline float Fraction(const Animator* a) {
    if (!a) return 0.0f;
    const float t = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
    return t - std::floor(t);
}
}  // namespace

float archer::CycleFraction() const {
    return Fraction(animator.get());
}

// Every archer, every frame: the animator is looked up once, and the held arrow is switched
// only when it changes.
void archer::Update() {
    Animator* a = animator.get();
    const bool attacking = a && a->GetBool(kAttackingParameter);
    float t = Fraction(a);
    // shooting stays set for the half second Shoot waits, so later frames in the same tail of the
    // cycle don't loose a second arrow.
    if (attacking && t >= kLooseAt && !shooting) {
        StartCoroutine(Shoot());
        t = CycleFraction();  // the shot may have moved the animator on
    }
    if (Object* held = animationArrow.get()) {
        const bool drawn = t > kDrawFrom && t < kLooseAt;
        if (held->activeSelf() != drawn) held->SetActive(drawn);
    }
}

Routine archer::Shoot() {
    shooting = true;
    Object* proto = arrow.get();
    Object* spawner = arrowSpawner.get();
    if (proto && spawner) {
        Object* a =
            Instantiate(proto, spawner->transform().position(), spawner->transform().rotation());
        newArrow = a;
        // OnTriggerEnter compares against this owner, so the arrow doesn't stick into its own
        // archer.
        if (Arrow* c = a->GetComponent<Arrow>()) c->arrowOwner = &gameObject();
    }
    addArrowForce = true;
    co_await Wait(kShotSeconds);
    shooting = false;
}

// Forward is z and x stays 0, so the archer has to face its target. Distance 10 and rise 2 give y
// = 120 + 90 = 210 and z = 550.
glm::vec3 archer::LaunchForce(float distance, float rise) {
    return {0.0f, 12.0f * distance + 45.0f * rise, 55.0f * distance};
}

void archer::LateUpdate() {
    if (!addArrowForce) return;
    Object* flying = newArrow.get();
    if (!flying || !arrowSpawner) return;  // tried again next frame
    const Character* unit = GetComponent<Character>();
    const Object* target = unit ? unit->currentTarget.get() : nullptr;
    glm::vec3 aim = target ? target->transform().position()
                           : (unit ? unit->castleAttackPosition : glm::vec3(0.0f));
    const glm::vec3 from = transform().position();
    const float d = glm::distance(from, aim);
    shootingForce = d;
    if (Rigidbody* body = flying->GetComponent<Rigidbody>())
        body->AddForce(transform().TransformDirection(LaunchForce(d, aim.y - from.y)),
                       ForceMode::Force);
    addArrowForce = false;
}

void Arrow::Awake() {
    World::Destroy(&gameObject(), kArrowLifetime);
}

void Arrow::OnTriggerEnter(Collider& other) {
    if (stuck_) return;  // it sticks into the first unit only
    Object& o = other.gameObject();
    if ((o.CompareTag("Enemy") || o.CompareTag("Knight")) && !arrowOwner.Is(&o)) {
        if (Rigidbody* body = GetComponent<Rigidbody>()) {
            body->velocity = glm::vec3(0.0f);
            // A kinematic body no longer follows forces or gravity, so the arrow stays where it
            // hit and moves with its new parent.
            body->isKinematic = true;
        }
        gameObject().SetParent(&o, true);
        stuck_ = true;
        return;
    }
    if (o.CompareTag("Battle ground")) World::Destroy(&gameObject());
}

}  // namespace sf
