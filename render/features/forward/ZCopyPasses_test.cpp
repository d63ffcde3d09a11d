/*
 * Renders whole frames with the forward renderer on a 32 x 16 screen and checks the pixels that
 * come out. The fixture builds a pipeline asset and a camera that clears to red, and a pass hook
 * stores the images each pass wrote. A test sets its camera options, calls Frame(), then compares
 * entries of the stored map and texels of the back buffer with colours worked out by hand. The
 * cases cover the opaque colour copy at its four down-sampling modes, the depth copy, the blending
 * of a UI camera and the grading table.
 */
#include "render/features/forward/ZCopyPasses.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/player/Screen.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "render/features/forward/ZForwardRenderer.h"
#include "render/features/forward/ZForwardShaders.h"
#include "testing/TestPlayer.h"

namespace DWEX::Rendering::Zell {
namespace {

// Full frames in execute mode; the pass hook keeps a copy of every target a pass wrote, by pass and name.
class ZCopyPassesTest : public ::testing::Test {
protected:
    // The order matters: the renderer data needs its settings before the asset lists it, and the
    // asset must be active before a frame is stepped. MakeCamera comes before the GetComponent
    // call because it adds the component that call looks up.
    void SetUp() override {
        Engine::RenderDevice::SetMode(Engine::RenderMode::Execute);
        Engine::Screen::SetResolution(32, 16);
        ZForwardShaders::RegisterDefaults();
        data = Engine::MakeObject<ZForwardRendererData>();
        data->m_RenderSettingsData = Engine::MakeObject<ZGlobalRenderSettingsData>();
        asset = Engine::MakeObject<Engine::RenderPipelineAsset>("Pipeline");
        asset->m_RendererDataList = {data};
        Engine::RenderPipeline::SetAsset(asset);
        camera = MakeCamera("Main", 0);
        extra = camera->SceneObjectPtr()->GetComponent<Engine::AdditionalCameraData>();
        Engine::RenderPipeline::PassHook() = [this](const Engine::PassHookInfo& info) {
            // A call without a pass has no name to build a key from.
            if (info.pass == nullptr) return;
            for (const auto& [name, texture] : *info.writtenTargets)
                written[info.pass->Name() + " " + Engine::PropertyId::Name(name)] = texture->Image();
        };
    }
    void TearDown() override { Engine::RenderPipeline::SetAsset({}); }
    // The solid red background is the base value of the expectations in the tests: a pixel nothing
    // else touched must read {1, 0, 0}.
    Engine::Ref<Engine::Camera> MakeCamera(const char* name, float depth) {
        auto o = Engine::SceneObject::Create(name);
        o->GetTransform()->SetPosition({0, 0, -10});
        auto c = o->AddComponent<Engine::Camera>();
        c->depth = depth;
        c->clearFlags = Engine::CameraClearFlags::SolidColor;
        c->backgroundColor = {1, 0, 0, 1};
        o->AddComponent<Engine::AdditionalCameraData>();
        return c;
    }
    // Clearing first means that an entry found afterwards was written by this frame. Without it, a
    // test that steps several frames could pass on an image left from an earlier one.
    void Frame() {
        written.clear();
        player.Step();
    }
    Engine::Color BackBufferAt(int32_t x, int32_t y) { return Engine::RenderContext::BackBuffer()->Image().Read(x, y); }

