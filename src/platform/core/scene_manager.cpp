/*
 * Keeps a list of named scene builders and swaps between them. LoadScene only notes an index in
 * pending; ApplyPendingLoad later hands it to LoadIndex, while LoadSceneNow goes there directly.
 * LoadIndex clears the old objects, runs the builder and tells the listeners. Positions in scenes
 * serve as build indices, so registering a known name replaces its builder in place.
 */
#include "platform/core/scene_manager.h"

#include <vector>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace sf {
namespace {

struct Entry {
    std::string name;
    SceneManager::Builder build;
};

struct State {
    std::vector<Entry> scenes;
    int active = -1;
    int pending = -1;
    std::vector<std::function<void(const Scene&)>> listeners;
};

State& S() {
    static State s;
    return s;
}

int IndexOf(std::string_view name) {
    auto& v = S().scenes;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].name == name) return static_cast<int>(i);
    return -1;
}

void LoadIndex(int index) {
    auto& s = S();
    World::DestroySceneObjects(true);
    // Set before the builder runs, so GetActiveScene already names the new scene there.
    s.active = index;
    Time::timeSinceLevelLoad = 0.0;
    s.scenes[index].build();
    const Scene scene{s.scenes[index].name, index};
    // Looped over as a copy, so a listener may add or clear listeners without disturbing this
    // round.
    auto listeners = s.listeners;
    for (auto& f : listeners) f(scene);
}

}  // namespace

void SceneManager::Register(std::string name, Builder build) {
    if (int i = IndexOf(name); i >= 0) {
        S().scenes[i].build = std::move(build);
        return;
    }
    S().scenes.push_back({std::move(name), std::move(build)});
}

bool SceneManager::Has(std::string_view name) {
    return IndexOf(name) >= 0;
}
int SceneManager::sceneCountInBuildSettings() {
    return static_cast<int>(S().scenes.size());
}

Scene SceneManager::GetActiveScene() {
    auto& s = S();
    if (s.active < 0) return {};
    return {s.scenes[s.active].name, s.active};
}

void SceneManager::LoadScene(std::string_view name) {
    const int i = IndexOf(name);
    if (i < 0) {
        Log::Error(fmt::format("no scene named '{}'", name));
        return;
    }
    S().pending = i;
}

void SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        Log::Error(fmt::format("no scene with build index {}", buildIndex));
        return;
    }
    S().pending = buildIndex;
}

bool SceneManager::LoadSceneNow(std::string_view name) {
    const int i = IndexOf(name);
    if (i < 0) {
        Log::Error(fmt::format("no scene named '{}'", name));
        return false;
    }
    // An immediate load cancels a pending one, which would otherwise replace this scene at frame
    // end.
    S().pending = -1;
    LoadIndex(i);
    return true;
}

void SceneManager::ApplyPendingLoad() {
    const int i = S().pending;
    if (i < 0) return;
    // Cleared before loading, so a LoadScene call made by the builder or a listener stays pending
    // for the next call.
    S().pending = -1;
    LoadIndex(i);
}

void SceneManager::AddLoadedListener(std::function<void(const Scene&)> f) {
    S().listeners.push_back(std::move(f));
}
void SceneManager::ClearLoadedListeners() {
    S().listeners.clear();
}

void SceneManager::ClearRegistry() {
    auto& s = S();
    s.scenes.clear();
    s.active = s.pending = -1;
    s.listeners.clear();
}

}  // namespace sf
