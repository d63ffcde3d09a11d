// The recycling views under motion.
//
//   BM_TableFling / BM_GridFling   one frame of a fling (release at 3,000 units/s, frames of 1/60 s until rest,
//                                  then the other way), the whole player frame: the late-frame step, the window
//                                  update and the content's layout rebuild. A table of two templates (50 and 80
//                                  high) and a 4-column grid, about 20 cells visible; 10,000 and 1,000,000 items
//                                  (target: at most 0.5 ms per frame, 1,000,000 within 1.5x of 10,000, 0 cells
//                                  made and 0 allocations per frame after warm-up)
//   BM_LayoutAnchor                the anchor, the frame's floor: the layout rebuild of the same content alone
//   BM_IdleFrame                   the player's frame with the view at rest (its allocations are the engine's)
//   BM_ReloadAt / BM_NormalizedHalf   ReloadData(offset) and SetNormalizedPosition(0.5) in 1,000,000 items
//                                  (target: at most 0.5 ms, nothing linear in the item count)
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/AllocationCounter.h"
#include "engine/core/SceneObject.h"
#include "engine/player/Player.h"
#include "engine/player/Screen.h"
#include "engine/ui/core/Canvas.h"
#include "engine/ui/core/LayoutRebuilder.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/events/EventData.h"
#include "engine/ui/layout/LayoutElement.h"
#include "ui/kr/scrollrect/KrGridView.h"
#include "ui/kr/scrollrect/KrTableView.h"

namespace {

using namespace Travok::UI::KrGUI;
using Engine::Ref;
using Engine::Vector2;

struct Fixture {
    Engine::Player player;
    Ref<KrScrollRect> view;

    Fixture(bool grid, int32_t count) {
        Engine::Screen::SetResolution(1280, 1600);
        auto canvas = Engine::SceneObject::Create("Canvas");
        canvas->AddComponent<Engine::RectTransform>();
        canvas->AddComponent<Engine::Canvas>();
        auto viewObject = Engine::SceneObject::Create("View");
        viewObject->SetActive(false);
        viewObject->SetParent(canvas, false);
        auto viewRect = viewObject->AddComponent<Engine::RectTransform>();
        viewRect->SetSizeDelta(grid ? Vector2(200, 250) : Vector2(200, 1300));
        auto contentObject = Engine::SceneObject::Create("Content");
        contentObject->SetParent(viewObject, false);
        auto content = contentObject->AddComponent<Engine::RectTransform>();
        content->SetPlacement({0.5f, 1}, {0.5f, 1}, {0, 0}, {200, 0}, {0.5f, 1});
        auto cell = [&](const char* name, Vector2 size) {
            auto o = Engine::SceneObject::Create(name);
            o->SetActive(false);
            o->SetParent(canvas, false);
            o->AddComponent<Engine::RectTransform>()->SetSizeDelta(size);
            auto element = o->AddComponent<Engine::LayoutElement>();
            element->SetPreferredWidth(size.x);
            element->SetPreferredHeight(size.y);
            auto c = o->AddComponent<KrTableViewCell>();
            c->SetReuseIdentifier(name);
            return c;
        };
        if (grid) {
            auto g = viewObject->AddComponent<KrGridView>();
            g->SetTemplate(cell("tile", {50, 50}));
            g->ChangeColumnSize(4);
            view = g;
        } else {
            auto t = viewObject->AddComponent<KrTableView>();
            t->m_TableViewCells = {cell("short", {200, 50}), cell("tall", {200, 80})};
            static const std::string kIds[] = {"short", "tall"};
            t->getCellReuseIdentifierDelegate = [](int32_t i) { return kIds[static_cast<uint32_t>(i) % 2]; };
            view = t;
        }
        view->SetContent(content);
        view->SetViewport(viewRect);
        view->cellOnUseDelegate = [](KrTableViewCell&) {};
        viewObject->SetActive(true);
        view->totalCount = count;
        view->ReloadData(count / 2, true);
        for (int i = 0; i < 10; ++i)
            player.Tick(1.0 / 60);
    }
    int32_t Cells() const { return view->content()->SceneObjectPtr()->ChildCount(); }
};

void Fling(benchmark::State& state, bool grid) {
    Fixture f(grid, static_cast<int32_t>(state.range(0)));
    // The release of a drag: coasting may then carry the content past the cells made so far.
    Engine::PointerEventData release;
    f.view->OnEndDrag(release);
    float direction = 1;
    // Warm-up: two flings each way, so every pool holds what a fling needs.
    for (int fling = 0; fling < 4; ++fling, direction = -direction) {
        f.view->SetVelocity({0, 3000 * direction});
        for (int frame = 0; frame < 400 && f.view->velocity().y != 0; ++frame)
            f.player.Tick(1.0 / 60);
    }
    const int32_t cells = f.Cells();
    const long before = g_Allocations.load();
    int64_t moved = 0;
    for (auto _ : state) {
        moved += f.view->itemTypeStart;
        if (f.view->velocity().y == 0) {
            f.view->SetVelocity({0, 3000 * direction});
            direction = -direction;
        }
        f.player.Tick(1.0 / 60);
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(g_Allocations.load() - before) /
                                                        static_cast<double>(state.iterations()));
    state.counters["cells made"] = benchmark::Counter(static_cast<double>(f.Cells() - cells));
    state.counters["visible"] = benchmark::Counter(static_cast<double>(f.view->VisibleCount()));
    state.counters["first"] = benchmark::Counter(static_cast<double>(moved) / static_cast<double>(state.iterations()));
}

void BM_TableFling(benchmark::State& state) { Fling(state, false); }
void BM_GridFling(benchmark::State& state) { Fling(state, true); }
BENCHMARK(BM_TableFling)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridFling)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The engine's own frame with the view at rest: what a frame costs before the view does anything.
void BM_IdleFrame(benchmark::State& state) {
    Fixture f(state.range(0) != 0, 1000000);
    const long before = g_Allocations.load();
    for (auto _ : state)
        f.player.Tick(1.0 / 60);
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(g_Allocations.load() - before) /
                                                        static_cast<double>(state.iterations()));
}
BENCHMARK(BM_IdleFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LayoutAnchor(benchmark::State& state) {
    Fixture f(state.range(0) != 0, 1000000);
    const long before = g_Allocations.load();
    for (auto _ : state)
        Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(f.view->content());
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(g_Allocations.load() - before) /
                                                       static_cast<double>(state.iterations()));
}
BENCHMARK(BM_LayoutAnchor)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ReloadAt(benchmark::State& state) {
    Fixture f(false, static_cast<int32_t>(state.range(0)));
    uint32_t seed = 12345;
    for (auto _ : state) {
        seed = seed * 1664525u + 1013904223u;
        f.view->ReloadData(static_cast<int32_t>(seed % static_cast<uint32_t>(state.range(0))), true);
    }
}
BENCHMARK(BM_ReloadAt)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_NormalizedHalf(benchmark::State& state) {
    Fixture f(false, static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        f.view->SetNormalizedPosition(0.5f);
        f.view->ReloadData(0, true);
    }
}
BENCHMARK(BM_NormalizedHalf)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace
