/*
 * Redraws the camera colour through the scattering material, which gets the frustum rays as a
 * matrix. Each frame the feature looks up the volume component, and if it is active, Setup stores
 * the target and rays before the pass is queued. Execute later records a copy of the target and a
 * blit from that copy back to it. The temporary texture lives until FrameCleanup.
 */
#include "render/features/volumes/AtomsphericScatteringRenderFeature.h"

#include "engine/log/Log.h"
#include "engine/render/commands/RenderContext.h"
#include "engine/render/pipeline/RenderingData.h"
#include "render/features/ZRenderer.h"
#include "render/features/volumes/FrustumRays.h"

namespace DWEX::Rendering::Zell {

ZAtomsphericScatteringPass::ZAtomsphericScatteringPass(int32_t evt, Engine::Ref<Engine::Material> material)
    : ZRenderPass("ZAtomsphericScatteringPass"), _atomsphericScatteringPassMat(std::move(material)) {
    renderPassEvent = evt;
}

void ZAtomsphericScatteringPass::Setup(const Engine::RenderTargetIdentifier& src, Engine::RenderingData& rd) {
    currentTarget = src;
    // Without a camera the target is still updated, but the corners and the material keep the rays
    // of the previous Setup.
    if (!rd.cameraData.camera) return;
    const Engine::Matrix4x4 rays = FrustumRays::Compute(*rd.cameraData.camera);
    for (int i = 0; i < 4; ++i) frustumCorners[i] = {rays.At(i, 0), rays.At(i, 1), rays.At(i, 2)};
    if (_atomsphericScatteringPassMat) _atomsphericScatteringPassMat->SetMatrix(kFrustumRay, rays);
}

void ZAtomsphericScatteringPass::Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) {
    // Logged on each execution, so a feature without a material repeats the message every frame it
    // is queued.
    if (!_atomsphericScatteringPassMat) {
        Engine::Log::Error("_atomsphericScatteringPassMat not exist.");
        return;
    }
    const auto cmd = Engine::CommandBufferPool::Get(kCommandBufferName);
    Render(*cmd, renderingData);
    // Render has only recorded commands up to here; the buffer must be submitted before it goes
    // back to the pool.
    context.ExecuteCommandBuffer(*cmd);
    Engine::CommandBufferPool::Release(cmd);
}

void ZAtomsphericScatteringPass::Render(Engine::CommandBuffer& cmd, Engine::RenderingData& renderingData) {
    static const int32_t mainTex = Engine::PropertyId::Of(kMainTex), temp = Engine::PropertyId::Of(kTempTarget);
    const Engine::RenderTextureDesc& d = renderingData.cameraData.cameraTargetDescriptor;
    cmd.SetGlobalTexture(mainTex, currentTarget);
    cmd.GetTemporaryRT(temp, d.width, d.height, 0, Engine::FilterMode::Bilinear, Engine::GraphicsFormat::RGBA16F);
    // The blit writes to the camera target, so it has to read the colour from a copy.
    cmd.CopyTexture(currentTarget, temp);
    cmd.Blit(temp, currentTarget, _atomsphericScatteringPassMat, 0);
}

void ZAtomsphericScatteringPass::FrameCleanup(Engine::CommandBuffer& cmd) {
    // Uses the same name as the allocation in Render; the two must stay in step.
    cmd.ReleaseTemporaryRT(Engine::PropertyId::Of(kTempTarget));
}

AtomsphericScatteringRenderFeature::AtomsphericScatteringRenderFeature(std::string name)
    : ZRendererFeature(std::move(name)) {
    // CreatePasses reads this event, so a change takes effect only when the pass is created again.
    renderPassEvent = Engine::RenderPassEvent::BeforeRenderingSkybox;
    RegisterZellVolumeComponents();
}

void AtomsphericScatteringRenderFeature::CreatePasses() {
    if (hRenderer == nullptr) return;
    // The pass keeps its own material reference; assigning another material to the feature later
    // does not reach it.
    atomsphericScatteringPass = std::make_unique<ZAtomsphericScatteringPass>(renderPassEvent + renderPassEventOffset,
                                                                             atomsphericScatteringPassMat);
}

void AtomsphericScatteringRenderFeature::EnqueuePasses(Engine::Renderer& renderer, Engine::RenderingData& rd) {
    PPAtmoScatData = Engine::VolumeManager::Stack().Get<PPAtmoScat>();
    // The pass is absent when CreatePasses ran without a renderer.
    if (!PPAtmoScatData || !PPAtmoScatData->IsActive() || !atomsphericScatteringPass || hRenderer == nullptr) return;
    // Must come before the pass executes, since Render draws into the target stored here.
    atomsphericScatteringPass->Setup(hRenderer->cameraColorTarget(), rd);
    renderer.EnqueuePass(atomsphericScatteringPass.get());
}

}  // namespace DWEX::Rendering::Zell
