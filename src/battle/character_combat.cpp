// A unit's turn and its attack action: target search ticks, pursuit, contact damage and the
// health bar.
#include "battle/ahead_prefetch.h"
#include "battle/character.h"
#include "battle/target_search.h"
#include "model/unit_kinds.h"
#include "platform/core/chain_state.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"

namespace sf {

namespace {
const Color kEnemyBar{1.0f, 0.0f, 0.0f, 1.0f};
const Color kPlayerBar{0.0f, 1.0f, 1.0f, 1.0f};

// Where the main camera stands this frame, looked up once per frame rather than once per unit,
// and worked out again only when its rig has moved. The camera moves in its own per-frame
// step, which runs before the units'. Kept at namespace scope: a function's statics would be
// guarded at every call, and every unit with a bar shown asks each frame.
struct MainCamera {
    int64_t frame = -1;
    Ref<Camera> camera;
    KeptPosition place;
    glm::vec3 position{0.0f};

    // The camera again, once it is a new frame or the one found is gone.
    [[gnu::noinline]] const glm::vec3* Find() {
        frame = Time::frameCount;
        Camera* c = Camera::main();
        camera = c;
        if (!c) return nullptr;
        position = place.Of(c->transform());
        return &position;
    }
};
MainCamera mainCamera;

const glm::vec3* MainCameraPosition() {
    MainCamera& m = mainCamera;
    if (m.frame == Time::frameCount && m.camera.get()) return &m.position;
    return m.Find();
}
}  // namespace

float Character::DamageMultiplier(UnitTypes attacker, UnitTypes target) {
    if (const UnitKind* k = FindUnitKind(attacker))
        for (const DamageFactor& f : k->against)
            if (f.target == target) return f.factor;
    return 1.0f;
}

// Where an attack turn reads, as the turn found it: the unit, the handles it follows and what
// they lead to, the whole of each (their sizes are known, so that takes no loop). A null one is
// the unit again, which is asked for anyway.
struct Character::AttackTurnReads {
    const void* unit;
    const void* object;
    const void* health;
    const void* animatorRefs;
    const void* animator;
    const void* dust;
    const void* agent;
    const void* target;
    const void* targetLives;
    uint32_t handles[6];

    // Everything is looked up before anything is stored: a store here could change the
    // unit's fields or the handle table as far as the compiler knows.
    [[gnu::always_inline]] void Record(const Character& c) {
        const bool animated = !c.animators.empty();
        const Ref<Animator> first = animated ? c.animators.front() : Ref<Animator>{};
        const Character* tc = c.targetCharacter_.get();
        auto orUnit = [&c](const void* p) { return p ? p : &c; };
        *this = {&c,
                 &c.gameObject(),
                 orUnit(c.health.get()),
                 orUnit(animated ? c.animators.data() : nullptr),
                 orUnit(first.get()),
                 orUnit(c.dustEffect.get()),
                 orUnit(c.agent.get()),
                 orUnit(c.currentTarget.get()),
                 tc ? &tc->lives : &c.lives,
                 {c.health.slot(), first.slot(), c.dustEffect.slot(), c.agent.slot(),
                  c.currentTarget.slot(), c.targetCharacter_.slot()}};
    }
    [[gnu::always_inline]] void Ask() const {
        PrefetchSpan<sizeof(Character)>(unit);
        PrefetchSpan<sizeof(Object)>(object);
        PrefetchSpan<sizeof(Object)>(health);
        PrefetchSpan<sizeof(Animator)>(animator);
        PrefetchSpan<sizeof(ParticleSystem)>(dust);
        PrefetchSpan<sizeof(NavAgent)>(agent);
        PrefetchSpan<sizeof(Object)>(target);
        // Each of these lies within one line: the first of a list's block, a float, an entry
        // of the handle table (16 bytes, at a multiple of 16).
        __builtin_prefetch(animatorRefs);
        __builtin_prefetch(targetLives);
        for (const uint32_t h : handles) __builtin_prefetch(&HandleTable::At(h));
    }

