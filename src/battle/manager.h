#pragma once
// The castle battle: builds the location's battle ground and castles, shows the mission and
// fades the start panel, then every frame adds the gold trickle, measures both castles, shows
// the unit count and decides the battle by the mission; a won location is recorded before the
// return to the campaign map (or the outro after the last locations).
//
// The outcome flags and the kill count are static so that units, castles and the army
// producer can read and set them without a reference to the component.
#include <cstdint>

#include "platform/core/component.h"

namespace sf {

class LocationInfo;

class Manager : public Component {
    SF_COMPONENT(Manager)
  public:
    // Set by templates.
    bool destroyCastle = false;
    int32_t killEnemies = 0;  // 0 or less: no kill goal
    int32_t timeSeconds = 0;  // 0 or less: no time goal
    float fadespeed = 1.0f;
    Ref<Object> Minimap;
    Ref<Object> settingsPanel;  // the settings menu's panel, when the scene has one

    // State at run time.
    Ref<Object> GameOverMenu;
    Ref<Object> VictoryMenu;
    Ref<Object> GamePanel;
    Ref<Object> characterButtons;
    bool fading = false;
    float alpha = 1.0f;
    bool showMinimap = false;
    Ref<Object> showHideUnitsButton;
    Ref<Object> showHideMinimapButton;
    Ref<Object> unitsLabel;
    Ref<Object> playerCastleStrengthText;
    Ref<Object> enemyCastleStrengthText;
    Ref<Object> playerCastleStrengthBar;
    Ref<Object> enemyCastleStrengthBar;
    Ref<Object> missionPanel;
    float playerCastleStrengthStart = 0.0f;
    float enemyCastleStrengthStart = 0.0f;
    float playerCastleStrength = 0.0f;
    float enemyCastleStrength = 0.0f;
    static inline int32_t enemiesKilled = 0;
    float time = 0.0f;
    static inline bool gameOver = false;
    static inline bool victory = false;
    static inline Ref<Object> StartMenu;
    float _addGoldTimer = 30.0f;
    static inline Ref<Manager> Instance;
    bool _showedVictory = false;
    bool _setGameUIAfterAlpha = false;

    void Start() override;
    void Update() override;

    // Button handlers.
    void startGame();
    void openMissionPanel();
    void closeMissionPanel();
    void endGame();
    void surrender();
    void showHideUnits();
    void showHideMinimap();

    // Delayed calls.
    void LoadMap();
    void LoadOutro();
    void ShowVictory();

    // The mission line built from the three mission fields.
    static std::string MissionText(bool destroyCastle, int32_t killEnemies, int32_t timeSeconds);
    // Whether the mission is met (the castle, kill and time goals as the battle tests them).
    static bool MissionMet(bool destroyCastle, int32_t killEnemies, int32_t timeSeconds,
                           int32_t killed, float seconds, float enemyCastleStrength);
    // What the manager counts on the field every frame, in one walk over the scene: each side's
    // castle strength (the lives of its standing parts, by tag) and the units by tag.
    struct FieldCount {
        float playerCastle = 0.0f, enemyCastle = 0.0f;
        size_t playerUnits = 0, enemyUnits = 0, selectedUnits = 0;
    };
    static FieldCount CountField();
    // The location fought when none was chosen on the map.
    static const LocationInfo& DefaultLocation();

    template <class R>
    void Describe(R& r) {
        r("destroyCastle", destroyCastle);
        r("killEnemies", killEnemies);
        r("timeSeconds", timeSeconds);
        r("fadespeed", fadespeed, 1.0f);
        r("Minimap", Minimap);
        r("settingsPanel", settingsPanel);
        r.Method("startGame", &Manager::startGame);
        r.Method("openMissionPanel", &Manager::openMissionPanel);
        r.Method("closeMissionPanel", &Manager::closeMissionPanel);
        r.Method("endGame", &Manager::endGame);
        r.Method("surrender", &Manager::surrender);
        r.Method("showHideUnits", &Manager::showHideUnits);
        r.Method("showHideMinimap", &Manager::showHideMinimap);
        r.Method("LoadMap", &Manager::LoadMap);
        r.Method("LoadOutro", &Manager::LoadOutro);
        r.Method("ShowVictory", &Manager::ShowVictory);
    }

  private:
    void BuildBattleGround();
    void FindPanels();
    void MeasureCastles(const FieldCount& field);
    void ShowCastleStrength();
    void CheckOutcome();
    void FadeStartPanel();
    void UpdateMinimap();
    void UpdateUnitsLabel(const FieldCount& field);
};

}  // namespace sf
