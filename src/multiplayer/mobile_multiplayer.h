#pragma once
// The on-screen controls of the two-player battle for touch screens: hold-to-move camera
// buttons, the deploy-mode toggle (taps deploy only while it is on) and the switch between
// drawing the selection rectangle and ordering the selected units to move. Sits on the object
// "Mobile multiplayer"; its presence tells the rest of the game that touch controls are in use.
// The camera buttons pan at the free camera's speed from the settings; the group hides until
// both players are in, while the settings menu is open and once the match has ended. Like the
// single-player set it is there only on a touch screen or with `--touch-ui`; otherwise the
// object removes itself at once and the mouse and keys play as on any desktop.
#include <string>

#include "camera/touch_controls.h"
#include "platform/core/component.h"
#include "platform/ui/sprite.h"

namespace sf {

class MobileMultiplayer : public Component {
    SF_COMPONENT(MobileMultiplayer)
  public:
    // Set by templates.
    SpriteRef moveUnits;
    SpriteRef selectUnits;

    // State at run time.
    bool moveRight = false, moveLeft = false, moveUp = false, moveDown = false;
    Ref<Object> buttons;
    Ref<Object> switchSelectionModeButton;
    static inline bool camEnabled = true;
    static inline bool deployMode = false;
    static inline bool selectionModeMove = false;

    template <class R>
    void Describe(R& r) {
        r("moveUnits", moveUnits);
        r("selectUnits", selectUnits);
        r.Method("toggleDeployMode", &MobileMultiplayer::toggleDeployMode);
        r.Method("switchSelectionMode", &MobileMultiplayer::switchSelectionMode);
        r.Method("moveCameraButtonDown", &MobileMultiplayer::moveCameraButtonDown);
        r.Method("moveCameraButtonUp", &MobileMultiplayer::moveCameraButtonUp);
    }

    // The free camera asks every frame whether touch controls are in use.
    void Awake() override;
    void OnEnable() override { TouchControls::Join(&camEnabled); }
    void OnDisable() override { TouchControls::Leave(&camEnabled); }
    void Start() override;
    void Update() override;

    void moveCameraButtonDown(const std::string& direction);
    void moveCameraButtonUp(const std::string& direction);
    void toggleDeployMode();
    void switchSelectionMode();

  private:
    bool Covered() const;
    bool* Held(const std::string& direction);
};

}  // namespace sf
