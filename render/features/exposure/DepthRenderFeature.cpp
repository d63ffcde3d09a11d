/*
 * Applies a depth-based material to the camera colour. Each frame the feature hands its pass the
 * renderer's current colour target; the pass copies that target to a temporary texture and blits
 * it back through the material, as a draw should not sample the texture it writes. FrameCleanup
 * releases the temporary. The feature makes no material of its own: depthPassMat has to be set
 * before CreatePasses, for instance from ZDepthShader.
 */
#include "render/features/exposure/DepthRenderFeature.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/render/commands/RenderContext.h"
#include "engine/render/device/Shader.h"
#include "engine/render/pipeline/RenderingData.h"
#include "render/features/ZRenderer.h"

namespace DWEX::Rendering::Zell {

ZDepthPass::ZDepthPass(int32_t evt, Engine::Ref<Engine::Material> material)
    : ZRenderPass("ZDepthPass"), _depthPassMat(std::move(material)) {
    renderPassEvent = evt;
}

void ZDepthPass::Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) {
    // Leaves before a command buffer is taken from the pool, so there is nothing to give back. The
    // error is logged on each such Execute.
    if (!_depthPassMat) {
        Engine::Log::Error("_depthPassMat not exist.");
        return;
    }
    const auto cmd = Engine::CommandBufferPool::Get(kCommandBufferName);
    Render(*cmd, renderingData);
    context.ExecuteCommandBuffer(*cmd);
    Engine::CommandBufferPool::Release(cmd);
}

void ZDepthPass::Render(Engine::CommandBuffer& cmd, Engine::RenderingData& renderingData) {
    static const int32_t mainTex = Engine::PropertyId::Of(kMainTex), temp = Engine::PropertyId::Of(kTempTarget);
    const Engine::RenderTextureDesc& d = renderingData.cameraData.cameraTargetDescriptor;
    cmd.SetGlobalTexture(mainTex, currentTarget);
    cmd.GetTemporaryRT(temp, d.width, d.height, 0, Engine::FilterMode::Bilinear, Engine::GraphicsFormat::RGBA8);
    // The copy has to come before the blit, which overwrites currentTarget while reading the old
    // colours from temp.
    cmd.CopyTexture(currentTarget, temp);
    cmd.Blit(temp, currentTarget, _depthPassMat, 0);
}

void ZDepthPass::FrameCleanup(Engine::CommandBuffer& cmd) { cmd.ReleaseTemporaryRT(Engine::PropertyId::Of(kTempTarget)); }

void DepthRenderFeature::CreatePasses() {
    if (hRenderer == nullptr) return;
    // The pass keeps its own reference to the material, so assigning another to depthPassMat needs
    // a new CreatePasses.
    depthPass = std::make_unique<ZDepthPass>(Engine::RenderPassEvent::BeforeRenderingPostProcessing, depthPassMat);
}

void DepthRenderFeature::EnqueuePasses(Engine::Renderer& renderer, Engine::RenderingData&) {
    if (!depthPass || hRenderer == nullptr) return;
    // Asked for each frame, so the pass follows the renderer if its colour target changes.
    depthPass->Setup(hRenderer->cameraColorTarget());
    renderer.EnqueuePass(depthPass.get());
}

namespace {

bool DepthFragment(const Engine::FragmentInput& f, const Engine::ShaderContext& c, Engine::Color& out) {
    static const int32_t mainTex = Engine::PropertyId::Of("_MainTex"), depthTex =
                                                                             Engine::PropertyId::Of("_CameraDepthTexture"),
                         colorId = Engine::PropertyId::Of("_Color");
    const Engine::SamplerState point{Engine::FilterMode::Point, Engine::TextureWrapMode::Clamp};
    const Engine::Color src = c.Sample(mainTex, f.uv, point);
    // Without a depth texture each pixel counts as lying on the far plane, giving z01 = 1 and the
    // full tint.
    const float z = c.TextureSize(depthTex).x > 0 ? c.Sample(depthTex, f.uv, point).r : 1.0f;
    // Device depth to a share of the far plane, from the draw's camera projection (perspective or not).
    const Engine::Matrix4x4 inv = c.projection.Inverse();
    // Unprojects the near plane, the far plane and this pixel's depth on the view axis. With
    // planes at distances 1 and 101, a pixel at 51 gives z01 = 50 / 100 = 0.5.
    const Engine::Vector3 nearP = inv.MultiplyPoint({0, 0, 0}), farP = inv.MultiplyPoint({0, 0, 1}),
                          p = inv.MultiplyPoint({0, 0, z});
    const float span = std::abs(farP.z - nearP.z);
    // A degenerate projection with no distance between its planes gives 0, not a division by zero.
    const float z01 = span > 0 ? std::clamp(std::abs(p.z - nearP.z) / span, 0.0f, 1.0f) : 0.0f;
    const Engine::Color tint = c.GetColor(colorId, {0, 0, 0, 0});
    // The default tint has zero alpha and leaves the colour unchanged. With z01 = 0.5 and alpha
    // 0.5, t is 0.25, so red 0.8 under a black tint becomes 0.8 - 0.8 * 0.25 = 0.6.
    const float t = z01 * tint.a;
    out = {src.r + (tint.r - src.r) * t, src.g + (tint.g - src.g) * t, src.b + (tint.b - src.b) * t, src.a};
    return true;
}

}  // namespace

// The shader is registered on first use and found by name afterwards; the material is new on each
// call, so callers can set "_Color" independently.
Engine::Ref<Engine::Material> ZDepthShader::CreateMaterial() {
    Engine::Ref<Engine::Shader> s = Engine::Shader::Find(kShaderName);
    if (!s) {
        Engine::ShaderPass pass;
        pass.name = "DepthEffect";
        pass.fragment = DepthFragment;
        // The blit has to replace the whole image, so neither depth nor facing may reject a pixel.
        pass.depthTest = false;
        pass.depthWrite = false;
        pass.cull = Engine::CullMode::Off;
        s = Engine::Shader::Register(kShaderName, {pass});
    }
    auto m = Engine::MakeObject<Engine::Material>(s);
    m->SetName("DepthEffect");
    return m;
}

}  // namespace DWEX::Rendering::Zell
