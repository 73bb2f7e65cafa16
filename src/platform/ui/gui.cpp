/*
 * Gathers boxes in call order into one shared list that lasts until BeginFrame empties it. An
 * entry keeps its own text, style and the GUI::color of that moment, so changing the colour later
 * affects only later boxes.
 */
#include "platform/ui/gui.h"

#include "platform/core/application.h"
#include "platform/ui/ui_system.h"

namespace sf {
namespace {
std::vector<GUIBox>& Boxes() {
    static std::vector<GUIBox> boxes;
    return boxes;
}
}  // namespace

void GUI::Box(const Rect& position, std::string_view text, const GUIStyle& style) {
    UISystem::Get();  // clears the boxes every frame from now on
    const Rect r = position.Unmirrored();
    Boxes().push_back({r, GUIToScreen(r, float(Screen::height)), std::string(text), style, color});
}

void GUI::Box(const Rect& position, std::string_view text) {
    static const GUIStyle box;
    Box(position, text, box);
}

const std::vector<GUIBox>& GUI::boxes() {
    return Boxes();
}

void GUI::BeginFrame() {
    Boxes().clear();
}

}  // namespace sf
