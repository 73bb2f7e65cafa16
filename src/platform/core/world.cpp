#include "platform/core/world.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "platform/core/invoke.h"
#include "platform/core/log.h"
#include "platform/core/prefetch.h"
#include "platform/core/routine.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"

namespace sf {
namespace {

struct DelayedDestroy {
    Ref<Object> object;
    double due;
};

struct WorldState {
    // Creation order, prototypes included. Destroyed objects leave an empty place, and so do
    // destroyed components in the step lists; the lists close up only when at least half of
    // them is gaps, so a death costs the same however many objects there are.
    std::vector<std::unique_ptr<Object>> objects;
    std::vector<Component*> updates, lateUpdates, guis;
    size_t objectGaps = 0, updateGaps = 0, lateUpdateGaps = 0, guiGaps = 0;
    // Components to start at the next frame's start step, in registration order, and those
    // that waited disabled and have been enabled since. Components still disabled at a start
    // step wait outside every list (dormant) until they are enabled, so waiting costs nothing.
    std::vector<Component*> pendingStart, woken;
    uint64_t nextStartTicket = 0;
    std::vector<Object*> destroyQueue;
    std::vector<Component*> componentDestroyQueue;
    std::vector<DelayedDestroy> delayedDestroys;
    // Engine systems by order, each with the hooks its class overrides, and per hook the
    // systems its walk calls (made again whenever one joins or leaves).
    struct System {
        EngineSystem* system;
        uint8_t hooks;
    };
    std::vector<System> systems;
    std::array<std::vector<EngineSystem*>, std::bit_width(unsigned{EngineSystem::kAllHooks})>
        walks;  // one a hook
    struct Watched {
        const Object* root;
        uint64_t version;  // SubtreeVersion
        uint64_t state;    // SubtreeStateVersion
    };
    std::vector<Watched> watched;  // roots whose subtree versions someone asks for
    double fixedAccumulator = 0.0;
};

// The world's lists are made on first use, as objects may be made before main; after that a
// pointer (zero before any constructor runs) answers without the static's guard.
WorldState* state = nullptr;

[[gnu::noinline]] WorldState& MakeState() {
    static WorldState s;
    state = &s;
    return s;
}

WorldState& S() {
    return state ? *state : MakeState();
}

template <EngineSystem::Hook kHook, class F>
void ForEachSystem(F&& f) {
    // A system may add or remove systems while it runs, so the walk goes over a copy of the
    // list; the few systems a game has are copied onto the stack, not into a new vector.
    const auto& all = S().walks[std::countr_zero(unsigned{kHook})];
    constexpr size_t kFew = 32;
    if (all.size() > kFew) {
        auto systems = all;
        for (auto* s : systems) f(*s);
        return;
    }
    std::array<EngineSystem*, kFew> systems;
    const size_t n = all.size();
    std::copy(all.begin(), all.end(), systems.begin());
    for (size_t i = 0; i < n; ++i) f(*systems[i]);
}

void RemakeWalks() {
    auto& s = S();
    for (size_t k = 0; k < s.walks.size(); ++k) {
        s.walks[k].clear();
        for (const WorldState::System& e : s.systems)
            if (e.hooks & (1u << k)) s.walks[k].push_back(e.system);
    }
}

template <class F>
void ForTree(Object& o, F&& f) {
    f(o);
    for (Object* c : o.children()) ForTree(*c, f);
}

}  // namespace

Object* World::NewObject(SharedString name, bool prototype) {
    auto obj = std::unique_ptr<Object>(new Object(std::move(name), prototype));
    Object* raw = obj.get();
    raw->worldIndex_ = static_cast<uint32_t>(S().objects.size());
    S().objects.push_back(std::move(obj));
    return raw;
}

void World::AddSystem(EngineSystem* s, uint8_t hooks) {
    auto& v = S().systems;
    using System = WorldState::System;
    if (std::any_of(v.begin(), v.end(), [s](const System& e) { return e.system == s; })) return;
    v.push_back({s, hooks});
    std::stable_sort(v.begin(), v.end(), [](const System& a, const System& b) {
        return a.system->order() < b.system->order();
    });
    RemakeWalks();
}

void World::RemoveSystem(EngineSystem* s) {
    auto& v = S().systems;
    std::erase_if(v, [s](const WorldState::System& e) { return e.system == s; });
    RemakeWalks();
}

void World::Register(Component* c) {
    const ClassInfo& cls = c->GetClass();
    auto list = [c](std::vector<Component*>& l, int32_t& index) {
        index = static_cast<int32_t>(l.size());
        l.push_back(c);
    };
    if (cls.hasUpdate) list(S().updates, c->updateIndex_);
    if (cls.hasLateUpdate) list(S().lateUpdates, c->lateUpdateIndex_);
    if (cls.hasGUI) list(S().guis, c->guiIndex_);
    c->inUpdateList_ = true;
    c->startTicket_ = S().nextStartTicket++;
    S().pendingStart.push_back(c);
}

void World::Enabled(Component* c) {
    if (!c->startDormant_) return;
    c->startDormant_ = false;
    S().woken.push_back(c);
}

void World::Awaken(Object& root) {
    // Awake every component of the tree first, then enable them, as a template is built whole
    // before any of it runs.
    std::vector<Component*> candidates;
    ForTree(root, [&](Object& o) {
        if (!o.activeInHierarchy()) return;
        for (size_t i = 0; i < o.components_.size(); ++i) {
            Component* c = o.components_[i].get();
            if (c->destroyQueued_) continue;
            candidates.push_back(c);
            if (c->awoken_) continue;
            c->awoken_ = true;
            Register(c);
            c->inAwake_ = true;
            c->Awake();
            c->inAwake_ = false;
        }
    });
    // A component whose Awake is still running (it added another) is enabled by the outer call.
    for (Component* c : candidates) {
        Object& o = *c->object_;
        if (o.activeInHierarchy() && !o.destroyQueued_ && c->awoken_ && !c->inAwake_ &&
            c->enabled_ && !c->enableCalled_ && !c->destroyQueued_) {
            c->enableCalled_ = true;
            Enabled(c);
            c->OnEnable();
        }
    }
}

void World::Deactivated(Object& root) {
    ForTree(root, [&](Object& o) {
        for (size_t i = 0; i < o.components_.size(); ++i) {
            Component* c = o.components_[i].get();
            RoutineScheduler::StopOwnedBy(c);
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                c->OnDisable();
            }
        }
    });
}

