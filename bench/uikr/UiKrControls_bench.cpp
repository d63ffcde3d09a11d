// Hot paths of the toolkit's controls and text effects.
//
//   BM_RichTextParse          a 2,000-unit source with 40 links (some nested) and 10 inline objects (target: <= 50 us)
//   BM_RichTextHostile        20,000 units of "<href=<p=a " openings that never close (target: <= 2 ms)
//   BM_RichTextMesh / BM_PlainTextMesh   the mesh population of that source (generation, override indices,
//                             boxes, vertex copy; target: <= 1.5x the plain text graphic drawing the same display
//                             text + 0.1 ms)
//   BM_LinkHitTest            one click tested against 40 links (target: <= 1 us)
//   BM_GradientModifyMesh / BM_SpacingModifyMesh / BM_CopyStreamAnchor   2,000 characters (8,000 vertices;
//                             target: <= 20 ns a vertex, no allocation); the anchor copies the vertex stream
//   BM_ImageFlip36            mirroring a 36-vertex sliced mesh (target: <= 1 us)
//   BM_ToggleClickGroup20     a click on a member of a group of 20 (target: <= 5 us)
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/SceneObject.h"
#include "engine/player/Player.h"
#include "engine/player/Screen.h"
#include "engine/ui/core/Canvas.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/events/EventData.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/Text.h"
#include "ui/kr/KrToggle.h"
#include "ui/kr/KrToggleGroup.h"
#include "ui/kr/effects/TextGradient.h"
#include "ui/kr/effects/TextSpacing.h"
#include "ui/kr/images/ImageFlipUVUtility.h"
#include "ui/kr/text/KrRichText.h"

namespace {

using namespace Travok::UI::KrGUI;

// Times the controls by calling their entry points directly: parsing, mesh rebuilding, clicks and
// mesh effects. Benchmarks that need components first build the local Canvas fixture, which sets
// up the player, the screen size, the metric font and a root object, and then hang their objects
// under it. Where allocations are reported, the order is warm-up or preparation, a snapshot of the
// global counter, the timed loop, and then this helper, which divides the difference by the
// iterations. It must therefore run after the loop, with a snapshot taken just before it.
void ReportAllocations(benchmark::State& state, long before) {
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(g_Allocations.load() - before) /
                                                       static_cast<double>(state.iterations()));
}

std::string RichSource() {
    std::string s;
    for (int i = 0; i < 40; ++i) {
        if (i % 4 == 0) s += "plain words before the link ";
        // True for i = 3, 11, 19, 27 and 35. Those five passes write a link inside a link, so the
        // source holds 45 href tags: 35 plain, 5 outer and 5 inner.
        if (i % 8 == 3)
            s += "<href=outer" + std::to_string(i) + ">out <href=in>nested</href> tail</href> ";
        else
            s += "<href=link" + std::to_string(i) + ">a link text</href> ";
        if (i % 4 == 1) s += "<p=icons/gold w=40 h=20 s=1.5/> ";
    }
    while (s.size() < 2000) s += "filler text ";
    // The 40 passes give 1,975 characters, so three fillers of 12 bring the text to 2,011.
    return s;
}

