// The post-processing chain and the probe light extraction on the CPU device.
//
// Targets: the chain on a 1280 x 720 target in execute mode at level 4 (HQ bloom, Gaussian depth of field, height
// fog, light shafts, radial blur, stroke, tilt-shift, vignette, ACES grading) on 8 threads within 200 ms; anchors
// in the same run: the uber draw alone and one full-screen copy. The light extraction from probe coefficients to
// encoded vectors within 20 us per probe in Luminance mode with three lights over 1,000 random probes; Color mode
// with three lights beside it.
//
// --png-out=DIR writes post_input.png and post_result.png (a 320 x 180 test scene through the same chain) and
// sss_profile.png (the radial skin profile per channel over r in -2 ... 2, the eleven kernel weights as bars below).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "bench/render/BenchPictures.h"
#include "engine/core/SceneObject.h"
#include "engine/io/SafeJoin.h"
#include "engine/player/Player.h"
#include "engine/render/commands/RenderContext.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/pipeline/Light.h"
#include "engine/ui/graphics/PngWriter.h"
#include "render/features/ZRenderSettingsManager.h"
#include "render/features/ZShaderCollections.h"
#include "render/features/lightprobe/EncodeExtractLightInfo.h"
#include "render/features/postprocess/ZPostEffects.h"
#include "render/features/postprocess/ZPostProcessChain.h"
#include "render/features/postprocess/ZPostProcessShaders.h"
#include "render/features/subsurface/SeparableKernel.h"

namespace {

using namespace Engine;
namespace Z = DWEX::Rendering::Zell;

// One chain with the effects of the target switched on, over a test scene of the given size.
struct ChainRig {
    Player player;
    Ref<Z::ZGlobalRenderSettingsData> settings = MakeObject<Z::ZGlobalRenderSettingsData>();
    Ref<Camera> camera;
    Ref<Light> sun;
    Ref<RenderTexture> source, color;
    RenderContext context;
    RenderingData data;
    std::unique_ptr<Z::ZPostProcessPass> pass;

    ChainRig(int32_t w, int32_t h) {
        RenderDevice::SetMode(RenderMode::Execute);
        RenderDevice::SetThreadCount(8);
        Z::ZPostProcessChain::Install();
        settings->shaderCollections = Z::ZPostProcessShaders::DefaultCollections();
        settings->gradeData->_postProcessGraphicLevel = Z::PostProcessGraphicLevel::_PP_GRAPHIC_SUPREME;
        Z::ZRenderSettingsManager::Get().Init(settings);
        camera = SceneObject::Create("Camera")->AddComponent<Camera>();
        sun = SceneObject::Create("Sun")->AddComponent<Light>();
        source = MakeObject<RenderTexture>(RenderTextureDesc(w, h, GraphicsFormat::RGBA16F, 0), "Scene");
        color = MakeObject<RenderTexture>(RenderTextureDesc(w, h, GraphicsFormat::RGBA16F, 0), "Result");
        source->Create();
        // Dark gradient with bright discs (bloom and shafts have something to find), alpha 1 inside a frame.
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const float u = static_cast<float>(x) / static_cast<float>(w), v = static_cast<float>(y) / static_cast<float>(h);
                Color c(0.1f + 0.3f * u, 0.15f + 0.2f * v, 0.3f, (u > 0.3f && u < 0.7f && v > 0.3f && v < 0.7f) ? 1.0f : 0.0f);
                const float d1 = std::hypot(u - 0.7f, v - 0.7f), d2 = std::hypot(u - 0.25f, v - 0.4f);
                if (d1 < 0.06f) c = Color(4, 3.5f, 2.5f, 1);
                if (d2 < 0.1f) c = Color(0.9f, 0.2f, 0.1f, 1);
                source->Image().Write(x, y, 0, c);
            }
        context.SetCameraTarget(color);
        auto& cam = data.cameraData;
        cam.camera = camera;
        cam.pixelWidth = w;
        cam.pixelHeight = h;
        cam.pixelRect = Rect(0, 0, static_cast<float>(w), static_cast<float>(h));
        cam.cameraTargetDescriptor = color->Descriptor();
        VisibleLight visible;
        visible.light = sun;
        data.visibleLights.push_back(visible);
        data.lightData.mainLightIndex = 0;
        auto& s = VolumeManager::Stack();
        s.Get<Bloom>()->intensity.Override(1);
        s.Get<Bloom>()->threshold.Override(1);
        s.Get<DepthOfField>()->mode.Override(DepthOfFieldMode::Gaussian);
        s.Get<Vignette>()->intensity.Override(0.4f);
        s.Get<Tonemapping>()->mode.Override(TonemappingMode::ACES);
        s.Get<Z::ZLightShaft>()->lightShaftIntensity.Override(1);
        s.Get<Z::ZRadialBlur>()->radialBlurOffset.Override(0.3f);
        s.Get<Z::ZStroke>()->strokeStrength.Override(1);
        s.Get<Z::ZStroke>()->strokeBlurIteratorCount.Override(2);
        s.Get<Z::ZHeightFog>()->fogDensity.Override(0.0002f);
        s.Get<Z::ZGlitch>()->active = false;
        s.Get<Z::ZBlackScreen>()->active = false;
        pass = std::make_unique<Z::ZPostProcessPass>("PostProcess", 550, PostProcessResources{}, nullptr);
        pass->Setup(color->Descriptor(), source, RenderTargetIdentifier::CameraTarget(), {}, {}, false, false);
        RenderDevice::Trace().SetEnabled(false);
    }
    ~ChainRig() {
        Z::ZPostProcessPass::SetImplementation({});
        VolumeManager::Stack().ResetToDefaults();
        Z::ZRenderSettingsManager::ResetInstance();
        RenderDevice::Reset();
    }
    void Frame() {
        pass->Execute(context, data);
        RenderDevice::EndFrame();
    }
    Z::ZPostProcessChain& Chain() { return *static_cast<Z::ZPostProcessChain*>(pass->Implementation()); }
};

