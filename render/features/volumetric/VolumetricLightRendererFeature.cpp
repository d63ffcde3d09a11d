/*
 * Builds the volumetric light pass and queues it for each frame that has a settings record.
 */
#include "render/features/volumetric/VolumetricLightRendererFeature.h"

#include "render/features/ZRenderSettingsManager.h"
#include "render/features/ZRenderer.h"

namespace Travok::Zell::Runtime {

VolumetricLightRendererFeature::VolumetricLightRendererFeature(std::string name) : ZRendererFeature(std::move(name)) {
    renderPassEvent = Engine::RenderPassEvent::BeforeRenderingPostProcessing;
}

void VolumetricLightRendererFeature::CreatePasses() {
    // Without a renderer there is no colour target to draw to, so no pass is made.
    if (hRenderer == nullptr) return;
    // Event and material are copied into the pass, so later changes to either need another
    // CreatePasses call.
    m_VolumetricLightRenderPass = std::make_unique<VolumetricLightRenderPass>(renderPassEvent + renderPassEventOffset,
                                                                              volumetricLightMaterial);
}

void VolumetricLightRendererFeature::EnqueuePasses(Engine::Renderer& renderer, Engine::RenderingData&) {
    auto data = DWEX::Rendering::Zell::ZRenderSettingsManager::Get().GetData<VolumetricLightRenderSettingsData>();
    if (!data || !m_VolumetricLightRenderPass || hRenderer == nullptr) return;
    m_VolumetricLightRenderPass->Setup(hRenderer->cameraColorTarget(), std::move(data),
                                       volumetricLightBufferResolution);
    // The queue gets a raw pointer; the feature keeps ownership and has to outlive the frame.
    renderer.EnqueuePass(m_VolumetricLightRenderPass.get());
}

}  // namespace Travok::Zell::Runtime
