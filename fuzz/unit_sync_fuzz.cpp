// A unit's synchronised block: the first byte says full state or update.
#include "multiplayer/network_messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool initial = data[0] & 1;
    sf::NetReader r(std::span<const uint8_t>(data + 1, size - 1));
    sf::UnitSyncState s;
    s.clickedPosition = {1, 2, 3};
    const sf::UnitSyncState before = s;
    if (!sf::ReadUnitSync(r, s, initial) &&
        (s.clickedPosition != before.clickedPosition ||
         s.currentTargetPosition != before.currentTargetPosition ||
         s.goingToClickedPos != before.goingToClickedPos))
        __builtin_trap();  // a refused block leaves the state alone
    return 0;
}
