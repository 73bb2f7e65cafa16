#pragma once
// The in-battle settings menu. Opening it (its button or Escape) freezes the single-player
// battle and the swipe camera; it has four panels (general, music, lighting, camera), leaves
// for the map or restarts the battle behind a grey overlay. When the battle scene starts it
// loads the stored settings and puts them into effect (renderer, sound, free camera), writing
// the scene's defaults first when none are stored. In the two-player scene (`multiplayer`) the
// menu pauses nothing, and its restart leaves the match for the connection overlay.
//
// The controls are wired in the template by setting key:
//   a slider:    "onValueChanged": ApplySetting("volume")   (heard and seen at once)
//                "onPointerUp":    StoreSetting("volume")   (kept once the slider is let go)
//   a drop-down: "onValueChanged": ChangeSetting("AntiAliasing")   (applied and kept)
// The drop-downs' option lists are in the template, in the order of the value lists in
// settings_table.cpp.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace sf {

class Settings : public Component {
    SF_COMPONENT(Settings)
  public:
    // Set by templates.
    bool multiplayer = false;
    bool deletePlayerPrefs = false;
    Ref<Dropdown> qualityDropdown, antiAliasingDropdown, VsyncDropdown, textureQualityDropdown,
        blendWeightsDropdown, anisotropicFilteringDropdown, shadowCascadesDropdown,
        shadowProjectionDropdown;
    Ref<Slider> brightnessSlider, volumeSlider, shadowDistanceSlider, camMoveSpeedSlider,
        camZoomSpeedSlider, camMouseSensitivitySlider, camClampAngleSlider;
    Ref<Object> _settingsMenu;
    Ref<Object> generalPanel, musicPanel, lightingPanel, cameraPanel;
    std::vector<Ref<Object>> _allUIToActovate;
    Ref<Object> _greyLoading;
    // The tab buttons in panel order (general, music, lighting, camera): the open panel's tab
    // shows `_activeTabSprite`, the others `_tabSprite`.
    std::vector<Ref<Object>> _panelTabs;
    std::string _tabSprite = "Sprites/MenuButtonBlue";
    std::string _activeTabSprite = "Sprites/MenuButton";
    // Parts of the menu a scene has no use for, hidden at start (the main menu has no battle
    // to leave for the map or to restart).
    std::vector<Ref<Object>> _hiddenInThisScene;
    // What the restart button says in this scene, when not the template's own word (one side of
    // a network match cannot restart it: there the button leaves the match).
    Ref<Text> _restartLabel;
    std::string _restartText;

    // State at run time.
    static inline Ref<Object> settingsMenuStatic;  // `_settingsMenu` of the menu woken last

    void Awake() override;
    void Start() override;
    void Update() override;  // Escape opens and closes the menu

    void openSettingsMenu();
    void closeSettingsMenu();
    void GeneralPanelActive();
    void MusicPanelActive();
    void LightningPanelActive();
    void CameraPanelActive();
    void ButtonBackToMap();
    void LoadMapScreen();
    void ButtonRestart();
    void ReloadGame();
    // Writes every setting from the renderer's current state and the controls' values.
    void DeletePlayerPrefs();
    void SetQuality(int qualityLevel) { (void)qualityLevel; }

    // Puts the value a control shows into effect, without storing it.
    void ApplySetting(const std::string& key);
    // Stores a setting's current value under its key.
    void StoreSetting(const std::string& key);
    // Both; a quality level also re-shows and stores the settings its preset changed.
    void ChangeSetting(const std::string& key);
    // The reset button: the scene's defaults back on every control and in the store.
    void ButtonResetSettings();
    // Reads every stored setting into effect and onto its control (the start does this).
    void LoadSettings();

    bool isOpen() const;

    template <class R>
    void Describe(R& r) {
        r("multiplayer", multiplayer);
        r("deletePlayerPrefs", deletePlayerPrefs);
        r("qualityDropdown", qualityDropdown);
        r("antiAliasingDropdown", antiAliasingDropdown);
        r("VsyncDropdown", VsyncDropdown);
        r("textureQualityDropdown", textureQualityDropdown);
        r("blendWeightsDropdown", blendWeightsDropdown);
        r("anisotropicFilteringDropdown", anisotropicFilteringDropdown);
        r("shadowCascadesDropdown", shadowCascadesDropdown);
        r("shadowProjectionDropdown", shadowProjectionDropdown);
        r("brightnessSlider", brightnessSlider);
        r("volumeSlider", volumeSlider);
        r("shadowDistanceSlider", shadowDistanceSlider);
        r("camMoveSpeedSlider", camMoveSpeedSlider);
        r("camZoomSpeedSlider", camZoomSpeedSlider);
        r("camMouseSensitivitySlider", camMouseSensitivitySlider);
        r("camClampAngleSlider", camClampAngleSlider);
        r("_settingsMenu", _settingsMenu);
        r("generalPanel", generalPanel);
        r("musicPanel", musicPanel);
        r("lightingPanel", lightingPanel);
        r("cameraPanel", cameraPanel);
        r("_allUIToActovate", _allUIToActovate);
        r("_greyLoading", _greyLoading);
        r("_panelTabs", _panelTabs);
        r("_tabSprite", _tabSprite);
        r("_activeTabSprite", _activeTabSprite);
        r("_hiddenInThisScene", _hiddenInThisScene);
        r("_restartLabel", _restartLabel);
        r("_restartText", _restartText);
        r.Method("openSettingsMenu", &Settings::openSettingsMenu);
        r.Method("closeSettingsMenu", &Settings::closeSettingsMenu);
        r.Method("GeneralPanelActive", &Settings::GeneralPanelActive);
        r.Method("MusicPanelActive", &Settings::MusicPanelActive);
        r.Method("LightningPanelActive", &Settings::LightningPanelActive);
        r.Method("CameraPanelActive", &Settings::CameraPanelActive);
        r.Method("ButtonBackToMap", &Settings::ButtonBackToMap);
        r.Method("LoadMapScreen", &Settings::LoadMapScreen);
        r.Method("ButtonRestart", &Settings::ButtonRestart);
        r.Method("ReloadGame", &Settings::ReloadGame);
        r.Method("DeletePlayerPrefs", &Settings::DeletePlayerPrefs);
        r.Method("SetQuality", &Settings::SetQuality);
        r.Method("ApplySetting", &Settings::ApplySetting);
        r.Method("StoreSetting", &Settings::StoreSetting);
        r.Method("ChangeSetting", &Settings::ChangeSetting);
        r.Method("ButtonResetSettings", &Settings::ButtonResetSettings);
    }

  private:
    void ShowPanel(Object* panel);
    void LeaveFor(const char* scene);

    // State at run time.
    // What the menu found when it opened, put back when it closes.
    float timeScaleBefore_ = 1.0f;
    bool swipeBefore_ = false;
    // The sliders' values as the scene gave them, for the reset button.
    std::vector<float> sliderDefaults_;
};

}  // namespace sf