void World::RunStarts() {
    auto& s = S();
    std::vector<Component*> batch;
    batch.swap(s.pendingStart);
    if (!s.woken.empty()) {
        // Those enabled again join the new ones in registration order.
        auto byTicket = [](const Component* a, const Component* b) {
            return a->startTicket_ < b->startTicket_;
        };
        std::sort(s.woken.begin(), s.woken.end(), byTicket);
        const size_t fresh = batch.size();
        batch.insert(batch.end(), s.woken.begin(), s.woken.end());
        s.woken.clear();
        std::inplace_merge(batch.begin(), batch.begin() + static_cast<ptrdiff_t>(fresh),
                           batch.end(), byTicket);
    }
    for (Component* c : batch) {
        if (c->destroyQueued_ || c->started_) continue;
        if (c->isActiveAndEnabled()) {
            c->started_ = true;
            c->Start();
        } else {
            c->startDormant_ = true;  // starts at the first start step after it is enabled
        }
    }
}

void World::RunUpdates(bool late) {
    auto& list = late ? S().lateUpdates : S().updates;
    const size_t n = list.size();  // components created now wait for their Start
    // The component a few turns ahead, and the object of the one half as far (whose own memory
    // was asked for before).
    const auto ask = [&list](size_t ahead) {
        if (const Component* a = list[ahead]) __builtin_prefetch(a);
        if (const Component* a = list[ahead - kPrefetchAhead / 2])
            __builtin_prefetch(&a->object_->activeInHierarchy_);
    };
    const auto due = [](const Component* c) {
        return c && c->StartedAndLive() && c->object_->activeInHierarchy();
    };
    if (late)
        WalkAhead(list, n, ask, [&](Component* c) {
            if (due(c)) c->LateUpdate();
        });
    else
        WalkAhead(list, n, ask, [&](Component* c) {
            if (due(c)) c->Update();
        });
}

