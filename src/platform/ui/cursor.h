#pragma once
// The pointer's picture. The renderer draws `picture()` with its hot spot (pixels from the
// picture's top-left corner) on the pointer; an empty picture means the system arrow.
#include <glm/glm.hpp>

#include "platform/ui/sprite.h"

namespace sf {

enum class CursorMode : int32_t { Auto = 0, ForceSoftware = 1 };

class Cursor {
  public:
    static void SetCursor(const SpriteRef& picture, glm::vec2 hotspot,
                          CursorMode mode = CursorMode::Auto);
    static const SpriteRef& picture();
    static glm::vec2 hotspot();
    static CursorMode mode();
    static inline bool visible = true;
};

}  // namespace sf
