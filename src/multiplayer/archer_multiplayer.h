#pragma once
// An archer of the two-player battle: looses on every device as its fighting animation comes
// round; the arrow itself is created by the server (the shot is a command) and launched on
// every device from the unit's target or castle.
#include "multiplayer/network_messages.h"
#include "platform/anim/animator.h"
#include "platform/net/network_identity.h"

namespace sf {

class ArcherMultiplayer : public NetworkBehaviour {
    SF_COMPONENT(ArcherMultiplayer)
  public:
    // Set by templates.
    Ref<Object> arrow;  // template
    Ref<Object> arrowSpawner;
    Ref<Object> animationArrow;

    // State at run time.
    bool shooting = false;
    bool addArrowForce = false;
    Ref<Object> newArrow;
    float shootingForce = 0.0f;
    Ref<Animator> animator;

    template <class R>
    void Describe(R& r) {
        r("arrow", arrow);
        r("arrowSpawner", arrowSpawner);
        r("animationArrow", animationArrow);
        r.Method("CmdShoot", &ArcherMultiplayer::CmdShoot);
        r.Method("RpcAssignArrow", &ArcherMultiplayer::RpcAssignArrow);
    }

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    void CmdShoot(const glm::quat& rotation);
    void RpcAssignArrow(Object* arrow);

  private:
    Routine shoot();
    float CycleFraction() const;
};

}  // namespace sf