void World::RunGUI() {
    auto& list = S().guis;
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c && c->StartedAndLive() && c->object_->activeInHierarchy()) c->OnGUI();
    }
}

void World::Step(float realSeconds) {
    auto& s = S();
    const float real = std::clamp(realSeconds, 0.0f, Time::kMaxFrameTime);
    Time::unscaledDeltaTime = real;
    Time::deltaTime = real * Time::timeScale;
    Time::time += Time::deltaTime;
    Time::unscaledTime += real;
    Time::timeSinceLevelLoad += Time::deltaTime;
    Time::realtimeSinceStartup += real;
    ++Time::frameCount;

    ForEachSystem<EngineSystem::kPollInput>([](EngineSystem& sys) { sys.PollInput(); });
    RunStarts();

    s.fixedAccumulator += Time::deltaTime;
    // A capped frame of scaled time needs this many steps at most; more means a stall.
    const int maxSteps =
        static_cast<int>(std::ceil(Time::kMaxFrameTime * std::max(Time::timeScale, 0.0f) /
                                   Time::fixedDeltaTime)) +
        1;
    int steps = 0;
    while (s.fixedAccumulator >= Time::fixedDeltaTime && steps < maxSteps) {
        s.fixedAccumulator -= Time::fixedDeltaTime;
        ++steps;
        Time::inFixedStep = true;
        ForEachSystem<EngineSystem::kFixedStep>(
            [](EngineSystem& sys) { sys.FixedStep(Time::fixedDeltaTime); });
        Time::inFixedStep = false;
    }
    if (steps == maxSteps)
        s.fixedAccumulator = std::min(s.fixedAccumulator, double(Time::fixedDeltaTime));

    RunUpdates(false);
    InvokeScheduler::Service();
    RoutineScheduler::Service();
    ForEachSystem<EngineSystem::kNetwork>([](EngineSystem& sys) { sys.Network(); });
    ForEachSystem<EngineSystem::kAfterUpdate>([](EngineSystem& sys) { sys.AfterUpdate(); });
    RunUpdates(true);
    ForEachSystem<EngineSystem::kRender>([](EngineSystem& sys) { sys.Render(); });
    RunGUI();
    ForEachSystem<EngineSystem::kEndFrame>([](EngineSystem& sys) { sys.EndFrame(); });
    ProcessDestroyQueue();
    SceneManager::ApplyPendingLoad();
}

void World::StepFrames(int frames, float realSeconds) {
    for (int i = 0; i < frames; ++i) Step(realSeconds);
}

void World::Destroy(Object* o, float delay) {
    if (!o) return;
    if (delay > 0.0f) {
        S().delayedDestroys.push_back({o, Time::time + delay});
        return;
    }
    if (o->destroyQueued_) return;
    ForTree(*o, [](Object& x) { x.destroyQueued_ = true; });
    S().destroyQueue.push_back(o);
    TreeChanged(o);
}

void World::Destroy(Component* c) {
    if (!c || c->destroyQueued_) return;
    c->destroyQueued_ = true;
    S().componentDestroyQueue.push_back(c);
    TreeChanged(c->object_);
}

void World::DontDestroyOnLoad(Object* o) {
    while (o && o->parent_) o = o->parent_;
    if (o) o->dontDestroyOnLoad_ = true;
}

void World::DestroyComponentNow(Component* c) {
    RoutineScheduler::StopOwnedBy(c);
    InvokeScheduler::CancelOwnedBy(c);
    if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
    }
    if (c->awoken_) {
        c->awoken_ = false;
        c->OnDestroy();
    }
}

