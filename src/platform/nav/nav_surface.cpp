/*
 * Reads the corners of a walkable rectangle from JSON and offers the rectangle to the navigation
 * system while the component is enabled. registered_ records that it was added, so disabling and
 * destroying withdraw it only then.
 */
#include "platform/nav/nav_surface.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/nav/nav_system.h"

namespace sf {

SF_REGISTER(NavSurface);

std::string FieldTraits<NavCorner>::FromJson(const nlohmann::json& j, NavCorner& c, FieldContext&) {
    if (!j.is_array() || (j.size() != 2 && j.size() != 3))
        return "expected a corner [x, z] or [x, y, z]";
    for (const auto& v : j)
        if (!v.is_number()) return "expected numbers in the corner";
    // First and last element serve both forms: [1, 2] and [1, 5, 2] both give x 1, z 2. Nothing is
    // written until every element has proved a number, so a refused corner leaves c unchanged.
    c.x = j.front().get<float>();
    c.z = j.back().get<float>();
    return {};
}

NavSurface::~NavSurface() {
    if (registered_) NavSystem::Get().RemoveSurface(*this);
}

void NavSurface::OnEnable() {
    const bool finite = std::isfinite(min.x) && std::isfinite(min.z) && std::isfinite(max.x) &&
                        std::isfinite(max.z) && std::isfinite(height);
    if (!finite) {
        Log::Warning(
            fmt::format("NavSurface on '{}': corners and height must be finite numbers; "
                        "the surface is not used",
                        name()));
        return;
    }
    if (min.x > max.x || min.z > max.z)
        Log::Warning(
            fmt::format("NavSurface on '{}': min ({}, {}) is not below max ({}, {}); "
                        "using the rectangle they span",
                        name(), min.x, min.z, max.x, max.z));
    NavSystem::Get().AddSurface(*this);
    registered_ = true;
}

void NavSurface::OnDisable() {
    if (!registered_) return;
    NavSystem::Get().RemoveSurface(*this);
    registered_ = false;
}

// Sorted on each call, with min and max left as set: corners (10, 0) and (-10, 5) give lower (-10,
// 0) and upper (10, 5).
glm::vec2 NavSurface::lower() const {
    return {std::min(min.x, max.x), std::min(min.z, max.z)};
}
glm::vec2 NavSurface::upper() const {
    return {std::max(min.x, max.x), std::max(min.z, max.z)};
}

}  // namespace sf
