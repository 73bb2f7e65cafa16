/*
 * Plays one formation battle through the game's interface and returns it as JSON. The free helpers
 * map between unit kinds, troop-list indexes, choice buttons and grid cells; DefaultFormation uses
 * them to plan placements, which Place then taps in one at a time. Taps step the world through
 * StepFrame, so the recorder also sees the frames that pass during input. Play fixes the order:
 * start-up frames, consent, placements, the play button, then frames until SceneReloaded has been
 * called or the time is up. The result itself comes from the recorder.
 */
#include "app/simulator/battle_runner.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "app/simulator/player_hands.h"
#include "battle/character.h"
#include "battle/character_manager.h"
#include "formation/game_controller.h"
#include "model/game_model.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "services/notification_ui.h"
#include "services/privacy_policy.h"
#include "ui/button_select_character.h"
#include "ui/formation_buttons_visuals.h"
#include "ui/units_select_ui.h"

namespace sf {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

CharacterManager* Producer() {
    return CharacterManager::Instance.get();
}

// The unit-choice button of a troop index, and whether the level unlocks it.
Object* UnitButton(int troopIndex, bool& locked) {
    // Stays true when no button is found, so a missing button reads as locked.
    locked = true;
    UnitsSelectUI* bar = UnitsSelectUI::Instance.get();
    if (!bar) return nullptr;
    for (size_t k = 0; k < bar->_unitsButtons.size(); ++k) {
        Object* b = bar->_unitsButtons[k].get();
        auto* select = b ? b->GetComponent<ButtonSelectCharacter>() : nullptr;
        if (!select || select->index != troopIndex) continue;
        // The unlock level goes by the button's place on the bar, not by the troop index. A button
        // past the end of that list counts as unlocked.
        locked = k < bar->_unitUnlockLevel.size() && GameModel::Level() < bar->_unitUnlockLevel[k];
        return b;
    }
    return nullptr;
}

// The first entry of that kind wins; -1 when there is none or no manager exists.
int TroopIndexOf(UnitTypes kind) {
    CharacterManager* cm = Producer();
    if (!cm) return -1;
    for (size_t i = 0; i < cm->troops.size(); ++i) {
        UnitTypes k;
        if (TroopKind(static_cast<int>(i), k) && k == kind) return static_cast<int>(i);
    }
    return -1;
}

// Cells are laid out column by column from the player's side.
Object* Cell(int col, int row) {
    FormationButtonsVisuals* grid = FormationButtonsVisuals::Instance.get();
    if (!grid) return nullptr;
    // Both counts are rounded down to even, so 7 gives 6. With 6 rows, column 2 and row 3 is
    // button 2 * 6 + 3 = 15.
    const int cols = grid->_buttonsX / 2 * 2, rows = grid->_buttonsZ / 2 * 2;
    if (col >= cols || row >= rows) return nullptr;
    const size_t i = static_cast<size_t>(col * rows + row);
    return i < grid->Buttons.size() ? grid->Buttons[i].get() : nullptr;
}

std::string CellName(int col, int row) {
    return std::to_string(col) + ":" + std::to_string(row);
}

}  // namespace

// Leaves kind untouched when it returns false, so callers read it only after a true result.
bool TroopKind(int troopIndex, UnitTypes& kind) {
    CharacterManager* cm = Producer();
    if (!cm || troopIndex < 0 || troopIndex >= static_cast<int>(cm->troops.size())) return false;
    Object* proto = cm->troops[troopIndex].deployableTroops.get();
    Character* c = proto ? proto->GetComponent<Character>() : nullptr;
    if (!c) return false;
    kind = c->UnitType;
    return true;
}

