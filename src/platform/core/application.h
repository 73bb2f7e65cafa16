#pragma once
// Process-wide facts about the running game: where its data and assets live, whether it runs
// as the editor build, and the quit request the frame loop honours. Screen holds what the
// frontend reports about the display (headless keeps the defaults).
#include <functional>
#include <string>

namespace sf {

class Application {
  public:
    // Asks the frame loop to stop after the current frame; nothing else happens here.
    static void Quit() { quitRequested_ = true; }
    static bool quitRequested() { return quitRequested_; }
    static void ResetQuit() { quitRequested_ = false; }

    // Off by default; the `--editor` command-line flag and tests turn it on.
    static bool isEditor() { return editor_; }
    static void SetEditor(bool on) {
        editor_ = on;
        editorPaused_ = false;
    }
    // The editor's pause: the window stops stepping the game (drawing goes on) until F8.
    // Honoured in the editor only.
    static bool editorPaused() { return editor_ && editorPaused_; }
    static void SetEditorPaused(bool paused);

    // The player's data folder (preferences live here). An empty path restores the default.
    static std::string persistentDataPath();
    static void SetDataDir(const std::string& path) { dataDir_ = path; }
    // $XDG_DATA_HOME/stickfield, or $HOME/.local/share/stickfield when that is unset, empty
    // or relative (relative values are ignored, as the XDG base-directory rules say).
    static std::string DefaultDataDir();

    // $STICKFIELD_ASSETS when set, else the folder the build was configured with.
    // An empty path restores the default.
    static std::string assetsPath();
    static void SetAssetsPath(const std::string& path) { assetsPath_ = path; }

    // Logs "OpenURL <url>" and remembers it. Only the windowed frontend installs an opener
    // that launches a browser; headless runs launch nothing. Only web pages (http, https) and
    // store pages (market) are opened: any other address is logged as refused and dropped.
    static void OpenURL(const std::string& url);
    static bool IsOpenableURL(const std::string& url);
    static const std::string& lastOpenedURL() { return lastURL_; }
    static void SetURLOpener(std::function<void(const std::string&)> opener) {
        urlOpener_ = std::move(opener);
    }

  private:
    static inline bool quitRequested_ = false;
    static inline bool editor_ = false;
    static inline bool editorPaused_ = false;
    static inline std::string dataDir_;
    static inline std::string assetsPath_;
    static inline std::string lastURL_;
    static inline std::function<void(const std::string&)> urlOpener_;
};

struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

class Screen {
  public:
    // Seconds of inactivity before the display may sleep, or one of the SleepTimeout values.
    static inline int sleepTimeout = SleepTimeout::SystemSetting;
    // The drawable size in pixels; the frontend updates it when the window changes.
    static inline int width = 1280;
    static inline int height = 720;
    static bool keepScreenOn() { return sleepTimeout == SleepTimeout::NeverSleep; }
};

}  // namespace sf
