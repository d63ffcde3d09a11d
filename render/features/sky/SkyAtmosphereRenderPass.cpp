/*
 * Draws the sky over the camera colour through one pass of a material. The constructor looks that
 * pass up once, Setup stores the frame's target and falloffs, and Execute records the copy, the
 * blit and the release into a pooled command buffer. Setup has to run before Execute in each
 * frame, or the pass draws with the previous target and falloffs.
 */
#include "render/features/sky/SkyAtmosphereRenderPass.h"

#include "engine/log/Log.h"
#include "engine/render/commands/RenderContext.h"
#include "engine/render/pipeline/RenderingData.h"

namespace Travok::Zell::Runtime {

SkyAtmosphereRenderPass::SkyAtmosphereRenderPass(Engine::Ref<Engine::Material> material)
    : Engine::RenderPass("SkyAtmosphereRenderPass"), m_SkyAtmosphereRenderMaterial(std::move(material)) {
    renderPassEvent = Engine::RenderPassEvent::BeforeRenderingPostProcessing;
    // Not repeated later: a material assigned to the member afterwards is drawn with the index
    // found here. Without a material the index stays at -1.
    if (m_SkyAtmosphereRenderMaterial)
        m_SkyAtmosphereRenderPassIndex = m_SkyAtmosphereRenderMaterial->FindPass("SkyAtmosphereRenderWithShadow");
}

void SkyAtmosphereRenderPass::Setup(const Engine::RenderTargetIdentifier& cameraColorTarget,
                                    const SkyAtmosphereRenderSettingsData& data) {
    m_CameraColorTarget = cameraColorTarget;
    m_AerialPerspectiveScatteringLuminanceScaleHeightFalloff =
        data.aerialPerspectiveScatteringLuminanceScaleHeightFalloff / 1000.0f;
    m_AerialPerspectiveScatteringLuminanceScaleDepthFalloff =
        data.aerialPerspectiveScatteringLuminanceScaleDepthFalloff / 1000.0f;
}

void SkyAtmosphereRenderPass::Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) {
    if (!m_SkyAtmosphereRenderMaterial) {
        Engine::Log::Error("m_SkyAtmosphereRenderMaterial not exist.");
        return;
    }
    if (m_SkyAtmosphereRenderPassIndex < 0) {
        Engine::Log::Error("sky atmosphere render pass not exist in shader.");
        return;
    }
    static const int32_t copyId = Engine::PropertyId::Of(kTemporaryColorName);
    static const int32_t heightId = Engine::PropertyId::Of(kHeightFalloffName);
    static const int32_t depthId = Engine::PropertyId::Of(kDepthFalloffName);
    const auto cmd = Engine::CommandBufferPool::Get(kCommandBufferName);
    const Engine::RenderTextureDesc& camera = renderingData.cameraData.cameraTargetDescriptor;
    // The blit writes the camera target, so the shader needs a separate copy to read, taken before
    // it. Zero depth bits, as only colour is copied.
    cmd->GetTemporaryRT(copyId, camera.width, camera.height, 0, Engine::FilterMode::Bilinear,
                        Engine::GraphicsFormat::RGBA16F);
    cmd->CopyTexture(m_CameraColorTarget, copyId);
    m_SkyAtmosphereRenderMaterial->SetFloat(heightId, m_AerialPerspectiveScatteringLuminanceScaleHeightFalloff);
    m_SkyAtmosphereRenderMaterial->SetFloat(depthId, m_AerialPerspectiveScatteringLuminanceScaleDepthFalloff);
    // No source: the material reads the copy by its name.
    cmd->Blit(Engine::RenderTargetIdentifier::None(), m_CameraColorTarget, m_SkyAtmosphereRenderMaterial,
              m_SkyAtmosphereRenderPassIndex);
    // Must follow the blit, which still reads the copy.
    cmd->ReleaseTemporaryRT(copyId);
    context.ExecuteCommandBuffer(*cmd);
    Engine::CommandBufferPool::Release(cmd);
}

}  // namespace Travok::Zell::Runtime
