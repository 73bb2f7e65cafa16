#pragma once
// Triangles of the simple mesh shapes in the shape's own space, sized by its extents.
#include <glm/glm.hpp>

#include <vector>

#include "platform/render/mesh_renderer.h"

namespace sf {

struct ShapeTriangle {
    glm::vec3 v[3];
};

// Appends the shape's triangles, centred on the origin; `size` is the full extent on each axis.
void AppendShapeTriangles(MeshShape shape, const glm::vec3& size, std::vector<ShapeTriangle>& out);

}  // namespace sf
