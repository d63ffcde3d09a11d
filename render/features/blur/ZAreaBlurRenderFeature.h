#pragma once
// ZAreaBlurRenderFeature: blurs and tints the camera image outside a clear region while a ZAreaBlurData is
// registered (event 550).
#include <memory>

#include "render/features/ZRendererFeature.h"
#include "render/features/blur/ZAreaBlurPass.h"

namespace DWEX::Rendering::Zell {

class ZAreaBlurRenderFeature : public ZRendererFeature {
public:
    explicit ZAreaBlurRenderFeature(std::string name = "ZAreaBlurRenderFeature") : ZRendererFeature(std::move(name)) {}

    Engine::Ref<Engine::Material> areaBlurMat;
    std::unique_ptr<ZAreaBlurPass> areaBlurPass;

    void CreatePasses() override;
    void EnqueuePasses(Engine::Renderer& renderer, Engine::RenderingData& renderingData) override;
    void DisablePasses(const std::string&, bool) override {}
};

}  // namespace DWEX::Rendering::Zell
