/*
 * Turns the events of an input source into the state that game code reads through Input's static
 * getters. InputStep polls the source and passes the batch to Input::BeginFrame, which clears the
 * one-frame flags, ages the touches and then applies the events in order. Everything lives in the
 * one State behind S(). Held keys and buttons and the mouse position carry over from frame to
 * frame, while down and up flags, motion and scroll last a single frame.
 */
#include "platform/input/input.h"

#include <array>
#include <set>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/key_names.h"

namespace sf {
namespace {

constexpr float kAxisScale = 0.1f;  // pixels (or wheel notches) to axis units

struct FingerState {
    glm::vec2 lastFrame{0.0f};  // position at the end of the previous frame
    bool endPending = false;    // ended in the frame it began: shown as Began, then as ended
    TouchPhase pendingPhase = TouchPhase::Ended;
};

struct State {
    InputSource* source = nullptr;
    // Indexed by KeyIndex and sized to KeyCount() by ClearState; Read relies on that size and
    // checks only for kNoKey.
    std::vector<uint8_t> keyHeld, keyDown, keyUp;
    int keysHeld = 0;  // how many keyHeld are set
    std::array<bool, Input::kMouseButtons> buttonHeld{}, buttonDown{}, buttonUp{};
    glm::vec2 mouse{0.0f}, mouseDelta{0.0f}, scroll{0.0f};
    bool mouseKnown = false;  // the first position reported is not a motion
    std::vector<Touch> touches;
    std::vector<FingerState> fingers;  // parallel to touches
    std::set<std::string, std::less<>> reported;
    std::vector<InputEvent> buffer;
};

// Leaves source and reported as they are: callers set the source themselves, and a message already
// logged stays silent after a reset.
void ClearState(State& s) {
    const size_t keys = static_cast<size_t>(KeyCount());
    s.keyHeld.assign(keys, 0);
    s.keysHeld = 0;
    s.keyDown.assign(keys, 0);
    s.keyUp.assign(keys, 0);
    s.buttonHeld = s.buttonDown = s.buttonUp = {};
    s.mouse = s.mouseDelta = s.scroll = glm::vec2(0.0f);
    s.mouseKnown = false;
    s.touches.clear();
    s.fingers.clear();
}

State& S() {
    static State* s = [] {
        auto* p = new State;  // never destroyed, like the other engine singletons
        ClearState(*p);
        return p;
    }();
    return *s;
}

// The whole message is the key, so each unknown name or button number gets its own line, once for
// the life of the process.
void ReportOnce(std::string message, bool error) {
    auto& reported = S().reported;
    if (reported.count(message)) return;
    reported.insert(message);
    if (error)
        Log::Error(message);
    else
        Log::Warning(message);
}

// Being final lets EngineSystem::HooksOf see that only PollInput is overridden, so the mask is
// kPollInput and the world's other walks pass this system by.
class InputStep final : public EngineSystem {
  public:
    static InputStep& Get() {
        static auto* step = new InputStep;
        return *step;
    }
    void PollInput() override {
        auto& s = S();
        // Poll appends, so without this clear the previous frame's events would be applied again.
        s.buffer.clear();
        if (s.source) s.source->Poll(s.buffer);
        // Runs even with no source and an empty batch, because last frame's down flags must still
        // expire and touches must still age.
        Input::BeginFrame(s.buffer);
    }
    int order() const override { return -1000; }  // before any system that reads input
};

bool IsEnded(const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
}

// The finger's touch that can still change this frame, or -1.
int LiveTouch(int finger) {
    auto& s = S();
    // A finger that lifts and lands again within one frame has two entries with the same fingerId;
    // skipping ended and end-pending ones leaves at most one match.
    for (size_t i = 0; i < s.touches.size(); ++i)
        if (s.touches[i].fingerId == finger && !IsEnded(s.touches[i]) && !s.fingers[i].endPending)
            return static_cast<int>(i);
    return -1;
}

// Moves the touches on by one frame before new events arrive. A touch that was shown as ended has
// had its frame and is removed, from both vectors at the same index so they stay parallel. The
// index advances only when nothing was erased.
void AgeTouches() {
    auto& s = S();
    for (size_t i = 0; i < s.touches.size();) {
        if (IsEnded(s.touches[i])) {
            s.touches.erase(s.touches.begin() + static_cast<std::ptrdiff_t>(i));
            s.fingers.erase(s.fingers.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        Touch& t = s.touches[i];
        FingerState& f = s.fingers[i];
        t.deltaPosition = glm::vec2(0.0f);
        f.lastFrame = t.position;
        // A tap that began and ended in frame 1 shows Began there, Ended in frame 2, and is gone
        // in frame 3.
        t.phase = f.endPending ? f.pendingPhase : TouchPhase::Stationary;
        f.endPending = false;
        ++i;
    }
}

void ApplyTouch(const InputEvent& e) {
    auto& s = S();
    using T = InputEvent::Type;
    const int i = LiveTouch(e.id);
    if (e.type == T::TouchBegan) {
        if (i >= 0) {
            ReportOnce(fmt::format("input: touch {} began while already down", e.id), false);
            return;
        }
        s.touches.push_back({e.id, e.value, glm::vec2(0.0f), TouchPhase::Began});
        // lastFrame starts at the landing point, so a move in the same frame is measured from
        // there and not from the origin.
        s.fingers.push_back({e.value});
        return;
    }
    if (i < 0) {
        ReportOnce(fmt::format("input: event for touch {}, which is not down", e.id), false);
        return;
    }
    Touch& t = s.touches[static_cast<size_t>(i)];
    FingerState& f = s.fingers[static_cast<size_t>(i)];
    t.position = e.value;
    // Measured from the end of the previous frame, not from the last event: moves from x 10 to 14
    // and then to 20 in one frame give 10, not 6. End events pass here too, so the last stretch of
    // motion counts.
    t.deltaPosition = t.position - f.lastFrame;
    if (e.type == T::TouchMoved) {
        // A touch that moves in its first frame keeps Began, or readers would miss the start; its
        // delta is still updated. A finger that returns to where the last frame left it reads as
        // Stationary.
        if (t.phase != TouchPhase::Began)
            t.phase =
                t.deltaPosition == glm::vec2(0.0f) ? TouchPhase::Stationary : TouchPhase::Moved;
        return;
    }
    const TouchPhase end = e.type == T::TouchEnded ? TouchPhase::Ended : TouchPhase::Canceled;
    if (t.phase == TouchPhase::Began) {
        f.endPending = true;  // a tap within one frame is still seen to begin
        f.pendingPhase = end;
    } else {
        t.phase = end;
    }
}

void Apply(const InputEvent& e) {
    auto& s = S();
    using T = InputEvent::Type;
    switch (e.type) {
        case T::KeyDown:
        case T::KeyUp: {
            const int k = KeyIndex(e.key);
            if (k == kNoKey) {
                ReportOnce(fmt::format("input: the source sent an unknown key '{}'", e.key), false);
                return;
            }
            const size_t i = static_cast<size_t>(k);
            const bool down = e.type == T::KeyDown;
            if (s.keyHeld[i] == down) return;  // repeats and stray releases change nothing
            // A key pressed and released within one batch sets both keyDown and keyUp but ends up
            // not held, so GetKeyDown is true that frame while GetKey is false. The check above
            // also keeps keysHeld equal to the number of set flags.
            s.keyHeld[i] = down;
            s.keysHeld += down ? 1 : -1;
            (down ? s.keyDown : s.keyUp)[i] = 1;
            return;
        }
        case T::ButtonDown:
        case T::ButtonUp: {
            if (e.id < 0 || e.id >= Input::kMouseButtons) {
                ReportOnce(fmt::format("input: the source sent mouse button {}", e.id), false);
                return;
            }
            const size_t b = static_cast<size_t>(e.id);
            const bool down = e.type == T::ButtonDown;
            if (s.buttonHeld[b] == down) return;
            s.buttonHeld[b] = down;
            (down ? s.buttonDown : s.buttonUp)[b] = true;
            return;
        }
        case T::MouseMove:
            // Motions within a frame add up: from x 100, moves to 103 and 108 give 3 + 5 = 8,
            // which GetAxis("Mouse X") returns as 0.8.
            if (s.mouseKnown) s.mouseDelta += e.value - s.mouse;
            s.mouse = e.value;
            s.mouseKnown = true;
            return;
        case T::Scroll:
            s.scroll += e.value;
            return;
        // The four touch types end up here, and so would a new event type that is not given its
        // own case.
        default:
            ApplyTouch(e);
    }
}

// Index of a key asked for by game code; unknown names are reported once.
int AskedKey(std::string_view name) {
    const int k = KeyIndex(name);
    if (k == kNoKey) ReportOnce(fmt::format("Input: unknown key name '{}'", name), true);
    return k;
}

bool Read(const std::vector<uint8_t>& v, std::string_view name) {
    const int k = AskedKey(name);
    return k != kNoKey && v[static_cast<size_t>(k)];
}

// Out-of-range buttons read as false without a log line, unlike unknown key names.
template <size_t N>
bool Read(const std::array<bool, N>& v, int button) {
    return button >= 0 && button < static_cast<int>(N) && v[static_cast<size_t>(button)];
}

}  // namespace

// Clears the state because a key held under the old source would never get its release from the
// new one. Only the pointer is kept, so a source must be uninstalled before it dies, as
// ScriptedInput's destructor does.
void Input::SetSource(InputSource* source) {
    ClearState(S());
    S().source = source;
    World::AddSystem(&InputStep::Get());
}

InputSource* Input::source() {
    return S().source;
}

void Input::Reset() {
    ClearState(S());
    S().source = nullptr;
}

void Input::BeginFrame(const std::vector<InputEvent>& events) {
    auto& s = S();
    std::fill(s.keyDown.begin(), s.keyDown.end(), 0);
    std::fill(s.keyUp.begin(), s.keyUp.end(), 0);
    s.buttonDown = s.buttonUp = {};
    s.mouseDelta = s.scroll = glm::vec2(0.0f);
    // Must come before the events are applied, or a touch that begins in this batch would turn
    // Stationary before anyone saw it as Began.
    AgeTouches();
    for (const InputEvent& e : events) Apply(e);
}

bool Input::GetKey(std::string_view name) {
    return Read(S().keyHeld, name);
}
bool Input::GetKeyDown(std::string_view name) {
    return Read(S().keyDown, name);
}
bool Input::GetKeyUp(std::string_view name) {
    return Read(S().keyUp, name);
}

bool Input::anyKey() {
    const auto& s = S();
    if (s.keysHeld > 0) return true;
    for (bool b : s.buttonHeld)
        if (b) return true;
    return false;
}

bool Input::anyKeyDown() {
    const auto& s = S();
    for (uint8_t k : s.keyDown)
        if (k) return true;
    for (bool b : s.buttonDown)
        if (b) return true;
    return false;
}

bool Input::GetMouseButton(int b) {
    return Read(S().buttonHeld, b);
}
bool Input::GetMouseButtonDown(int b) {
    return Read(S().buttonDown, b);
}
bool Input::GetMouseButtonUp(int b) {
    return Read(S().buttonUp, b);
}
glm::vec3 Input::mousePosition() {
    return glm::vec3(S().mouse, 0.0f);
}
glm::vec2 Input::mouseScrollDelta() {
    return S().scroll;
}

// Axis names must match exactly, while key names ignore case. The result is the frame's total,
// neither smoothed nor clamped nor scaled by frame time: 30 pixels to the right give 3.
float Input::GetAxis(std::string_view axis) {
    const auto& s = S();
    if (axis == "Mouse X") return s.mouseDelta.x * kAxisScale;
    if (axis == "Mouse Y") return s.mouseDelta.y * kAxisScale;
    if (axis == "Mouse ScrollWheel") return s.scroll.y * kAxisScale;
    ReportOnce(fmt::format("Input: no axis named '{}' (there are \"Mouse X\", \"Mouse Y\" and "
                           "\"Mouse ScrollWheel\")",
                           axis),
               true);
    return 0.0f;
}

// Touches in their Ended or Canceled frame are included, so a lifted finger still counts for one
// frame.
int Input::touchCount() {
    return static_cast<int>(S().touches.size());
}

Touch Input::GetTouch(int index) {
    const auto& t = S().touches;
    if (index < 0 || index >= static_cast<int>(t.size())) {
        Log::Error(fmt::format("Input: GetTouch({}) with {} touches", index, t.size()));
        return {};
    }
    return t[static_cast<size_t>(index)];
}

// This is the live list: the next BeginFrame, SetSource or Reset changes it, so copy it to keep
// one frame's touches.
const std::vector<Touch>& Input::touches() {
    return S().touches;
}

}  // namespace sf
