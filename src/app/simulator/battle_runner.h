#pragma once
// One formation battle played headless from the real "Game" scene: the formation is placed
// by taps, play is pressed, and the battle runs until the scene reloads.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/simulator/event_recorder.h"
#include "app/simulator/formation_spec.h"

namespace sf {

struct BattleOptions {
    std::optional<std::vector<Placement>> formation;  // nullopt: the built-in one
    double maxSeconds = 600.0;
};

struct BattleOutcome {
    nlohmann::ordered_json json;
    int exitStatus = 0;  // 0 decided, 1 not started or out of time
};

class BattleRunner {
  public:
    BattleRunner(EventRecorder& recorder, uint64_t seed) : recorder_(recorder), seed_(seed) {}
    // The "Game" scene must be loaded and not yet started.
    BattleOutcome Play(const BattleOptions& options);
    void SceneReloaded() { reloaded_ = true; }

  private:
    void Place(const Placement& p, nlohmann::ordered_json& placed, nlohmann::ordered_json& refused);
    void AcceptPrivacyIfAsked();
    bool StepFrame();  // false once the scene has been loaded again
    EventRecorder& recorder_;
    uint64_t seed_;
    bool reloaded_ = false;
};

// The kind of unit a troop-list entry creates, by its template.
bool TroopKind(int troopIndex, UnitTypes& kind);
// A formation spending the level's gold on unlocked kinds.
std::vector<Placement> DefaultFormation();

}  // namespace sf
