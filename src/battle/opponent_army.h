#pragma once
// Checks an opponent army's template before a battle starts with it: a battle whose opponent
// cannot be created must not be judged (an empty field would read as a victory).
#include <string>
#include <string_view>

namespace sf {

class Object;

// The army template for the current level.
std::string OpponentArmyPath();

// Empty when every spawn point of the army at `path` can create its unit, else why not. The
// detail of a template that does not load is in the log already.
std::string CheckOpponentArmy(std::string_view path);

}  // namespace sf
