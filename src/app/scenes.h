#pragma once
// The game's scenes, registered in build order. Each scene's builder creates what it holds.

namespace sf {
inline constexpr const char* kDefaultScene = "Game";
// The first scene `stickfield play` shows: the privacy consent, which goes on to the main menu.
inline constexpr const char* kStartScene = "Privacy";
void RegisterScenes();
// Builds a scene held as one template under assets/Scenes/.
void BuildFromTemplate(const char* path);
}  // namespace sf
