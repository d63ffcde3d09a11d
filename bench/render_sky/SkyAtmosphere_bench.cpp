// The sky atmosphere tables on the CPU device, and pictures of what they hold.
//
// Targets: the transmittance table (256 x 64, default sample count) on 8 threads within 5 ms; the full table set
// of one frame (transmittance, Rayleigh and Mie 256 x 128 x 32, default counts) on 8 threads within 1 s. Anchors
// in the same run: the full set on 1 thread (the scaling is the ratio of the two), and the three tables filled
// with a constant through the same dispatch and quantise-on-write path.
//
// --png-out=DIR writes transmittance.png, rayleigh_atlas.png and mie_atlas.png (the 32 altitude slices, 8 per
// row, lowest altitude bottom-left), sky_view.png (azimuth across, elevation -90..90 up, from 2 m above the
// ground, sun 10 degrees above the horizon at azimuth 0) and camera.png (ground and boxes 1 to 20 km away drawn
// through the whole feature). Tone mapping: c' = 1 - exp(-exposure * c), then sRGB; exposure 1 for the
// transmittance, 4 for the scattering tables, 6 for the sky view and the camera image.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/render/BenchPictures.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/io/SafeJoin.h"
#include "engine/player/Player.h"
#include "engine/player/Screen.h"
#include "engine/render/commands/RenderContext.h"
#include "engine/render/device/DeviceTexture.h"
#include "engine/render/device/MeshRenderer.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/pipeline/Light.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "engine/render/pipeline/RenderingData.h"
#include "engine/ui/graphics/PngWriter.h"
#include "render/features/ZRenderSettingsManager.h"
#include "render/features/ZRenderer.h"
#include "render/features/sky/SkyAtmosphereKernels.h"
#include "render/features/sky/SkyAtmosphereRendererFeature.h"
#include "render/features/sky/SkyAtmosphereShader.h"

using namespace Engine;
using namespace Travok::Zell::Runtime;

