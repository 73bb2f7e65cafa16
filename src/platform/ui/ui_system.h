#pragma once
// The interface's engine system: it knows the canvases, polls the pointer in the input step
// (after the input system), and before the immediate-mode pass it clears the previous frame's
// boxes and brings every widget's look up to date.
#include <array>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "platform/core/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tree.h"

namespace sf {

class Canvas;
class Graphic;
class Image;
class Selectable;

// Whether a component is a T (the cast's answer is remembered per class: ComponentCast).
template <class T>
bool ClassIsA(const Component& c) {
    return ComponentCast<T>(const_cast<Component*>(&c)) != nullptr;
}

// The live components of `o` that are a T, without the list GetComponents builds.
template <class T, class F>
void ForEachComponent(const Object& o, F&& f) {
    for (const auto& c : o.components())
        if (!c->isDestroyed() && ClassIsA<T>(*c)) f(static_cast<T&>(*c));
}

template <class T>
T* FirstComponent(const Object& o) {
    for (const auto& c : o.components())
        if (!c->isDestroyed() && ClassIsA<T>(*c)) return static_cast<T*>(c.get());
    return nullptr;
}

// Whether the walks go into `o` (a canvas's own object aside, which draws when it is enabled).
inline bool Walked(const Object& o) {
    return o.activeInHierarchy() && !o.isDestroyed();
}

// One object of a canvas as the layout sees it.
struct UINode {
    Object* object = nullptr;
    const Canvas* canvas = nullptr;  // its root canvas
    UILayout layout;
    Rect rect;           // screen pixels, origin at the bottom left
    float alpha = 1.0f;  // canvas groups' opacity
    bool interactable = true;
    bool blocksRaycasts = true;
    // Its graphics and widgets in component order, without searching its components; skip
    // the ones queued for destruction (isDestroyed), as ForEachComponent would.
    std::span<Graphic* const> graphics;
    std::span<Selectable* const> selectables;
};

class UISystem final : public EngineSystem {
  public:
    // The system, added to the world (again, if a test removed it).
    static UISystem& Get();

    void PollInput() override;
    void Render() override;
    int order() const override { return -900; }  // the input system runs at -1000

    void AddCanvas(Canvas* c);
    void RemoveCanvas(const Canvas* c);
    // Root canvases that draw now, bottom first: by sorting order, then creation order.
    std::vector<Canvas*> RootCanvases();
    // Every active object of every drawing canvas, bottom first: canvases in the order above,
    // and within one parents before children, siblings in order. A visit must not change the
    // hierarchy (parents, components); a walk inside it still sees the tree as it was.
    // With `layout` false the nodes carry no layout or rect: cheaper, for visits that read
    // only the objects and their canvas groups.
    void Walk(const std::function<void(const UINode&)>& visit, bool layout = true);
    // The widgets (Selectables not queued for destruction) of that walk in its order, each
    // with whether the canvas groups above it let it be used (what a walk without layout
    // gives, without making its nodes) and the first live Image on its object (what a widget
    // without a target graphic shows its state on), without searching its components.
    void WalkWidgets(
        const std::function<void(Selectable&, bool groupsAllow, Image* ownImage)>& visit);
    // The part of that walk at and under `top`, nodes exactly as the whole walk gives them;
    // nothing when the walk does not reach `top`.
    void WalkFrom(Object& top, const std::function<void(const UINode&)>& visit);

    // The pointer's casts. A node takes the pointer at `p` when its canvas groups block
    // raycasts, its rectangle (non-empty) holds `p`, and one of its graphics is a live, enabled
    // raycast target. The node that is drawn last of those, over the whole walk, or nullptr.
    // The nodes are laid out as the walk lays them out, without being made.
    Object* TopTargetAt(glm::vec2 p);
    // Whether a node at or under `top` takes the pointer at `p` (false where the walk does not
    // reach `top`).
    bool AnyTargetWithin(Object& top, glm::vec2 p);
    // A count that moves on whenever anything the casts read may have changed since the last
    // cast: the drawing canvases, their order and screen layouts, the flattened tree, and under
    // a drawing canvas an active or enabled flag, a transform's scale, a rectangle, canvas
    // group or raycast-target field (World::SubtreeStateVersion). While it stands still a
    // cast at the same point gives the same answer, and the casts above answer from what they
    // found last time; at another point they lay nothing out again.
    uint64_t castVersion() const { return castVersion_; }

    // What the casts' answers were worked out from (castVersion).
    struct CastInputs {
        struct Root {
            const Canvas* canvas;
            uint64_t state;  // World::SubtreeStateVersion
            UILayout layout;
        };
        uint64_t tree = ~uint64_t{0};  // UITree::builds
        std::vector<Root> roots;
    };

