#include "app/castle_battle_scene.h"

#include <algorithm>
#include <string>

#include "battle/character_manager.h"
#include "camera/inertia.h"
#include "camera/move_camera.h"
#include "visuals/camera_framing.h"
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
// The swipe camera ranges from gate to gate and starts at the player's.
constexpr float kCameraReach = 50.0f;
constexpr float kCameraStart = -45.0f;

void SetX(Transform* t, float x) {
    if (!t) return;
    glm::vec3 p = t->position();
    p.x = x;
    t->SetPosition(p);
}

// The formation battle frees the camera at play; a castle battle is on the move from the start.
void FreeCamera(Object& scene) {
    SetX(scene.transform().Find("Camera Min X"), -kCameraReach);
    SetX(scene.transform().Find("Camera Max X"), kCameraReach);
    SetX(scene.transform().Find("Camera Rig"), kCameraStart);
    if (Transform* cam = scene.transform().Find("Camera Rig/Main Camera")) {
        // The opening glide ends at the player's gate, not at the formation battle's middle.
        if (auto* framing = cam->gameObject().GetComponent<CameraFraming>())
            framing->_battleRigX = kCameraStart;
        if (auto* inertia = cam->gameObject().GetComponent<Inertia>()) inertia->SetEnabled(true);
        if (auto* move = cam->gameObject().GetComponent<MoveCamera>()) move->SetEnabled(true);
    }
}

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
    FreeCamera(*scene);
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
