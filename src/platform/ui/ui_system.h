#pragma once
// The interface's engine system: it knows the canvases, polls the pointer in the input step
// (after the input system), and before the immediate-mode pass it clears the previous frame's
// boxes and brings every widget's look up to date.
#include <functional>
#include <vector>

#include "platform/core/world.h"
#include "platform/ui/rect_transform.h"

namespace sf {

class Canvas;
class CanvasGroup;
struct GroupState;

// One object of a canvas as the layout sees it.
struct UINode {
    Object* object = nullptr;
    const Canvas* canvas = nullptr;  // its root canvas
    UILayout layout;
    Rect rect;          // screen pixels, origin at the bottom left
    float alpha = 1.0f;  // canvas groups' opacity
    bool interactable = true;
    bool blocksRaycasts = true;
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
    // and within one parents before children, siblings in order.
    void Walk(const std::function<void(const UINode&)>& visit);

private:
    std::vector<Ref<Canvas>> canvases_;
};

}  // namespace sf