    // Declared first, so it is constructed before the engine references below and destroyed after
    // them.
    Testing::TestPlayer player;
    Engine::Ref<ZForwardRendererData> data;
    Engine::Ref<Engine::RenderPipelineAsset> asset;
    Engine::Ref<Engine::Camera> camera;
    Engine::Ref<Engine::AdditionalCameraData> extra;
    std::map<std::string, Engine::PixelImage> written;
};

// Alpha is left out of the comparison, so the fourth component of an expected colour is not
// checked.
void ExpectColor(Engine::Color got, Engine::Color want, float tolerance, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

TEST_F(ZCopyPassesTest, OpaqueCopyDownsamplesAndTheFinalBlitReachesTheScreen) {
    extra->requiresOpaqueTexture = Engine::CameraOverrideOption::On;
    struct Case {
        Engine::Downsampling mode;
        int32_t width, height;
    };
    // The sizes follow from the 32 x 16 screen: halved they give 16 x 8, quartered 8 x 4. Both 4x
    // modes share a size and differ only in filtering.
    for (const Case& c : {Case{Engine::Downsampling::None, 32, 16}, Case{Engine::Downsampling::_2xBilinear, 16, 8},
                          Case{Engine::Downsampling::_4xBox, 8, 4}, Case{Engine::Downsampling::_4xBilinear, 8, 4}}) {
        extra->opaqueDownsampling = c.mode;
        Frame();
        const auto it = written.find("CopyColor _CameraOpaqueTexture");
        // Stops the test before the end iterator would be dereferenced.
        ASSERT_NE(it, written.end()) << static_cast<int>(c.mode);
        EXPECT_EQ(it->second.Width(), c.width);
        EXPECT_EQ(it->second.Height(), c.height);
        // The scene is uniformly red, so averaging any group of texels gives red again and one
        // expectation fits all four modes.
        ExpectColor(it->second.Read(c.width / 2, c.height / 2), {1, 0, 0, 1}, 1e-3f, "opaque copy");
    }
    ExpectColor(BackBufferAt(5, 5), {1, 0, 0, 1}, 1e-3f, "final blit");
}

TEST_F(ZCopyPassesTest, DepthCopyMatchesTheDepthAttachment) {
    extra->requiresDepthTexture = Engine::CameraOverrideOption::On;
    auto cube = Engine::SceneObject::Create("Cube");
    auto mr = cube->AddComponent<Engine::MeshRenderer>();
    mr->mesh = Engine::Mesh::Cube();
    Engine::ShaderPass lit;
    lit.name = "Forward";
    lit.lightMode = Engine::PassTags::Forward;
    lit.cull = Engine::CullMode::Off;
    // A constant green, independent of light, so the cube can be told from the red background on
    // screen.
    lit.fragment = [](const Engine::FragmentInput&, const Engine::ShaderContext&, Engine::Color& out) {
        out = {0, 1, 0, 1};
        return true;
    };
    mr->SetMaterial(Engine::MakeObject<Engine::Material>(Engine::Shader::Register("Test/Green", {lit})));
    Engine::PixelImage attachment;
    // Replaces the fixture's hook. The source attachment has to be captured while the copy pass is
    // being reported, and entries are keyed here by target name alone.
    Engine::RenderPipeline::PassHook() = [&](const Engine::PassHookInfo& info) {
        if (info.pass == nullptr || info.pass->Name() != "ZCopyDepthPass") return;
        const auto t = Engine::RenderDevice::Globals().GetTexture(Engine::PropertyId::Of("_CameraDepthAttachment"));
        if (const auto* rt = dynamic_cast<const Engine::RenderTexture*>(t.Get())) attachment = rt->Image();
        for (const auto& [name, texture] : *info.writtenTargets)
            written[Engine::PropertyId::Name(name)] = texture->Image();
    };
    Frame();
    const auto it = written.find("_CameraDepthTexture");
    ASSERT_NE(it, written.end());
    ASSERT_EQ(it->second.Width(), 32);
    int32_t covered = 0;
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 32; ++x) {
            // Compared exactly, without a tolerance: the copy has the source's size, so each texel
            // must carry over unchanged.
            EXPECT_EQ(it->second.Read(x, y).r, attachment.Read(x, y).r);
            // A depth of 1 is the far end, where nothing was drawn; anything below it belongs to
            // the cube.
            if (it->second.Read(x, y).r < 1) ++covered;
        }
    EXPECT_GT(covered, 0) << "the cube's depth";
    // Together with the check above, this rejects a depth image that is uniformly empty or
    // uniformly filled, which the texel comparison alone would accept.
    EXPECT_LT(covered, 32 * 16);
    ExpectColor(BackBufferAt(16, 8), {0, 1, 0, 1}, 1e-3f, "the cube on screen");
}

TEST_F(ZCopyPassesTest, UICameraBlendsOverTheSceneAndTheGradingTableIsIdentity) {
    auto ui = MakeCamera("UI", 1);
    auto uiData = ui->SceneObjectPtr()->GetComponent<Engine::AdditionalCameraData>();
    uiData->renderType = Engine::CameraRenderType::Overlay;
    uiData->isUICamera = true;
    ui->cullingMask = 1u << 5;
    // The two masks are complements: the UI camera sees layer 5 alone and the main camera
    // everything else. The panel can therefore reach the screen only through the UI camera.
    camera->cullingMask = ~(1u << 5);
    extra->cameraStack.push_back(ui);
    // A half-transparent blue quad only the UI camera sees.
    auto quad = Engine::SceneObject::Create("Panel");
    quad->SetLayer(5);
    quad->GetTransform()->SetLocalScale({100, 100, 1});
    auto mr = quad->AddComponent<Engine::MeshRenderer>();
    mr->mesh = Engine::Mesh::Quad();
    Engine::ShaderPass pass;
    pass.name = "UI";
    pass.lightMode = Engine::PassTags::Unlit;
    pass.cull = Engine::CullMode::Off;
    pass.fragment = [](const Engine::FragmentInput&, const Engine::ShaderContext&, Engine::Color& out) {
        // At alpha 0.5 over red, blending gives 0.5 * {0, 0, 1} + 0.5 * {1, 0, 0} = {0.5, 0, 0.5},
        // the value expected on screen.
        out = {0, 0, 1, 0.5f};
        return true;
    };
    auto material = Engine::MakeObject<Engine::Material>(Engine::Shader::Register("Test/HalfBlue", {pass}, 3000));
    mr->SetMaterial(material);
    Frame();
    ExpectColor(BackBufferAt(16, 8), {0.5f, 0, 0.5f, 1}, 0.01f, "UI over the scene");
    EXPECT_TRUE(written.count("ZBlendRenderTexturePass _CameraColorTexture")) << "blended into the camera colour";

    // Without the UI layer's object the scene stays as it was.
    quad->SetActive(false);
    // The UI camera is still in the stack, so this frame checks that an empty UI image leaves the
    // red underneath untouched.
    Frame();
    ExpectColor(BackBufferAt(16, 8), {1, 0, 0, 1}, 0.01f, "transparent UI");

    // The grading table of a post-processing frame.
    extra->cameraStack.clear();
    extra->renderPostProcessing = true;
    Frame();
    const auto lut = written.find("ZColorGradingLutPass _InternalGradingLut");
    ASSERT_NE(lut, written.end());
    // The table is 32 slices of 32 x 32 laid side by side, hence 1024 x 32.
    ASSERT_EQ(lut->second.Width(), 32 * 32);
    ASSERT_EQ(lut->second.Height(), 32);
    // Blue selects the slice, red the column in it and green the row. For {5, 9, 7} the texel is
    // column 5 + 32 * 7 = 229, row 9, and must hold (5/31, 9/31, 7/31). The tolerance is half an
    // 8-bit step plus a little slack for float error.
    for (const auto& [x, y, z] : {std::tuple{0, 0, 0}, std::tuple{5, 9, 7}, std::tuple{31, 31, 31}})
        ExpectColor(lut->second.Read(x + 32 * z, y), {x / 31.0f, y / 31.0f, z / 31.0f, 1}, 0.5f / 255 + 1e-4f,
                    "lut " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z));
    ExpectColor(BackBufferAt(3, 3), {1, 0, 0, 1}, 1e-3f, "post-processing puts the frame on screen");
    EXPECT_FALSE(player.Log().Contains(Engine::LogType::Warning, "still held"));
}

}  // namespace
}  // namespace DWEX::Rendering::Zell
