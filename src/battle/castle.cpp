#include "battle/castle.h"

#include "battle/game_factory.h"
#include "battle/manager.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"

namespace sf {

SF_REGISTER(Castle);

namespace {
constexpr float kExplosionHeight = 3.0f;

// The gate and the part named "1" come with debris modelled in place, so it is not turned.
bool DebrisUnrotated(const std::string& name) {
    return name == "Castle gate" || name == "1";
}
}  // namespace

void Castle::Update() {
    if (lives <= 0.0f && !gameObject().isDestroyed()) Break();
}

void Castle::Break() {
    lives = 0.0f;  // the battle manager never adds negative strength
    const glm::vec3 pos = transform().position();
    if (Object* debris = fracture.get()) {
        glm::quat rotation(1, 0, 0, 0);
        if (!DebrisUnrotated(name()))
            rotation = QuatFromEuler({0.0f, transform().eulerAngles().y, 0.0f});
        Instantiate(debris, pos, rotation);
    }
    GameFactory::CreateSceneObject("Game/Explosion", pos + glm::vec3(0.0f, kExplosionHeight, 0.0f));
    if (_victoryOnDestroy && CompareTag("Enemy Castle")) Manager::victory = true;
    World::Destroy(&gameObject());
}

}  // namespace sf
