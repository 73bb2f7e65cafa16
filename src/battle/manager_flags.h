#pragma once
// Battle-wide flags of the castle battle. The castle battle's manager component joins this
// class later; units and the army producer only need the flags.
#include <cstdint>

namespace sf {

class Manager {
  public:
    static inline bool gameOver = false;
    static inline bool victory = false;
    static inline int32_t enemiesKilled = 0;
};

}  // namespace sf
