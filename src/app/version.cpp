/*
 * Hands out the version text supplied through the STICKFIELD_VERSION macro.
 */
#include "app/version.h"

namespace sf {
const char* GameVersion() {
    return STICKFIELD_VERSION;
}
}  // namespace sf
