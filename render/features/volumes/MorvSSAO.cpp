/*
 * Renders ambient occlusion from a copy of the camera colour, blurs it through shrinking targets
 * and draws the result over the source. The feature queues the pass every frame once it exists,
 * and the pass itself checks the volume settings when it executes. Setup must come first, because
 * it supplies the source and the frustum rays. The four temporaries stay allocated until
 * FrameCleanup.
 */
#include "render/features/volumes/MorvSSAO.h"

#include <algorithm>

#include "engine/player/Screen.h"
#include "engine/render/commands/RenderContext.h"
#include "engine/render/pipeline/RenderingData.h"
#include "render/features/volumes/FrustumRays.h"

namespace DWEX::Rendering::Zell {

MorvSSAOPass::MorvSSAOPass(int32_t evt, Engine::Ref<Engine::Material> m, std::string t)
    : ZRenderPass("MorvSSAOPass"), tag(std::move(t)), material(std::move(m)) {
    renderPassEvent = evt;
}

// Integer division could reach 0 on tiny screens, so each side is at least 1: 3 / 4 gives 0 and
// becomes 1.
Engine::Vector2Int MorvSSAOPass::QuarterSize(int32_t w, int32_t h) { return {std::max(1, w / 4), std::max(1, h / 4)}; }
Engine::Vector2Int MorvSSAOPass::HalfSize(int32_t w, int32_t h) { return {std::max(1, w / 2), std::max(1, h / 2)}; }

void MorvSSAOPass::Setup(const Engine::RenderTargetIdentifier& s, const Engine::RenderTargetIdentifier& d,
                         Engine::RenderingData& rd) {
    source = s;
    des = d;
    // Without a camera the rays of the previous Setup stay in place.
    if (!rd.cameraData.camera) return;
    frustumCorners = FrustumRays::Compute(*rd.cameraData.camera);
    if (material) material->SetMatrix("_FrustumRay", frustumCorners);
}

void MorvSSAOPass::Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) {
    ssaoData = Engine::VolumeManager::Stack().Get<SSAO>();
    if (!ssaoData || !ssaoData->IsActive() || !renderingData.cameraData.postProcessEnabled) return;
    // Without a material there is nothing to draw with.
    if (!material) return;
    const auto cmd = Engine::CommandBufferPool::Get(tag);
    Engine::RenderTextureDesc desc = renderingData.cameraData.cameraTargetDescriptor;
    // The copy holds colour only, so it needs no depth buffer.
    desc.depthBufferBits = 0;
    const SSAO& s = *ssaoData;
    // These values go straight to the material and not into the command buffer, so they must be
    // set before the buffer is executed.
    material->SetFloat("_Intensity", s.Intensity.value());
    material->SetFloat("_Contrast", s.Contrast.value());
    material->SetInt("_SampleCount", s.SampleCount.value());
    material->SetFloat("_Radius", s.Radius.value());
    material->SetFloat("_Area", s.Area.value());
    material->SetFloat("_RangeStrength", s.RangeStrength.value());
    material->SetFloat("_DepthBiasValue", s.DepthBiasValue.value());
    material->SetFloat("_BlurAmount", s.BlurAmount.value());
    material->SetColor("_AoCol", s.AoCol.value());
    cmd->GetTemporaryRT(tempCopy.nameId, desc, Engine::FilterMode::Bilinear);
    // The last blit writes to the source, so the colour has to be read from a copy.
    cmd->CopyTexture(source, tempCopy);
    // The blur chain is sized from the screen, while the colour copy follows the camera target
    // descriptor.
    const int32_t w = Engine::Screen::Width(), h = Engine::Screen::Height();
    const Engine::Vector2Int quarter = QuarterSize(w, h), half = HalfSize(w, h);
    cmd->GetTemporaryRT(blurTex.nameId, quarter.x, quarter.y, 0, Engine::FilterMode::Bilinear);
    cmd->GetTemporaryRT(blurTemp.nameId, half.x, half.y, 0, Engine::FilterMode::Bilinear);
    cmd->GetTemporaryRT(blurTemp1.nameId, std::max(1, w), std::max(1, h), 0, Engine::FilterMode::Bilinear);
    // Pass 0 draws at full size, then pass 1 runs twice while shrinking. On a 1920x1080 screen the
    // chain is 1920x1080, 960x540 and 480x270.
    cmd->Blit(tempCopy, blurTemp1, material, 0);
    cmd->Blit(blurTemp1, blurTemp, material, 1);
    cmd->Blit(blurTemp, blurTex, material, 1);
    // Pass 2 writes the final image and must come after the blur blits.
    cmd->Blit(tempCopy, source, material, 2);
    context.ExecuteCommandBuffer(*cmd);
    Engine::CommandBufferPool::Release(cmd);
}

void MorvSSAOPass::FrameCleanup(Engine::CommandBuffer& cmd) {
    // One release for each GetTemporaryRT in Execute; a new temporary has to be added here as
    // well.
    for (const auto* t : {&tempCopy, &blurTex, &blurTemp, &blurTemp1}) cmd.ReleaseTemporaryRT(t->nameId);
}

MorvSSAO::MorvSSAO(std::string name) : Engine::RendererFeature(std::move(name)) {
    settings.Event = Engine::RenderPassEvent::AfterRenderingTransparents;
    RegisterZellVolumeComponents();
}

void MorvSSAO::Create() {
    // Event, material and name are handed over at this point, so later changes to the settings
    // need another Create.
    _morvSsaoPass = std::make_unique<MorvSSAOPass>(settings.Event, settings.BlitMaterial, Name());
    CameraDepthAttachment = "_CameraDepthAttachment";
    cameraColorTexture = "_CameraColorTexture";
}

void MorvSSAO::EnqueuePasses(Engine::Renderer& renderer, Engine::RenderingData& renderingData) {
    if (!_morvSsaoPass) return;
    // Source and destination are the same camera colour texture, whose name Create has set.
    _morvSsaoPass->Setup(cameraColorTexture, cameraColorTexture, renderingData);
    renderer.EnqueuePass(_morvSsaoPass.get());
}

}  // namespace DWEX::Rendering::Zell
