#pragma once
// What the player is doing this frame: keys, mouse, touches. An InputSource (the window
// frontend, or ScriptedInput in tests and the simulator) is polled once at the start of each
// frame; the state it reports holds for the whole frame. "Down" and "Up" are true for exactly
// the frame the change was polled in.
//
// Screen positions are in pixels with the origin at the bottom left. Key names are those of
// key_names.h ("a", "space", "left shift"); mouse buttons are 0 left, 1 right, 2 middle.
// Axes: "Mouse X" / "Mouse Y" are this frame's mouse motion × 0.1 per pixel, and
// "Mouse ScrollWheel" the wheel's vertical notches × 0.1.
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace sf {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// One change reported by a source, in the order it happened. Keys name their `key`; mouse
// buttons and fingers are `id`; a pointer or finger position (pixels, origin bottom left) or
// the wheel's notches (x, y; y positive away from the user) are `value`.
struct InputEvent {
    enum class Type {
        KeyDown,
        KeyUp,
        ButtonDown,
        ButtonUp,
        MouseMove,
        Scroll,
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCanceled,
    };
    Type type = Type::KeyDown;
    std::string key;
    int id = 0;
    glm::vec2 value{0.0f};
};

class InputSource {
  public:
    virtual ~InputSource() = default;
    // Appends what happened since the last poll.
    virtual void Poll(std::vector<InputEvent>& events) = 0;
};

class Input {
  public:
    static constexpr int kMouseButtons = 5;
    // The display takes touches (the window frontend finds out; headless runs have none).
    static inline bool touchSupported = false;

    // Installs the source polled each frame (nullptr for none) and releases everything held.
    static void SetSource(InputSource* source);
    static InputSource* source();
    // Everything released, no touches, no source.
    static void Reset();

    // Unknown key names read as false, with one error line per name.
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    static bool anyKey();      // a key or mouse button is held
    static bool anyKeyDown();  // a key or mouse button went down this frame

    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec3 mousePosition();  // z is 0
    static glm::vec2 mouseScrollDelta();

    // Unknown axis names read as 0, with one error line per name.
    static float GetAxis(std::string_view axis);
    static float GetAxisRaw(std::string_view axis) { return GetAxis(axis); }

    static int touchCount();
    // Touch i of this frame (in the order the fingers went down); out of range is an error line
    // and a default touch.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    // Starts a frame from the events of its poll. The world's input step calls this; a test
    // without a world may call it directly.
    static void BeginFrame(const std::vector<InputEvent>& events);
};

}  // namespace sf
