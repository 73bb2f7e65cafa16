/*
 * Registers the two probe components that test templates name as types.
 */
#include "anim_fixture.h"

namespace sf::test {
SF_REGISTER(EventProbe);
SF_REGISTER(SecondProbe);
}  // namespace sf::test
