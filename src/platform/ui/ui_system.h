#pragma once
// The interface's engine system: it knows the canvases, polls the pointer in the input step
// (after the input system), and before the immediate-mode pass it clears the previous frame's
// boxes and brings every widget's look up to date.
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
class Selectable;

// Whether a class is a T is asked of each class once (dynamic casts compare type names, and
// the layout runs over every widget several times a frame).
template <class T>
bool ClassIsA(const Component& c) {
    static std::vector<std::pair<const ClassInfo*, bool>> known;
    static std::pair<const ClassInfo*, bool> last{nullptr, false};  // walks ask in runs
    const ClassInfo* cls = &c.GetClass();
    if (cls == last.first) return last.second;
    for (const auto& entry : known)
        if (entry.first == cls) {
            last = entry;
            return entry.second;
        }
    const bool is = dynamic_cast<const T*>(&c) != nullptr;
    known.emplace_back(cls, is);
    last = {cls, is};
    return is;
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
    // with whether the canvas groups above it let it be used: what a walk without layout
    // gives, without making its nodes.
    void WalkWidgets(const std::function<void(Selectable&, bool groupsAllow)>& visit);
    // The part of that walk at and under `top`, nodes exactly as the whole walk gives them;
    // nothing when the walk does not reach `top`.
    void WalkFrom(Object& top, const std::function<void(const UINode&)>& visit);

  private:
    // Scratch lists of the outermost walk; a walk from inside a visit gets its own.
    struct Scratch {
        std::vector<Canvas*> roots;
        std::vector<UINode> nodes;
        std::vector<uint8_t> allowed;  // per entry, for WalkWidgets
    };
    class ScratchLease;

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

    std::vector<Ref<Canvas>> canvases_;
    std::vector<Canvas*> live_;  // canvases_ without the gone ones, for the tree
    UITree tree_;
    Scratch scratch_;
    bool walking_ = false;
};

}  // namespace sf
