#pragma once
// The tags that tell the two sides of a two-player match apart.
namespace sf::tags {
inline constexpr const char* Player1Unit = "Player 1 unit";
inline constexpr const char* Player2Unit = "Player 2 unit";
inline constexpr const char* Player1Castle = "Player 1 castle";
inline constexpr const char* Player2Castle = "Player 2 castle";
inline constexpr const char* BattleGround = "Battle ground";
inline constexpr const char* Flag = "Flag";
}  // namespace sf::tags
