// Hot paths of the virtualised list view.
//
//   BM_ScrollOneRow      one pass after the content moved by one line, viewport of 12 lines (target: at most
//                        0.2 ms per pass at every size, 1,000,000 within 1.5x of 1,000, no allocation after warm-up)
//   BM_Fling             60 frames of a fling, one pass each (the same target per frame)
//   BM_ScrollToView      a jump to an index without animation and the pass it causes, three templates and a
//                        flexible getter (target: at most 0.5 ms, flat in the item count; under a twentieth of
//                        the anchor)
//   BM_LinearSumAnchor   the anchor: a sequential sum of the 1,000,000 line extents
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bench/AllocationCounter.h"
#include "engine/core/SceneObject.h"
#include "engine/player/Player.h"
#include "engine/ui/core/Canvas.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/widgets/ScrollRect.h"
#include "ui/kr/listview/ListView.h"
#include "ui/kr/utility/ModulePool.h"

namespace {

using namespace Travok::UI::KrGUI;
using Engine::Ref;

struct Fixture {
    Engine::Player player;
    Ref<Engine::RectTransform> content;
    Ref<ListView> list;

    // A viewport of 12 lines of 50; `perRow` items of 100 per row; `mixed` adds two more templates and a
    // flexible one answered by the size getter.
    Fixture(ListView::ListLayoutType layout, int32_t perRow, int32_t count, bool mixed) {
        ModulePool::Reset();
        auto canvas = Engine::SceneObject::Create("Canvas");
        canvas->AddComponent<Engine::RectTransform>();
        canvas->AddComponent<Engine::Canvas>();
        auto view = Box("View", canvas, {100.0f * perRow, 600});
        auto scroll = view->GetSceneObject()->AddComponent<Engine::ScrollRect>();
        content = Box("Content", view->GetSceneObject(), {100.0f * perRow, 600});
        scroll->SetContent(content);
        scroll->SetViewport(view);
        auto holder = Engine::SceneObject::Create("List");
        holder->SetActive(false);
        holder->SetParent(view->GetSceneObject(), false);
        holder->AddComponent<Engine::RectTransform>();
        list = holder->AddComponent<ListView>();
        const char* names[] = {"a", "b", "c", "flex"};
        const float heights[] = {50, 70, 90, 0};
        for (int t = 0; t < (mixed ? 4 : 1); ++t) {
            auto cell = Box(names[t], canvas, {100, heights[t]});
            cell->GetSceneObject()->SetActive(false);
            auto item = cell->GetSceneObject()->AddComponent<ListViewItem>();
            item->SetidentifyName(names[t]);
            item->sizeFlexible = t == 3;
            list->m_ViewCells.push_back(item);
        }
        list->contentComponent = content;
        list->scrollRectComponent = scroll;
        if (mixed) {
            static const std::string kNames[] = {"a", "b", "c", "flex"};
            list->ItemProvider = [](int32_t i) { return kNames[static_cast<uint32_t>(i) % 4]; };
            list->luaSizeGetter = [](int32_t i) { return Engine::Vector2{100, 40.0f + static_cast<float>(i % 5)}; };
        }
        list->onItemRender = [](int32_t, ListViewItem&) {};
        holder->SetActive(true);
        list->SetconstraintCount(perRow);
        list->Setlayout(static_cast<int32_t>(layout));
        list->SetitemCount(count);
    }

    static Ref<Engine::RectTransform> Box(const char* name, const Ref<Engine::SceneObject>& parent, Engine::Vector2 size) {
        auto o = Engine::SceneObject::Create(name);
        o->SetParent(parent, false);
        auto rt = o->AddComponent<Engine::RectTransform>();
        rt->SetPlacement({0, 1}, {0, 1}, {0, 0}, size, {0.5f, 0.5f});
        return rt;
    }
};

void Counters(benchmark::State& state, long before, int32_t views) {
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(g_Allocations.load() - before) /
                                                       static_cast<double>(state.iterations()));
    state.counters["views"] = benchmark::Counter(static_cast<double>(views));
}

void BM_ScrollOneRow(benchmark::State& state) {
    const bool flow = state.range(1) != 0;
    Fixture f(flow ? ListView::ListLayoutType::FlowHorizontal : ListView::ListLayoutType::SingleColumn, flow ? 4 : 1,
              static_cast<int32_t>(state.range(0)), false);
    const float base = 50.0f * static_cast<float>(state.range(0) / (flow ? 8 : 2));
    f.content->SetAnchoredPosition({0, base});
    f.list->OnScroll({});
    for (int i = 0; i < 4; ++i) {  // warm: the parking stacks and the displayed list at their sizes
        f.content->SetAnchoredPosition({0, base + 50.0f * static_cast<float>(i % 2)});
        f.list->OnScroll({});
    }
    const long before = g_Allocations.load();
    int64_t k = 0;
    for (auto _ : state) {
        f.content->SetAnchoredPosition({0, base + 50.0f * static_cast<float>(++k % 2)});
        f.list->OnScroll({});
    }
    Counters(state, before, f.list->numChildren());
}
BENCHMARK(BM_ScrollOneRow)->ArgsProduct({{1000, 10000, 100000, 1000000}, {0, 1}})->Unit(benchmark::kMicrosecond);

void BM_Fling(benchmark::State& state) {
    Fixture f(ListView::ListLayoutType::SingleColumn, 1, static_cast<int32_t>(state.range(0)), false);
    const long before = g_Allocations.load();
    for (auto _ : state) {
        float y = 1000;
        for (int frame = 0; frame < 60; ++frame) {
            y += 1200.0f / static_cast<float>(frame + 1);  // a slowing fling
            f.content->SetAnchoredPosition({0, y});
            f.list->OnScroll({});
        }
        f.content->SetAnchoredPosition({0, 1000});
        f.list->OnScroll({});
    }
    state.counters["frames/iter"] = 61;
    Counters(state, before, f.list->numChildren());
}
BENCHMARK(BM_Fling)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_ScrollToView(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    Fixture f(ListView::ListLayoutType::SingleColumn, 1, n, true);
    uint32_t seed = 12345;
    const long before = g_Allocations.load();
    for (auto _ : state) {
        seed = seed * 1664525u + 1013904223u;
        f.list->ScrollToView(static_cast<int32_t>(seed % static_cast<uint32_t>(n)));
        f.list->OnScroll({});
    }
    Counters(state, before, f.list->numChildren());
}
BENCHMARK(BM_ScrollToView)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_ScrollToViewTargetOnly(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    Fixture f(ListView::ListLayoutType::SingleColumn, 1, n, true);
    uint32_t seed = 12345;
    for (auto _ : state) {
        seed = seed * 1664525u + 1013904223u;
        f.list->ScrollToView(static_cast<int32_t>(seed % static_cast<uint32_t>(n)));
    }
}
BENCHMARK(BM_ScrollToViewTargetOnly)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_LinearSumAnchor(benchmark::State& state) {
    Fixture f(ListView::ListLayoutType::SingleColumn, 1, 1000000, true);
    for (auto _ : state) {
        double sum = 0;
        for (int32_t i = 0; i < 1000000; ++i) sum += f.list->RealSize(i).y;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_LinearSumAnchor)->Unit(benchmark::kMicrosecond);

}  // namespace
