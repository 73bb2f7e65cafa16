#pragma once
// Animators built from template JSON, and components that record the events they receive.
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "support/engine_fixture.h"

namespace sf::test {

struct EventCall {
    std::string method;
    float normalizedTime;  // of the animator when the event arrived
    int64_t frame;
};

inline std::vector<EventCall> eventCalls;

class EventProbe : public Component {
    SF_COMPONENT(EventProbe)
  public:
    template <class R>
    void Describe(R& r) {
        r.Method("OnStart", &EventProbe::OnStart);
        r.Method("OnHit", &EventProbe::OnHit);
        r.Method("GoIdle", &EventProbe::GoIdle);
    }
    void OnStart() { Record("OnStart"); }
    void OnHit() { Record("OnHit"); }
    void GoIdle() {
        Record("GoIdle");
        GetComponent<Animator>()->Play("Idle");
    }

  protected:
    void Record(const std::string& what) {
        eventCalls.push_back(
            {what, GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).normalizedTime,
             Time::frameCount});
    }
};

// Lists OnHit too, to show that only the first component with the method gets the call.
class SecondProbe : public EventProbe {
    SF_COMPONENT(SecondProbe)
  public:
    template <class R>
    void Describe(R& r) {
        r.Method("OnHit", &SecondProbe::OnSecondHit);
    }
    void OnSecondHit() { Record("SecondProbe.OnHit"); }
};

class AnimatorTestBase : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        AnimatorController::ClearCache();
        eventCalls.clear();
    }

    // A unit template with the given components before its Animator, instantiated.
    Animator* Make(const std::string& controllerJson, const std::string& componentsBefore = "") {
        const std::string text = R"({"name": "Unit", "components": [)" + componentsBefore +
                                 R"({"type": "Animator", "controller": )" + controllerJson + "}]}";
        Object* proto = Resources::LoadFromText(text, "test unit");
        if (!proto) return nullptr;
        return Instantiate(proto)->GetComponent<Animator>();
    }

    std::vector<std::string> Methods() const {
        std::vector<std::string> out;
        for (auto& c : eventCalls) out.push_back(c.method);
        return out;
    }

    size_t ErrorsContaining(std::string_view fragment) {
        size_t n = 0;
        for (auto& l : log->lines)
            if (l.level == LogLevel::Error && l.text.find(fragment) != std::string::npos) ++n;
        return n;
    }
};

}  // namespace sf::test
