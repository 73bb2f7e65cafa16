// Finding components by class: the remembered casts must answer as dynamic_cast does.
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "support/engine_fixture.h"

namespace sf {
namespace {

// A second base that is not a component, so a cast to it lands past the component's start.
struct Facing {
    virtual ~Facing() = default;
    int side = 0;
};

class Plain : public Component {
    SF_COMPONENT(Plain)
};

class Faced : public Plain, public Facing {
    SF_COMPONENT(Faced)
};

// No class entry of its own: it shares Faced's.
class Quiet : public Faced {};

// More classes than the casts' tables hold, so they must start over and find answers again.
template <int N>
class Numbered : public Component {
    SF_COMPONENT(Numbered)
};

template <int... N>
void AddNumbered(Object& o, std::integer_sequence<int, N...>) {
    (o.AddComponent<Numbered<N>>(), ...);
}

class ComponentCastTest : public test::EngineTest {};

TEST_F(ComponentCastTest, EveryClassAnswersAsDynamicCastDoes) {
    Object* o = Object::Create("holder");
    o->AddComponent<Plain>();
    o->AddComponent<Faced>();
    o->Attach(std::make_unique<Quiet>(), true);
    AddNumbered(*o, std::make_integer_sequence<int, 60>{});

    auto check = [&](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        std::vector<T*> expected;
        for (const auto& c : o->components())
            if (T* t = dynamic_cast<T*>(c.get())) expected.push_back(t);
        EXPECT_EQ(o->GetComponents<T>(), expected);
        EXPECT_EQ(o->GetComponent<T>(), expected.empty() ? nullptr : expected.front());
    };
    for (int round = 0; round < 2; ++round) {  // the second round reads what the first kept
        check(static_cast<Component*>(nullptr));
        check(static_cast<Plain*>(nullptr));
        check(static_cast<Faced*>(nullptr));
        check(static_cast<Quiet*>(nullptr));
        check(static_cast<Facing*>(nullptr));
        check(static_cast<Numbered<5>*>(nullptr));
        check(static_cast<Numbered<30>*>(nullptr));
    }
    Facing* facing = o->GetComponent<Facing>();
    ASSERT_NE(facing, nullptr);
    EXPECT_EQ(facing, static_cast<Facing*>(o->GetComponent<Faced>()));
    EXPECT_NE(static_cast<void*>(facing), static_cast<void*>(o->GetComponent<Faced>()));
}

}  // namespace
}  // namespace sf
