/*
 * Builds the blur pass once a renderer is attached and enqueues it only in frames where the
 * manager returns a ZAreaBlurData.
 */
#include "render/features/blur/ZAreaBlurRenderFeature.h"

#include "render/features/ZRenderSettingsManager.h"
#include "render/features/ZRenderer.h"

namespace DWEX::Rendering::Zell {

void ZAreaBlurRenderFeature::CreatePasses() {
    if (hRenderer == nullptr) return;
    // The pass keeps its own material reference, so assigning areaBlurMat later has no effect
    // until CreatePasses runs again.
    areaBlurPass = std::make_unique<ZAreaBlurPass>(Engine::RenderPassEvent::BeforeRenderingPostProcessing, areaBlurMat);
}

void ZAreaBlurRenderFeature::EnqueuePasses(Engine::Renderer& renderer, Engine::RenderingData&) {
    auto data = ZRenderSettingsManager::Get().GetData<ZAreaBlurData>();
    if (!data || !areaBlurPass || hRenderer == nullptr) return;
    areaBlurPass->Setup(hRenderer->cameraColorTarget(), std::move(data));
    renderer.EnqueuePass(areaBlurPass.get());
}

}  // namespace DWEX::Rendering::Zell