// Inside this file the plain name means this fixture, so the engine's component has to be written
// Engine::Canvas. The player is declared before the root, so it is built first and destroyed last,
// after the reference to the root has been released.
struct Canvas {
    Engine::Player player;
    Engine::Ref<Engine::SceneObject> root;
    Canvas() {
        Engine::Screen::SetResolution(800, 600);
        // Set before any text is created, so that the benchmarks asking for the default font get
        // the metric one.
        Engine::Font::SetMetricDefault(true);
        root = Engine::SceneObject::Create("Canvas");
        root->AddComponent<Engine::RectTransform>();
        root->AddComponent<Engine::Canvas>();
    }
    Engine::Ref<Engine::SceneObject> Child(const std::string& name, Engine::Vector2 size) {
        auto o = Engine::SceneObject::Create(name);
        o->SetParent(root, false);
        o->AddComponent<Engine::RectTransform>()->SetPlacement({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size,
                                                                {0.5f, 0.5f});
        return o;
    }
};

void BM_RichTextParse(benchmark::State& state) {
    Canvas c;
    auto rich = c.Child("Rich", {400, 300})->AddComponent<KrRichText>();
    const std::string source = RichSource();
    // Only the parser runs here: no font is set and no canvas update is forced.
    for (auto _ : state) benchmark::DoNotOptimize(rich->Parse(source));
    state.counters["links"] = static_cast<double>(rich->hrefTagInfos().size());
    state.counters["objects"] = static_cast<double>(rich->templateTagInfos().size());
}
BENCHMARK(BM_RichTextParse)->Unit(benchmark::kMicrosecond);

// Takes the base Text type, so the rich and the plain text go through exactly the same loop.
// Marking everything dirty is what gives the forced update a mesh to rebuild; without it the loop
// would time an idle canvas.
void MeshLoop(benchmark::State& state, Engine::Text& text) {
    for (auto _ : state) {
        text.SetAllDirty();
        Engine::Canvas::ForceUpdateCanvases();
    }
}

void BM_RichTextMesh(benchmark::State& state) {
    Canvas c;
    auto rich = c.Child("Rich", {800, 600})->AddComponent<KrRichText>();
    rich->SetFont(Engine::Font::GetDefault());
    rich->SetFontSize(14);
    rich->SetrichText(RichSource());
    MeshLoop(state, *rich);
}
BENCHMARK(BM_RichTextMesh)->Unit(benchmark::kMicrosecond);

void BM_PlainTextMesh(benchmark::State& state) {
    Canvas c;
    auto rich = c.Child("Rich", {800, 600})->AddComponent<KrRichText>();
    // This rich text serves only to turn the source into its display text. The plain text then
    // draws those characters with the same font, size and box as BM_RichTextMesh, so the
    // difference between the two is the cost of the rich part.
    const std::string display = rich->Parse(RichSource());
    auto text = c.Child("Plain", {800, 600})->AddComponent<Engine::Text>();
    text->SetFont(Engine::Font::GetDefault());
    text->SetFontSize(14);
    text->SetText(display);
    MeshLoop(state, *text);
}
BENCHMARK(BM_PlainTextMesh)->Unit(benchmark::kMicrosecond);

void BM_RichTextHostile(benchmark::State& state) {
    Canvas c;
    auto rich = c.Child("Rich", {400, 300})->AddComponent<KrRichText>();
    std::string source;
    while (source.size() < 20000) source += "<href=<p=a ";
    // The openings are 11 characters each, so 1,819 of them make 20,009 and this tail brings the
    // source to 20,015. It holds the only closing bracket in the whole text, so a parser that
    // searched from each opening to the next bracket would take quadratic time.
    source += "w=zz/>";
    for (auto _ : state) benchmark::DoNotOptimize(rich->Parse(source));
}
BENCHMARK(BM_RichTextHostile)->Unit(benchmark::kMicrosecond);

void BM_LinkHitTest(benchmark::State& state) {
    Canvas c;
    auto o = c.Child("Rich", {800, 600});
    auto rich = o->AddComponent<KrRichText>();
    rich->SetFont(Engine::Font::GetDefault());
    rich->SetFontSize(14);
    std::string source;
    for (int i = 0; i < 40; ++i) source += "<href=l" + std::to_string(i) + ">link</href> ";
    rich->SetrichText(source);
    // The link boxes are made during mesh population, so the canvas has to update once before a
    // click has anything to be tested against.
    Engine::Canvas::ForceUpdateCanvases();
    Engine::PointerEventData e;
    e.position = {799, 1};  // past every link: the whole list is walked
    const long before = g_Allocations.load();
    for (auto _ : state) rich->OnPointerClick(e);
    ReportAllocations(state, before);
}
BENCHMARK(BM_LinkHitTest)->Unit(benchmark::kNanosecond);

// Lays out n quads of 10 x 20 in rows of 50, going downwards: quad 51 starts at x = 10, y = -20.
// For n = 2000 that is 40 rows and 8,000 vertices, filling the 500 x 800 box that the effect
// benchmarks give their object.
Engine::VertexHelper Characters(int n) {
    Engine::VertexHelper vh;
    std::vector<Engine::UIVertex> quad(4);
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>(i % 50) * 10, y = -static_cast<float>(i / 50) * 20;
        quad[0].position = {x, y, 0};
        quad[1].position = {x + 10, y, 0};
        quad[2].position = {x + 10, y - 20, 0};
        quad[3].position = {x, y - 20, 0};
        vh.AddUIVertexQuad(quad);
    }
    return vh;
}

