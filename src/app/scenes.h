#pragma once
// The game's scenes, registered in build order. Each scene's builder creates what it holds.

namespace sf {
inline constexpr const char* kDefaultScene = "Game";
void RegisterScenes();
}  // namespace sf
