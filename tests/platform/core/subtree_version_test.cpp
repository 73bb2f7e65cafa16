// A subtree's version must move with every change of place at or under its root (so nothing
// built from the old hierarchy outlives a freed object), and stand still for changes elsewhere.
// Its state version moves with what changes without moving the tree: switches and scales.
#include <functional>

#include "platform/core/component.h"
#include "support/engine_fixture.h"

namespace sf {
namespace {

// Reads the two version numbers that World keeps for a subtree, makes a change, and checks which
// of them moved. TreeTag is an empty component that gives the tests something to add, disable or
// destroy. The first test builds the same two trees for each case and watches only the first; the
// second follows the numbers through queued destruction, freeing and replacement. Versions are
// compared only for being equal or not, so nothing here depends on how far or in which direction
// they move.
class TreeTag : public Component {
    SF_COMPONENT(TreeTag)
};
SF_REGISTER(TreeTag);

class SubtreeVersionTest : public test::EngineTest {};

TEST_F(SubtreeVersionTest, MovesForChangesUnderItsRootOnly) {
    // root, child and leaf form the watched tree. other and otherChild form the tree beside it,
    // whose changes must not show.
    struct Scene {
        Object *root, *child, *leaf, *other, *otherChild;
    };
    struct Case {
        const char* what;
        std::function<void(Scene&)> change;
        bool moves;
        // False unless given, so the cases that change the structure also demand that the state
        // version stands still.
        bool stateMoves = false;
    };
    const Case cases[] = {
        {"a child under a leaf", [](Scene& s) { Object::Create("new", s.leaf); }, true},
        {"a component on a leaf", [](Scene& s) { s.leaf->AddComponent<TreeTag>(); }, true},
        {"a leaf moves out", [](Scene& s) { s.leaf->SetParent(s.other); }, true},
        {"an object moves in", [](Scene& s) { s.otherChild->SetParent(s.child); }, true},
        {"a leaf is queued for destruction", [](Scene& s) { Destroy(s.leaf); }, true},
        {"a component is queued for destruction",
         [](Scene& s) { Destroy(s.leaf->GetComponent<TreeTag>()); },
         true},
        {"elsewhere: a child, a component, a move, a destruction",
         [](Scene& s) {
             Object::Create("new", s.otherChild);
             s.otherChild->AddComponent<TreeTag>();
             Object::Create("loose")->SetParent(s.other);
             // Comes last because the lines above still use otherChild.
             Destroy(s.otherChild);
         },
         false},
        {"a leaf is switched off", [](Scene& s) { s.leaf->SetActive(false); }, false, true},
        {"a component is disabled",
         [](Scene& s) { s.leaf->GetComponent<TreeTag>()->SetEnabled(false); }, false, true},
        {"a leaf is rescaled",
         [](Scene& s) { s.leaf->transform().SetLocalScale({1, 2, 1}); }, false, true},
        {"no change: the same flag, the same scale, a name",
         [](Scene& s) {
             // An active object, an enabled component and a scale of one are what the leaf starts
             // with, so these writes change nothing. The new name is a real change, but counts for
             // neither version.
             s.leaf->SetActive(true);
             s.leaf->GetComponent<TreeTag>()->SetEnabled(true);
             s.leaf->transform().SetLocalScale({1, 1, 1});
             s.child->SetName("renamed");
         },
         false},
        {"elsewhere: a switch, a scale",
         [](Scene& s) {
             s.otherChild->SetActive(false);
             s.other->transform().SetLocalScale({3, 3, 3});
         },
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The cases move and destroy objects, so each one needs newly built trees.
        World::Reset();
        Scene s;
        s.root = Object::Create("root");
        s.child = Object::Create("child", s.root);
        s.leaf = Object::Create("leaf", s.child);
        // The cases that disable or destroy a component fetch this tag and use the result
        // unchecked.
        s.leaf->AddComponent<TreeTag>();
        s.other = Object::Create("other");
        s.otherChild = Object::Create("other child", s.other);
        const uint64_t before = World::SubtreeVersion(*s.root);
        const uint64_t stateBefore = World::SubtreeStateVersion(*s.root);
        // Reading must not move the number. Otherwise a version that grew on each read would
        // satisfy the cases that expect movement.
        EXPECT_EQ(World::SubtreeVersion(*s.root), before);
        k.change(s);
        // Comparing with the flag catches both mistakes: a change that was missed and a move
        // without cause.
        EXPECT_EQ(World::SubtreeVersion(*s.root) != before, k.moves);
        EXPECT_EQ(World::SubtreeStateVersion(*s.root) != stateBefore, k.stateMoves);
    }
}

TEST_F(SubtreeVersionTest, MovesAgainWhenQueuedObjectsAreFreed) {
    Object* root = Object::Create("root");
    Object* leaf = Object::Create("leaf", Object::Create("child", root));
    leaf->AddComponent<TreeTag>();
    Destroy(leaf->GetComponent<TreeTag>());
    Destroy(leaf);
    // Read after both calls to Destroy, so a difference further down can come only from the
    // freeing itself.
    const uint64_t queued = World::SubtreeVersion(*root);
    Step();  // frees them
    EXPECT_NE(World::SubtreeVersion(*root), queued);

    // Whatever takes a freed root's place (maybe its memory) starts from a count of its own.
    Destroy(root);
    // Read while the root is queued but not yet freed. After the Step its pointer must not be
    // used.
    const uint64_t last = World::SubtreeVersion(*root);
    const uint64_t lastState = World::SubtreeStateVersion(*root);
    Step();
    Object* next = Object::Create("next");
    // If a new object got the old address and also the old number, anything cached under the two
    // would be taken for current.
    EXPECT_NE(World::SubtreeVersion(*next), last);
    EXPECT_NE(World::SubtreeStateVersion(*next), lastState);
}

}  // namespace
}  // namespace sf
