#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

namespace sf {

SF_REGISTER(Image);

float Image::clampedFillAmount() const {
    if (std::isnan(fillAmount)) return 0.0f;  // gold / maxGold with no maximum yet
    return std::clamp(fillAmount, 0.0f, 1.0f);
}

}  // namespace sf
