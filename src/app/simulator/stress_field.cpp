/*
 * Builds the measuring battle: a walkable ground sized to the armies, two castles with their
 * anchor points, a camera and two mirrored blocks of units. The preference store is redirected
 * first, then the field is built, and the attack order is given once the units have had a frame.
 * The troop lists in GameModel carry the state between these steps: building fills them and the
 * live count reads them.
 */
#include "app/simulator/stress_field.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "battle/castle_visuals.h"
#include "battle/character.h"
#include "model/game_model.h"
#include "model/units_registry.h"
#include "platform/core/prefs.h"
#include "platform/core/resources.h"
#include "platform/nav/nav_surface.h"
#include "platform/render/camera.h"

namespace sf {
namespace {

// Both sides walk this list with the same index, so the armies match kind for kind. With 100 units
// a side the first four kinds appear nine times and the other eight kinds eight times.
constexpr UnitTypes kMix[] = {
    UnitTypes::UnarmedKnight, UnitTypes::Archer,        UnitTypes::Giant,
    UnitTypes::Goblin,        UnitTypes::Bot,           UnitTypes::ShieldKnight,
    UnitTypes::Cavalry,       UnitTypes::GoblinCavalry, UnitTypes::EnemyViking,
    UnitTypes::BotAlien,      UnitTypes::GoblinAlien,   UnitTypes::GiantAlien};

Object* Anchor(const char* name, float x) {
    Object* o = Object::Create(name);
    o->transform().SetPosition({x, 0, 0});
    return o;
}

// The battle scene's camera, over the middle of the field: units that see a camera turn their
// shown health bars to it every frame, which is part of what a frame costs.
void BattleCamera() {
    Object* rig = Object::Create("Camera Rig");
    Object* eye = Object::Create("Main Camera");
    eye->SetTag("MainCamera");
    eye->transform().SetParent(&rig->transform(), false);
    eye->transform().SetLocalPosition({0, 30, -44});
    eye->transform().SetLocalEulerAngles({34, 0, 0});
    auto* camera = eye->AddComponent<Camera>();
    camera->fieldOfView = 50.0f;
    camera->farClipPlane = 600.0f;
}

}  // namespace

void OpenScratchPrefs() {
    std::string dir =
        (std::filesystem::temp_directory_path() / "stickfield-stress-XXXXXX").string();
    // mkdtemp creates the folder and replaces the X's inside dir itself, so Open receives the real
    // name.
    if (mkdtemp(dir.data())) PlayerPrefs::Open(dir);
}

bool BuildStressField(int n) {
    UnitsRegistry::Init();
    GameModel::InitGame();
    // The smallest square that holds n units: 100 gives 10 a row, 101 gives 11.
    const int perRow = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    // For 100 units half is 10 * 2.5 + 40 = 65. The anchors then stand at x = -65 and 65, and the
    // ground reaches 20 further on both sides.
    const float spacing = 2.5f, half = perRow * spacing + 40.0f;

    Object* ground = Object::Create("Battle ground");
    auto* surface = ground->AddComponent<NavSurface>();
    surface->min = {-half - 20.0f, -half};
    surface->max = {half + 20.0f, half};
    auto* pc = Object::Create("Player castle")->AddComponent<PlayerCastleVisuals>();
    pc->DefensePosPlayer = Anchor("DefensePosPlayer", -half);
    pc->GatePosPlayer = Anchor("GatePosPlayer", -half);
    auto* ec = Object::Create("Enemy castle")->AddComponent<EnemyCastleVisuals>();
    ec->DefensePosOpponent = Anchor("DefensePosOpponent", half);
    BattleCamera();

    for (int side = 0; side < 2; ++side) {
        const bool enemy = side == 1;
        for (int i = 0; i < n; ++i) {
            const UnitTypes kind = kMix[i % std::size(kMix)];
            Object* proto = Resources::Load(UnitsRegistry::UnitsInfo.at(kind).PrefabPath);
            // Gives up with the field partly built; the caller has to end the session.
            if (!proto) return false;
            // The integer division picks the rank, counted outwards from the middle. With 100
            // units the ranks stand 10 to 32.5 from the centre line, well short of the anchors at
            // 65, and the sign mirrors the enemy side.
            const float x = (10.0f + (i / perRow) * spacing) * (enemy ? 1.0f : -1.0f);
            // The remainder picks the place along the rank: for 10 a row, z runs from -12.5 to 10.
            const float z = ((i % perRow) - perRow * 0.5f) * spacing;
            Object* unit =
                Instantiate(proto, {x, 0, z}, QuatFromEuler({0, enemy ? -90.0f : 90.0f, 0}));
            // Doubles the template's own scale, so size differences between kinds remain.
            unit->transform().SetLocalScale(unit->transform().localScale() * 2.0f);
            // The side is set before the unit joins the enemy list. A template without a Character
            // still joins, but is not marked.
            if (auto* c = unit->GetComponent<Character>(); c && enemy) c->SetIsEnemy();
            if (enemy)
                GameModel::AddEnemyTroop(unit);
            else
                GameModel::AddPlayerTroop(unit);
        }
    }
    return true;
}

void OrderStressAttack() {
    GameModel::OnPlayerSelectAttackInvoke();
    GameModel::OnOpponentSelectAttackInvoke();
}

size_t LiveStressUnits() {
    return GameModel::LiveCount(GameModel::PlayerTroops) +
           GameModel::LiveCount(GameModel::EnemyTroops);
}

}  // namespace sf