// Target: at most 200 ms on 8 threads.
void BM_PostChainLevel4(benchmark::State& state) {
    ChainRig rig(1280, 720);
    rig.Frame();
    for (auto _ : state) rig.Frame();
}
BENCHMARK(BM_PostChainLevel4)->Unit(benchmark::kMillisecond)->UseRealTime();

// Anchor: the uber draw alone, with the keywords of a chain frame.
void BM_UberDrawAnchor(benchmark::State& state) {
    ChainRig rig(1280, 720);
    rig.Frame();
    auto target = MakeObject<RenderTexture>(RenderTextureDesc(1280, 720, GraphicsFormat::RGBA16F, 0), "Out");
    CommandBuffer cmd;
    cmd.Blit(rig.source, target, rig.Chain().m_Materials.uber, 4);
    for (auto _ : state) rig.context.ExecuteCommandBuffer(cmd);
}
BENCHMARK(BM_UberDrawAnchor)->Unit(benchmark::kMillisecond)->UseRealTime();

// Anchor: one full-screen copy.
void BM_FullScreenCopyAnchor(benchmark::State& state) {
    ChainRig rig(1280, 720);
    auto target = MakeObject<RenderTexture>(RenderTextureDesc(1280, 720, GraphicsFormat::RGBA16F, 0), "Out");
    CommandBuffer cmd;
    cmd.Blit(rig.source, target);
    for (auto _ : state) rig.context.ExecuteCommandBuffer(cmd);
}
BENCHMARK(BM_FullScreenCopyAnchor)->Unit(benchmark::kMillisecond)->UseRealTime();

// Random probes: ambient plus three lights of random colours and directions, through the engine's probe store.
std::vector<SphericalHarmonicsL2> Probes(int n) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1, 1), c(0, 1);
    std::vector<SphericalHarmonicsL2> probes(static_cast<size_t>(n));
    for (auto& p : probes) {
        p.AddAmbientLight(Color(0.1f * c(rng), 0.1f * c(rng), 0.1f * c(rng)));
        for (int k = 0; k < 3; ++k)
            p.AddDirectionalLight(Vector3(u(rng), u(rng), u(rng)), Color(c(rng), c(rng), c(rng)), 1);
    }
    return probes;
}

