/*
 * Each frame one reused pass is pointed at the registered record's queues and the camera targets,
 * and it is enqueued only when something is queued.
 */
#include "render/features/drawing/ZDrawMeshInstFeature.h"

#include "render/features/ZRenderSettingsManager.h"
#include "render/features/ZRenderer.h"

namespace DWEX::Rendering::Zell {

void ZDrawMeshInstFeature::CreatePasses() {
    if (hRenderer == nullptr) return;
    m_DrawMeshInstPass = std::make_unique<ZDrawMeshInstPass>(Engine::RenderPassEvent::AfterRenderingOpaques);
}

void ZDrawMeshInstFeature::EnqueuePasses(Engine::Renderer&, Engine::RenderingData&) {
    if (hRenderer == nullptr || !m_DrawMeshInstPass) return;
    // Copied on each call, so a changed event on the feature takes effect without rebuilding the
    // pass.
    m_DrawMeshInstPass->renderPassEvent = renderPassEvent;
    m_Data = ZRenderSettingsManager::Get().GetData<ZDrawMeshInstData>();
    if (!m_Data || m_Data->IsEmpty()) return;
    m_DrawMeshInstPass->Setup(m_Data->m_instInfos, m_Data->m_meshInfos, m_Data->m_blitInfos,
                              hRenderer->cameraColorTarget(), hRenderer->cameraDepthTarget());
    hRenderer->EnqueuePass(m_DrawMeshInstPass.get());
}

}  // namespace DWEX::Rendering::Zell
