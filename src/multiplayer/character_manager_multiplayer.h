#pragma once
// A player's army in the two-player battle, on that player's networked player object (each
// device holds two: its own player's, which reads input and drives the interface, and the
// opponent's, which only receives messages). Gold that refills on a timer, a bar of unit
// buttons, deployment by tapping the own half of the field, the bomb, the selection rectangle
// and the kill counters.
#include <deque>
#include <string>
#include <vector>

#include "multiplayer/network_messages.h"
#include "platform/net/network_identity.h"
#include "platform/ui/button.h"
#include "platform/ui/gui.h"
#include "platform/ui/sprite.h"

namespace sf {

class Image;
class Text;

// One unit kind a player can buy.
struct troop {
    Ref<Object> deployableTroops;  // unit template (networked)
    int32_t troopCosts = 0;
    SpriteRef buttonImage;
    Ref<Button> button;  // set by addCharacterButtons

    template <class R>
    void Describe(R& r) {
        r("deployableTroops", deployableTroops);
        r("troopCosts", troopCosts);
        r("buttonImage", buttonImage);
        r("button", button);
    }
};

class CharacterManagerMultiplayer : public NetworkBehaviour {
    SF_COMPONENT(CharacterManagerMultiplayer)
  public:
    // Set by templates.
    GUIStyle rectangleStyle;
    Ref<Object> newUnitEffect;
    SpriteRef cursorTexture;
    SpriteRef cursorTexture1;
    bool highlightSelectedButton = false;
    Color buttonHighlight{1, 1, 1, 1};
    Ref<Object> button;
    float bombLoadingSpeed = 0.1f;
    float BombRange = 20.0f;
    Ref<Object> bombExplosion;
    Ref<Object> killLabel;
    bool ownHalfOnly = true;
    float maxGold = 100.0f;
    float addGoldTime = 1.0f;
    int32_t addGold = 10;
    std::vector<troop> troops;
    float gold = 0.0f;

    // State at run time.
    static inline Ref<Object> target;
    glm::vec2 mouseDownPos{0.0f};
    glm::vec2 mouseLastPos{0.0f};
    bool visible = false;
    bool isDown = false;
    std::vector<Ref<Object>> allies;
    int32_t selectedUnit = 0;
    Ref<Object> goldWarning;
    Ref<Object> characterList;
    Ref<Object> selectButton;
    Ref<Image> goldBar;
    Ref<Text> goldText;
    Ref<Object> bombLoadingBar;
    Ref<Object> bombButton;
    float bombProgress = 0.0f;
    bool isPlacingBomb = false;
    Ref<Object> bombRange;
    Ref<Object> deployWarning1;
    Ref<Object> deployWarning2;
    static inline bool selectionMode = false;
    bool host = false;
    Ref<Object> killList;
    int32_t player1kills = 0;
    int32_t player2kills = 0;

    // The server's own account of this player's gold and bomb (a client's display follows
    // the client, but what it may buy is decided here).
    float serverGold = 0.0f;
    float serverBombProgress = 0.0f;

    template <class R>
    void Describe(R& r) {
        r("rectangleStyle", rectangleStyle);
        r("newUnitEffect", newUnitEffect);
        r("cursorTexture", cursorTexture);
        r("cursorTexture1", cursorTexture1);
        r("highlightSelectedButton", highlightSelectedButton);
        r("buttonHighlight", buttonHighlight);
        r("button", button);
        r("bombLoadingSpeed", bombLoadingSpeed, 0.1f);
        r("BombRange", BombRange, 20.0f);
        r("bombExplosion", bombExplosion);
        r("killLabel", killLabel);
        r("ownHalfOnly", ownHalfOnly, true);
        r("maxGold", maxGold, 100.0f);
        r("addGoldTime", addGoldTime, 1.0f);
        r("addGold", addGold, 10);
        r("troops", troops);
        r("gold", gold);
        r.Method("AddGold", &CharacterManagerMultiplayer::AddGold);
        r.Method("selectCharacters", &CharacterManagerMultiplayer::selectCharacters);
        r.Method("placeBomb", &CharacterManagerMultiplayer::placeBomb);
        // The bodies of its messages.
        r.Method("CmdSpawnUnit", &CharacterManagerMultiplayer::CmdSpawnUnit);
        r.Method("CmdEnemyUnitKilled", &CharacterManagerMultiplayer::CmdEnemyUnitKilled);
        r.Method("CmdSpawnExplosion", &CharacterManagerMultiplayer::CmdSpawnExplosion);
        r.Method("RpcAddTags", &CharacterManagerMultiplayer::RpcAddTags);
        r.Method("RpcEnemyUnitKilled", &CharacterManagerMultiplayer::RpcEnemyUnitKilled);
    }

    void Start() override;
    void Update() override;
    void OnGUI() override;

    void selectUnit(int32_t unit);
    void selectCharacters();
    void placeBomb();
    void AddGold();
    void enemyUnitKilled(const std::string& tag, const std::string& unitType);
    void enemyKilled(const std::string& unitType);
    Routine GoldWarning();
    Routine deployWrongSideWarning(int32_t half);
    void addCharacterButtons();

    // Messages.
    void CmdSpawnUnit(const glm::vec3& position, int32_t unit);
    void CmdEnemyUnitKilled(const std::string& tag, const std::string& unitType);
    void CmdSpawnExplosion(const glm::vec3& position);
    void RpcAddTags(Object* newTroop, const std::string& tag, const std::string& attackTag,
                    const std::string& attackCastleTag, const Color& color);
    void RpcEnemyUnitKilled(const std::string& tag, const std::string& unitType);

    // The ground point a deploy tap at p may use on this player's side: x beyond 2 on the
    // player object's own side of x = 0 (anywhere without ownHalfOnly).
    bool OnOwnSide(const glm::vec3& p) const;
    // Warning half for a tap on the wrong side: 2, 1, or 0 for none.
    int32_t WrongSideHalf(const glm::vec3& p) const;
    // Server: a unit of this player's troop `unit` at `position`, given its side, without
    // charging (for measuring a crowded match).
    void DeployFree(int32_t unit, const glm::vec3& position) {
        ServerSpawnUnit(unit, position, host);
    }

    // Both players are present on this device.
    static bool BothPlayersPresent();

  private:
    void ServerSpawnUnit(int32_t unit, const glm::vec3& position, bool forHost);
    void ServerExplosion(const glm::vec3& position, const char* victims);
    void ServerIncome();
    void BombCharge();

    void HandlePointer();
    std::vector<Object*> Allies() const;

    // State at run time.
    float serverIncomeClock_ = 0.0f;
    std::deque<int64_t> deployTapFrames_;  // client: taps whose unit has not come back yet
    int incomeTicks_ = 0;
};

}  // namespace sf
