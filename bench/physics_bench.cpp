// Physics costs on a battle-sized scene: a pointer ray, one fixed step with many moving
// triggers (arrows) among the scenery, and one among a crowd of units that walk between steps.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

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
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < state.range(0); ++i) {
        Object* o = Object::Create("arrow");
        o->transform().SetPosition({pos(rng), 1.0f, pos(rng)});
        auto* c = o->AddComponent<CapsuleCollider>();
        c->isTrigger = true;
        c->radius = 0.05f;
        c->height = 0.8f;
        c->direction = CapsuleCollider::Z;
        auto* rb = o->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->velocity = {speed(rng), 0, speed(rng)};
        bodies.push_back(rb);
    }
    int steps = 0;
    for (auto _ : state) {
        Physics::Simulate(0.02f);
        if (++steps % 200 == 0)  // keep them on the field
            for (Rigidbody* rb : bodies) rb->velocity = -rb->velocity;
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
        Object* o = Object::Create("unit");
        o->transform().SetPosition({pos(rng), 0, pos(rng)});
        o->transform().SetLocalScale(glm::vec3(2.0f));
        auto* c = o->AddComponent<CapsuleCollider>();
        c->radius = 0.35f;
        c->center = {0, 1, 0};
        for (const char* part : {"marker", "dust", "health bar"}) Object::Create(part, o);
        walkers.push_back(&o->transform());
    }
    std::vector<Rigidbody*> arrows;
    for (int i = 0; i < 300; ++i) {
        Object* o = Object::Create("arrow");
        o->transform().SetPosition({pos(rng), 1.5f, pos(rng)});
        auto* c = o->AddComponent<SphereCollider>();
        c->isTrigger = true;
        c->radius = 0.15f;
        c->center = {0, 0, 0.5f};
        auto* rb = o->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->velocity = {speed(rng), 0, speed(rng)};
        arrows.push_back(rb);
    }
    std::vector<char> elsewhere(64 << 20);
    int steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (Transform* t : walkers)
            t->SetPosition(t->position() + glm::vec3(walk(rng), 0, walk(rng)));
        for (size_t i = 0; i < elsewhere.size(); i += 64) elsewhere[i]++;
        if (++steps % 100 == 0)  // keep the arrows over the field
            for (Rigidbody* rb : arrows) rb->velocity = -rb->velocity;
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
        Object* o = Object::Create("unit");
        o->transform().SetPosition({pos(rng), 0, pos(rng)});
        o->transform().SetLocalScale(glm::vec3(2.0f));
        auto* c = o->AddComponent<CapsuleCollider>();
        c->radius = 0.35f;
        c->center = {0, 1, 0};
    }
    std::vector<Rigidbody*> arrows;
    for (int i = 0; i < 10; ++i) {
        Object* o = Object::Create("arrow");
        o->transform().SetPosition({pos(rng), 1.5f, pos(rng)});
        auto* c = o->AddComponent<SphereCollider>();
        c->isTrigger = true;
        c->radius = 0.15f;
        auto* rb = o->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->velocity = {speed(rng), 0, speed(rng)};
        arrows.push_back(rb);
    }
    int steps = 0;
    for (auto _ : state) {
        Physics::Simulate(0.02f);
        if (++steps % 100 == 0)
            for (Rigidbody* rb : arrows) rb->velocity = -rb->velocity;
    }
    World::Reset();
}
BENCHMARK(BM_TriggerContactsSkirmish)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sf
