#pragma once
// Triangles of the simple mesh shapes in the shape's own space, sized by its extents.
#include <glm/glm.hpp>

#include <vector>

#include "platform/render/mesh_renderer.h"

namespace sf {

struct ShapeTriangle {
    glm::vec3 v[3];
};

inline constexpr int kMaxSegments = 14;

// Appends the shape's triangles, centred on the origin; `size` is the full extent on each axis.
// Round shapes take `segments` around (3 to kMaxSegments) and fewer rings when they are few.
void AppendShapeTriangles(MeshShape shape, const glm::vec3& size, std::vector<ShapeTriangle>& out,
                          int segments = kMaxSegments);

}  // namespace sf
