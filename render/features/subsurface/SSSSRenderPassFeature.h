#pragma once
// SSSSRenderPassFeature: the separable subsurface scattering of the skin object, before post-processing.
#include <memory>

#include "render/features/ZRendererFeature.h"
#include "render/features/subsurface/SSSSPass.h"

namespace DWEX::Rendering::Zell {

class SSSSRenderPassFeature : public ZRendererFeature {
public:
    explicit SSSSRenderPassFeature(std::string name = "SSSSRenderPassFeature") : ZRendererFeature(std::move(name)) {}

    std::string m_ProfilerTagString = "SSSSRenderFeature";
    std::unique_ptr<SSSSPass> SSSSRenderPass;

    // Only with a renderer: the pass at event 550.
    void CreatePasses() override;
    void EnqueuePasses(Engine::Renderer& renderer, Engine::RenderingData& renderingData) override;
    void DisablePasses(const std::string&, bool) override {}
};

}  // namespace DWEX::Rendering::Zell
