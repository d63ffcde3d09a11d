/*
 * Renders one frame at half scale and checks the pixels that come out of the size switch. One
 * helper pass makes the small camera textures and draws a ramp, the feature under test enlarges
 * them, and a second helper copies the result into a texture that outlives the frame. The events
 * 100, 500 and 600 give that order. The test then compares a row of the copy with the ramp
 * computed by hand.
 */
#include "render/features/exposure/ZChangeUIScaleFeature.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/player/Screen.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/device/Shader.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "render/features/ZRenderSettingsManager.h"
#include "render/features/ZRenderer.h"
#include "testing/TestPlayer.h"

namespace DWEX::Rendering::Zell {
namespace {

// Makes the camera's colour (a horizontal ramp) and depth temporaries at the scaled size.
class MakeTargetsPass : public Engine::RenderPass {
public:
    MakeTargetsPass() : Engine::RenderPass("MakeTargets") {
        // Has to run before the feature's pass at event 500, which reads and releases the textures
        // made here.
        renderPassEvent = 100;
        Engine::ShaderPass ramp;
        ramp.name = "Ramp";
        ramp.cull = Engine::CullMode::Off;
        ramp.depthTest = false;
        ramp.depthWrite = false;
        ramp.fragment = [](const Engine::FragmentInput& f, const Engine::ShaderContext&, Engine::Color& c) {
            // Red holds the horizontal position, so a pixel's red value tells which part of the
            // small image it came from.
            c = {f.uv.x, f.uv.y, 0, 1};
            return true;
        };
        m_Ramp = Engine::MakeObject<Engine::Material>(Engine::Shader::Register("Test/Ramp", {ramp}));
    }
    void Execute(Engine::RenderContext& context, Engine::RenderingData& rd) override {
        Engine::CommandBuffer cmd("MakeTargets");
        Engine::RenderTextureDesc color = rd.cameraData.cameraTargetDescriptor;
        color.depthBufferBits = 0;
        cmd.GetTemporaryRT(Engine::PropertyId::Of("_CameraColorTexture"), color);
        Engine::RenderTextureDesc depth = color;
        // Depth gets a texture of its own, under the name the feature's pass later releases and
        // takes again.
        depth.colorFormat = Engine::GraphicsFormat::Depth24;
        depth.depthBufferBits = 24;
        cmd.GetTemporaryRT(Engine::PropertyId::Of("_CameraDepthAttachment"), depth, Engine::FilterMode::Point);
        // The ramp is computed from the coordinates alone, so the blit needs no source.
        cmd.Blit(Engine::RenderTargetIdentifier::None(), "_CameraColorTexture", m_Ramp, 0);
        context.ExecuteCommandBuffer(cmd);
    }

private:
    Engine::Ref<Engine::Material> m_Ramp;
};

// Copies the camera colour, whatever its size then, into a texture of the test's.
class CapturePass : public Engine::RenderPass {
public:
    CapturePass() : Engine::RenderPass("Capture") { renderPassEvent = 600; }
    void Execute(Engine::RenderContext& context, Engine::RenderingData& rd) override {
        // Read while the pass runs, not earlier: by then the switch has written the full size
        // here, so the size of the captured texture is itself part of the check.
        const Engine::RenderTextureDesc& d = rd.cameraData.cameraTargetDescriptor;
        captured = Engine::MakeObject<Engine::RenderTexture>(
            Engine::RenderTextureDesc(d.width, d.height, d.colorFormat, 0), "Captured");
        Engine::CommandBuffer cmd("Capture");
        cmd.CopyTexture("_CameraColorTexture", captured);
        context.ExecuteCommandBuffer(cmd);
    }
    void FrameCleanup(Engine::CommandBuffer& cmd) override {
        // Releases by name, so it frees whichever textures the names stand for by now, including
        // those the switch put in place of the small ones.
        cmd.ReleaseTemporaryRT(Engine::PropertyId::Of("_CameraColorTexture"));
        cmd.ReleaseTemporaryRT(Engine::PropertyId::Of("_CameraDepthAttachment"));
    }
    Engine::Ref<Engine::RenderTexture> captured;
};

class SwitchTestRenderer : public ZRenderer {
public:
    explicit SwitchTestRenderer(ZRendererData& d) : ZRenderer(d) { CreateFeaturePasses(); }
    void Setup(Engine::RenderContext&, Engine::RenderingData& rd) override {
        FlushRenderSettings();
        ConfigureCameraTarget("_CameraColorTexture", "_CameraDepthAttachment");
        // The order of these calls does not set the running order: capture is queued before the
        // feature's pass but runs after it, by its event.
        EnqueuePass(&make);
        EnqueuePass(&capture);
        EnqueueFeatures(rd, rd.cameraData.isDepthTarget, false);
    }
    // Queued by plain pointer, so the passes are members and live as long as the renderer.
    MakeTargetsPass make;
    CapturePass capture;
};

class SwitchTestRendererData : public ZRendererData {
public:
    // Does not own the renderer, which is handed to the caller; the test reads it before it
    // removes the pipeline asset.
    SwitchTestRenderer* last = nullptr;
    std::unique_ptr<Engine::Renderer> CreateRenderer() override {
        auto r = std::make_unique<SwitchTestRenderer>(*this);
        last = r.get();
        return r;
    }
};

TEST(ZChangeUIScaleExecuteTest, TheColourIsScaledUpToTheFullSize) {
    Testing::TestPlayer player;
    // The pixels are needed here, not just a trace of the commands. The mode is global, so the
    // test sets it back to Record at the end.
    Engine::RenderDevice::SetMode(Engine::RenderMode::Execute);
    Engine::Screen::SetResolution(80, 40);
    auto data = Engine::MakeObject<SwitchTestRendererData>();
    data->m_RenderSettingsData = Engine::MakeObject<ZGlobalRenderSettingsData>();
    data->rendererFeatures = {Engine::MakeObject<ZChangeUIScaleFeature>()};
    auto asset = Engine::MakeObject<Engine::RenderPipelineAsset>("Pipeline");
    asset->m_RendererDataList.push_back(data);
    // Below the feature's 0.9 limit, so the switch takes place: the frame starts at 40 x 20 and
    // must end at 80 x 40.
    asset->renderScale = 0.5f;
    Engine::RenderPipeline::SetAsset(asset);
    auto cameraObject = Engine::SceneObject::Create("Camera");
    cameraObject->AddComponent<Engine::Camera>();
    cameraObject->AddComponent<Engine::AdditionalCameraData>();
    player.Step();
    ASSERT_TRUE(data->last && data->last->capture.captured);
    const Engine::PixelImage& image = data->last->capture.captured->Image();
    ASSERT_EQ(image.Width(), 80);
    ASSERT_EQ(image.Height(), 40);
    // The small ramp holds (x + 0.5) / 40 per texel; its bilinear up-scale is the same ramp at the full pixels'
    // centres, held at the outermost texel centres.
    for (int32_t x = 0; x < 80; x += 7) {
        // The clamp limits are 0.0125 and 0.9875. Pixel 0 lies at 0.5 / 80 = 0.00625 and is held
        // at 0.0125; pixel 7 lies at 7.5 / 80 = 0.09375 and is compared unclamped.
        const float u = std::clamp((x + 0.5f) / 80, 0.5f / 40, 1 - 0.5f / 40);
        EXPECT_NEAR(image.Read(x, 20).r, u, 2e-3f) << x;
    }
    // The pass logs an error when it finds no depth format, so a clean log also shows that it did
    // not stop there.
    EXPECT_EQ(player.Log().Count(Engine::LogType::Error), 0);
    Engine::RenderPipeline::SetAsset({});
    Engine::RenderDevice::SetMode(Engine::RenderMode::Record);
}

}  // namespace
}  // namespace DWEX::Rendering::Zell
