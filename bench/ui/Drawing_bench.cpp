// The drawing half of the UI: text regeneration, sliced-image population and the picture of a loading screen,
// each beside an anchor measured in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/graphics/CanvasPicture.h"
#include "engine/ui/graphics/Image.h"
#include "engine/ui/text/GraphicsTesting.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/text/TextGenerator.h"

namespace {

using namespace Engine;

// Times three stages of drawing, each beside a cheaper loop over the same amount of data: text
// generation against summing glyph advances, a sliced image's mesh against copying 36 vertices,
// and rendering a whole screen against memset. Fonts, sprites and scenes are prepared before the
// timed loops, and glyphs are requested once beforehand so that the loops find them cached. Each
// loop hands its result to DoNotOptimize, which keeps the compiler from dropping the work.
std::vector<std::string> FortyCharacterTexts() {
    std::vector<std::string> texts;
    for (int i = 0; i < 200; ++i) {
        // Counting from 1000 keeps the number at four digits, so each text differs but has 22 + 4
        // + 12 = 38 characters, and the resize adds two x's to make 40.
        std::string t = "Checking version info " + std::to_string(1000 + i) + " please wait";
        t.resize(40, 'x');
        texts.push_back(t);
    }
    return texts;
}

TextGenerationSettings WrapSettings(Ref<Font> font) {
    TextGenerationSettings s;
    s.font = std::move(font);
    s.fontSize = 20;
    s.generationExtents = {160, 200};
    return s;
}

// 200 texts of 40 characters, wrapped, regenerated every iteration (one frame's worth).
void RegenerateTexts(benchmark::State& state, Ref<Font> font) {
    const auto texts = FortyCharacterTexts();
    const TextGenerationSettings s = WrapSettings(font);
    std::vector<TextGenerator> gens(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) gens[i].Populate(texts[i], s);  // glyphs cached
    for (auto _ : state) {
        for (size_t i = 0; i < texts.size(); ++i) {
            // The same text and settings come back on every pass, so the generator is invalidated
            // first; otherwise a kept result could stand in for the work being measured.
            gens[i].Invalidate();
            gens[i].Populate(texts[i], s);
        }
        benchmark::DoNotOptimize(gens.back().verts().data());
    }
}

void BM_Text200Metric(benchmark::State& state) { RegenerateTexts(state, Font::CreateMetric()); }
BENCHMARK(BM_Text200Metric)->Unit(benchmark::kMicrosecond);

void BM_Text200RealFont(benchmark::State& state) {
    // Loaded before the shared loop, so reading the file is not timed.
    Ref<Font> f = Font::LoadFromFile(Font::BuiltinFolder() + "/" + Font::kDefaultFontFile);
    RegenerateTexts(state, f);
}
BENCHMARK(BM_Text200RealFont)->Unit(benchmark::kMicrosecond);

// Anchor: summing the same characters' advances from the font's glyph cache.
void BM_Text200Anchor(benchmark::State& state) {
    Ref<Font> f = Font::CreateMetric();
    const auto texts = FortyCharacterTexts();
    CharacterInfo info;
    // Requests the glyphs at size 20, the size used by WrapSettings, leaving 200 x 40 = 8,000
    // cached lookups for each timed pass.
    for (const auto& t : texts)
        for (char c : t) f->GetCharacterInfo(static_cast<char32_t>(c), info, 20);
    for (auto _ : state) {
        float sum = 0;
        for (const auto& t : texts)
            for (char c : t) {
                f->GetCharacterInfo(static_cast<char32_t>(c), info, 20);
                sum += info.advance;
            }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Text200Anchor)->Unit(benchmark::kMicrosecond);

// Calls the inherited mesh step directly, so the timing leaves out the canvas update around it.
class SlicedProbe : public Image {
public:
    void Populate(VertexHelper& vh) { OnPopulateMesh(vh); }
};

void BM_SlicedPopulation(benchmark::State& state) {
    GraphicsTesting::UiScene scene;
    Ref<SlicedProbe> img = scene.Child("Sliced", {0, 0}, {300, 120})->AddComponent<SlicedProbe>();
    // A border on all four sides cuts the sprite into a 3 x 3 grid: nine quads of four vertices,
    // the 36 that the anchor copies.
    img->SetSprite(GraphicsTesting::UiScene::SolidSprite(100, 40, {255, 255, 255, 255}, {10, 10, 10, 10}));
    img->SetType(Image::Type::Sliced);
    VertexHelper vh;
    for (auto _ : state) {
        img->Populate(vh);
        benchmark::DoNotOptimize(vh.Vertices().data());
    }
}
BENCHMARK(BM_SlicedPopulation);

// Anchor: copying the same 36 vertices.
void BM_SlicedAnchor(benchmark::State& state) {
    std::vector<UIVertex> from(36), to;
    for (auto _ : state) {
        // Only the first pass allocates; later ones reuse the capacity.
        to.assign(from.begin(), from.end());
        benchmark::DoNotOptimize(to.data());
    }
}
BENCHMARK(BM_SlicedAnchor);

// A 1344 x 750 loading screen: background, a slider (track, fill, handle) and four texts.
void BM_RasteriseLoadingScreen(benchmark::State& state) {
    GraphicsTesting::UiScene scene(1344, 750);
    Ref<Image> bg = scene.Child("BG", {0, 0}, {1344, 750})->AddComponent<Image>();
    bg->SetSprite(GraphicsTesting::UiScene::SolidSprite(256, 128, {40, 80, 160, 255}));
    Ref<Image> track = scene.Child("Track", {0, -300}, {1000, 20})->AddComponent<Image>();
    track->SetColor(Color(0.2f, 0.2f, 0.2f, 1));
    // Taking positions as centres, the track spans -500 to 500 and the fill -500 to 0, so the
    // handle at 0 sits where the fill ends, as on a half-full slider.
    Ref<Image> fill = scene.Child("Fill", {-250, -300}, {500, 20})->AddComponent<Image>();
    fill->SetColor(Color(0.1f, 0.8f, 0.3f, 1));
    Ref<Image> handle = scene.Child("Handle", {0, -300}, {30, 30})->AddComponent<Image>();
    const char* lines[4] = {"v 1.0.0.12", "Checking version info", "12.00 MB/24.00 MB 3/6", "Welcome"};
    for (int i = 0; i < 4; ++i) {
        Ref<SceneObject> o = scene.Child("Text" + std::to_string(i), {0, -200.0f + 60.0f * i}, {800, 40});
        Ref<Text> t = o->AddComponent<Text>();
        t->SetFont(Font::GetDefault());
        t->SetFontSize(24);
        t->SetText(lines[i]);
    }
    // Brings the scene up to date once, so the loop renders an unchanged screen.
    scene.Update();
    for (auto _ : state) {
        RgbaImage img = CanvasPicture::Render(*scene.canvas, 1344, 750, Color::black);
        benchmark::DoNotOptimize(img.rgba.data());
    }
}
// Goes by wall-clock time instead of the main thread's CPU time, so work done or waited for on
// other threads would count as well.
BENCHMARK(BM_RasteriseLoadingScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

// Anchor: filling the same picture with memset.
void BM_RasteriseAnchor(benchmark::State& state) {
    // 1344 x 750 x 4 = 4,032,000 bytes. The vector zeroes them here, so the memory has already
    // been touched when timing starts.
    std::vector<uint8_t> px(static_cast<size_t>(1344) * 750 * 4);
    for (auto _ : state) {
        std::memset(px.data(), 0x7F, px.size());
        benchmark::DoNotOptimize(px.data());
    }
}
BENCHMARK(BM_RasteriseAnchor)->Unit(benchmark::kMillisecond);

}  // namespace
