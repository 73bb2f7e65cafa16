#pragma once
// The on-screen controls of the single-player battle for touch screens: four hold-to-move
// camera buttons, the deploy-mode toggle, and the switch that makes taps either select units
// or order the selected ones to move. Sits on the object "Mobile"; its presence tells unit
// selection, unit orders and the free camera that touch controls are in use. The whole button
// group hides while a menu or a result is up.
#include <string>

#include "camera/touch_controls.h"
#include "platform/core/component.h"
#include "platform/ui/sprite.h"

namespace sf {

class Mobile : public Component {
    SF_COMPONENT(Mobile)
  public:
    // Set by templates.
    Ref<Object> buttons;
    SpriteRef moveUnits;
    SpriteRef selectUnits;

    // State at run time.
    bool moveRight = false, moveLeft = false, moveUp = false, moveDown = false;
    Ref<Object> switchSelectionModeButton;
    // For the whole run, not reset by a scene load.
    static inline bool camEnabled = true;
    static inline bool deployMode = false;
    static inline bool selectionModeMove = false;

    // Whether this run shows the touch controls: a touch screen, or `--touch-ui`. Without them
    // the object removes itself at once, so nothing finds "Mobile" on a plain desktop.
    static inline bool touchUI = false;

    void Awake() override;
    // The free camera asks every frame whether touch controls are in use; a search by name
    // would walk every object to learn that there are none.
    void OnEnable() override { TouchControls::Join(&camEnabled); }
    void OnDisable() override { TouchControls::Leave(&camEnabled); }
    void Start() override;
    void Update() override;

    // "right", "left", "up" or "down"; other texts do nothing.
    void moveCameraButtonDown(const std::string& direction);
    void moveCameraButtonUp(const std::string& direction);
    void toggleDeployMode();
    void switchSelectionMode();

    template <class R>
    void Describe(R& r) {
        r("buttons", buttons);
        r("moveUnits", moveUnits);
        r("selectUnits", selectUnits);
        r.Method("moveCameraButtonDown", &Mobile::moveCameraButtonDown);
        r.Method("moveCameraButtonUp", &Mobile::moveCameraButtonUp);
        r.Method("toggleDeployMode", &Mobile::toggleDeployMode);
        r.Method("switchSelectionMode", &Mobile::switchSelectionMode);
    }

  private:
    bool* Held(const std::string& direction);
    bool Covered() const;
};

}  // namespace sf
