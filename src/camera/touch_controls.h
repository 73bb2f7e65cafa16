#pragma once
// The on-screen touch controls as the camera rigs see them. A control joins while it is
// enabled, with its switch that leaves the camera free (off while units are deployed or
// selected); the free camera asks each frame whether touch is in use at all and whether a
// control leaves it free to turn and zoom.
#include <vector>

namespace sf {

class TouchControls {
  public:
    static void Join(const bool* cameraFree);
    static void Leave(const bool* cameraFree);  // one joining; an unknown switch does nothing
    static bool InUse() { return !joined_.empty(); }
    static bool CameraFree();

  private:
    static inline std::vector<const bool*> joined_;
};

}  // namespace sf
