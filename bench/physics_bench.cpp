// Physics costs on a battle-sized scene: a pointer ray, one fixed step with many moving
// triggers (arrows) among the scenery, and one among a crowd of units that walk between steps.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"

namespace sf {
namespace {

constexpr float kField = 120.0f;  // side of the battle ground

// The ground plus `count - 1` colliders of every kind scattered over it, some on layer 2.
void BuildScenery(int count, std::mt19937& rng) {
    std::uniform_real_distribution<float> pos(-kField / 2, kField / 2), turn(0.0f, 360.0f),
        size(0.3f, 2.0f);
    Object* ground = Object::Create("ground");
    ground->SetTag("Battle ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {kField, 1, kField};
    for (int i = 1; i < count; ++i) {
        Object* o = Object::Create("thing");
        o->transform().SetPosition({pos(rng), size(rng), pos(rng)});
        o->transform().SetEulerAngles({0, turn(rng), 0});
        if (i % 5 == 0) o->SetLayer(2);
        switch (i % 3) {
            case 0:
                o->AddComponent<SphereCollider>()->radius = size(rng);
                break;
            case 1:
                o->AddComponent<BoxCollider>()->size = {size(rng), size(rng), size(rng)};
                break;
            default:
                o->AddComponent<CapsuleCollider>()->radius = size(rng) * 0.5f;
                break;
        }
    }
}

// An arrow in flight: a trigger of kind C on a body without gravity, level with the ground.
// The caller sets the collider's size.
template <class C>
C* LaunchArrow(glm::vec3 at, glm::vec3 velocity, std::vector<Rigidbody*>& arrows) {
    Object* o = Object::Create("arrow");
    o->transform().SetPosition(at);
    auto* c = o->AddComponent<C>();
    c->isTrigger = true;
    auto* rb = o->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->velocity = velocity;
    arrows.push_back(rb);
    return c;
}

// A unit as the battle builds one: a solid capsule on a root scaled by two, no body.
Object* PlaceUnit(glm::vec3 at) {
    Object* o = Object::Create("unit");
    o->transform().SetPosition(at);
    o->transform().SetLocalScale(glm::vec3(2.0f));
    auto* c = o->AddComponent<CapsuleCollider>();
    c->radius = 0.35f;
    c->center = {0, 1, 0};
    return o;
}

// Every `period` steps the arrows turn back, so they stay over the field.
void TurnBackEvery(int period, int step, const std::vector<Rigidbody*>& arrows) {
    if (step % period != 0) return;
    for (Rigidbody* rb : arrows) rb->velocity = -rb->velocity;
}

void BM_Raycast(benchmark::State& state) {
    World::Reset();
    std::mt19937 rng(1);
    BuildScenery(static_cast<int>(state.range(0)), rng);
    Object* camObj = Object::Create("Main Camera");
    camObj->transform().SetPosition({0, 40, -70});
    camObj->transform().LookAt({0, 0, 0});
    Camera* cam = camObj->AddComponent<Camera>();
    const Ray ray = cam->ScreenPointToRay({700, 300, 0});
    RaycastHit hit;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Physics::Raycast(ray, hit));
        benchmark::ClobberMemory();
    }
    World::Reset();
}
BENCHMARK(BM_Raycast)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_TriggerContacts(benchmark::State& state) {
    World::Reset();
    std::mt19937 rng(2);
    BuildScenery(1000, rng);
    std::uniform_real_distribution<float> pos(-kField / 2, kField / 2), speed(-15.0f, 15.0f);
    std::vector<Rigidbody*> arrows;
    for (int i = 0; i < state.range(0); ++i) {
        const glm::vec3 at{pos(rng), 1.0f, pos(rng)};
        const glm::vec3 velocity{speed(rng), 0, speed(rng)};
        auto* c = LaunchArrow<CapsuleCollider>(at, velocity, arrows);
        c->radius = 0.05f;
        c->height = 0.8f;
        c->direction = CapsuleCollider::Z;
    }
    int steps = 0;
    for (auto _ : state) {
        Physics::Simulate(0.02f);
        TurnBackEvery(200, ++steps, arrows);
    }
    World::Reset();
}
BENCHMARK(BM_TriggerContacts)->Arg(500)->Unit(benchmark::kMicrosecond);

// `range(0)` units like the battle's (a solid capsule on a scaled root with a few children, no
// body) and a few hundred arrows in flight over them. Between steps every unit takes a small
// step and the rest of a frame's work pushes them out of the cache, as in a battle.
void BM_TriggerContactsCrowd(benchmark::State& state) {
    World::Reset();
    const int units = static_cast<int>(state.range(0));
    const float side = std::sqrt(static_cast<float>(units)) * 2.5f;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> pos(-side / 2, side / 2), speed(-15.0f, 15.0f),
        walk(-0.08f, 0.08f);
    std::vector<Transform*> walkers;
    for (int i = 0; i < units; ++i) {
        const glm::vec3 at{pos(rng), 0, pos(rng)};
        Object* o = PlaceUnit(at);
        for (const char* part : {"marker", "dust", "health bar"}) Object::Create(part, o);
        walkers.push_back(&o->transform());
    }
    std::vector<Rigidbody*> arrows;
    for (int i = 0; i < 300; ++i) {
        const glm::vec3 at{pos(rng), 1.5f, pos(rng)};
        const glm::vec3 velocity{speed(rng), 0, speed(rng)};
        auto* c = LaunchArrow<SphereCollider>(at, velocity, arrows);
        c->radius = 0.15f;
        c->center = {0, 0, 0.5f};
    }
    std::vector<char> elsewhere(64 << 20);
    int steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (Transform* t : walkers)
            t->SetPosition(t->position() + glm::vec3(walk(rng), 0, walk(rng)));
        for (size_t i = 0; i < elsewhere.size(); i += 64) elsewhere[i]++;
        TurnBackEvery(100, ++steps, arrows);
        state.ResumeTiming();
        Physics::Simulate(0.02f);
    }
    benchmark::DoNotOptimize(elsewhere.data());
    state.counters["ns_per_unit"] =
        benchmark::Counter(static_cast<double>(units) * steps / 1e9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    World::Reset();
}
BENCHMARK(BM_TriggerContactsCrowd)->Arg(1000)->Arg(8000)->Unit(benchmark::kMicrosecond);

// A campaign battle's size: 40 units and a few arrows over them, all of it in the cache.
void BM_TriggerContactsSkirmish(benchmark::State& state) {
    World::Reset();
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> pos(-15.0f, 15.0f), speed(-10.0f, 10.0f);
    for (int i = 0; i < 40; ++i) {
        const glm::vec3 at{pos(rng), 0, pos(rng)};
        PlaceUnit(at);
    }
    std::vector<Rigidbody*> arrows;
    for (int i = 0; i < 10; ++i) {
        const glm::vec3 at{pos(rng), 1.5f, pos(rng)};
        const glm::vec3 velocity{speed(rng), 0, speed(rng)};
        LaunchArrow<SphereCollider>(at, velocity, arrows)->radius = 0.15f;
    }
    int steps = 0;
    for (auto _ : state) {
        Physics::Simulate(0.02f);
        TurnBackEvery(100, ++steps, arrows);
    }
    World::Reset();
}
BENCHMARK(BM_TriggerContactsSkirmish)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sf
