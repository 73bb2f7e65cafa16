#include "app/castle_battle_scene.h"

#include <algorithm>
#include <string>

#include "battle/character_manager.h"
#include "model/game_model.h"
#include "model/location_mission_registry.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"

namespace sf {

namespace {
// What only the formation battle uses: its controller and grid, its panels, and the castles
// that stand in the scene for it (the castle battle builds the location's own).
constexpr const char* kFormationOnly[] = {
    "GameController", "Formation Grid", "Player Castle", "Enemy Castle", "GameUI",
    "Level Text",     "Setup Panel",    "Battle Panel",  "Pause Panel",  "Victory Panel",
    "Defeat Panel",   "Character buttons"};

constexpr const char* kCastleBattle = "Scenes/CastleBattle";
constexpr const char* kUnitButton = "Game/CharacterButton";
constexpr int kLastZone = 3;

Object* Create(const std::string& path) {
    Object* proto = Resources::Load(path);
    return proto ? Instantiate(proto) : nullptr;
}
}  // namespace

bool CastleBattleChosen() {
    return GameModel::CurrentZoneIndex >= 0;
}

bool ChooseCampaignLocation(const std::string& uniqueName) {
    LocationMissionRegistry::Init();
    int zone = 0, location = 0;
    if (!LocationMissionRegistry::FindLocation(uniqueName, zone, location)) return false;
    LocationMissionRegistry::ChooseLocation(zone, location);
    return true;
}

void BuildCastleBattle() {
    GameModel::InitGame();
    // The stored level is the formation battle's; a castle battle's gold comes from its zone.
    GameModel::Gold = GameModel::CurrentZoneIndex * 43 + 200;
    Object* scene = Create("Scenes/Game");
    if (!scene) return;
    for (const char* name : kFormationOnly) {
        Transform* t = nullptr;
        for (int i = 0; i < scene->transform().childCount() && !t; ++i) {
            Transform* child = scene->transform().GetChild(i);
            t = child->gameObject().name() == name ? child : child->Find(name);
        }
        if (!t) continue;
        t->gameObject().SetActive(false);  // asleep until it goes at the end of the frame
        World::Destroy(&t->gameObject());
    }
    // The unit bar of the castle battle is built from one button template.
    if (CharacterManager* producer = World::FindObjectOfType<CharacterManager>()) {
        producer->button = Resources::Load(kUnitButton);
        producer->highlightSelectedButton = true;
    }
    Create(kCastleBattle);
    const int zone = std::clamp(GameModel::CurrentZoneIndex, 0, kLastZone);
    Create("Opponents/Opponent" + std::to_string(zone));
    Log::Info("castle battle scene ready");
}

}  // namespace sf