  private:
    // One remembered answer of a cast: at `point` (bit for bit), within `top` for
    // AnyTargetWithin, as of `version`.
    struct CastAnswer {
        uint64_t version = 0;
        glm::vec2 point{0.0f};
        Object* top = nullptr;
        Object* hit = nullptr;
        bool any = false;
    };
    // Moves castVersion on if the inputs differ from those last stamped (roots as DrawnRoots
    // gave them; Roots stamps whenever it works them out again).
    void Stamp(std::span<Canvas* const> roots);
    class ScratchLease;
    // The drawing roots for a walk or cast. The outermost one gets the kept list, worked out
    // again (tree brought up to date, casts stamped) only when the world's counts, the screen
    // or the canvases moved since; a nested one gets them as the outer walk sees the tree.
    std::span<Canvas* const> Roots(ScratchLease& lease);
    // False for a nested cast, which remembers nothing.
    bool Stamped(const ScratchLease& lease);
    // The remembered answer for `top` at `p`, or nullptr.
    CastAnswer* Remembered(Object* top, glm::vec2 p);
    CastAnswer& Remember(Object* top, glm::vec2 p);

    // What a cast works out for each node: its layout and whether the groups above block.
    struct CastNode {
        UILayout layout;
        bool blocksRaycasts = true;
    };
    // An entry that takes the pointer wherever its screen rectangle holds it: the walk goes
    // to it, the groups above block, it has a live target and its rectangle is not empty.
    struct Taker {
        int32_t entry = 0;
        Rect rect;
    };
    // What the casts keep of a part while the cast count stands still: its takers.
    struct KeptPart {
        const UITree::Part* part = nullptr;
        uint64_t version = 0;  // the cast count they were found at
        std::vector<Taker> takers;  // in entry order
    };
    // Scratch lists of the outermost walk; a walk from inside a visit gets its own.
    struct Scratch {
        std::vector<Canvas*> roots;  // a nested walk's
        std::vector<UINode> nodes;
        std::vector<uint8_t> allowed;  // per entry, for WalkWidgets
        std::vector<CastNode> cast;    // per entry, for the casts
        std::vector<int32_t> chain;    // entries from a canvas down to a walk's top
    };
    // Lends the system's scratch lists to the outermost walk, fresh ones to a nested walk.
    class ScratchLease {
      public:
        explicit ScratchLease(UISystem& s) : system_(s), nested_(s.walking_) {
            s.walking_ = true;
        }
        ~ScratchLease() { system_.walking_ = nested_; }
        Scratch& get() { return nested_ ? own_ : system_.scratch_; }
        bool nested() const { return nested_; }

      private:
        UISystem& system_;
        bool nested_;
        Scratch own_;
    };

    // The drawing root canvases, sorted; `refresh` brings the flattened tree up to date
    // first (not inside a walk, which holds on to its entries: nothing is freed during one).
    void DrawnRoots(std::vector<Canvas*>& out, bool refresh);
    // The nodes of `part` from entry `from` through its subtree; the nodes of its parents
    // must be in `nodes` already.
    void WalkPart(const UITree::Part& part, int32_t from, std::vector<UINode>& nodes,
                  const std::function<void(const UINode&)>& visit, bool layout) const;
    // nodes[i] for entry i of `part`, from its parent's node (the canvas's own for i = 0).
    void MakeNode(const UITree::Part& part, int32_t i, std::vector<UINode>& nodes,
                  bool layout) const;
    // The layout of entry i of `part`, given its parent's (none for the canvas's own).
    UILayout LayoutAt(const UITree::Part& part, int32_t i, const UILayout* parent) const;
    // The part holding `top` in this walk over `roots`, with the entries from its canvas down
    // to `top`'s parent in `chain`, top-most first; nullptr when the walk does not reach `top`.
    const UITree::Part* Reach(Object& top, std::span<Canvas* const> roots,
                              std::vector<int32_t>& chain, int32_t& at) const;
    // cast[i] for entry i of `part`, from its parent's; whether the node takes the pointer
    // where its rectangle (not empty) holds it.
    bool TakesAt(const UITree::Part& part, int32_t i, std::vector<CastNode>& cast) const;
    // The takers of `part`, found again (a walk of the part with `cast` as scratch) when the
    // cast count has moved on since.
    const std::vector<Taker>& Takers(const UITree::Part& part, std::vector<CastNode>& cast);

    // What the kept roots were worked out at. Nothing they (or the stamp) read changes
    // without moving one of these: the world's counts move with every change of the tree and
    // every switch or reported field anywhere (canvas fields included).
    struct RootsKey {
        uint64_t tree = ~uint64_t{0}, state = 0, canvases = 0;
        int width = 0, height = 0;
        bool operator==(const RootsKey&) const = default;
    };
    RootsKey KeyNow() const;

    std::vector<Ref<Canvas>> canvases_;
    uint64_t canvasChanges_ = 0;  // AddCanvas and RemoveCanvas calls
    std::vector<Canvas*> live_;   // canvases_ without the gone ones, for the tree
    std::vector<Canvas*> drawn_;  // the kept drawing roots
    RootsKey drawnKey_;
    UITree tree_;
    Scratch scratch_;
    bool walking_ = false;
    CastInputs castInputs_;
    uint64_t castVersion_ = 1;
    std::array<CastAnswer, 8> answers_{};  // the last few casts, the oldest replaced first
    size_t nextAnswer_ = 0;
    std::vector<KeptPart> kept_;
    uint64_t keptBuilds_ = 0;  // the tree's builds the parts kept are of
};

}  // namespace sf
