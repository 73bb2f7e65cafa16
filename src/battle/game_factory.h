#pragma once
// Creates scene objects from templates by resource path.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>

namespace sf {

class Object;

class GameFactory {
  public:
    // Logs the path first. Unrotated.
    static Object* CreateSceneObject(std::string_view path, const glm::vec3& position);
    static Object* CreateSceneObject(std::string_view path, const glm::vec3& position,
                                     const glm::quat& rotation);
};

}  // namespace sf
