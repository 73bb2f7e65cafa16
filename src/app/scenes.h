#pragma once
// The game's scenes, registered in build order. Each scene's builder creates what it holds.

namespace sf {
inline constexpr const char* kDefaultScene = "Game";
// The first scene `stickfield play` shows.
inline constexpr const char* kStartScene = "MainMenu";
void RegisterScenes();
// Builds a scene held as one template under assets/Scenes/.
void BuildFromTemplate(const char* path);
}  // namespace sf
