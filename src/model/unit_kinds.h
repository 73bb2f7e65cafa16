#pragma once
// Every kind of stickman and its facts, in one table: the name templates and the command line
// use, what training it costs and takes, its button on the battle's unit bar, and the kinds it
// hurts more (or less) than others. The enum, the table and the bar agree or the build fails.
//
// Adding a kind: the steps are in DESIGN.md ("Adding a unit kind").
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/enum_limits.h"

namespace sf {

enum class UnitTypes : int32_t {
    GoldMiner = 0,
    UnarmedKnight = 1,
    Archer = 2,
    Giant = 3,
    Goblin = 4,
    Bot = 5,
    Wizard = 6,
    ShieldKnight = 7,
    Cavalry = 8,
    GoblinCavalry = 9,
    EnemyViking = 10,
    GoldMinerAlien = 11,
    BotAlien = 12,
    GoblinAlien = 13,
    GiantAlien = 14,
    Random = 15,
    Skeleton = 16,
};
SF_ENUM_LIMITS(UnitTypes, GoldMiner, Skeleton);

// Damage this kind deals to `target` is multiplied by `factor`.
struct DamageFactor {
    UnitTypes target = UnitTypes::Random;  // Random: no entry (nobody is of kind Random)
    float factor = 1.0f;
};

struct UnitKind {
    UnitTypes type;
    const char* name;
    int32_t price;      // gold to train; 0 for the kinds nobody trains
    int32_t buildTime;  // seconds on the training queue
    int32_t barIndex;   // its button on the battle's unit bar; -1 when it has none
    std::array<DamageFactor, 2> against{};

    constexpr bool trainable() const { return price > 0; }
};

namespace unit_kinds_detail {
using U = UnitTypes;
// kind, name, price, build time, bar slot, damage factors against other kinds
inline constexpr UnitKind kRows[] = {
    {U::GoldMiner, "GoldMiner", 45, 6, 0},
    {U::UnarmedKnight, "UnarmedKnight", 30, 6, 1},
    {U::Archer, "Archer", 70, 7, 2, {{{U::Bot, 2.0f}, {U::Cavalry, 0.5f}}}},
    {U::Giant, "Giant", 120, 7, 3},
    {U::Goblin, "Goblin", 20, 8, 5},
    {U::Bot, "Bot", 300, 9, 6},
    {U::Wizard, "Wizard", 100, 11, 7},
    {U::ShieldKnight, "ShieldKnight", 80, 12, 4, {{{U::Bot, 2.0f}}}},
    {U::Cavalry, "Cavalry", 150, 9, 8, {{{U::Archer, 2.0f}}}},
    {U::GoblinCavalry, "GoblinCavalry", 180, 11, 9},
    {U::EnemyViking, "EnemyViking", 30, 6, -1},
    {U::GoldMinerAlien, "GoldMinerAlien", 45, 6, -1},
    {U::BotAlien, "BotAlien", 300, 9, -1},
    {U::GoblinAlien, "GoblinAlien", 20, 8, -1},
    {U::GiantAlien, "GiantAlien", 120, 7, -1},
    {U::Random, "Random", 0, 0, -1},
    {U::Skeleton, "Skeleton", 0, 0, -1, {{{U::Bot, 6.0f}}}},
};
}  // namespace unit_kinds_detail

inline constexpr auto& kUnitKinds = unit_kinds_detail::kRows;
inline constexpr size_t kUnitKindCount = std::size(kUnitKinds);
// Buttons on the battle's unit bar, one per trainable kind that has a bar index.
inline constexpr int32_t kUnitBarLength = 10;

namespace unit_kinds_detail {
constexpr bool RowsInEnumOrder() {
    for (size_t i = 0; i < kUnitKindCount; ++i)
        if (static_cast<size_t>(kRows[i].type) != i) return false;
    return true;
}
constexpr bool BarIsOnePerSlot() {
    for (int32_t slot = 0; slot < kUnitBarLength; ++slot) {
        int found = 0;
        for (const UnitKind& k : kRows)
            if (k.barIndex == slot) found += k.trainable() ? 1 : 2;
        if (found != 1) return false;
    }
    for (const UnitKind& k : kRows)
        if (k.barIndex < -1 || k.barIndex >= kUnitBarLength) return false;
    return true;
}
constexpr bool NamesAreUnique() {
    for (size_t i = 0; i < kUnitKindCount; ++i)
        for (size_t j = i + 1; j < kUnitKindCount; ++j)
            if (std::string_view(kRows[i].name) == kRows[j].name) return false;
    return true;
}
}  // namespace unit_kinds_detail

static_assert(kUnitKindCount == static_cast<size_t>(EnumLimits<UnitTypes>::max) + 1,
              "every UnitTypes value has a row in kUnitKinds");
static_assert(unit_kinds_detail::RowsInEnumOrder(), "kUnitKinds rows are in UnitTypes order");
static_assert(unit_kinds_detail::BarIsOnePerSlot(),
              "each unit bar slot holds exactly one trainable kind");
static_assert(unit_kinds_detail::NamesAreUnique(), "unit kind names are unique");

// The row of `t`; nullptr for a value past the enum (damaged data).
constexpr const UnitKind* FindUnitKind(UnitTypes t) {
    const auto i = static_cast<size_t>(t);
    return i < kUnitKindCount ? &kUnitKinds[i] : nullptr;
}

// The kind on unit bar slot `slot`, known at compile time.
constexpr UnitTypes UnitOnBar(int32_t slot) {
    for (const UnitKind& k : kUnitKinds)
        if (k.barIndex == slot) return k.type;
    return UnitTypes::Random;
}
constexpr int32_t BarIndexOf(UnitTypes t) {
    // By index, not through FindUnitKind: gcc's null-pointer checks (-fsanitize=undefined)
    // make a pointer test no constant expression.
    const auto i = static_cast<size_t>(t);
    return i < kUnitKindCount ? kUnitKinds[i].barIndex : -1;
}

// The unit bar's slots that the tutorial and its training tallies name.
inline constexpr int32_t kMinerOnBar = BarIndexOf(UnitTypes::GoldMiner);
inline constexpr int32_t kSoldierOnBar = BarIndexOf(UnitTypes::UnarmedKnight);

}  // namespace sf