    // Out of line: only long battles ask.
    [[gnu::noinline]] static void Take(AheadPrefetch<AttackTurnReads>& ahead, const Character& c) {
        ahead.Take().Record(c);
    }
};

namespace {
AheadPrefetch<Character::AttackTurnReads> attackTurns;
}  // namespace

// The turn of every attacking unit, every frame: what only some turns do (a search tick, a
// blow) is out of line, so the common turn (walking on towards the target) stays short.
[[gnu::always_inline]] inline bool Character::AttackTurn() {
    if (attackTurns.Start(Time::frameCount)) AttackTurnReads::Take(attackTurns, *this);
    _aiTimer += Time::deltaTime;
    FaceAwayFromCamera();
    if (_aiTimer > _aiRefresh) SearchTick();
    Object* target = currentTarget.get();
    if (!target) return false;
    const glm::vec3 targetPos = target->transform().position();
    const float d = glm::distance(transform().position(), targetPos);
    NavAgent* const a = agent.get();  // nothing in the turn adds or removes agents
    if (!(d < minAttackDistance)) {
        // Beyond the engage range: aim without clearing a stop, so a guard holds its post.
        SetIsAttacking(false);
        if (a) Aim(*a, targetPos);
        GiantLine("GiantGoingTo2");
        return true;
    }
    if (a) {
        if (!wizardSpawns) a->isStopped = false;
        Aim(*a, targetPos);
    }
    const float stopping = a ? a->stoppingDistance : defaultStoppingDistance;
    if (d <= stopping) Strike(*target, targetPos);
    if (!(d > stopping && !wizardSpawns)) return false;
    SetIsAttacking(false);
    GiantLine("GiantAttacking");
    return true;
}

// In line in the turn: every unit runs it every frame.
// `cleared`: every animator's Attacking was just set false, so the first one reads false (and
// has already reported what asking it would).
[[gnu::always_inline]] inline void Character::UpdateDust(bool cleared) {
    ParticleSystem* dust = dustEffect.get();
    if (!dust) return;
    const Animator* first = cleared ? nullptr : FirstAnimator();
    const bool attacking = first && first->GetBool(kAttackingParameter);
    if (!attacking && !dust->isPlaying()) dust->Play();
    if (dust->isPlaying() && attacking) dust->Stop();
}

// Every unit, every frame. Nearly all of a battle's units attack, so that action is taken in
// line rather than called through the pointer.
void Character::Update() {
    bool cleared = false;
    if (_action == &Character::ActionAttack)
        cleared = AttackTurn();
    else
        (this->*_action)();
    if (lives < 1.0f && !gameObject().isDestroyed()) {
        Die();
        cleared = false;
    }
    UpdateDust(cleared);
}

void Character::ActionAttack() {
    AttackTurn();
}

void Character::AimAt(NavAgent& a, const glm::vec3& p) {
    if (!a.SetDestination(p)) return;
    aim_ = {p.x, p.z};
    aimedAgent_ = agent;
}

void Character::SearchTick() {
    AttackTargetSearch();
    RefreshHealthBar();
    _aiTimer = 0.0f;
}

// In line in the blow, its one caller.
[[gnu::always_inline]] inline void Character::DealDamage(Object& target) {
    // The target's first live Character stays the first while it lives: components are only
    // ever added after it, and a destroyed one never comes back.
    Character* c = targetCharacter_.get();
    if (!c || &c->gameObject() != &target || c->isDestroyed()) {
        c = target.GetComponent<Character>();
        targetCharacter_ = c;
    }
    if (!c) return;
    c->lives -= DamageMultiplier(UnitType, c->UnitType) * Time::deltaTime * damage;
}

void Character::Strike(Object& target, const glm::vec3& targetPos) {
    strikeTurn_.Face(transform(), targetPos);
    SetIsAttacking(true);
    DealDamage(target);
    GiantLine("GiantGoingTo");
}

// A name not answered last: looked at, and kept (see IsGiant).
bool Character::CheckGiant() {
    const std::string& name = gameObject().name();
    giantCheckedName_ = SharedString(name);
    giant_ = name.find("Giant") != std::string::npos;
    return giant_;
}

void Character::AttackTargetSearch() {
    currentTarget =
        sf::AttackTargetSearch(transform().position(), OpponentList(), currentTarget.get());
}

void Character::RefreshHealthBar() {
    if (lives == startLives) return;
    if (Object* h = health.get(); h && !h->activeSelf()) {
        h->SetActive(true);
        FaceAwayFromCamera();  // it was not turned while hidden
    }
    Slider* slider = HealthBarSlider();
    if (!slider) return;
    slider->SetValue(lives);
    RectTransform* fill = slider->fillRect.get();
    if (Image* image = fill ? fill->gameObject().GetComponent<Image>() : nullptr)
        image->color = _isEnemy ? kEnemyBar : kPlayerBar;
}

Slider* Character::HealthBarSlider() {
    if (Object* bar = healthbar.get()) return bar->GetComponent<Slider>();
    Object* h = health.get();
    Object* bar = h && healthBarSlider ? Instantiate(healthBarSlider.get(), h) : nullptr;
    if (!bar) return nullptr;
    healthbar = bar;
    Slider* slider = bar->GetComponent<Slider>();
    if (slider) slider->maxValue = startLives;
    return slider;
}

void Character::FaceAwayFromCamera(Object& holder) {
    if (const glm::vec3* cam = MainCameraPosition())
        barTurn_.Face(transform(), holder.transform(), *cam);
}

}  // namespace sf