// Works for any type with a ModifyMesh method. The same mesh goes through every pass, so the
// output of one is the input of the next, and the per-vertex figure relies on the effect leaving
// the vertex count unchanged.
template <class Effect>
void RunEffect(benchmark::State& state, Effect& effect, Engine::VertexHelper& vh) {
    effect.ModifyMesh(vh);  // warm-up
    const long before = g_Allocations.load();
    for (auto _ : state) effect.ModifyMesh(vh);
    ReportAllocations(state, before);
    // The rate flag divides the vertices by the elapsed time and the invert flag turns that into
    // seconds per vertex. For example, 1,000 passes over 8,000 vertices in 0.16 s give 50 million
    // a second, shown as 20 ns.
    state.counters["ns/vertex"] =
        benchmark::Counter(static_cast<double>(vh.currentVertCount()) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_GradientModifyMesh(benchmark::State& state) {
    Canvas c;
    auto o = c.Child("Text", {500, 800});
    auto effect = o->AddComponent<Effects::TextGradient>();
    Engine::VertexHelper vh = Characters(2000);
    RunEffect(state, *effect, vh);
}
BENCHMARK(BM_GradientModifyMesh)->Unit(benchmark::kMicrosecond);

void BM_SpacingModifyMesh(benchmark::State& state) {
    Canvas c;
    auto o = c.Child("Text", {500, 800});
    auto text = o->AddComponent<Engine::Text>();
    std::string s;
    // One letter for each quad of the mesh below and no line breaks, so text and vertices match in
    // number.
    for (int i = 0; i < 2000; ++i) s += static_cast<char>('a' + i % 26);
    text->SetText(s);
    auto effect = o->AddComponent<TextSpacing>();
    effect->SetSpacing(2);
    Engine::VertexHelper vh = Characters(2000);
    RunEffect(state, *effect, vh);
}
BENCHMARK(BM_SpacingModifyMesh)->Unit(benchmark::kMicrosecond);

void BM_CopyStreamAnchor(benchmark::State& state) {
    Engine::VertexHelper vh = Characters(2000);
    std::vector<Engine::UIVertex> stream;
    // Sizes the stream before the snapshot, so its first allocation is not counted.
    vh.GetUIVertexStream(stream);
    const long before = g_Allocations.load();
    for (auto _ : state) {
        vh.GetUIVertexStream(stream);
        benchmark::DoNotOptimize(stream.data());
    }
    ReportAllocations(state, before);
    // Divides by the mesh's own 8,000 vertices, as RunEffect does, so the figures can be compared
    // directly.
    state.counters["ns/vertex"] =
        benchmark::Counter(static_cast<double>(vh.currentVertCount()) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CopyStreamAnchor)->Unit(benchmark::kMicrosecond);

void BM_ImageFlip36(benchmark::State& state) {
    Engine::UIMesh mesh;
    // Only the texture coordinates are filled in, and the same mesh is passed again each time, so
    // no copying is timed.
    for (int i = 0; i < 36; ++i) mesh.uv.push_back({static_cast<float>(i), 0});
    for (auto _ : state) {
        Utility::ImageFlipUVUtility::CorrectMeshFlippedUV(mesh, true, true);
        benchmark::DoNotOptimize(mesh.uv.data());
    }
}
BENCHMARK(BM_ImageFlip36)->Unit(benchmark::kNanosecond);

void BM_ToggleClickGroup20(benchmark::State& state) {
    Canvas c;
    auto groupObject = c.Child("Group", {10, 10});
    auto group = groupObject->AddComponent<KrToggleGroup>();
    std::vector<Engine::Ref<KrToggle>> toggles;
    for (int i = 0; i < 20; ++i) {
        auto o = Engine::SceneObject::Create("T");
        o->SetParent(groupObject, false);
        o->AddComponent<Engine::RectTransform>();
        auto t = o->AddComponent<KrToggle>();
        t->Setgroup(group);
        toggles.push_back(t);
    }
    // Runs one frame with all 20 toggles in place, so that their start-up work falls outside the
    // timing.
    c.player.Tick(1.0 / 60);
    Engine::PointerEventData e;
    e.button = Engine::PointerEventData::InputButton::Left;
    int i = 0;
    // Goes round the group, so each click lands on a different member from the last one and the
    // selection has to move; repeated clicks on one toggle would not show that cost.
    for (auto _ : state) toggles[static_cast<std::size_t>(i++ % 20)]->OnPointerClick(e);
}
BENCHMARK(BM_ToggleClickGroup20)->Unit(benchmark::kMicrosecond);

}  // namespace
