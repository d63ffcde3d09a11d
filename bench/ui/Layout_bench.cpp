// Layout and canvas update costs.
//   Immediate rebuild of a vertical group of 1,000 layout elements (control size on)   target <= 1 ms and <= 8x
//     the anchor: a plain loop setting the same sizes and positions by parent edge.
//   One dirty child in a canvas of 10,000 elements (100 groups of 100)                  target <= 100 us and
//     <= 1.5x the same in 1,000 elements (10 groups of 100): only the dirty root rebuilds.
//   Idle canvas update over 10,000 elements                                             target <= 5 us.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/player/Player.h"
#include "engine/player/Screen.h"
#include "engine/ui/core/Canvas.h"
#include "engine/ui/core/CanvasUpdateRegistry.h"
#include "engine/ui/core/LayoutRebuilder.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/layout/LayoutElement.h"

namespace {

using namespace Engine;

Ref<RectTransform> MakeRect(const char* name, const Ref<RectTransform>& parent, Vector2 size) {
    auto o = SceneObject::Create(name);
    auto rt = o->AddComponent<RectTransform>();
    if (parent) o->SetParent(parent->GetSceneObject(), false);
    rt->SetSizeDelta(size);
    return rt;
}

// A vertical group of `count` children, each with a layout element of preferred height 20.
Ref<RectTransform> MakeColumn(const Ref<RectTransform>& parent, int count, std::vector<Ref<RectTransform>>* children) {
    auto group = MakeRect("Column", parent, {300, static_cast<float>(count) * 20});
    auto layout = group->GetSceneObject()->AddComponent<VerticalLayoutGroup>();
    layout->SetChildForceExpandHeight(false);
    for (int i = 0; i < count; ++i) {
        auto child = MakeRect("Item", group, {10, 10});
        auto e = child->GetSceneObject()->AddComponent<LayoutElement>();
        e->SetPreferredHeight(20);
        if (children) children->push_back(child);
    }
    return group;
}

void BM_ImmediateRebuildVertical1000(benchmark::State& state) {
    Player player;
    auto column = MakeColumn({}, 1000, nullptr);
    player.Tick(1.0 / 60);
    for (auto _ : state) LayoutRebuilder::ForceRebuildLayoutImmediate(column.Get());
}
BENCHMARK(BM_ImmediateRebuildVertical1000)->Unit(benchmark::kMicrosecond);

// Anchor: the same sizes and positions set directly, without asking anyone for sizes.
void BM_AnchorPlainPlacement1000(benchmark::State& state) {
    Player player;
    std::vector<Ref<RectTransform>> children;
    auto column = MakeColumn({}, 1000, &children);
    player.Tick(1.0 / 60);
    for (auto _ : state) {
        float y = 0;
        for (auto& c : children) {
            c->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 0, 300);
            c->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, y, 20);
            y += 20;
        }
        benchmark::DoNotOptimize(y);
    }
}
BENCHMARK(BM_AnchorPlainPlacement1000)->Unit(benchmark::kMicrosecond);

struct CanvasOf {
    Player player;
    Ref<RectTransform> root;
    std::vector<Ref<RectTransform>> items;

    explicit CanvasOf(int groups) {
        Screen::SetResolution(1920, 1080);
        root = MakeRect("Canvas", {}, {1920, 1080});
        root->GetSceneObject()->AddComponent<Canvas>();
        for (int g = 0; g < groups; ++g) MakeColumn(root, 100, &items);
        for (int i = 0; i < 3; ++i) player.Tick(1.0 / 60);
    }
};

void OneDirtyChild(benchmark::State& state, int groups) {
    CanvasOf canvas(groups);
    auto element = canvas.items[canvas.items.size() / 2]->GetSceneObject()->GetComponent<LayoutElement>();
    float h = 20;
    for (auto _ : state) {
        h = h == 20 ? 21 : 20;
        element->SetPreferredHeight(h);
        CanvasUpdateRegistry::PerformUpdate();
    }
}
void BM_OneDirtyChildIn10000(benchmark::State& state) { OneDirtyChild(state, 100); }
void BM_OneDirtyChildIn1000(benchmark::State& state) { OneDirtyChild(state, 10); }
BENCHMARK(BM_OneDirtyChildIn10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneDirtyChildIn1000)->Unit(benchmark::kMicrosecond);

void BM_IdleUpdate10000(benchmark::State& state) {
    CanvasOf canvas(100);
    for (auto _ : state) CanvasUpdateRegistry::PerformUpdate();
}
BENCHMARK(BM_IdleUpdate10000)->Unit(benchmark::kMicrosecond);

}  // namespace
