#include "platform/render/mesh_renderer.h"

namespace sf {
SF_REGISTER(MeshRenderer);
}  // namespace sf
