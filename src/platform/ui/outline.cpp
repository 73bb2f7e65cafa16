#include "platform/ui/outline.h"

namespace sf {

SF_REGISTER(Outline);

}  // namespace sf
