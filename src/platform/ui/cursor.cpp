/*
 * Holds one program-wide picture, hot spot and mode, replaced together by SetCursor and read back
 * through the getters; until the first call the mode is Auto and the hot spot zero.
 */
#include "platform/ui/cursor.h"

namespace sf {
namespace {
struct CursorState {
    SpriteRef picture;
    glm::vec2 hotspot{0.0f};
    CursorMode mode = CursorMode::Auto;
};
CursorState& S() {
    static CursorState s;
    return s;
}
}  // namespace

void Cursor::SetCursor(const SpriteRef& picture, glm::vec2 hotspot, CursorMode mode) {
    S() = {picture, hotspot, mode};
}

const SpriteRef& Cursor::picture() {
    return S().picture;
}
glm::vec2 Cursor::hotspot() {
    return S().hotspot;
}
CursorMode Cursor::mode() {
    return S().mode;
}

}  // namespace sf