void World::ProcessDestroyQueue() {
    auto& s = S();
    // Delayed destructions that fell due join the queue.
    for (auto it = s.delayedDestroys.begin(); it != s.delayedDestroys.end();) {
        if (it->due <= Time::time) {
            Destroy(it->object.get());
            it = s.delayedDestroys.erase(it);
        } else {
            ++it;
        }
    }
    if (s.destroyQueue.empty() && s.componentDestroyQueue.empty()) return;

    // Teardown hooks run in rounds: whatever an OnDisable or OnDestroy destroys gets its own
    // hooks in the next round, and nothing is freed before every round is done.
    std::vector<Object*> doomedRoots;
    std::vector<Component*> doomedComponents;
    while (!s.destroyQueue.empty() || !s.componentDestroyQueue.empty()) {
        std::vector<Object*> roots;
        std::vector<Component*> comps;
        roots.swap(s.destroyQueue);
        comps.swap(s.componentDestroyQueue);
        for (Component* c : comps)
            if (!c->object_->destroyQueued_) DestroyComponentNow(c);
        for (Object* root : roots)
            ForTree(*root, [](Object& o) {
                for (size_t k = 0; k < o.components_.size(); ++k) {
                    Component* c = o.components_[k].get();
                    c->destroyQueued_ = true;
                    RoutineScheduler::StopOwnedBy(c);
                    InvokeScheduler::CancelOwnedBy(c);
                    if (c->enableCalled_) {
                        c->enableCalled_ = false;
                        c->OnDisable();
                    }
                }
            });
        for (Object* root : roots)
            ForTree(*root, [](Object& o) {
                for (size_t k = 0; k < o.components_.size(); ++k) {
                    Component* c = o.components_[k].get();
                    if (c->awoken_) {
                        c->awoken_ = false;
                        c->OnDestroy();
                    }
                }
            });
        doomedRoots.insert(doomedRoots.end(), roots.begin(), roots.end());
        doomedComponents.insert(doomedComponents.end(), comps.begin(), comps.end());
    }

    auto dead = [](Component* c) { return c->destroyQueued_; };
    for (auto* list : {&s.pendingStart, &s.woken})
        list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
    // The doomed components leave their places in the step lists, and the doomed objects theirs.
    std::vector<size_t> doomedObjects;
    for (Component* c : doomedComponents)
        if (!c->object_->destroyQueued_) Unlist(c);
    for (Object* root : doomedRoots)
        ForTree(*root, [&](Object& o) {
            if (!o.destroyQueued_) return;
            for (const auto& c : o.components_) Unlist(c.get());
            doomedObjects.push_back(o.worldIndex_);
            std::erase_if(s.watched, [&o](const auto& w) { return w.root == &o; });
        });
    std::sort(doomedObjects.begin(), doomedObjects.end());
    doomedObjects.erase(std::unique(doomedObjects.begin(), doomedObjects.end()),
                        doomedObjects.end());

    for (Component* c : doomedComponents) {
        Object* o = c->object_;
        if (o->destroyQueued_) continue;
        TreeChanged(o);
        auto& comps = o->components_;
        comps.erase(
            std::remove_if(comps.begin(), comps.end(),
                           [c](const std::unique_ptr<Component>& p) { return p.get() == c; }),
            comps.end());
    }
    for (Object* root : doomedRoots) {
        TreeChanged(root);
        if (root->parent_ && !root->parent_->destroyQueued_) {
            auto& sib = root->parent_->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), root), sib.end());
            root->parent_ = nullptr;
        }
    }
    // Freed in creation order, once every hook has run.
    std::vector<std::unique_ptr<Object>> doomed;
    doomed.reserve(doomedObjects.size());
    for (size_t k : doomedObjects) doomed.push_back(std::move(s.objects[k]));
    s.objectGaps += doomedObjects.size();
    doomed.clear();
    CloseGaps();
}

void World::Unlist(Component* c) {
    auto& s = S();
    auto leave = [c](std::vector<Component*>& list, int32_t& index, size_t& gaps) {
        if (index < 0) return;
        if (static_cast<size_t>(index) < list.size() && list[index] == c) {
            list[index] = nullptr;
            ++gaps;
        }
        index = -1;
    };
    leave(s.updates, c->updateIndex_, s.updateGaps);
    leave(s.lateUpdates, c->lateUpdateIndex_, s.lateUpdateGaps);
    leave(s.guis, c->guiIndex_, s.guiGaps);
}

