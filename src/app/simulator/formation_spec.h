#pragma once
// The formation a simulated player places: "Kind@col:row,Kind@col:row,...", kinds named as
// in UnitTypes, cells counted from 0 on the player's side (column 0 nearest the own castle).
#include <optional>
#include <string>
#include <vector>

#include "model/units_registry.h"

namespace sf {

struct Placement {
    UnitTypes kind;
    std::string kindName;
    int col;
    int row;
};

// The placements, or nullopt with `error` saying what is wrong with the text.
std::optional<std::vector<Placement>> ParseFormationSpec(const std::string& spec,
                                                         std::string& error);

}  // namespace sf
