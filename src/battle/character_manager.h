#pragma once
// The player's army producer: turns gold into units, either on a formation cell at once or
// through the timed build queue at the castle gate. Also the gold income display and the
// unit-selection toggle.
#include <functional>
#include <string>
#include <vector>

#include "battle/button_stats.h"
#include "battle/troop.h"
#include "platform/core/component.h"
#include "platform/ui/slider.h"

namespace sf {

class CharacterManager : public Component {
    SF_COMPONENT(CharacterManager)
  public:
    using BuildAction = void (CharacterManager::*)();

    // Set by templates.
    Ref<Object> newUnitEffect;  // effect template
    SpriteRef cursorTexture;
    SpriteRef cursorTexture1;
    bool highlightSelectedButton = false;
    Color buttonHighlight{1, 1, 1, 1};
    Ref<Object> button;  // template of one bar button
    std::vector<Troop> troops;
    std::vector<Ref<Object>> knights;

    // State at run time.
    static inline Ref<CharacterManager> Instance;
    std::vector<int32_t> buildQueue;
    std::vector<Ref<Slider>> characterBuildSliders;
    std::vector<Ref<buttonStats>> characterButtonStatsList;
    static inline Ref<Object> target;
    int32_t selectedUnit = 0;
    Ref<Object> goldWarning;
    Ref<Object> addedGoldText;
    Ref<Object> characterList;
    Ref<Object> characterParent;
    Ref<Object> selectButton;
    static inline bool selectionMode = false;
    BuildAction _characterBuildAction = &CharacterManager::ActionNoBuild;
    // Told of every press of a unit button on the bar, paid for or not, with its slot (the
    // tutorial counts them); empty when nobody listens.
    static inline std::function<void(int32_t barSlot)> onUnitPressed;
    float _currentCharacterBuildTimeRemaining = 0.0f;
    float _currentCharacterBuildTimeMax = 0.0f;
    int32_t _currentCharacterBuildIndex = 0;
    int32_t amountAdded = 0;

    void Awake() override;
    void Start() override;

    int32_t GetUnitPrice(int32_t index) const;
    void OnSelectUnit(int32_t index) { selectedUnit = index; }
    void selectUnit(int32_t unit);
    void AddCharacterToBuildQueue(int32_t characterIndex);
    // Direct deployment on a formation cell.
    void SpawnCharacter(Object* spawnPos);
    // The finished queue unit, at the castle gate.
    void SpawnCharacter();
    void AddGold(int32_t amount, bool showNotification);
    void selectCharacters();
    float CurrentBuildProgress() const;
    void addCharacterButtons();

    // The build queue does not run by itself: a battle that uses it calls this once a frame.
    void RunCharacterBuildAction() { (this->*_characterBuildAction)(); }
    void ActionNoBuild() {}
    void ActionBuildCharacter();
    void NextCharacterBuildStart();
    void UpdateBuildQueueVisuals();
    void UpdateCharacterButtonsGrey();

    // Number of bar buttons: the location's, or every troop outside the campaign.
    int32_t AvailableUnitTypes() const;

    template <class R>
    void Describe(R& r) {
        r("newUnitEffect", newUnitEffect);
        r("cursorTexture", cursorTexture);
        r("cursorTexture1", cursorTexture1);
        r("highlightSelectedButton", highlightSelectedButton);
        r("buttonHighlight", buttonHighlight);
        r("button", button);
        r("troops", troops);
        r("knights", knights);
        r.Method("selectCharacters", &CharacterManager::selectCharacters);
        r.Method("addCharacterButtons", &CharacterManager::addCharacterButtons);
    }

  private:
    Routine GoldWarning();
    Routine AddedGold(int32_t amount);
    void PlayReadySound();
    Object* CreateUnit(const Troop& t, const glm::vec3& position);
    const Troop* SelectedTroop() const;
};

}  // namespace sf
