// SDL events as the engine's input: key names, the flipped y axis, and the left button
// standing in for a finger outside the editor.
#include <gtest/gtest.h>

#include "frontend/sdl/sdl_input.h"
#include "platform/core/application.h"

namespace sf {
namespace {

// Keypad digits carry brackets, which keeps them apart from the top-row digits, and a key the
// engine has no name for gives an empty string.
TEST(SdlKeyNames, MatchTheEngineNames) {
    const std::pair<SDL_Keycode, const char*> cases[] = {
        {SDLK_a, "a"},
        {SDLK_7, "7"},
        {SDLK_SPACE, "space"},
        {SDLK_ESCAPE, "escape"},
        {SDLK_LSHIFT, "left shift"},
        {SDLK_KP_3, "[3]"},
        {SDLK_KP_0, "[0]"},
        {SDLK_F12, "f12"},
        {SDLK_MINUS, "-"},
        {SDLK_UP, "up"},
        {SDLK_VOLUMEUP, ""},
    };
    for (const auto& [key, name] : cases) EXPECT_EQ(KeyNameOf(key), name) << SDL_GetKeyName(key);
}

// The event starts zeroed, so fields not set here read as 0; y counts down from the top, as SDL
// reports it.
SDL_Event Button(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

TEST(SdlInput, LeftButtonIsFingerZeroOutsideTheEditorWithYFromTheBottom) {
    for (const bool editor : {false, true}) {
        Application::SetEditor(editor);
        SdlInput in(720);
        in.Handle(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 20));
        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        move.motion.x = 150;
        move.motion.y = 40;
        in.Handle(move);
        in.Handle(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 150, 40));
        // SDL numbers the right button 3 but the engine expects id 1, and this press must yield no
        // touch in either mode.
        in.Handle(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 5));
        std::vector<InputEvent> got;
        in.Poll(got);

        using T = InputEvent::Type;
        std::vector<std::pair<T, int>> kinds;
        for (const InputEvent& e : got)
            if (e.type != T::MouseMove) kinds.push_back({e.type, e.id});
        std::vector<std::pair<T, int>> want = {
            {T::ButtonDown, 0}, {T::ButtonUp, 0}, {T::ButtonDown, 1}};
        // Each left-button event is followed by its touch twin, and the move counts as a touch
        // only because the button is held.
        if (!editor)
            want = {{T::ButtonDown, 0}, {T::TouchBegan, 0}, {T::TouchMoved, 0},
                    {T::ButtonUp, 0},   {T::TouchEnded, 0}, {T::ButtonDown, 1}};
        EXPECT_EQ(kinds, want) << "editor " << editor;
        // The press at y 20 from the top becomes 720 - 20 = 700 from the bottom.
        EXPECT_EQ(got.front().value, glm::vec2(100, 700));

        // Poll hands each event over once, so a second call with no Handle between finds nothing.
        std::vector<InputEvent> again;
        in.Poll(again);
        EXPECT_TRUE(again.empty());
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        EXPECT_FALSE(in.Handle(quit));
    }
    // The editor flag outlives the test and the last pass left it true.
    Application::SetEditor(false);
}

}  // namespace
}  // namespace sf
