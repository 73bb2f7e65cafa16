/*
 * Holds the operations on the shared battle state: unit lists, tactics, gold and stored progress.
 * Joining and dying units pass through the add and register functions, which update a side's troop
 * list and its full list together, raise the edit counter and tell the observer. An order raises
 * the general tactic event, then the specific one, then reports to the observer. Progress values
 * go straight to the preference store and have no copy here.
 */
#include "model/game_model.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/prefetch.h"
#include "platform/core/prefs.h"

namespace sf {
namespace {

// Erases at most one entry, so a unit listed twice stays listed once; a unit that is not found
// changes nothing. The order of the remaining units is kept.
void RemoveFirst(UnitList& list, Object* unit) {
    auto it = std::find_if(list.begin(), list.end(),
                           [unit](const Ref<Object>& r) { return r.get() == unit; });
    if (it != list.end()) list.erase(it);
}

// Only a stored 1 reads as true; `absent` is the number assumed when the key has never been
// written.
bool ReadFlag(const char* key, int absent) {
    return PlayerPrefs::GetInt(key, absent) == 1;
}
void WriteFlag(const char* key, bool v) {
    PlayerPrefs::SetInt(key, v ? 1 : 0);
}

}  // namespace

// Event subscriptions survive this call; ResetStatics is the one that clears them.
void GameModel::InitGame() {
    ResetGold();
    PlayerTactic = TacticTypes::Defend;
    GoldResources = {};
    PlayerGoldCollectors = {};
    PlayerTroops = {};
    EnemyGoldCollectors = {};
    EnemyTroops = {};
    PlayerAllUnits = {};
    EnemyAllUnits = {};
    // Replacing the lists counts as one change, so indexes built over the old ones rebuild.
    ++unitListEdits;
}

void GameModel::ResetGold() {
    // Level 1 starts with 243 gold, level 22 with 1146.
    Gold = Level() * 43 + 200;
}

void GameModel::AddPlayerTroop(Object* unit) {
    ++unitListEdits;
    PlayerTroops.push_back(unit);
    PlayerAllUnits.push_back(unit);
    // The observer is optional, and is told only after both lists hold the unit; false stands for
    // the player's side.
    if (observer) observer->TroopAdded(false, unit);
}

void GameModel::AddEnemyTroop(Object* unit) {
    ++unitListEdits;
    EnemyTroops.push_back(unit);
    EnemyAllUnits.push_back(unit);
    if (observer) observer->TroopAdded(true, unit);
}

void GameModel::RegisterPlayerTroopDeath(Object* unit) {
    ++unitListEdits;
    RemoveFirst(PlayerTroops, unit);
    RemoveFirst(PlayerAllUnits, unit);
    if (observer) observer->TroopDied(false, unit);
}

void GameModel::RegisterEnemyTroopDeath(Object* unit) {
    ++unitListEdits;
    RemoveFirst(EnemyTroops, unit);
    RemoveFirst(EnemyAllUnits, unit);
    if (observer) observer->TroopDied(true, unit);
}

namespace {
void Notify(bool enemy, const char* order) {
    if (GameModel::observer) GameModel::observer->Order(enemy, order);
}
}  // namespace

void GameModel::OnPlayerSelectAttackInvoke() {
    // The tactic is set before the events are raised, so handlers that read it see the new order.
    PlayerTactic = TacticTypes::Attack;
    OnPlayerTacticChange.Raise();
    OnPlayerAttackStart.Raise();
    Notify(false, "attack");
}

void GameModel::OnPlayerSelectDefenseInvoke() {
    PlayerTactic = TacticTypes::Defend;
    OnPlayerTacticChange.Raise();
    OnPlayerDefenseStart.Raise();
    Notify(false, "defend");
}

// Idle has no TacticTypes value, so PlayerTactic keeps the last attack or defend order while the
// events still go out.
void GameModel::OnPlayerSelectIdleInvoke() {
    OnPlayerTacticChange.Raise();
    OnPlayerIdleStart.Raise();
    Notify(false, "idle");
}

void GameModel::OnOpponentSelectAttackInvoke() {
    Log::Info(std::string("OnOpponentAttackStart OnOpponentAttackStart != null = ") +
              (OnOpponentAttackStart.HasHandlers() ? "True" : "False"));
    OpponentTactic = TacticTypes::Attack;
    OnOpponentTacticChange.Raise();
    OnOpponentAttackStart.Raise();
    Notify(true, "attack");
}

void GameModel::OnOpponentSelectDefenseInvoke() {
    OpponentTactic = TacticTypes::Defend;
    OnOpponentTacticChange.Raise();
    OnOpponentDefenseStart.Raise();
    Notify(true, "defend");
}

void GameModel::OnOpponentSelectIdleInvoke() {
    OnOpponentTacticChange.Raise();
    OnOpponentIdleStart.Raise();
    Notify(true, "idle");
}

void GameModel::OnPressMissionInvoke() {
    OnPressMission.Raise();
}

int32_t GameModel::Level() {
    return PlayerPrefs::GetInt(LEVEL, 1);
}
void GameModel::SetLevel(int32_t level) {
    PlayerPrefs::SetInt(LEVEL, level);
}
bool GameModel::FirstLaunch() {
    // The default of 1 makes a store without this key read as a first launch; the other two flags
    // default to false.
    return ReadFlag(FIRST_LAUNCH, 1);
}
void GameModel::SetFirstLaunch(bool v) {
    WriteFlag(FIRST_LAUNCH, v);
}
bool GameModel::FirstMissionPressed() {
    return ReadFlag(FIRST_MISSION_PRESSED, 0);
}
void GameModel::SetFirstMissionPressed(bool v) {
    WriteFlag(FIRST_MISSION_PRESSED, v);
}
bool GameModel::TutorialFinished() {
    return ReadFlag(TUTORIAL_FINISHED, 0);
}
void GameModel::SetTutorialFinished(bool v) {
    WriteFlag(TUTORIAL_FINISHED, v);
}

bool GameModel::IsTutorialBattle() {
    // False until a zone is chosen, because the zone index starts at -1 while the location index
    // already starts at 0.
    return CurrentZoneIndex == 0 && CurrentLocationIndex == 0;
}

size_t GameModel::LiveCount(const UnitList& list) {
    // Each unit's handle entry lies elsewhere in the table: ask for a few ahead, so a big
    // army's count does not wait on them one by one.
    constexpr size_t kAhead = 16;
    size_t live = 0;
    for (size_t i = 0, n = list.size(); i < n; ++i) {
        // The bound keeps the look-ahead inside the list: with 20 units, the first four passes ask
        // for entries 16 to 19 and later passes ask for none.
        if (i + kAhead < n) PrefetchBytes(&HandleTable::At(list[i + kAhead].slot()), 1);
        live += bool(list[i]);
    }
    return live;
}

bool GameModel::AnyLive(const UnitList& list) {
    for (const Ref<Object>& unit : list)
        if (unit) return true;
    return false;
}

// Stored preferences and the observer pointer are left as they are.
void GameModel::ResetStatics() {
    Gold = 0;
    PlayerTactic = OpponentTactic = TacticTypes::Defend;
    for (GameEvent* e : {&OnPlayerTacticChange, &OnPlayerAttackStart, &OnPlayerDefenseStart,
                         &OnPlayerIdleStart, &OnOpponentTacticChange, &OnOpponentAttackStart,
                         &OnOpponentDefenseStart, &OnOpponentIdleStart, &OnPressMission})
        e->Clear();
    GoldResources.clear();
    for (UnitList* l : {&PlayerGoldCollectors, &PlayerTroops, &PlayerAllUnits, &EnemyGoldCollectors,
                        &EnemyTroops, &EnemyAllUnits})
        l->clear();
    // The counter goes up and is not zeroed, since a repeated value could make an index over the
    // old lists look current.
    ++unitListEdits;
    LocationInfo = nullptr;
    EnemyHouseSprite.clear();
    CurrentLocationIndex = 0;
    CurrentZoneIndex = -1;
}

}  // namespace sf
