#include "settings/settings.h"

#include <fmt/format.h>

#include "camera/inertia.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/quality_settings.h"
#include "platform/ui/image.h"
#include "settings/settings_table.h"
#include "sound/game_sounds.h"

namespace sf {

SF_REGISTER(Settings);

namespace {

constexpr Ref<Slider> Settings::*kSliders[] = {
    &Settings::brightnessSlider,     &Settings::volumeSlider,
    &Settings::shadowDistanceSlider, &Settings::camMoveSpeedSlider,
    &Settings::camZoomSpeedSlider,   &Settings::camMouseSensitivitySlider,
    &Settings::camClampAngleSlider};

void SetActive(const Ref<Object>& o, bool on) {
    if (Object* obj = o.get()) obj->SetActive(on);
}

void ButtonSound() {
    if (GameSounds* sounds = GameSounds::Instance.get()) sounds->PlayButtonSound();
}

const SettingEntry* Lookup(const std::string& key) {
    const SettingEntry* e = FindSetting(key);
    if (!e) Log::Error(fmt::format("Settings: no setting '{}'", key));
    return e;
}

}  // namespace

void Settings::Awake() {
    // The scene's values, before the stored ones replace them: what the reset button restores.
    sliderDefaults_.clear();
    for (auto slot : kSliders)
        sliderDefaults_.push_back((this->*slot) ? (this->*slot)->value() : 0.0f);
}

void Settings::Start() {
    SetActive(_greyLoading, false);
    settingsMenuStatic = _settingsMenu;
    for (const Ref<Object>& o : _allUIToActovate) SetActive(o, true);
    for (const Ref<Object>& o : _hiddenInThisScene) SetActive(o, false);
    if (Text* label = _restartLabel.get(); label && !_restartText.empty()) label->text = _restartText;
    if (deletePlayerPrefs || PlayerPrefs::GetFloat("camMoveSpeed") == 0.0f) DeletePlayerPrefs();
    LoadSettings();
    ShowPanel(generalPanel.get());
    SetActive(settingsMenuStatic, false);
}

void Settings::Update() {
    if (!Input::GetKeyDown("escape")) return;
    if (_greyLoading && _greyLoading->activeInHierarchy()) return;  // on the way out
    if (isOpen())
        closeSettingsMenu();
    else
        openSettingsMenu();
}

bool Settings::isOpen() const {
    return _settingsMenu && _settingsMenu->activeSelf();
}

void Settings::LoadSettings() {
    // In the reset's order, so the quality level's preset comes first and the settings
    // stored one by one then stand over it.
    for (const SettingEntry& e : SettingEntries()) {
        const float v = e.isFloat ? PlayerPrefs::GetFloat(e.key)
                                  : static_cast<float>(PlayerPrefs::GetInt(e.key));
        e.apply(*this, v);
    }
}

void Settings::DeletePlayerPrefs() {
    for (const SettingEntry& e : SettingEntries()) {
        const std::optional<float> v = e.current(*this);
        if (!v) continue;
        if (e.isFloat)
            PlayerPrefs::SetFloat(e.key, *v);
        else
            PlayerPrefs::SetInt(e.key, static_cast<int>(*v));
    }
}

void Settings::ApplySetting(const std::string& key) {
    const SettingEntry* e = Lookup(key);
    if (!e) return;
    if (const std::optional<float> v = e->shown(*this)) e->apply(*this, *v);
}

void Settings::StoreSetting(const std::string& key) {
    const SettingEntry* e = Lookup(key);
    if (!e) return;
    const std::optional<float> v = e->current(*this);
    if (!v) return;
    if (e->isFloat)
        PlayerPrefs::SetFloat(e->key, *v);
    else
        PlayerPrefs::SetInt(e->key, static_cast<int>(*v));
}

void Settings::ChangeSetting(const std::string& key) {
    if (!Lookup(key)) return;
    ApplySetting(key);
    if (key != "QualityLevel") return StoreSetting(key);
    // A new level brings its preset: its values show on their controls and are kept.
    for (const SettingEntry& e : SettingEntries()) {
        if (!e.inEffect) continue;
        if (const std::optional<float> v = e.inEffect()) e.apply(*this, *v);
        StoreSetting(e.key);
    }
}

void Settings::ButtonResetSettings() {
    ButtonSound();
    for (size_t i = 0; i < std::size(kSliders) && i < sliderDefaults_.size(); ++i)
        if (Slider* s = (this->*kSliders[i]).get()) s->SetValueWithoutNotify(sliderDefaults_[i]);
    QualitySettings::Reset();
    DeletePlayerPrefs();
    LoadSettings();
}

void Settings::openSettingsMenu() {
    if (isOpen()) return;  // a second open would lose what to go back to
    if (!multiplayer) {
        timeScaleBefore_ = Time::timeScale;
        Time::timeScale = 0.0f;
        if (Inertia* swipe = Inertia::Instance.get()) {
            swipeBefore_ = swipe->enabled();
            swipe->SetEnabled(false);
        }
    }
    ButtonSound();
    SetActive(settingsMenuStatic, true);
}

void Settings::closeSettingsMenu() {
    if (!isOpen()) return;
    ButtonSound();
    if (!multiplayer) {
        // Back to how the battle was: a battle paused before the menu stays paused.
        Time::timeScale = timeScaleBefore_;
        if (Inertia* swipe = Inertia::Instance.get()) swipe->SetEnabled(swipeBefore_);
    }
    SetActive(settingsMenuStatic, false);
}

void Settings::ShowPanel(Object* panel) {
    const Ref<Object> panels[] = {generalPanel, musicPanel, lightingPanel, cameraPanel};
    for (const Ref<Object>& p : panels)
        if (p.get() != panel) SetActive(p, false);
    if (panel) panel->SetActive(true);
    // The open panel's tab stands out, so the player sees where they are.
    for (size_t i = 0; i < std::size(panels) && i < _panelTabs.size(); ++i) {
        Object* tab = _panelTabs[i].get();
        Image* image = tab ? tab->GetComponent<Image>() : nullptr;
        if (!image) continue;
        const std::string& want = panels[i].get() == panel ? _activeTabSprite : _tabSprite;
        if (image->sprite.path() != want) image->sprite = SpriteRef(want);
    }
}

void Settings::GeneralPanelActive() {
    ShowPanel(generalPanel.get());
}
void Settings::MusicPanelActive() {
    ShowPanel(musicPanel.get());
}
void Settings::LightningPanelActive() {
    ShowPanel(lightingPanel.get());
}
void Settings::CameraPanelActive() {
    ShowPanel(cameraPanel.get());
}

void Settings::ButtonBackToMap() {
    ButtonSound();
    SetActive(_greyLoading, true);
    LoadMapScreen();
}

void Settings::LoadMapScreen() {
    LeaveFor("Map");
}

void Settings::ButtonRestart() {
    ButtonSound();
    SetActive(_greyLoading, true);
    ReloadGame();
}

void Settings::ReloadGame() {
    // A network match cannot be restarted by one side: its restart leaves the match and
    // starts the two-player scene over at the connection overlay.
    if (multiplayer) return SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex);
    LeaveFor("Game");
}

void Settings::LeaveFor(const char* scene) {
    if (SceneManager::Has(scene)) return SceneManager::LoadScene(scene);
    // Without that scene the player stays in the battle, with the menu still usable.
    Log::Warning(fmt::format("Settings: there is no scene '{}' to load", scene));
    SetActive(_greyLoading, false);
}

}  // namespace sf