// This only plans: gold and cells are spent in local copies, and Place does the real buying. The
// result is empty without a manager, a grid or an unlocked kind.
std::vector<Placement> DefaultFormation() {
    std::vector<Placement> out;
    CharacterManager* cm = Producer();
    FormationButtonsVisuals* grid = FormationButtonsVisuals::Instance.get();
    if (!cm || !grid) return out;
    std::map<UnitTypes, int> price;  // unlocked kinds and what they cost
    for (size_t i = 0; i < cm->troops.size(); ++i) {
        UnitTypes kind;
        bool locked;
        if (!TroopKind(static_cast<int>(i), kind) || kind == UnitTypes::GoldMiner) continue;
        if (UnitButton(static_cast<int>(i), locked) && !locked)
            price[kind] = cm->troops[i].troopCosts;
    }
    if (price.empty()) return out;

    // A few shield knights in the front column, a mass of soldiers behind them and a few
    // archers at the back, filled from the front; what is left goes to the cheapest kind.
    const int cols = grid->_buttonsX / 2 * 2, rows = grid->_buttonsZ / 2 * 2;
    int gold = GameModel::Gold, cells = cols * rows;
    std::vector<UnitTypes> army;
    auto buy = [&](UnitTypes kind, int count) {
        auto it = price.find(kind);
        if (it == price.end()) return;
        // The cell count is shared by all the purchases, so the army cannot outgrow the grid.
        for (; count > 0 && it->second <= gold && cells > 0; --count, --cells) {
            army.push_back(kind);
            gold -= it->second;
        }
    };
    // With 1000 gold these two ask for 1000 / 250 = 4 shield knights and 1000 / 350 = 2 archers.
    // Both shares come from the starting gold, not from what is left, and are at least one.
    buy(UnitTypes::ShieldKnight, std::max(1, GameModel::Gold / 250));
    buy(UnitTypes::Archer, std::max(1, GameModel::Gold / 350));
    buy(UnitTypes::UnarmedKnight, cells);
    const auto cheapest =
        std::min_element(price.begin(), price.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    buy(cheapest->first, cells);
    auto rank = [](UnitTypes k) {
        return k == UnitTypes::ShieldKnight ? 0 : k == UnitTypes::Archer ? 2 : 1;
    };
    // Archers were bought before the soldiers, so the army has to be put into front, middle and
    // back order before cells are handed out.
    std::stable_sort(army.begin(), army.end(),
                     [&](UnitTypes a, UnitTypes b) { return rank(a) < rank(b); });
    for (size_t i = 0; i < army.size(); ++i) {
        const int slot = static_cast<int>(i);
        // Columns fill from the highest down: with 6 columns of 4 rows, slot 5 lands in column 6 -
        // 1 - 1 = 4, row 1. The cell limit on buying keeps the column from going below zero.
        out.push_back({army[i], UnitTypeName(army[i]), cols - 1 - slot / rows, slot % rows});
    }
    return out;
}

bool BattleRunner::StepFrame() {
    World::Step(kFrame);
    recorder_.AfterFrame();
    if (reloaded_) return false;
    return true;
}

// The checks that need no input come first, then the unit's button and the cell are tapped. Each
// placement ends up in exactly one of the two lists.
void BattleRunner::Place(const Placement& p, nlohmann::ordered_json& placed,
                         nlohmann::ordered_json& refused) {
    auto refuse = [&](const char* reason) {
        refused.push_back(
            {{"kind", p.kindName}, {"cell", CellName(p.col, p.row)}, {"reason", reason}});
    };
    CharacterManager* cm = Producer();
    const int troop = TroopIndexOf(p.kind);
    bool locked = true;
    Object* button = troop >= 0 ? UnitButton(troop, locked) : nullptr;
    if (!cm || !button || locked) return refuse("locked");
    Object* cell = Cell(p.col, p.row);
    if (!cell) return refuse("no such cell");
    if (!cell->activeSelf()) return refuse("cell taken");
    const int price = cm->GetUnitPrice(troop);

    PlayerHands hands([this] { StepFrame(); });
    hands.TapElement(*button);
    glm::vec2 screen;
    if (cm->selectedUnit != troop ||
        !PlayerHands::ScreenPointOf(cell->transform().position(), screen))
        return refuse("no such cell");
    // Counted after the button tap, so the cell tap alone is judged. A longer troop list proves
    // the placement; if it did not grow, gold below the price gives one reason and the cell is
    // blamed otherwise.
    const size_t before = GameModel::PlayerTroops.size();
    hands.TapScreen(screen);
    if (GameModel::PlayerTroops.size() == before)
        return refuse(GameModel::Gold < price ? "gold" : "cell taken");
    placed.push_back({{"kind", p.kindName}, {"cell", CellName(p.col, p.row)}, {"cost", price}});
}

void BattleRunner::AcceptPrivacyIfAsked() {
    // The call below is qualified because this method hides the free function of the same name.
    PlayerHands hands([this] { StepFrame(); });
    ::sf::AcceptPrivacyIfAsked(hands);
}

BattleOutcome BattleRunner::Play(const BattleOptions& options) {
    const auto wallStart = std::chrono::steady_clock::now();
    const double gameStart = Time::time;
    // Cleared before the first step, or a reload left over from an earlier battle would end the
    // main loop after one frame.
    reloaded_ = false;
    recorder_.BeginBattle();
    for (int i = 0; i < 3; ++i) StepFrame();  // the scene starts up
    AcceptPrivacyIfAsked();

    BattleOutcome out;
    auto& j = out.json;
    j["level"] = GameModel::Level();
    j["gold_start"] = GameModel::Gold;
    nlohmann::ordered_json placed = nlohmann::ordered_json::array(),
                           refused = nlohmann::ordered_json::array();
    const std::vector<Placement> formation =
        options.formation ? *options.formation : DefaultFormation();
    // Goes in list order, so early units can use up the gold that later ones need.
    for (const Placement& p : formation) Place(p, placed, refused);
    j["gold_left"] = GameModel::Gold;
    j["placed"] = placed;
    j["refused"] = refused;

    Object* play = Object::Find("Play Button");
    if (play) PlayerHands([this] { StepFrame(); }).TapElement(*play);
    GameController* gc = World::FindObjectOfType<GameController>();
    const double playTime = Time::time;
    // A controller still in its setup action after the tap means the battle did not begin.
    if (!gc || gc->_action == &GameController::ActionSetupFormation) {
        j["result"] = "not started";
        NotificationUI* n = NotificationUI::Instance.get();
        j["notification"] = n && n->_text ? n->_text->text : std::string();
        j["reason"] = !gc                             ? "the scene has no battle"
                      : !gc->notStartedReason.empty() ? gc->notStartedReason
                      : GameModel::LiveCount(GameModel::PlayerTroops) == 0 ? "no unit placed"
                                                                           : "play was not pressed";
        out.exitStatus = 1;
    } else {
        // Stays -1 until the recorder has a result. The loop runs on after that until the scene
        // reloads, and the time limit counts from the start of Play, placement included.
        double decidedAt = -1.0;
        while (StepFrame()) {
            if (decidedAt < 0 && !recorder_.result().empty()) decidedAt = Time::time;
            if (Time::time - gameStart > options.maxSeconds) break;
        }
        // The step that reports the reload skips the loop body, so a result from that same frame
        // is picked up here.
        if (decidedAt < 0 && !recorder_.result().empty()) decidedAt = Time::time;
        j["result"] = recorder_.result().empty() ? "undecided" : recorder_.result();
        if (recorder_.result().empty()) out.exitStatus = 1;
        // With play at 12.5 and the decision at 47.256 this is 34.756, written as 34.76.
        j["battle_seconds"] =
            std::round(((decidedAt < 0 ? Time::time : decidedAt) - playTime) * 100.0) / 100.0;
    }
    j["level_after"] = GameModel::Level();
    j["player_units_left"] = recorder_.unitsLeftAtResult(false);
    j["enemy_units_left"] = recorder_.unitsLeftAtResult(true);
    j["seed"] = seed_;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // Game seconds per wall-clock second, to one decimal: 60 played in 1.5 gives 40. The floor on
    // wall prevents a division by zero.
    j["realtime_factor"] =
        std::round((Time::time - gameStart) / std::max(wall, 1e-9) * 10.0) / 10.0;
    return out;
}

}  // namespace sf
