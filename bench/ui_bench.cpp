// Costs of the interface's per-frame work on a busy screen: the pointer's raycast (the event
// system does one per frame), laid out afresh at a moving point and remembered at a resting
// one over a still interface, and the draw list.
#include <benchmark/benchmark.h>

#include "platform/core/application.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace sf {
namespace {

// A canvas with a grid of n buttons, each with a label, inside one window panel.
void BuildGrid(int n) {
    World::Reset();
    EventSystem::Reset();
    Screen::width = 1280;
    Screen::height = 720;
    Object* root = Object::Create("Canvas");
    root->AddComponent<Canvas>();
    Object* window = Object::Create("Window", root);
    window->AddComponent<Image>();
    for (int i = 0; i < n; ++i) {
        Object* b = Object::Create("Button", window);
        auto* rt = b->AddComponent<RectTransform>();
        rt->SetAnchorMin({0.0f, 0.0f});
        rt->SetAnchorMax({0.0f, 0.0f});
        rt->SetPivot({0.0f, 0.0f});
        rt->SetAnchoredPosition({float(i % 20) * 40.0f, float(i / 20) * 30.0f});
        rt->SetSizeDelta({36.0f, 26.0f});
        b->AddComponent<Image>();
        b->AddComponent<Button>();
        Object::Create("Label", b)->AddComponent<Text>()->text = "12";
    }
}

void BM_UIRaycast(benchmark::State& state) {
    BuildGrid(static_cast<int>(state.range(0)));
    float x = 0.0f;
    for (auto _ : state) {
        x = x < 700.0f ? x + 1.0f : 600.0f;  // more points than the casts remember
        benchmark::DoNotOptimize(EventSystem::Raycast({x, 300.0f}));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    World::Reset();
}
BENCHMARK(BM_UIRaycast)->Arg(50)->Arg(400);

void BM_UIRaycastResting(benchmark::State& state) {
    BuildGrid(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(EventSystem::Raycast({700.0f, 300.0f}));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    World::Reset();
}
BENCHMARK(BM_UIRaycastResting)->Arg(50)->Arg(400);

void BM_UIDrawList(benchmark::State& state) {
    BuildGrid(static_cast<int>(state.range(0)));
    std::vector<UIDrawItem> items;
    for (auto _ : state) {
        CollectUIDrawList(items);
        benchmark::DoNotOptimize(items.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    World::Reset();
}
BENCHMARK(BM_UIDrawList)->Arg(50)->Arg(400);

}  // namespace
}  // namespace sf