namespace {

// Holds the global render device in execute mode for the life of one benchmark. Declare it before
// any pass or texture: locals are destroyed in reverse order, so the reset in the destructor then
// runs after they are gone.
struct Device {
    explicit Device(int32_t threads) {
        // The reset comes first, so that it cannot undo the mode and thread count set after it.
        RenderDevice::Reset();
        RenderDevice::SetMode(RenderMode::Execute);
        RenderDevice::SetThreadCount(threads);
    }
    ~Device() { RenderDevice::Reset(); }
};

// Runs one pass outside a pipeline. The context and data are built on the first call, shared by
// later calls and never freed, so their construction is not repeated inside a timed loop and no
// destructor runs at exit.
void RunPass(SkyAtmospherePrecomputeLutPass& pass) {
    static RenderContext& context = *new RenderContext();
    static RenderingData& data = *new RenderingData();
    pass.Execute(context, data);
}

// Target: at most 5 ms on 8 threads.
void BM_TransmittanceTable(benchmark::State& state) {
    Device device(static_cast<int32_t>(state.range(0)));
    SkyAtmospherePrecomputeLutPass pass(SkyAtmosphereKernels::Create());
    pass.Setup(SkyAtmosphereRenderSettingsData());
    // One untimed run of the whole pass comes first. The loop then repeats only the transmittance
    // dispatch and relies on the state this run left behind.
    RunPass(pass);
    const Ref<ComputeShader>& cs = pass.computeShader();
    const int32_t kernel = cs->FindKernel("RenderTransmittanceLutCS");
    // With groups of 8 x 8 texels, 32 x 8 groups cover the 256 x 64 table. A change of table or
    // group size has to change these counts too.
    for (auto _ : state) cs->Dispatch(kernel, 32, 8, 1);
}
// Wall-clock time is needed because the main thread's CPU time would leave out the work done on
// the other threads.
BENCHMARK(BM_TransmittanceTable)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// Target: at most 1 s on 8 threads; the 1-thread run is the scaling anchor.
void BM_FullTableSet(benchmark::State& state) {
    Device device(static_cast<int32_t>(state.range(0)));
    SkyAtmospherePrecomputeLutPass pass(SkyAtmosphereKernels::Create());
    pass.Setup(SkyAtmosphereRenderSettingsData());
    for (auto _ : state) RunPass(pass);
}
// The iteration count is fixed at 3, so the slow single-thread run stays bounded. If 8 threads
// took 0.5 s and 1 thread 3.5 s, the scaling would be 7.
BENCHMARK(BM_FullTableSet)->Arg(8)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Anchor: the same dispatches and texel writes with a constant instead of the integrals.
void BM_ConstantFillAnchor(benchmark::State& state) {
    Device device(static_cast<int32_t>(state.range(0)));
    static const int32_t tUav = SkyIds::TransmittanceLutUAV(), rUav = SkyIds::ScatteringLuminanceRayleighLutUAV();
    static const int32_t mUav = SkyIds::ScatteringLuminanceMieLutUAV();
    const auto fill2D = [](const KernelContext& k) {
        PixelImage* out = k.WriteTexture(tUav);
        if (!out) return;
        for (int32_t ty = 0; ty < k.groupSize.y; ++ty)
            for (int32_t tx = 0; tx < k.groupSize.x; ++tx)
                out->Write(k.groupId.x * k.groupSize.x + tx, k.groupId.y * k.groupSize.y + ty, 0,
                           Color(0.5f, 0.25f, 0.125f, 1));
    };
    const auto fill3D = [](const KernelContext& k) {
        PixelImage* a = k.WriteTexture(rUav);
        PixelImage* b = k.WriteTexture(mUav);
        if (!a || !b) return;
        for (int32_t tz = 0; tz < k.groupSize.z; ++tz)
            for (int32_t ty = 0; ty < k.groupSize.y; ++ty)
                for (int32_t tx = 0; tx < k.groupSize.x; ++tx) {
                    // The factor 4 repeats the {4, 4, 4} group size registered below, and the two
                    // must change together. Group 10 with tx = 3 writes x = 43.
                    const int32_t x = k.groupId.x * 4 + tx, y = k.groupId.y * 4 + ty, z = k.groupId.z * 4 + tz;
                    a->Write(x, y, z, Color(0.5f, 0.25f, 0.125f, 1));
                    b->Write(x, y, z, Color(0.125f, 0.25f, 0.5f, 1));
                }
    };
    // The kernels are registered under the sky shader's kernel names, so the same pass class can
    // drive them unchanged and its dispatch cost is part of the anchor.
    ComputeShader::Register("Bench/SkyConstantFill", {ComputeKernel{"RenderTransmittanceLutCS", {8, 8, 1}, fill2D},
                                                      ComputeKernel{"RenderSingleScatteringLuminanceLutCS", {4, 4, 4},
                                                                    fill3D}});
    SkyAtmospherePrecomputeLutPass pass(ComputeShader::Find("Bench/SkyConstantFill"));
    pass.Setup(SkyAtmosphereRenderSettingsData());
    for (auto _ : state) RunPass(pass);
}
BENCHMARK(BM_ConstantFillAnchor)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- pictures ----

uint8_t Tone(float v, float exposure) {
    // Negative values are clamped to 0 before the curve, and fmax turns a NaN into 0 as well. The
    // result stays within 0 to 1: v = 1 at exposure 1 gives 1 - 1/e, about 0.63, before the sRGB
    // step.
    const float mapped = 1 - std::exp(-exposure * std::fmax(v, 0.0f));
    return BenchPictures::SrgbByte(mapped);
}

// Alpha is always written as 255, whatever the table or render target holds in that channel.
void Put(RgbaImage& img, int32_t x, int32_t y, Color c, float exposure) {
    img.SetPixel(x, y, Color32{Tone(c.r, exposure), Tone(c.g, exposure), Tone(c.b, exposure), 255});
}

void WriteAtlas(const std::string& path, const PixelImage& table, float exposure) {
    // Rounds up, so a partly filled last row still gets its space: 32 slices give (32 + 7) / 8 = 4
    // rows. Cells without a slice keep the black background.
    const int32_t perRow = 8, rows = (table.Slices() + perRow - 1) / perRow;
    RgbaImage img(table.Width() * perRow, table.Height() * rows, Color32{0, 0, 0, 255});
    // Slice s goes to column s % 8 and row s / 8. For 256 x 128 slices, slice 13 lands in column
    // 5, row 1, so its first texel is at x = 1280, y = 128.
    for (int32_t s = 0; s < table.Slices(); ++s)
        for (int32_t y = 0; y < table.Height(); ++y)
            for (int32_t x = 0; x < table.Width(); ++x)
                Put(img, (s % perRow) * table.Width() + x, (s / perRow) * table.Height() + y, table.Read(x, y, s),
                    exposure);
    PngWriter::Write(path, img);
}

// The feature's frame: clear, opaque geometry, then the features; depth in a texture the sky program reads.
class PictureRenderer : public DWEX::Rendering::Zell::ZRenderer {
public:
    class Opaques : public RenderPass {
    public:
        Opaques() : RenderPass("Opaques") { renderPassEvent = RenderPassEvent::BeforeRenderingOpaques; }
        void Execute(RenderContext& context, RenderingData& rd) override {
            CommandBuffer cmd("Opaques");
            // The clear is submitted before the draw call below. In the other order it would wipe
            // the geometry and the depth that the sky program reads.
            cmd.ClearRenderTarget(true, true, Color(0, 0, 0, 1));
            context.ExecuteCommandBuffer(cmd);
            // Draws only shader passes tagged Unlit, which is the light mode WritePictures gives
            // its own shader. An object with another tag would be missing from both the colour and
            // the depth.
            context.DrawRenderers(rd.cullResults,
                                  DrawingSettings({PropertyId::Of(PassTags::Unlit)}, SortingCriteria::CommonOpaque),
                                  FilteringSettings::Opaque());
        }
    };
    PictureRenderer(DWEX::Rendering::Zell::ZRendererData& d, Ref<RenderTexture> color, Ref<RenderTexture> depth)
        : ZRenderer(d), m_Color(std::move(color)), m_Depth(std::move(depth)) {
        // The features' passes are created with the renderer, so the feature list in the data has
        // to be complete before CreateRenderer is called.
        CreateFeaturePasses();
    }
    void Setup(RenderContext&, RenderingData& rd) override {
        FlushRenderSettings();
        ConfigureCameraTarget(m_Color, m_Depth);
        // The depth target is also published as a global texture, which is how the sky program
        // finds the distance to the geometry drawn by the opaque pass.
        RenderDevice::Globals().SetTexture(PropertyId::Of("_CameraDepthTexture"), m_Depth);
        EnqueuePass(&m_Opaques);
        EnqueueFeatures(rd, false, false);
    }

private:
    Ref<RenderTexture> m_Color, m_Depth;
    // Setup queues this pass by address, so it is a member that lives as long as the renderer and
    // not a local of Setup.
    Opaques m_Opaques;
};

class PictureData : public DWEX::Rendering::Zell::ZRendererData {
public:
    Ref<RenderTexture> color, depth;
    // Passes on the targets as they are at this moment. Both must be assigned before the pipeline
    // asks for a renderer; assigning them later would not reach a renderer that already exists.
    std::unique_ptr<Renderer> CreateRenderer() override { return std::make_unique<PictureRenderer>(*this, color, depth); }
};

void WriteCamera(const std::string& dir, const Ref<PictureData>& data, float exposure) {
    const PixelImage& img = data->color->Image();
    RgbaImage out(img.Width(), img.Height());
    for (int32_t y = 0; y < img.Height(); ++y)
        for (int32_t x = 0; x < img.Width(); ++x) Put(out, x, y, img.Read(x, y), exposure);
    PngWriter::Write(SafeJoin(dir, "camera.png"), out);
}

// Renders one frame through the real pipeline, then writes the pictures from the tables and the
// colour target it left behind. The sky view is computed on the CPU from those same tables.
void WritePictures(const std::string& dir) {
    Device device(8);
    Player player;
    const int32_t width = 320, height = 180;
    Screen::SetResolution(width, height);
    auto data = MakeObject<PictureData>();
    data->m_RenderSettingsData = MakeObject<DWEX::Rendering::Zell::ZGlobalRenderSettingsData>();
    data->color = MakeObject<RenderTexture>(RenderTextureDesc(width, height, GraphicsFormat::RGBA16F, 0), "Color");
    data->depth = MakeObject<RenderTexture>(RenderTextureDesc(width, height, GraphicsFormat::Depth24, 0), "Depth");
    auto feature = MakeObject<SkyAtmosphereRendererFeature>();
    feature->skyAtmospherePrecomputeLutCS = SkyAtmosphereKernels::Create();
    feature->skyAtmosphereRenderMaterial = SkyAtmosphereShader::CreateMaterial();
    // Feature, shader and material are set before the asset becomes active, since the renderer
    // constructor already creates the feature passes.
    data->rendererFeatures = {feature};
    auto asset = MakeObject<RenderPipelineAsset>("Pipeline");
    asset->m_RendererDataList.push_back(data);
    RenderPipeline::SetAsset(asset);
    DWEX::Rendering::Zell::ZRenderSettingsManager::Get().Init(data->m_RenderSettingsData);
    // The shared pointer is kept so that exactly this record can be taken out of the global
    // settings manager at the end.
    auto record = std::make_shared<SkyAtmosphereRenderSettingsData>();
    DWEX::Rendering::Zell::ZRenderSettingsManager::Get().AddData(record);

    std::vector<Ref<SceneObject>> objects;
    ShaderPass unlit;
    unlit.name = "Unlit";
    unlit.lightMode = PassTags::Unlit;
    // With culling off, the winding of the ground quad and the boxes does not matter.
    unlit.cull = CullMode::Off;
    unlit.fragment = [](const FragmentInput&, const ShaderContext& ctx, Color& out) {
        out = ctx.GetColor(PropertyId::Of("_Color"));
        return true;
    };
    const Ref<Shader> unlitShader = Shader::Register("Bench/SkyUnlit", {unlit});
    const auto add = [&](const Ref<Mesh>& mesh, Vector3 position, Quaternion rotation, Vector3 scale, Color c) {
        // Each object gets its own material, because the colour is stored there; a shared one
        // would give all objects the last colour set.
        auto material = MakeObject<Material>(unlitShader);
        material->SetColor("_Color", c);
        auto o = SceneObject::Create("Object");
        o->GetTransform()->SetPositionAndRotation(position, rotation);
        o->GetTransform()->SetLocalScale(scale);
        auto mr = o->AddComponent<MeshRenderer>();
        mr->mesh = mesh;
        mr->SetMaterial(material);
        objects.push_back(o);
    };
    // Ground in front of the camera (triangles behind the eye are dropped), boxes at 1 to 20 km.
    add(Mesh::Quad(), {0, 0, 15015}, Quaternion::Euler(90, 0, 0), {60000, 29970, 1}, Color(0.03f, 0.025f, 0.015f, 1));
    // The ground above is centred at z = 15015 and 29970 long, so it runs from 30 m to 30 km and
    // reaches past the farthest box.
    const float distances[] = {1000, 2000, 4000, 7000, 10000, 14000, 20000};
    for (size_t i = 0; i < std::size(distances); ++i) {
        // Size and sideways offset grow with distance, so the boxes look equally large and evenly
        // spaced, and differ only by the air in front of them. At 1000 m a box is 40 wide and 80
        // high; its centre at y = 40 puts the base on the ground. x runs from -360 for the first
        // box through 0 for the fourth to 7200 for the last.
        const float d = distances[i], side = d * 0.04f;
        const float x = (static_cast<float>(i) - 3) * d * 0.12f;
        add(Mesh::Cube(), {x, side, d}, Quaternion::identity, {side, side * 2, side}, Color(0.06f, 0.06f, 0.065f, 1));
    }
    auto cameraObject = SceneObject::Create("Camera");
    auto camera = cameraObject->AddComponent<Camera>();
    // The far plane lies beyond the ground's far edge at 30 km, so the ground is not cut off.
    camera->SetClipPlanes(1, 40000);
    cameraObject->AddComponent<AdditionalCameraData>();
    cameraObject->GetTransform()->SetPositionAndRotation({0, 60, 0}, Quaternion::LookRotation(Vector3(0, -0.05f, 1)));
    auto sunObject = SceneObject::Create("Sun");
    auto sun = sunObject->AddComponent<Light>();
    sun->intensity = 1;
    const float e = 10 * kPi / 180;
    // The vector points from the sun toward the scene, hence the minus signs. Its x part puts the
    // sun about 27 degrees to the right of the view axis, since atan(0.5) is 26.6 degrees.
    sunObject->GetTransform()->SetRotation(Quaternion::LookRotation({-0.5f * std::cos(e), -std::sin(e), -std::cos(e)}));
    // This single tick draws the frame. The scene, settings and pipeline asset must be complete
    // before it, and the tables and the colour target are read only after it.
    player.Tick(1.0 / 60);

    const SkyAtmospherePrecomputeLutPass& pass = *feature->m_SkyAtmospherePrecomputeLutPass;
    WriteAtlas(SafeJoin(dir, "transmittance.png"), pass.transmittanceLut()->Image(), 1);
    WriteAtlas(SafeJoin(dir, "rayleigh_atlas.png"), pass.rayleighLut()->Image(), 4);
    WriteAtlas(SafeJoin(dir, "mie_atlas.png"), pass.mieLut()->Image(), 4);
    WriteCamera(dir, data, 6);

    // Sky view from a ground camera with the sky program's far-plane rule.
    struct Globals {
        float scalar(int32_t id) const { return RenderDevice::Globals().GetFloat(id); }
        Vector4 vector(int32_t id) const { return RenderDevice::Globals().GetVector(id); }
        bool keyword(const char*) const { return false; }
    };
    SkyInputs in;
    in.atmosphere = AtmosphereParameters::Read(Globals{});
    // These are plain pointers into textures owned by the pass, so the inputs must not outlive the
    // feature.
    in.transmittance = &pass.transmittanceLut()->Image();
    in.rayleigh = &pass.rayleighLut()->Image();
    in.mie = &pass.mieLut()->Image();
    in.sunIlluminance = Spectrum(1);
    in.sunDirection = Vector3(0, std::sin(e), std::cos(e));
    RgbaImage view(360, 180);
    for (int32_t y = 0; y < 180; ++y)
        for (int32_t x = 0; x < 360; ++x) {
            // One pixel is one degree, sampled at its centre: x = 0 is -179.5 degrees and x = 180
            // is +0.5. The sun, at azimuth 0 and 10 degrees up, falls on the corner between
            // columns 179 and 180 and rows 99 and 100.
            const float az = (static_cast<float>(x) + 0.5f - 180) * kPi / 180;
            const float el = (static_cast<float>(y) + 0.5f - 90) * kPi / 180;
            // Azimuth 0 is +z and positive azimuth turns toward +x, the same convention as the sun
            // direction above. The vector has unit length by construction.
            const Vector3 dir(std::cos(el) * std::sin(az), std::sin(el), std::cos(el) * std::cos(az));
            const Spectrum l = SkyAtmosphereShader::SkyLuminance(in, {0, 2, 0}, dir);
            Put(view, x, y, Color(l.r, l.g, l.b, 1), 6);
        }
    PngWriter::Write(SafeJoin(dir, "sky_view.png"), view);
    std::printf("Pictures written to %s\n", dir.c_str());
    // The active asset and the settings record sit in global state, so they are taken out by hand;
    // the scene objects are dropped while the player still exists.
    RenderPipeline::SetAsset({});
    DWEX::Rendering::Zell::ZRenderSettingsManager::Get().RemoveData(record);
    objects.clear();
}

}  // namespace

int main(int argc, char** argv) { return BenchPictures::Main(argc, argv, WritePictures); }
