/*
 * Loads a template by path and places an instance of it in the scene. The overload without a
 * rotation supplies the identity quaternion, and a failed load returns nullptr, which callers have
 * to expect.
 */
#include "battle/game_factory.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace sf {

Object* GameFactory::CreateSceneObject(std::string_view path, const glm::vec3& position) {
    Log::Info("path = " + std::string(path));
    return CreateSceneObject(path, position, glm::quat(1, 0, 0, 0));
}

Object* GameFactory::CreateSceneObject(std::string_view path, const glm::vec3& position,
                                       const glm::quat& rotation) {
    Object* proto = Resources::Load(path);
    if (!proto) return nullptr;  // Resources has logged which file is missing
    return Instantiate(proto, position, rotation);
}

}  // namespace sf
