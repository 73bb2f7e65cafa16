/*
 * Make builds a tagged object at a world position and returns its new collider, a sphere unless
 * told otherwise; Body adds a rigidbody to that collider's object.
 */
#pragma once
// Small scenes for the physics tests: objects with one collider, and the settings put back.
#include <string>

#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "support/engine_fixture.h"

namespace sf::test {

class PhysicsTest : public EngineTest {
  protected:
    // The settings are static and would leak into the next test. They return to the values written
    // here, not to those found at the start.
    void TearDown() override {
        Physics::gravity = {0.0f, -9.81f, 0.0f};
        Physics::queriesHitTriggers = true;
        EngineTest::TearDown();
    }

  public:
    // Public because the ray cast cases call it through a PhysicsTest&, which protected access
    // would refuse.
    template <class C = SphereCollider>
    C* Make(const std::string& name, const glm::vec3& position, const std::string& tag = "Untagged",
            Object* parent = nullptr) {
        Object* o = Object::Create(name, parent);
        o->SetTag(tag);
        o->transform().SetPosition(position);
        return o->AddComponent<C>();
    }

    static Rigidbody* Body(Component* c, bool gravity = false) {
        auto* rb = c->gameObject().AddComponent<Rigidbody>();
        rb->useGravity = gravity;
        return rb;
    }

    static constexpr float kDt = 0.02f;
};

}  // namespace sf::test
