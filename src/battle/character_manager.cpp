/*
 * Creates the player's units by two routes that share the troop table, the selection and
 * GameModel's gold. Deployment on a cell checks the price, creates the unit and then charges for
 * it. The gate route charges nothing, because the build queue took the gold when the unit was
 * ordered. Both go through CreateUnit, which reads selectedUnit, so the selection must be right
 * before either is called. Start has to run before buttons are added or gold messages shown, since
 * it looks up their scene objects. Coroutines hide those messages again after a fixed time.
 */
#include "battle/character_manager.h"

#include <fmt/format.h>

#include "battle/castle_visuals.h"
#include "battle/character.h"
#include "battle/manager.h"
#include "battle/mobile.h"
#include "model/game_model.h"
#include "model/location_info.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/time.h"
#include "platform/ui/cursor.h"
#include "platform/ui/image.h"
#include "sound/game_sounds.h"

namespace sf {

SF_REGISTER(CharacterManager);

namespace {
constexpr int32_t kSturdyKind = 4;     // deployed directly it comes half as strong again
constexpr int32_t kGoblinCavalry = 9;  // its template is already large
constexpr float kGoldWarningSeconds = 2.0f;
constexpr float kAddedGoldSeconds = 0.7f;

// A factor on the template's own scale, not a final size: a template at 1.5 ends at 3.0 for an
// ordinary kind.
float ScaleFor(int32_t kind) {
    return kind == kGoblinCavalry ? 1.7f : 2.0f;
}

// The hot spot is the picture's corner.
void SetPointerCursor(const SpriteRef& picture) {
    Cursor::SetCursor(picture, {0.0f, 0.0f});
}

// A missing object is logged and returned as null; the battle goes on, and the users of these
// references test them.
Object* FindOrLog(const char* name) {
    Object* o = Object::Find(name);
    if (!o) Log::Info(std::string("CharacterManager: no object named ") + name);
    return o;
}
}  // namespace

void CharacterManager::Awake() {
    characterParent = Object::Create("Characters");
    selectButton = Object::Find("Character selection button");
}

void CharacterManager::Start() {
    GameModel::OnPlayerSelectDefenseInvoke();
    // From here on a player's miner delivers through AddGold, which refreshes the bar; without an
    // instance its gold goes straight into GameModel.
    Instance = this;
    // The slider and stats lists are indexed by bar slot and addCharacterButtons only appends to
    // them, so they must start empty for slot 0 to be entry 0.
    buildQueue.clear();
    characterBuildSliders.clear();
    characterButtonStatsList.clear();
    _characterBuildAction = &CharacterManager::ActionNoBuild;
    SetPointerCursor(cursorTexture);
    characterList = FindOrLog("Character buttons");
    addedGoldText = FindOrLog("added gold text");
    goldWarning = FindOrLog("gold warning");
    // Must start hidden: GoldWarning takes an active object to mean that a warning is already
    // showing and does nothing.
    if (Object* w = goldWarning.get()) w->SetActive(false);
    selectedUnit = 1;
}

// The location's count is not limited to the size of troops. Code that indexes troops with it has
// to take the smaller of the two, as the bar methods do.
int32_t CharacterManager::AvailableUnitTypes() const {
    if (const LocationInfo* loc = GameModel::LocationInfo) return loc->PlayerAvailableUnitTypes();
    return static_cast<int32_t>(troops.size());
}

// An unknown index is logged and priced at 0, so a zero result does not prove that the troop
// exists.
int32_t CharacterManager::GetUnitPrice(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(troops.size())) {
        Log::Info(fmt::format("CharacterManager: no troop {}", index));
        return 0;
    }
    return troops[static_cast<size_t>(index)].troopCosts;
}

// Points into troops, so the result must not be kept across a change to that vector. Null means
// the selection is out of range.
const Troop* CharacterManager::SelectedTroop() const {
    if (selectedUnit < 0 || selectedUnit >= static_cast<int32_t>(troops.size())) {
        Log::Info(fmt::format("CharacterManager: no troop {}", selectedUnit));
        return nullptr;
    }
    return &troops[static_cast<size_t>(selectedUnit)];
}

void CharacterManager::PlayReadySound() {
    GameSounds* s = GameSounds::Instance.get();
    // No ready sound once the battle is won.
    if (!s || Manager::victory) return;
    switch (selectedUnit) {
        case 0:
            s->PlaySoldierReadySound(1.2f);
            break;
        case 4:
            s->PlaySoldierReadySound(0.7f);
            break;
        case 5:
            s->PlayGoblinReadySound();
            break;
        case 6:
            s->PlayRobotReadySound();
            break;
        case 7:
            s->PlayWizardReadySound();
            break;
        default:
            s->PlaySoldierReadySound(1.0f);
            break;
    }
}

// The unit with the template's own rotation, and the arrival effect; scaled by kind.
Object* CharacterManager::CreateUnit(const Troop& t, const glm::vec3& position) {
    Object* proto = t.deployableTroops.get();
    if (!proto) {
        Log::Info(fmt::format("CharacterManager: troop {} has no unit template", selectedUnit));
        return nullptr;
    }
    Object* unit = Instantiate(proto, position, proto->transform().localRotation());
    // The effect gets the identity rotation and keeps its template's scale; only the unit is
    // enlarged.
    if (Object* effect = newUnitEffect.get()) Instantiate(effect, position, glm::quat(1, 0, 0, 0));
    // Scaled by the current selection rather than by t, so t has to be the selected troop. Both
    // callers get it from SelectedTroop.
    unit->transform().SetLocalScale(unit->transform().localScale() * ScaleFor(selectedUnit));
    return unit;
}

