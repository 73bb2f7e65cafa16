#pragma once
// The window's input: SDL keyboard, mouse and wheel events turned into the engine's events.
// Outside the editor build the left mouse button also reports as finger 0, since the battle
// camera is steered by touches.

#include <string>
#include <vector>

#include "frontend/sdl/sdl_library.h"
#include "platform/input/input.h"

namespace sf {

// The engine's name of an SDL key ("a", "left shift", "[3]"), or "" when it has none.
std::string KeyNameOf(SDL_Keycode key);

class SdlInput : public InputSource {
  public:
    explicit SdlInput(int windowHeight) : height_(windowHeight) {}
    // Translates one SDL event; returns false when it was a quit request.
    bool Handle(const SDL_Event& e);
    void Poll(std::vector<InputEvent>& events) override;

  private:
    glm::vec2 ToScreen(int x, int y) const;
    std::vector<InputEvent> pending_;
    int height_;
    bool fingerDown_ = false;
};

}  // namespace sf
