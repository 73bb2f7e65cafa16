#pragma once
// Gold on the battle ground: the deposits miners work, the fields that scatter them at battle
// start, the clearing markers that keep them off roads and castles, and the bucket a miner
// carries home.
#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace sf {

// One deposit. It shrinks as it is mined and vanishes once it has nothing left.
class GoldResource : public Component {
    SF_COMPONENT(GoldResource)
  public:
    // Set by templates.
    float _maxScale = 1.0f;
    float _minScale = 0.3f;
    Ref<Object> _container;  // the part that is scaled, may be empty

    // State at run time.
    float _resourceRemaining = 1.0f;

    void Start() override;

    // One frame of mining by one miner.
    void CollectResource();
    // Out of the deposit list and out of the scene.
    void DestroyGold();
    void UpdateScale();

    template <class R>
    void Describe(R& r) {
        r("_maxScale", _maxScale, 1.0f);
        r("_minScale", _minScale, 0.3f);
        r("_container", _container);
    }
};

// Scatters eight deposits in the square of half side `radius` around itself when it starts.
class GoldField : public Component {
    SF_COMPONENT(GoldField)
  public:
    static constexpr int kDeposits = 8;
    static constexpr const char* kDepositTemplate = "Game/Gold/Gold0";
    float radius = 20.0f;

    void Start() override;

    template <class R>
    void Describe(R& r) {
        r("radius", radius, 20.0f);
    }
};

// Removes the deposits already lying within `_goldDist` of it when it starts.
class RemoveCloseGold : public Component {
    SF_COMPONENT(RemoveCloseGold)
  public:
    float _goldDist = 5.0f;

    void Start() override;

    template <class R>
    void Describe(R& r) {
        r("_goldDist", _goldDist, 5.0f);
    }
};

// The bucket on a miner's back: the fill moves and grows between its empty and full poses.
class ResourceBucketVisuals : public Component {
    SF_COMPONENT(ResourceBucketVisuals)
  public:
    Ref<Object> _fill;
    glm::vec3 _scaleEmpty{1.0f};
    glm::vec3 _scaleFull{1.0f};
    glm::vec3 _posEmpty{0.0f};
    glm::vec3 _posFull{0.0f};

    void Start() override { SetFillPercent(0.0f); }
    void SetFillPercent(float percent);

    template <class R>
    void Describe(R& r) {
        r("_fill", _fill);
        r("_scaleEmpty", _scaleEmpty);
        r("_scaleFull", _scaleFull);
        r("_posEmpty", _posEmpty);
        r("_posFull", _posFull);
    }
};

}  // namespace sf
