#pragma once
// ZDrawMeshInstData: the record holding the frame's queues of draw requests of game code.
// ZDrawMeshSettingsComponent: the scene component that makes it available.
#include <vector>

#include "render/features/ZSceneRenderSettingsComponent.h"
#include "render/features/drawing/DrawMeshInstInfo.h"

namespace DWEX::Rendering::Zell {

class ZDrawMeshInstData : public ZBaseRenderSettingsData {
public:
    std::vector<DrawMeshInstInfo::Ptr> m_instInfos;
    std::vector<DrawMeshInfo> m_meshInfos;
    std::vector<DrawBlitInfo> m_blitInfos;

    bool Sync(bool) override { return true; }
    bool IsEmpty() const noexcept { return m_instInfos.empty() && m_meshInfos.empty() && m_blitInfos.empty(); }
};

class ZDrawMeshSettingsComponent : public ZGenericSceneRenderSettingsComponent<ZDrawMeshInstData> {
public:
    // Fresh empty queues, then registration.
    void AddData() override;
    // Unregisters, then empties the queues; instanced records in them are dropped, not pooled.
    void RemoveData() override;
};

}  // namespace DWEX::Rendering::Zell
