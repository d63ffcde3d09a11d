/*
 * Builds the two sky passes and, on each frame with a registered record, sets them up and enqueues
 * them.
 */
#include "render/features/sky/SkyAtmosphereRendererFeature.h"

#include "render/features/ZRenderSettingsManager.h"
#include "render/features/ZRenderer.h"

namespace Travok::Zell::Runtime {

void SkyAtmosphereRendererFeature::CreatePasses() {
    if (hRenderer == nullptr) return;
    m_SkyAtmospherePrecomputeLutPass = std::make_unique<SkyAtmospherePrecomputeLutPass>(skyAtmospherePrecomputeLutCS);
    m_SkyAtmosphereRenderPass = std::make_unique<SkyAtmosphereRenderPass>(skyAtmosphereRenderMaterial);
}

void SkyAtmosphereRendererFeature::EnqueuePasses(Engine::Renderer& renderer, Engine::RenderingData&) {
    const auto data =
        DWEX::Rendering::Zell::ZRenderSettingsManager::Get().GetData<SkyAtmosphereRenderSettingsData>();
    // Both passes go in or neither does, since the sky draw depends on the tables.
    if (!data || !m_SkyAtmospherePrecomputeLutPass || !m_SkyAtmosphereRenderPass || hRenderer == nullptr) return;
    m_SkyAtmospherePrecomputeLutPass->Setup(*data);
    // The target is read afresh each frame, so the renderer must configure it before it enqueues
    // its features.
    m_SkyAtmosphereRenderPass->Setup(hRenderer->cameraColorTarget(), *data);
    renderer.EnqueuePass(m_SkyAtmospherePrecomputeLutPass.get());
    renderer.EnqueuePass(m_SkyAtmosphereRenderPass.get());
}

void SkyAtmosphereRendererFeature::DisablePasses(const std::string&, bool) {
    // Frees the tables but keeps the pass object, so the next Setup can allocate again.
    if (m_SkyAtmospherePrecomputeLutPass) m_SkyAtmospherePrecomputeLutPass->Dispose();
}

void SkyAtmosphereRendererFeature::Dispose() {
    if (m_SkyAtmospherePrecomputeLutPass) m_SkyAtmospherePrecomputeLutPass->Dispose();
}

}  // namespace Travok::Zell::Runtime
