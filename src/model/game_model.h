#pragma once
// The process-wide state of a battle and of the player's progress. Static only: it outlives
// scene loads, and the battle controllers reset the parts they own when a battle starts.
#include <string>
#include <vector>

#include "model/game_event.h"
#include "platform/core/enum_limits.h"
#include "platform/core/object.h"

namespace sf {

enum class TacticTypes : int32_t { Defend = 0, Attack = 1 };
SF_ENUM_LIMITS(TacticTypes, Defend, Attack);

class GoldResource;
struct LocationInfo;

using UnitList = std::vector<Ref<Object>>;

// Watches units joining and leaving the lists and the orders given (the simulator's events).
class GameModelObserver {
  public:
    virtual ~GameModelObserver() = default;
    virtual void TroopAdded(bool enemy, Object* unit) = 0;
    virtual void TroopDied(bool enemy, Object* unit) = 0;
    virtual void Order(bool enemy, const char* order) = 0;  // "attack", "defend", "idle"
    virtual void GoldDelivered(bool /*enemy*/, int32_t /*amount*/) {}  // a miner's bucket
};

class GameModel {
  public:
    static inline int32_t Gold = 0;
    static inline TacticTypes PlayerTactic = TacticTypes::Defend;
    static inline TacticTypes OpponentTactic = TacticTypes::Defend;

    static inline GameEvent OnPlayerTacticChange;
    static inline GameEvent OnPlayerAttackStart;
    static inline GameEvent OnPlayerDefenseStart;
    static inline GameEvent OnPlayerIdleStart;
    static inline GameEvent OnOpponentTacticChange;
    static inline GameEvent OnOpponentAttackStart;
    static inline GameEvent OnOpponentDefenseStart;
    static inline GameEvent OnOpponentIdleStart;
    static inline GameEvent OnPressMission;

    static inline std::vector<Ref<Object>> GoldResources;
    static inline UnitList PlayerGoldCollectors;
    static inline UnitList PlayerTroops;
    static inline UnitList PlayerAllUnits;
    static inline UnitList EnemyGoldCollectors;
    static inline UnitList EnemyTroops;
    static inline UnitList EnemyAllUnits;
    // Counts every change the operations below make to the unit lists; indexes over the lists
    // (the target searches' grids) rebuild when it moves. Change the lists through them.
    static inline uint64_t unitListEdits = 0;

    static inline const ::sf::LocationInfo* LocationInfo = nullptr;
    static inline std::string EnemyHouseSprite;  // picture path; empty when none
    static inline int32_t CurrentLocationIndex = 0;
    // Zone of the castle battle being fought (0-3), set with the location when one is chosen;
    // -1 until then. It lives here in memory only: the stored "LEVEL" is the formation
    // battle's level and is never overwritten by a castle battle.
    static inline int32_t CurrentZoneIndex = -1;

    static inline GameModelObserver* observer = nullptr;

    static constexpr int32_t MaxLevel = 22;
    static constexpr const char* LEVEL = "LEVEL";
    static constexpr const char* FIRST_LAUNCH = "FIRST_LAUNCH";
    static constexpr const char* FIRST_MISSION_PRESSED = "FIRST_MISSION_PRESSED";
    static constexpr const char* TUTORIAL_FINISHED = "TUTORIAL_FINISHED";

    static void InitGame();
    static void ResetGold();
    static void AddPlayerTroop(Object* unit);
    static void AddEnemyTroop(Object* unit);
    static void RegisterPlayerTroopDeath(Object* unit);
    static void RegisterEnemyTroopDeath(Object* unit);

    static void OnPlayerSelectAttackInvoke();
    static void OnPlayerSelectDefenseInvoke();
    static void OnPlayerSelectIdleInvoke();
    static void OnOpponentSelectAttackInvoke();
    static void OnOpponentSelectDefenseInvoke();
    static void OnOpponentSelectIdleInvoke();
    static void OnPressMissionInvoke();

    // Persisted in the preference store; read and written on every access.
    static int32_t Level();
    static void SetLevel(int32_t level);
    static bool FirstLaunch();
    static void SetFirstLaunch(bool v);
    static bool FirstMissionPressed();
    static void SetFirstMissionPressed(bool v);
    static bool TutorialFinished();
    static void SetTutorialFinished(bool v);

    // The castle battle at the first location of the first zone, which the tutorial guides.
    static bool IsTutorialBattle();

    // Live entries of a unit list (destroyed units count as empty).
    static size_t LiveCount(const UnitList& list);
    // Whether any entry is live: stops at the first, as the battle asks every frame whether a
    // side is wiped out.
    static bool AnyLive(const UnitList& list);
    // Back to the state of a fresh process (tests, the simulator's independent runs).
    static void ResetStatics();
};

}  // namespace sf
