#include "platform/ui/text.h"

namespace sf {

SF_REGISTER(Text);

}  // namespace sf
