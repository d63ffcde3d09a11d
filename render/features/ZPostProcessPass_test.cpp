/*
 * Drives one pass through Setup, Configure and Execute and reads the device trace to see the
 * allocation and the copy. It then checks that a disabled pass ignores Setup and that
 * SetupFinalPass redirects the output to the camera.
 */
#include "render/features/ZPostProcessPass.h"

#include <gtest/gtest.h>

#include "engine/render/device/RenderDevice.h"
#include "testing/TestPlayer.h"

namespace DWEX::Rendering::Zell {
namespace {

TEST(ZPostProcessPassTest, CopiesSourceToItsTemporaryDestination) {
    Testing::TestPlayer player;
    // The test expects the plain copy, so it relies on no factory being installed when the pass is
    // made.
    ZPostProcessPass pass("PostProcess", 550, Engine::PostProcessResources{}, nullptr);
    EXPECT_EQ(pass.passTag(), "PostProcess");
    EXPECT_EQ(pass.renderPassEvent, 550);
    pass.Setup(Engine::RenderTextureDesc(16, 8, Engine::GraphicsFormat::RGBA8, 24), "_CameraColorTexture",
               "_AfterPostProcessTexture", "_CameraDepthAttachment", "_InternalGradingLut", true, false);
    EXPECT_TRUE(pass.HasFinalPass());
    EXPECT_FALSE(pass.IsFinalPass());

    Engine::CommandBuffer cmd;
    Engine::RenderTextureDesc camera;
    pass.Configure(cmd, camera);
    Engine::RenderContext context;
    // The allocation is executed before the pass, so the temporary exists when the blit writes to
    // it.
    context.ExecuteCommandBuffer(cmd);
    Engine::RenderingData data;
    pass.Execute(context, data);
    context.Submit();
    const auto lines = Engine::RenderDevice::Trace().Lines();
    std::string joined;
    for (const auto& l : lines) joined += l + "\n";
    // Searching the joined text lets other lines pass, such as the second blit that hasFinalPass
    // causes.
    EXPECT_NE(joined.find("GetTemporaryRT _AfterPostProcessTexture 16x8"), std::string::npos) << joined;
    EXPECT_NE(joined.find("Blit _CameraColorTexture -> _AfterPostProcessTexture"), std::string::npos) << joined;

    // Switched off: Setup keeps what it had.
    pass.m_IsDisabled = true;
    pass.Setup({}, "a", "b", {}, {}, false, true);
    EXPECT_EQ(pass.Destination(), Engine::RenderTargetIdentifier("_AfterPostProcessTexture"));
    pass.m_IsDisabled = false;
    pass.SetupFinalPass("_AfterPostProcessTexture");
    EXPECT_TRUE(pass.IsFinalPass());
    EXPECT_TRUE(pass.EnableSRGBConversion());
    EXPECT_EQ(pass.Destination(), Engine::RenderTargetIdentifier::CameraTarget());
}

}  // namespace
}  // namespace DWEX::Rendering::Zell
