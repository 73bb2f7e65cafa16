/*
 * Turns SDL events into the engine's InputEvents in two steps. Handle translates one event at a
 * time and appends the results to a queue; Poll later moves that queue, oldest first, into the
 * caller's list. Key events get their names from KeyNameOf, and pointer positions pass through
 * ToScreen, which flips y. Outside the editor the left button also drives a single touch, whose
 * state is kept in fingerDown_ so that its begin, move and end events stay in step.
 */
#include "frontend/sdl/sdl_input.h"

#include <cctype>

#include "platform/core/application.h"
#include "platform/input/key_names.h"

namespace sf {

// Named keys are matched first, then the runs of consecutive codes, then plain characters. An
// empty result makes Handle drop the key.
std::string KeyNameOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_RETURN:
            return "return";
        case SDLK_ESCAPE:
            return "escape";
        case SDLK_BACKSPACE:
            return "backspace";
        case SDLK_TAB:
            return "tab";
        case SDLK_SPACE:
            return "space";
        case SDLK_DELETE:
            return "delete";
        case SDLK_INSERT:
            return "insert";
        case SDLK_HOME:
            return "home";
        case SDLK_END:
            return "end";
        case SDLK_PAGEUP:
            return "page up";
        case SDLK_PAGEDOWN:
            return "page down";
        case SDLK_UP:
            return "up";
        case SDLK_DOWN:
            return "down";
        case SDLK_LEFT:
            return "left";
        case SDLK_RIGHT:
            return "right";
        case SDLK_LSHIFT:
            return "left shift";
        case SDLK_RSHIFT:
            return "right shift";
        case SDLK_LCTRL:
            return "left ctrl";
        case SDLK_RCTRL:
            return "right ctrl";
        case SDLK_LALT:
            return "left alt";
        case SDLK_RALT:
            return "right alt";
        case SDLK_LGUI:
            return "left cmd";
        case SDLK_RGUI:
            return "right cmd";
        case SDLK_CAPSLOCK:
            return "caps lock";
        case SDLK_NUMLOCKCLEAR:
            return "numlock";
        case SDLK_SCROLLLOCK:
            return "scroll lock";
        case SDLK_PAUSE:
            return "pause";
        case SDLK_PRINTSCREEN:
            return "print screen";
        case SDLK_MENU:
            return "menu";
        case SDLK_KP_ENTER:
            return "enter";
        case SDLK_KP_PLUS:
            return "[+]";
        case SDLK_KP_MINUS:
            return "[-]";
        case SDLK_KP_MULTIPLY:
            return "[*]";
        case SDLK_KP_DIVIDE:
            return "[/]";
        case SDLK_KP_PERIOD:
            return "[.]";
        case SDLK_KP_EQUALS:
            return "[=]";
        case SDLK_KP_0:
            return "[0]";
        default:
            break;
    }
    // Keypad 1 to 9 have consecutive codes, so the offset gives the digit: SDLK_KP_3 is 2 past
    // SDLK_KP_1, which makes "[3]". Zero comes after nine in SDL's order and therefore has its own
    // case above.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return std::string("[") + static_cast<char>('1' + (key - SDLK_KP_1)) + "]";
    // F1 to F12 and F13 to F15 are two separate runs in SDL's codes, so each needs its own base:
    // F5 is 1 + 4.
    if (key >= SDLK_F1 && key <= SDLK_F12) return "f" + std::to_string(1 + key - SDLK_F1);
    if (key >= SDLK_F13 && key <= SDLK_F15) return "f" + std::to_string(13 + key - SDLK_F13);
    // SDL uses the character itself as the code of a printable key. KeyIndex then lets through
    // just the characters that the engine has a key for.
    if (key > 0 && key < 128) {
        const std::string s(1, static_cast<char>(std::tolower(key)));
        if (KeyIndex(s) != kNoKey) return s;
    }
    return {};
}

// SDL counts y down from the top and the engine up from the bottom: in a window 720 high, y = 100
// becomes 620.
glm::vec2 SdlInput::ToScreen(int x, int y) const {
    return {static_cast<float>(x), static_cast<float>(height_ - y)};
}

// A quit request is the one event that gives false; events with no translation are ignored and
// still give true.
bool SdlInput::Handle(const SDL_Event& e) {
    InputEvent ev;
    const bool touches = !Application::isEditor();
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is dropped, so a held key gives one KeyDown until it is released.
            if (e.key.repeat) break;
            ev.key = KeyNameOf(e.key.keysym.sym);
            if (ev.key.empty()) break;
            ev.type = e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
            pending_.push_back(ev);
            break;
        }
        case SDL_MOUSEMOTION:
            ev.type = InputEvent::Type::MouseMove;
            ev.value = ToScreen(e.motion.x, e.motion.y);
            pending_.push_back(ev);
            // The touch follows the mouse while the button is held, at the position just queued
            // for the mouse.
            if (touches && fingerDown_)
                pending_.push_back({InputEvent::Type::TouchMoved, {}, 0, ev.value});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // SDL numbers the buttons left 1, middle 2, right 3, while the engine has left 0,
            // right 1, middle 2. Further buttons just move down by one, so SDL's 4 becomes 3.
            const int id = e.button.button == SDL_BUTTON_LEFT     ? 0
                           : e.button.button == SDL_BUTTON_RIGHT  ? 1
                           : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                  : e.button.button - 1;
            if (id < 0 || id >= Input::kMouseButtons) break;
            const glm::vec2 at = ToScreen(e.button.x, e.button.y);
            // The position goes ahead of the button, so that whoever reads the queue in order has
            // the pointer in place when the press arrives.
            pending_.push_back({InputEvent::Type::MouseMove, {}, 0, at});
            pending_.push_back(
                {down ? InputEvent::Type::ButtonDown : InputEvent::Type::ButtonUp, {}, id, at});
            // Comparing with fingerDown_ keeps TouchBegan and TouchEnded paired: a release that
            // follows a cancelled touch still reports ButtonUp but no second end of the touch.
            if (touches && id == 0 && down != fingerDown_) {
                fingerDown_ = down;
                pending_.push_back(
                    {down ? InputEvent::Type::TouchBegan : InputEvent::Type::TouchEnded,
                     {},
                     0,
                     at});
            }
            break;
        }
        case SDL_MOUSEWHEEL:
            ev.type = InputEvent::Type::Scroll;
            ev.value = {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)};
            // With flipped ("natural") scrolling SDL reports both axes negated; this turns them
            // back.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) ev.value = -ev.value;
            pending_.push_back(ev);
            break;
        case SDL_WINDOWEVENT:
            // The release may go to another window once focus is lost, so the touch is cancelled
            // here instead of staying down.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && fingerDown_) {
                fingerDown_ = false;
                pending_.push_back({InputEvent::Type::TouchCanceled, {}, 0, {}});
            }
            break;
        default:
            break;
    }
    return true;
}

// Appends to whatever the caller already has, then empties the queue so that no event is delivered
// twice.
void SdlInput::Poll(std::vector<InputEvent>& events) {
    events.insert(events.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

}  // namespace sf