void CharacterManager::SpawnCharacter(Object* spawnPos) {
    Log::Info(fmt::format("SpawnCharacter!{}", static_cast<float>(Time::timeSinceLevelLoad)));
    if (Manager::gameOver || !spawnPos) return;
    const Troop* t = SelectedTroop();
    if (!t) return;
    // Exact change is enough: with 50 gold a unit costing 50 is deployed and leaves 0.
    if (GameModel::Gold < t->troopCosts) {
        StartCoroutine(GoldWarning());
        return;
    }
    PlayReadySound();
    Object* unit = CreateUnit(*t, spawnPos->transform().position());
    if (!unit) return;
    unit->transform().SetEulerAngles({0.0f, 90.0f, 0.0f});  // facing the opponent along +X
    if (selectedUnit == kSturdyKind)
        if (Character* c = unit->GetComponent<Character>()) c->lives *= 1.5f;
    GameModel::AddPlayerTroop(unit);
    // Charged only after the unit exists, so a troop without a template costs the player nothing.
    GameModel::Gold -= t->troopCosts;
    spawnPos->SetActive(false);  // one unit per cell
    unit->SetLayer(2);           // pointer rays pass through it to the cells beneath
}

// Called by ActionBuildCharacter, which first sets selectedUnit to the finished troop. There is no
// price check here, as AddCharacterToBuildQueue has already taken the gold.
void CharacterManager::SpawnCharacter() {
    if (Manager::gameOver) return;
    const Troop* t = SelectedTroop();
    if (!t) return;
    PlayerCastleVisuals* castle = PlayerCastleVisuals::Instance.get();
    Object* gate = castle ? castle->GatePosPlayer.get() : nullptr;
    if (!gate) {
        Log::Info("CharacterManager: no castle gate to build at");
        return;
    }
    PlayReadySound();
    Object* unit = CreateUnit(*t, gate->transform().position());
    if (!unit) return;
    if (Object* parent = characterParent.get()) unit->SetParent(parent, true);
    // A miner from the gate brings its gold back to the gate.
    if (Character* c = unit->GetComponent<Character>()) c->SetResourceGatePosition(gate);
    // Still the slot of the unit just finished, because the next build starts after this call. A
    // negative index turns into a huge unsigned value and fails the bounds test.
    const auto slider = static_cast<size_t>(_currentCharacterBuildIndex);
    if (slider < characterBuildSliders.size())
        if (Slider* s = characterBuildSliders[slider].get()) s->gameObject().SetActive(false);
    GameModel::AddPlayerTroop(unit);
}

void CharacterManager::AddGold(int32_t amount, bool showNotification) {
    GameModel::Gold += amount;
    // After the sum is added, since the tint of each button compares its price with the current
    // gold.
    UpdateCharacterButtonsGrey();
    amountAdded = amount;
    if (showNotification) StartCoroutine(AddedGold(amount));
}

Routine CharacterManager::AddedGold(int32_t amount) {
    Object* label = addedGoldText.get();
    if (!label) co_return;
    // Set before the label is shown, so the previous amount does not appear.
    if (Text* t = label->GetComponentInChildren<Text>(true)) t->text = "+" + std::to_string(amount);
    label->SetActive(true);
    co_await Wait(kAddedGoldSeconds);
    // Fetched again because the label may have been destroyed during the wait.
    if (Object* l = addedGoldText.get()) l->SetActive(false);
}

// A second warning while one shows does not extend it.
Routine CharacterManager::GoldWarning() {
    Object* w = goldWarning.get();
    if (!w || w->activeSelf()) co_return;
    w->SetActive(true);
    co_await Wait(kGoldWarningSeconds);  // game time: a paused battle keeps the warning up
    if (Object* again = goldWarning.get()) again->SetActive(false);
}

void CharacterManager::selectCharacters() {
    // The flag flips first; everything below brings the button colour, cursor and camera into line
    // with the new state.
    selectionMode = !selectionMode;
    Image* image = nullptr;
    if (Object* b = selectButton.get()) image = b->GetComponent<Image>();
    // With the on-screen controls in the scene, selecting ends deploy mode and holds the touch
    // camera still; ending the selection gives the camera back.
    Object* mobileObject = Object::Find("Mobile");
    // May be null although the object exists. The camera flag is static, so it can be set without
    // the component.
    Mobile* mobile = mobileObject ? mobileObject->GetComponent<Mobile>() : nullptr;
    if (selectionMode) {
        if (image) image->color = {1, 0, 0, 1};
        SetPointerCursor(cursorTexture1);
        if (mobileObject) {
            if (Mobile::deployMode && mobile) mobile->toggleDeployMode();
            Mobile::camEnabled = false;
        }
        return;
    }
    if (image) image->color = {1, 1, 1, 1};
    SetPointerCursor(cursorTexture);
    // Leaving selection mode deselects the listed knights that still exist, so none stays marked
    // for a later order.
    for (auto& k : knights)
        if (Object* o = k.get())
            if (Character* c = o->GetComponent<Character>()) c->selected = false;
    if (Object* marker = target.get()) marker->SetActive(false);
    if (mobileObject) Mobile::camEnabled = true;
}

}  // namespace sf
