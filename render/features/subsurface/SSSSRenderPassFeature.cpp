/*
 * Creates the scattering pass once a renderer is known, then hands it the current camera colour
 * target each time it is queued.
 */
#include "render/features/subsurface/SSSSRenderPassFeature.h"

#include "render/features/ZRenderer.h"

namespace DWEX::Rendering::Zell {

void SSSSRenderPassFeature::CreatePasses() {
    if (hRenderer == nullptr) return;
    SSSSRenderPass = std::make_unique<SSSSPass>();
    SSSSRenderPass->renderPassEvent = Engine::RenderPassEvent::BeforeRenderingPostProcessing;
}

void SSSSRenderPassFeature::EnqueuePasses(Engine::Renderer& renderer, Engine::RenderingData&) {
    // Stays null when CreatePasses found no renderer.
    if (!SSSSRenderPass) return;
    SSSSRenderPass->currentTarget = renderer.cameraColorTarget();
    renderer.EnqueuePass(SSSSRenderPass.get());
}

}  // namespace DWEX::Rendering::Zell
