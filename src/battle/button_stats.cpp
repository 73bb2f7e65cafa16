/*
 * Finds the button's "Stats" child at start and hides it; without one, stats is empty.
 */
#include "battle/button_stats.h"

namespace sf {

SF_REGISTER(buttonStats);

void buttonStats::Start() {
    Transform* child = transform().Find("Stats");
    stats = child ? &child->gameObject() : nullptr;
    if (Object* s = stats.get()) s->SetActive(false);
}

}  // namespace sf
