/*
 * Runs a castle battle from setup to the change of scene. Start builds the ground, finds the
 * panels, records the castles' initial strength and begins the fade of the start panel. Each
 * Update then counts the field once and feeds that count to the strength display, the outcome
 * check and the unit label. Defeat and victory are flags that other methods may raise;
 * CheckOutcome turns them into panels and delayed scene loads.
 */
#include "battle/manager.h"

#include <cmath>
#include <fmt/format.h>

#include "battle/castle.h"
#include "battle/character.h"
#include "battle/character_manager.h"
#include "battle/game_factory.h"
#include "model/game_model.h"
#include "model/location_info.h"
#include "model/units_registry.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "settings/settings.h"
#include "sound/game_sounds.h"

namespace sf {

SF_REGISTER(Manager);

namespace {
constexpr float kLoadMapAfterDefeat = 3.0f;
constexpr float kShowVictoryAfter = 1.4f;
constexpr float kLeaveAfterVictory = 4.0f;

void Show(const Ref<Object>& o, bool on) {
    if (Object* obj = o.get()) obj->SetActive(on);
}

// Reads the object's own flag, not its parents'. A missing object counts as inactive, which
// callers guarding a one-time action have to allow for.
bool Active(const Ref<Object>& o) {
    const Object* obj = o.get();
    return obj && obj->activeSelf();
}

void SetChildText(const Ref<Object>& o, const std::string& text) {
    if (Object* obj = o.get())
        if (Text* t = obj->GetComponentInChildren<Text>(true)) t->text = text;
}

Image* ImageOf(const Ref<Object>& o) {
    Object* obj = o.get();
    return obj ? obj->GetComponent<Image>() : nullptr;
}
}  // namespace

// The function-local static is built once and lives until the program ends, so GameModel can keep
// a pointer to it.
const LocationInfo& Manager::DefaultLocation() {
    static const LocationInfo location("0_1", 0, 0, 0, 0, "Default", 6, 600, false);
    return location;
}

// A goal below 1 means it is not set. The castle goal hides the others in the text, although
// MissionMet still accepts them.
std::string Manager::MissionText(bool destroyCastle, int32_t k, int32_t t) {
    if (destroyCastle) return "Destroy castle of the opponent";
    if (k < 1 && t < 1) return "No mission";
    if (k < 1) return fmt::format("Battle at least {} seconds.", t);
    if (t < 1) return fmt::format("Kill {} enemies.", k);
    return fmt::format("- Kill {} enemies. \n- Battle at least {} seconds.", k, t);
}

// The kill goal alone is met at "at least": two opponents dying in one frame must not step
// past a goal that would then never be met.
bool Manager::MissionMet(bool destroyCastle, int32_t k, int32_t t, int32_t n, float seconds,
                         float enemyStrength) {
    if (enemyStrength <= 0.0f && destroyCastle) return true;
    // When both goals are set, both have to be met: with 10 kills and 60 seconds, 10 kills at 45 s
    // are not enough, but at 61 s they are. Time has to be strictly past the limit. With no goal
    // set the result is false.
    if (k >= 1 && n >= k && t >= 1 && seconds > static_cast<float>(t)) return true;
    if (t > 0 && k < 1 && seconds > static_cast<float>(t)) return true;
    return k > 0 && t < 1 && n >= k;
}

// Gathers everything in a single pass over the world, so the figures of one frame agree with each
// other. Objects inactive in the hierarchy are left out.
Manager::FieldCount Manager::CountField() {
    FieldCount n;
    World::ForEachObject([&n](Object* o) {
        if (!o->activeInHierarchy()) return;
        // Views compare their lengths first: most objects are scenery with other tags.
        const std::string_view tag = o->tag();
        if (tag == std::string_view("Knight")) {
            ++n.playerUnits;
            if (Character* c = o->GetComponent<Character>(); c && c->selected) ++n.selectedUnits;
        } else if (tag == std::string_view("Enemy")) {
            ++n.enemyUnits;
        } else if (tag == std::string_view("Player Castle") ||
                   tag == std::string_view("Enemy Castle")) {
            Castle* c = o->GetComponent<Castle>();
            // A fallen castle adds nothing rather than a negative amount: castles at 300 and -20
            // lives give 300. The return leaves only the lambda, so the walk goes on.
            if (!c || c->lives <= 0.0f) return;
            (tag == std::string_view("Player Castle") ? n.playerCastle : n.enemyCastle) += c->lives;
        }
    });
    return n;
}

void Manager::Start() {
    Instance = this;
    UnitsRegistry::Init();
    // Has to come before BuildBattleGround, which dereferences the pointer unchecked.
    if (!GameModel::LocationInfo) GameModel::LocationInfo = &DefaultLocation();
    BuildBattleGround();
    FindPanels();
    // The scene's settings menu covers the minimap like the other panels do.
    if (!settingsPanel) settingsPanel = Settings::settingsMenuStatic;
    if (Object* start = StartMenu.get()) start->SetActive(true);
    Show(GameOverMenu, false);
    Show(VictoryMenu, false);
    Show(GamePanel, false);
    gameOver = false;
    victory = false;
    enemiesKilled = 0;
    // The fade starts from the opacity the panel's image already has.
    if (Image* image = ImageOf(StartMenu)) alpha = image->color.a;
    // Measured only after the ground is built, since the castles are created there. The values
    // copied next are the divisors for the strength bars.
    MeasureCastles(CountField());
    playerCastleStrengthStart = playerCastleStrength;
    enemyCastleStrengthStart = enemyCastleStrength;
    missionPanel = Object::Find("Mission");
    if (Object* mission = missionPanel.get()) {
        if (Transform* line = mission->transform().Find("Mission text"))
            if (Text* t = line->gameObject().GetComponent<Text>())
                t->text = MissionText(destroyCastle, killEnemies, timeSeconds);
        mission->SetActive(false);
    }
    time = 0.0f;
    // The unit bar of this battle: the location's first unit kinds (the producer has started,
    // it comes earlier in the scene).
    if (CharacterManager* producer = CharacterManager::Instance.get()) producer->addCharacterButtons();
    startGame();
}

void Manager::BuildBattleGround() {
    const LocationInfo& loc = *GameModel::LocationInfo;
    Log::Info(fmt::format("GameModel.LocationInfo.BackgroundIndex = {}", loc.BackgroundIndex()));
    const glm::vec3 origin(0.0f);
    // The index becomes part of the resource path: 2 loads "Backgrounds/Background2".
    GameFactory::CreateSceneObject(fmt::format("Backgrounds/Background{}", loc.BackgroundIndex()),
                                   origin);
    GameFactory::CreateSceneObject(
        fmt::format("EnemyCastles/EnemyCastle{}", loc.OpponentCastleIndex()), origin);
    GameFactory::CreateSceneObject(
        fmt::format("PlayerCastles/PlayerCastle{}", loc.PlayerCastleIndex()), origin);
}

void Manager::FindPanels() {
    characterButtons = Object::Find("Character panel");
    showHideUnitsButton = Object::Find("Show/hide units");
    showHideMinimapButton = Object::Find("Show/hide minimap");
    unitsLabel = Object::Find("Amount of units label");
    playerCastleStrengthText = Object::Find("Player castle strength text");
    enemyCastleStrengthText = Object::Find("Enemy castle strength text");
    playerCastleStrengthBar = Object::Find("Player castle strength bar");
    enemyCastleStrengthBar = Object::Find("Enemy castle strength bar");
    StartMenu = Object::Find("Start panel");
    GameOverMenu = Object::Find("Game over panel");
    VictoryMenu = Object::Find("Victory panel");
    GamePanel = Object::Find("Game panel");
}

// Hides the start panel's children at once and leaves the panel itself for FadeStartPanel to fade.
// Time is set running again because surrender stops it.
void Manager::startGame() {
    if (Object* start = StartMenu.get())
        for (int i = 0; i < start->transform().childCount(); ++i)
            start->transform().GetChild(i)->gameObject().SetActive(false);
    Time::timeScale = 1.0f;
    fading = true;
}

void Manager::openMissionPanel() {
    Show(missionPanel, true);
}

void Manager::closeMissionPanel() {
    Show(missionPanel, false);
}

void Manager::endGame() {
    Application::Quit();
}

// Only raises the flag and stops time; CheckOutcome opens the game over panel.
void Manager::surrender() {
    Time::timeScale = 0.0f;
    gameOver = true;
}

void Manager::showHideUnits() {
    Object* panel = characterButtons.get();
    if (!panel) return;
    panel->SetActive(!panel->activeSelf());
    // Read after the toggle, so the sign shows what the next press does: "-" while the panel is
    // open.
    SetChildText(showHideUnitsButton, panel->activeSelf() ? "-" : "+");
}

// Flips the wish only. UpdateMinimap applies it, because open panels can hide the minimap as well.
void Manager::showHideMinimap() {
    showMinimap = !showMinimap;
    SetChildText(showHideMinimapButton, showMinimap ? "-" : "+");
}

void Manager::LoadMap() {
    SceneManager::LoadScene("Map");
}

void Manager::LoadOutro() {
    SceneManager::LoadScene("Outro0");
}

void Manager::MeasureCastles(const FieldCount& field) {
    playerCastleStrength = field.playerCastle;
    enemyCastleStrength = field.enemyCastle;
}

void Manager::Update() {
    _addGoldTimer -= Time::deltaTime;
    // A trickle of gold for a player without live collectors: 5 to 9 pieces, then a wait of 5 to
    // 10 s. The timer keeps falling while collectors live, so once it is below zero, losing the
    // last one pays out on the next check.
    if (_addGoldTimer < 0.0f && GameModel::LiveCount(GameModel::PlayerGoldCollectors) == 0) {
        const int32_t amount = Random::Range(5, 10);
        if (CharacterManager* producer = CharacterManager::Instance.get())
            producer->AddGold(amount, false);
        else
            GameModel::Gold += amount;
        _addGoldTimer = static_cast<float>(Random::Range(5, 11));
    }
    // The producer's build queue has no step of its own; the castle battle runs it.
    if (CharacterManager* producer = CharacterManager::Instance.get())
        producer->RunCharacterBuildAction();
    const FieldCount field = CountField();
    MeasureCastles(field);
    ShowCastleStrength();
    time += Time::deltaTime;
    // The desktop editor's shortcut: V wins the battle at once.
    if (Application::isEditor() && Input::GetKeyDown("v")) victory = true;
    // Comes after the measuring and the clock, so the outcome is judged on this frame's values.
    CheckOutcome();
    FadeStartPanel();
    UpdateMinimap();
    UpdateUnitsLabel(field);
}

void Manager::ShowCastleStrength() {
    // Truncated, so a castle with 0.6 lives left shows 0 while it still stands.
    SetChildText(playerCastleStrengthText,
                 std::to_string(static_cast<int32_t>(std::trunc(playerCastleStrength))));
    SetChildText(enemyCastleStrengthText,
                 std::to_string(static_cast<int32_t>(std::trunc(enemyCastleStrength))));
    // A side without castles divides by zero; the bar's fill then reads as clamped.
    if (Image* bar = ImageOf(enemyCastleStrengthBar))
        bar->fillAmount = enemyCastleStrength / enemyCastleStrengthStart;
    if (Image* bar = ImageOf(playerCastleStrengthBar))
        bar->fillAmount = playerCastleStrength / playerCastleStrengthStart;
}

void Manager::CheckOutcome() {
    // The strength is a sum over standing castles, so the battle is lost only when the last one
    // falls.
    if (playerCastleStrength <= 0.0f) gameOver = true;
    if (MissionMet(destroyCastle, killEnemies, timeSeconds, enemiesKilled, time,
                   enemyCastleStrength))
        victory = true;
    // The open panel itself marks the defeat as handled, so LoadMap is scheduled once. The check
    // that the panel exists matters: a missing one never reads as active, and a new load would be
    // scheduled every frame.
    if (gameOver && GameOverMenu && !Active(GameOverMenu)) {
        Show(GamePanel, false);
        Show(GameOverMenu, true);
        Invoke(&Manager::LoadMap, kLoadMapAfterDefeat);
    }
    // The panel opens 1.4 s later, so its state cannot guard this step in the meantime;
    // _showedVictory does.
    if (victory && !Active(VictoryMenu) && !_showedVictory) {
        _showedVictory = true;
        if (GameModel::IsTutorialBattle()) GameModel::SetTutorialFinished(true);
        Invoke(&Manager::ShowVictory, kShowVictoryAfter);
    }
}

void Manager::FadeStartPanel() {
    // Opacity falls by fadespeed per second: from 1 at a fadespeed of 0.5 it takes 2 s.
    if (fading && alpha > 0.0f) {
        alpha -= Time::deltaTime * fadespeed;
        if (Image* image = ImageOf(StartMenu)) image->color.a = alpha;
    } else if (alpha <= 0.0f && !_setGameUIAfterAlpha) {
        fading = false;
        Show(StartMenu, false);
        // In the tutorial battle the tutorial reveals the controls itself.
        if (!GameModel::IsTutorialBattle()) Show(GamePanel, true);
        // Makes the switch to the game controls happen once. Without it the game panel would be
        // shown again every frame, even after CheckOutcome or ShowVictory has hidden it.
        _setGameUIAfterAlpha = true;
    }
}

void Manager::UpdateMinimap() {
    Object* minimap = Minimap.get();
    if (!minimap) return;
    // Worked out afresh every frame, so the minimap returns by itself once the covering panels
    // close, provided the player has not switched it off.
    const bool covered = Active(StartMenu) || Active(settingsPanel) ||
                         Active(Settings::settingsMenuStatic) || Active(GameOverMenu) ||
                         Active(VictoryMenu);
    minimap->SetActive(showMinimap && !covered);
}

void Manager::UpdateUnitsLabel(const FieldCount& field) {
    SetChildText(unitsLabel, fmt::format("Player Units: {}  |  Enemy Units: {}  |  Selected Units: {}",
                                         field.playerUnits, field.enemyUnits, field.selectedUnits));
}

// Called by the delay set in CheckOutcome. The location is marked completed here, before the scene
// changes, and the panel stays for 4 s, so the battle is left about 5.4 s after the win.
void Manager::ShowVictory() {
    Show(GamePanel, false);
    Show(VictoryMenu, true);
    GameModel::LocationInfo->SetIsCompleted(true);
    GameModel::LocationInfo->OnLogLevelComplete();
    if (GameSounds* sounds = GameSounds::Instance.get()) sounds->PlayVictorySound();
    // In zone 3, locations from index 5 on lead to the outro; all others return to the map. The
    // method is chosen by name, so renaming either one means changing the string too.
    const bool lastLocations = GameModel::CurrentLocationIndex > 4 && GameModel::CurrentZoneIndex == 3;
    Invoke(lastLocations ? "LoadOutro" : "LoadMap", kLeaveAfterVictory);
}

}  // namespace sf
