#pragma once
// Scenes registered by name; the build index is the order of registration. A load asked for
// during a frame happens at that frame's end: the old scene's objects are destroyed whole
// (static state survives), then the new scene's builder creates its objects.
#include <functional>
#include <string>
#include <string_view>

namespace sf {

struct Scene {
    std::string name;
    int buildIndex = -1;
    bool isValid() const { return buildIndex >= 0; }
};

class SceneManager {
  public:
    using Builder = std::function<void()>;
    static void Register(std::string name, Builder build);
    static bool Has(std::string_view name);
    static int sceneCountInBuildSettings();
    static Scene GetActiveScene();

    // At the end of the current frame. An unknown name or index is logged and ignored.
    static void LoadScene(std::string_view name);
    static void LoadScene(int buildIndex);
    // Right away (program start, tests); false when there is no such scene.
    static bool LoadSceneNow(std::string_view name);

    // Called after every load, with the new scene.
    static void AddLoadedListener(std::function<void(const Scene&)> f);
    static void ClearLoadedListeners();

    static void ApplyPendingLoad();  // the world calls this at frame end
    static void ClearRegistry();     // tests
};

}  // namespace sf
