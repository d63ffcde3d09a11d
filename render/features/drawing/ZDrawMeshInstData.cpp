/*
 * The queues are emptied before the record is registered and again after it is withdrawn, so it
 * starts each registration with nothing queued.
 */
#include "render/features/drawing/ZDrawMeshInstData.h"

namespace DWEX::Rendering::Zell {

void ZDrawMeshSettingsComponent::AddData() {
    data->m_instInfos = {};
    data->m_meshInfos = {};
    data->m_blitInfos = {};
    ZRenderSettingsManager::Get().AddData(data);
}

void ZDrawMeshSettingsComponent::RemoveData() {
    ZRenderSettingsManager::Get().RemoveData(data);
    data->m_instInfos.clear();
    data->m_meshInfos.clear();
    data->m_blitInfos.clear();
}

}  // namespace DWEX::Rendering::Zell
