#pragma once
// One soldier of the two-player battle. Every device steers, animates and lets it deal contact
// damage on its own copy; the server alone picks its targets and castle, switches its movement
// state, ends move orders and removes it when its lives run out, and tells the clients through
// RPCs and the synchronised fields below.
#include <string>
#include <vector>

#include "multiplayer/network_messages.h"
#include "platform/anim/animator.h"
#include "platform/nav/nav_agent.h"
#include "platform/net/network_identity.h"

namespace sf {

class CharacterMultiplayer : public NetworkBehaviour {
    SF_COMPONENT(CharacterMultiplayer)
  public:
    // Movement states (`destination`).
    enum : int32_t { None = 0, AttackUnit = 1, GoToCastle = 2, MoveOrder = 3, AttackCastle = 4 };

    // Set by templates.
    float lives = 0.0f;
    float damage = 0.0f;
    float minAttackDistance = 0.0f;
    float castleStoppingDistance = 0.0f;
    Ref<Object> dieParticles;  // networked template
    std::string unitType;
    Ref<Object> healthBarFill;
    glm::vec3 castleAttackPosition{0.0f};

    // State at run time.
    std::string attackTag = "Untagged";
    std::string attackCastleTag = "Untagged";
    bool selected = false;
    Ref<Object> currentTarget;
    Ref<NavAgent> agent;
    std::vector<Ref<Object>> enemies;
    Ref<Object> health;
    Ref<Object> healthbar;
    Ref<Object> selectedObject;
    float defaultStoppingDistance = 0.0f;
    Ref<Object> castle;
    Ref<Animator> animator;
    int32_t destination = None;

    template <class R>
    void Describe(R& r) {
        r("lives", lives);
        r("damage", damage);
        r("minAttackDistance", minAttackDistance);
        r("castleStoppingDistance", castleStoppingDistance);
        r("dieParticles", dieParticles);
        r("unitType", unitType);
        r("healthBarFill", healthBarFill);
        r("castleAttackPosition", castleAttackPosition);
        r.Method("OnSwordAttackSound", &CharacterMultiplayer::OnSwordAttackSound);
        // The bodies of its messages (the move order's runs on the server).
        r.Method("CmdGoToClickedPosition", &CharacterMultiplayer::goToClickedPosition);
        r.Method("RpcSetClosestCastle", &CharacterMultiplayer::RpcSetClosestCastle);
        r.Method("RpcSetCurrentTarget", &CharacterMultiplayer::RpcSetCurrentTarget);
        r.Method("RpcChangeDestination", &CharacterMultiplayer::RpcChangeDestination);
        r.Method("RpcSetAnimation", &CharacterMultiplayer::RpcSetAnimation);
        r.Method("RpcResumeAgent", &CharacterMultiplayer::RpcResumeAgent);
    }

    // Animation event of the fighting animation.
    void OnSwordAttackSound();

    // The synchronised fields, changed only through these (only the server's changes are sent).
    const UnitSyncState& sync() const { return sync_; }
    const glm::vec3& clickedPosition() const { return sync_.clickedPosition; }
    const glm::vec3& currentTargetPosition() const { return sync_.currentTargetPosition; }
    bool goingToClickedPos() const { return sync_.goingToClickedPos; }
    void SetClickedPosition(const glm::vec3& v);
    void SetCurrentTargetPosition(const glm::vec3& v);
    void SetGoingToClickedPos(bool v);

    void Start() override;
    void Update() override;

    // Move order, run on the server.
    void goToClickedPosition(const glm::vec3& position);
    void checkForClickedPosition();

    // Messages (the bytes are the codec's).
    void CmdGoToClickedPosition(const glm::vec3& position);
    void RpcSetClosestCastle(const glm::vec3& attackPosition, int32_t castleId);
    void RpcSetCurrentTarget(Object* netID);
    void RpcChangeDestination(int32_t newDestination);
    void RpcSetAnimation(const std::string& animation, bool state);
    void RpcResumeAgent();

    bool OnSerialize(NetWriter& w, bool initial) override;
    bool OnDeserialize(NetReader& r, bool initial) override;
    // A client reads `currentTargetPosition` only while attacking a unit without a move order.
    uint32_t SyncBitsHeldBack() const override;

    // The castle parts of the other side that this unit's side attacks.
    static const char* EnemyCastleTagFor(const std::string& unitTag);

  private:
    void SharedStep();
    void ServerStep();
    bool AnimatorAttacking() const;
    void SetAttacking(bool on);
    void FaceFlat(const glm::vec3& point);

    UnitSyncState sync_;                  // run-time state that the server sends
    glm::vec3 sentTargetPosition_{0.0f};  // the clients' `currentTargetPosition`
    static constexpr float kTargetPositionStep = 0.01f;
};

}  // namespace sf