// Target: at most 20 us per probe in Luminance mode (items are probes).
void BM_ShBake(benchmark::State& state) {
    const auto probes = Probes(1000);
    Z::ExtractConfig cfg;
    cfg.mode = state.range(0) == 0 ? Z::ExtractConfig::Mode::Luminance : Z::ExtractConfig::Mode::Color;
    cfg.maxLightCount = 3;
    Z::EncodeExtractLightInfo enc(Z::EncodeMode::Fast);
    Z::ExtractLightInfo info;
    for (auto _ : state) {
        for (const auto& p : probes) {
            const auto data = Z::KeltoSHL2Data::Reconstruct(Z::KeltoSHL2ScaledData::WrapToKeltoData(p));
            Z::LightExtractor::ExtractLight(data, cfg, info);
            enc.Encode(info, Z::EncodeMode::Fast);
            benchmark::DoNotOptimize(enc.mEncodeLightInfo.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.SetLabel(state.range(0) == 0 ? "Luminance, 3 lights" : "Color, 3 lights");
}
BENCHMARK(BM_ShBake)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void WriteImage(const std::string& path, const PixelImage& img) {
    RgbaImage out(img.Width(), img.Height());
    for (int32_t y = 0; y < img.Height(); ++y)
        for (int32_t x = 0; x < img.Width(); ++x) {
            const Color c = img.Read(x, y);
            out.SetPixel(x, y, Color32{BenchPictures::SrgbByte(c.r), BenchPictures::SrgbByte(c.g), BenchPictures::SrgbByte(c.b), 255});
        }
    PngWriter::Write(path, out);
}

void WriteProfile(const std::string& path) {
    const int32_t w = 440, h = 300, plot = 200;
    RgbaImage img(w, h, Color32{255, 255, 255, 255});
    const Vector3 falloff(1, 0.37f, 0.3f);
    float peak = 0;
    for (int32_t x = 0; x < w; ++x) {
        const Vector3 p = Z::SeparableKernel::profile(-2 + 4.0f * static_cast<float>(x) / static_cast<float>(w - 1), falloff);
        peak = std::max({peak, p.x, p.y, p.z});
    }
    const Color32 ink[3] = {{220, 40, 40, 255}, {40, 160, 40, 255}, {40, 40, 220, 255}};
    for (int32_t x = 0; x < w; ++x) {
        const Vector3 p = Z::SeparableKernel::profile(-2 + 4.0f * static_cast<float>(x) / static_cast<float>(w - 1), falloff);
        for (int c = 0; c < 3; ++c) {
            const auto y = static_cast<int32_t>(p[c] / peak * static_cast<float>(plot - 10)) + (h - plot);
            img.SetPixel(x, std::clamp(y, 0, h - 1), ink[c]);
        }
    }
    std::vector<Vector4> kernel;
    Z::SeparableKernel::CalculateKernel(kernel, 11, Vector3::one, falloff);
    float top = 0;
    for (const auto& k : kernel) top = std::max({top, k.x, k.y, k.z});
    for (const auto& k : kernel) {
        const auto x0 = static_cast<int32_t>((k.w + 2) / 4 * static_cast<float>(w - 12));
        const float v[3] = {k.x, k.y, k.z};
        for (int c = 0; c < 3; ++c) {
            const auto bar = static_cast<int32_t>(v[c] / top * static_cast<float>(h - plot - 10));
            for (int32_t y = 0; y < bar; ++y)
                for (int32_t dx = 0; dx < 3; ++dx) img.SetPixel(x0 + 3 * c + dx, y, ink[c]);
        }
    }
    PngWriter::Write(path, img);
}

void WritePictures(const std::string& dir) {
    ChainRig rig(320, 180);
    rig.Frame();
    WriteImage(SafeJoin(dir, "post_input.png"), rig.source->Image());
    WriteImage(SafeJoin(dir, "post_result.png"), rig.color->Image());
    WriteProfile(SafeJoin(dir, "sss_profile.png"));
}

}  // namespace

int main(int argc, char** argv) { return BenchPictures::Main(argc, argv, WritePictures); }
