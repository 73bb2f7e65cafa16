#pragma once
// The world: every live object of the running game, the frame loop that drives their
// components, and the engine systems (physics, navigation, animation, ...) that plug into it.
//
// Frame order:
//  1. systems poll input;  2. Start of components not started yet;
//  3. fixed physics steps of scaled time;  4. Update;  5. due delayed calls, then routines;
//  6. systems' network step, then their after-update step (agents, animators, sounds);
//  7. LateUpdate;  8. systems render, then the OnGUI pass;
//  9. queued destruction (OnDisable, OnDestroy), then a pending scene load.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace sf {

class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    virtual void PollInput() {}
    virtual void FixedStep(float /*dt*/) {}
    virtual void Network() {}
    virtual void AfterUpdate() {}
    virtual void Render() {}
    virtual void EndFrame() {}
    // Lower runs first within each step.
    virtual int order() const { return 0; }

    // The hooks, as bits of a mask: each frame walk calls only the systems whose class
    // overrides its hook.
    enum Hook : uint8_t {
        kPollInput = 1,
        kFixedStep = 2,
        kNetwork = 4,
        kAfterUpdate = 8,
        kRender = 16,
        kEndFrame = 32,
        kAllHooks = 63,
    };
    // The hooks T overrides; all of them when T may be derived from, as a subclass may
    // override more.
    template <class T>
    static constexpr uint8_t HooksOf() {
        if constexpr (!std::is_final_v<T>) {
            return kAllHooks;
        } else {
            // A hook T does not override is still the empty one here, of this class's type.
            const auto own = []<class Mine, class Empty>(Mine, Empty, Hook h) {
                return std::is_same_v<Mine, Empty> ? 0 : int{h};
            };
            using E = EngineSystem;
            return static_cast<uint8_t>(own(&T::PollInput, &E::PollInput, kPollInput) |
                                        own(&T::FixedStep, &E::FixedStep, kFixedStep) |
                                        own(&T::Network, &E::Network, kNetwork) |
                                        own(&T::AfterUpdate, &E::AfterUpdate, kAfterUpdate) |
                                        own(&T::Render, &E::Render, kRender) |
                                        own(&T::EndFrame, &E::EndFrame, kEndFrame));
        }
    }
};

class World {
  public:
    // One frame of `realSeconds` of wall time (capped at 1/3 s, then scaled).
    static void Step(float realSeconds);
    static void StepFrames(int frames, float realSeconds = 1.0f / 60.0f);

    // A system joins the walks of the hooks its class overrides (EngineSystem::HooksOf).
    template <class T>
    static void AddSystem(T* s) {
        AddSystem(s, EngineSystem::HooksOf<T>());
    }
    static void AddSystem(EngineSystem* s, uint8_t hooks);
    static void RemoveSystem(EngineSystem* s);

    static void Destroy(Object* o, float delay = 0.0f);
    static void Destroy(Component* c);
    static void DontDestroyOnLoad(Object* o);

    // Scene objects in creation order (no prototypes, none queued for destruction).
    static std::vector<Object*> Objects();
    // The same objects without building a list; `visit` must not create or destroy objects.
    static void ForEachObject(const std::function<void(Object*)>& visit);
    // The first of them that `match` accepts, or null; searched in place, without a list.
    static Object* FirstObject(const std::function<bool(Object*)>& match);
    static size_t ObjectCount();
    // A count that moves on whenever something at or under `root` changes place in the tree:
    // a child comes or goes, a component is added, an object or component is queued for
    // destruction or freed. What was built from that part of the hierarchy (its objects and
    // their components) holds while the count stands still. Asking starts watching `root`;
    // keep the watched roots few. treeVersion() moves on with any change anywhere.
    static uint64_t SubtreeVersion(const Object& root);
    static uint64_t treeVersion() { return treeVersion_; }
    // The same for changes that leave the tree as it stands: an object's active flag or a
    // component's enabled flag switched, a transform rescaled, a field reported through
    // Touched, at or under `root`. Asking starts watching `root` as SubtreeVersion does.
    static uint64_t SubtreeStateVersion(const Object& root);
    // Moves on with any such change anywhere (and with the first watch of a root).
    static uint64_t stateVersion() { return stateVersion_; }
    // Reports a change at `at` that what is built from a subtree above it may read.
    static void Touched(const Object& at);
    template <class T>
    static T* FindObjectOfType();
    template <class T>
    static std::vector<T*> FindObjectsOfType();

    // Destroys every scene object now (OnDisable/OnDestroy run); used by scene loads.
    static void DestroySceneObjects(bool keepPersistent);
    // Destroys everything, prototypes too, and resets time: a clean slate for tests.
    static void Reset();

    // Engine internals, for template loading: a bare object, and waking a finished tree.
    static Object* NewObject(SharedString name, bool prototype);
    static void Awaken(Object& root);  // Awake/OnEnable of a fresh or newly active tree

  private:
    friend class Object;
    friend class Component;
    friend class Transform;
    static void Register(Component* c);  // after Awake: into update lists and pending start
    static void Deactivated(Object& o);  // OnDisable and routine teardown of a subtree
    static void Enabled(Component* c);   // just enabled: a waiting one starts next frame
    static void Unlist(Component* c);    // leaves the step lists (a gap in each)
    static void CloseGaps();             // closes the lists' gaps once they are many
    static void RunStarts();
    static void RunUpdates(bool late);
    static void RunGUI();
    static void ProcessDestroyQueue();
    static void DestroyNow(Object* o);
    static void DestroyComponentNow(Component* c);
    static void TreeChanged(const Object* at);  // moves the counts of `at` and its parents
    static inline uint64_t treeVersion_ = 0;
    static inline uint64_t stateVersion_ = 0;
};

// Free helpers for the calls game code makes most.
inline void Destroy(Object* o, float delay = 0.0f) {
    World::Destroy(o, delay);
}
inline void Destroy(Component* c) {
    World::Destroy(c);
}
inline void DontDestroyOnLoad(Object* o) {
    World::DontDestroyOnLoad(o);
}

template <class T>
T* World::FindObjectOfType() {
    T* found = nullptr;
    FirstObject([&found](Object* o) {
        if (!o->activeInHierarchy()) return false;
        if (T* t = o->GetComponent<T>(); t && t->enabled()) found = t;
        return found != nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> World::FindObjectsOfType() {
    std::vector<T*> out;
    for (Object* o : Objects())
        if (o->activeInHierarchy())
            for (T* t : o->GetComponents<T>())
                if (t->enabled()) out.push_back(t);
    return out;
}

}  // namespace sf
