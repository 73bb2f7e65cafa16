/*
 * Manages gold deposits through the shared list GameModel::GoldResources. A GoldField instantiates
 * deposits, each of which enters itself in the list when it starts; mining shrinks it until
 * DestroyGold takes it out again. RemoveCloseGold walks that list, so it only reaches deposits
 * that have started before it. The bucket visuals stand apart and just blend between two poses.
 */
#include "battle/gold_resource.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "model/game_model.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/resources.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace sf {

SF_REGISTER(GoldResource);
SF_REGISTER(GoldField);
SF_REGISTER(RemoveCloseGold);
SF_REGISTER(ResourceBucketVisuals);

namespace {
constexpr float kDrainPerSecond = 0.01f;
constexpr float kLeastGold = 0.3f;
}  // namespace

void GoldResource::Start() {
    GameModel::GoldResources.push_back(&gameObject());
    // Between 0.3 and 1.3. At 0.01 per second one miner needs 30 to 130 s to empty it, and two
    // miners half that.
    _resourceRemaining = Random::value() + kLeastGold;
    UpdateScale();
}

void GoldResource::UpdateScale() {
    Object* part = _container.get();
    if (!part) return;
    // Anything above 1 is drawn at full size, so a deposit starting at 1.3 does not shrink until
    // 0.3 has been mined. With the default scales, 0.5 remaining gives 0.65.
    const float t = std::clamp(_resourceRemaining, 0.0f, 1.0f);
    part->transform().SetLocalScale(glm::vec3(_minScale + (_maxScale - _minScale) * t));
}

void GoldResource::CollectResource() {
    _resourceRemaining -= kDrainPerSecond * Time::deltaTime;
    UpdateScale();
    if (_resourceRemaining < 0.0f) DestroyGold();
}

void GoldResource::DestroyGold() {
    auto& list = GameModel::GoldResources;
    const Ref<Object> self(&gameObject());
    // Leaves the list before the object is destroyed, so a search through the list no longer finds
    // it.
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    World::Destroy(&gameObject());
}

void GoldField::Start() {
    Object* proto = Resources::Load(kDepositTemplate);
    if (!proto) return;  // Resources has named the missing file
    const glm::vec3 centre = transform().position();
    for (int i = 0; i < kDeposits; ++i) {
        const float x = Random::Range(-radius, radius);
        const float z = Random::Range(-radius, radius);
        Object* deposit = Instantiate(proto, centre + glm::vec3(x, 0.0f, z), glm::quat(1, 0, 0, 0));
        const float yaw = static_cast<float>(Random::Range(0, 360));
        deposit->transform().SetRotation(QuatFromEuler({0.0f, yaw, 0.0f}));
    }
}

void RemoveCloseGold::Start() {
    const glm::vec3 here = transform().position();
    // DestroyGold takes the deposit out of the list, so walk a copy.
    const std::vector<Ref<Object>> deposits = GameModel::GoldResources;
    for (const Ref<Object>& d : deposits) {
        Object* o = d.get();
        // Skips entries whose object is gone; a deposit at exactly _goldDist stays.
        if (!o || glm::distance(o->transform().position(), here) >= _goldDist) continue;
        if (GoldResource* g = o->GetComponent<GoldResource>()) g->DestroyGold();
    }
}

void ResourceBucketVisuals::SetFillPercent(float percent) {
    Object* fill = _fill.get();
    if (!fill) return;
    // Clamped so that a value outside 0 to 1 cannot push the fill beyond either pose.
    const float t = std::clamp(percent, 0.0f, 1.0f);
    fill->transform().SetLocalPosition(_posEmpty + (_posFull - _posEmpty) * t);
    fill->transform().SetLocalScale(_scaleEmpty + (_scaleFull - _scaleEmpty) * t);
}

}  // namespace sf
