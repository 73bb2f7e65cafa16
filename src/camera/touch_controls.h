#pragma once
// The on-screen touch controls as the camera rigs see them. A control joins while it is
// enabled, with its switch that leaves the camera free (off while units are deployed or
// selected); the free camera asks each frame whether touch is in use at all and whether a
// control leaves it free to turn and zoom.
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/ui/sprite.h"

namespace sf {

class TouchControls {
  public:
    static void Join(const bool* cameraFree);
    static void Leave(const bool* cameraFree);  // one joining; an unknown switch does nothing
    static bool InUse() { return !joined_.empty(); }
    static bool CameraFree();

    // What both battles' sets share: the flag a hold-to-move camera button names ("right",
    // "left", "up" or "down"; null for any other text), the DEPLOY button's colour for the mode
    // in force (red while deploying) and the selection switch's picture.
    static bool* HeldFlag(const std::string& direction, bool& right, bool& left, bool& up,
                          bool& down);
    static void PaintDeployButton(bool deployMode);
    static void ShowSelectionMode(const Ref<Object>& button, bool moveMode,
                                  const SpriteRef& moveUnits, const SpriteRef& selectUnits);

  private:
    static inline std::vector<const bool*> joined_;
};

}  // namespace sf
