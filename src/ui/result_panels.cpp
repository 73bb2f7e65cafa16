/*
 * Watches for the victory or defeat panel to become active and then writes its labels once. Start
 * takes the level and clears filled_, which Update sets after filling, so the text stays as first
 * written.
 */
#include "ui/result_panels.h"

#include <algorithm>
#include <string>

#include "model/game_model.h"
#include "platform/ui/text.h"

namespace sf {

SF_REGISTER(ResultPanels);

namespace {

// Counts only the references that test true, so empty entries left in the list are not reported as
// standing.
int Standing(const UnitList& units) {
    return static_cast<int>(
        std::count_if(units.begin(), units.end(), [](const Ref<Object>& u) { return bool(u); }));
}

// Only 1 takes the singular: "1 enemy", but "0 enemies" and "3 enemies".
std::string Count(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

void ResultPanels::Start() {
    // The level being fought: a victory raises it before its panel shows.
    level_ = std::clamp(GameModel::Level(), 1, 22);
    filled_ = false;
}

void ResultPanels::Update() {
    if (filled_) return;
    const Object* won = _victoryPanel.get();
    const Object* lost = _defeatPanel.get();
    // Victory is tested first, so it is the one filled if both panels are active.
    if (won && won->activeSelf()) {
        if (Text* t = _victoryLevel.get()) t->text = "LEVEL " + std::to_string(level_) + " WON";
        if (Text* t = _victoryUnits.get())
            t->text =
                Count(Standing(GameModel::PlayerTroops), "stickman", "stickmen") + " left standing";
        filled_ = true;
    } else if (lost && lost->activeSelf()) {
        if (Text* t = _defeatLevel.get()) t->text = "LEVEL " + std::to_string(level_);
        if (Text* t = _defeatUnits.get())
            t->text =
                Count(Standing(GameModel::EnemyTroops), "enemy", "enemies") + " left - try again";
        filled_ = true;
    }
}

}  // namespace sf
