#pragma once
// ZDrawMeshInstFeature: renders the queues of ZDrawMeshInstData every frame something is queued, at the event
// configured on the feature asset (300 by default).
#include <memory>

#include "render/features/ZRendererFeature.h"
#include "render/features/drawing/ZDrawMeshInstData.h"
#include "render/features/drawing/ZDrawMeshInstPass.h"

namespace DWEX::Rendering::Zell {

class ZDrawMeshInstFeature : public ZRendererFeature {
public:
    explicit ZDrawMeshInstFeature(std::string name = "ZDrawMeshInstFeature") : ZRendererFeature(std::move(name)) {}

    void CreatePasses() override;
    void EnqueuePasses(Engine::Renderer& renderer, Engine::RenderingData& renderingData) override;
    void DisablePasses(const std::string&, bool) override {}

    std::unique_ptr<ZDrawMeshInstPass> m_DrawMeshInstPass;

private:
    // Keeps the record whose lists the pass drains alive until it ran.
    std::shared_ptr<ZDrawMeshInstData> m_Data;
};

}  // namespace DWEX::Rendering::Zell