void World::CloseGaps() {
    auto& s = S();
    auto close = [](std::vector<Component*>& list, size_t& gaps, int32_t Component::*index) {
        if (gaps * 2 < list.size() || gaps == 0) return;
        size_t to = 0;
        for (Component* c : list)
            if (c) {
                c->*index = static_cast<int32_t>(to);
                list[to++] = c;
            }
        list.resize(to);
        gaps = 0;
    };
    close(s.updates, s.updateGaps, &Component::updateIndex_);
    close(s.lateUpdates, s.lateUpdateGaps, &Component::lateUpdateIndex_);
    close(s.guis, s.guiGaps, &Component::guiIndex_);
    if (s.objectGaps == 0 || s.objectGaps * 2 < s.objects.size()) return;
    size_t to = 0;
    for (auto& o : s.objects)
        if (o) {
            o->worldIndex_ = static_cast<uint32_t>(to);
            s.objects[to++] = std::move(o);
        }
    s.objects.resize(to);
    s.objectGaps = 0;
}

void World::DestroySceneObjects(bool keepPersistent) {
    auto& s = S();
    for (auto& o : s.objects) {
        Object* obj = o.get();
        if (!obj || obj->prototype_ || obj->parent_) continue;
        if (keepPersistent && obj->dontDestroyOnLoad_) continue;
        Destroy(obj);
    }
    // Delayed destructions of what survives the load still fall due.
    s.delayedDestroys.erase(std::remove_if(s.delayedDestroys.begin(), s.delayedDestroys.end(),
                                           [](const DelayedDestroy& d) {
                                               return !d.object || d.object->destroyQueued_;
                                           }),
                            s.delayedDestroys.end());
    ProcessDestroyQueue();
}

void World::Reset() {
    auto& s = S();
    for (auto& o : s.objects)
        if (o && !o->parent_) Destroy(o.get());
    s.delayedDestroys.clear();
    ProcessDestroyQueue();
    s.objects.clear();
    s.watched.clear();
    s.objectGaps = s.updateGaps = s.lateUpdateGaps = s.guiGaps = 0;
    s.pendingStart.clear();
    s.woken.clear();
    s.updates.clear();
    s.lateUpdates.clear();
    s.guis.clear();
    s.fixedAccumulator = 0.0;
    InvokeScheduler::Clear();
    RoutineScheduler::Clear();
    Time::Reset();
}

std::vector<Object*> World::Objects() {
    std::vector<Object*> out;
    out.reserve(S().objects.size());
    for (auto& o : S().objects)
        if (o && !o->prototype_ && !o->destroyQueued_) out.push_back(o.get());
    return out;
}

void World::ForEachObject(const std::function<void(Object*)>& visit) {
    for (auto& o : S().objects)
        if (o && !o->prototype_ && !o->destroyQueued_) visit(o.get());
}

Object* World::FirstObject(const std::function<bool(Object*)>& match) {
    for (auto& o : S().objects)
        if (o && !o->prototype_ && !o->destroyQueued_ && match(o.get())) return o.get();
    return nullptr;
}

namespace {
WorldState::Watched& WatchOf(const Object& root, uint64_t& treeVersion, uint64_t& stateVersion) {
    auto& w = S().watched;
    for (auto& e : w)
        if (e.root == &root) return e;
    // Counts no earlier watch of this place had.
    return w.emplace_back(WorldState::Watched{&root, ++treeVersion, ++stateVersion});
}

// Each watched root at or above `at`.
template <class F>
void ForWatchedAbove(const Object* at, F&& f) {
    auto& w = S().watched;
    for (const Object* p = at; p && !w.empty(); p = p->parent())
        for (auto& e : w)
            if (e.root == p) f(e);
}
}  // namespace

uint64_t World::SubtreeVersion(const Object& root) {
    return WatchOf(root, treeVersion_, stateVersion_).version;
}

uint64_t World::SubtreeStateVersion(const Object& root) {
    return WatchOf(root, treeVersion_, stateVersion_).state;
}

void World::TreeChanged(const Object* at) {
    ++treeVersion_;
    ForWatchedAbove(at, [](WorldState::Watched& e) { e.version = treeVersion_; });
}

void World::Touched(const Object& at) {
    ++stateVersion_;
    ForWatchedAbove(&at, [](WorldState::Watched& e) { e.state = stateVersion_; });
}

size_t World::ObjectCount() {
    size_t n = 0;
    for (auto& o : S().objects) n += o && !o->prototype_ && !o->destroyQueued_;
    return n;
}

}  // namespace sf
