/*
 * Registers both castle point components; their code is in the header.
 */
#include "battle/castle_visuals.h"

namespace sf {

SF_REGISTER(PlayerCastleVisuals);
SF_REGISTER(EnemyCastleVisuals);

}  // namespace sf
