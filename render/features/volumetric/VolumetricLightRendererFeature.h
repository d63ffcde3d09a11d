/*
 * Exposes the material and the buffer size, and owns the pass that uses them.
 */
#pragma once
// VolumetricLightRendererFeature: light shafts and in-scattering fog before post-processing (event 550 + offset)
// while a VolumetricLightRenderSettingsData is registered.
#include <memory>

#include "render/features/ZRendererFeature.h"
#include "render/features/volumetric/VolumetricLightRenderPass.h"

namespace Travok::Zell::Runtime {

class VolumetricLightRendererFeature : public DWEX::Rendering::Zell::ZRendererFeature {
public:
    explicit VolumetricLightRendererFeature(std::string name = "VolumetricLightRendererFeature");

    // Has to be set before CreatePasses, which hands it to the pass.
    Engine::Ref<Engine::Material> volumetricLightMaterial;
    // Read on every enqueue, so a change applies from the next frame.
    VolumetricLightBufferResolution volumetricLightBufferResolution = VolumetricLightBufferResolution::Half;
    std::unique_ptr<VolumetricLightRenderPass> m_VolumetricLightRenderPass;

    void CreatePasses() override;
    void EnqueuePasses(Engine::Renderer& renderer, Engine::RenderingData& renderingData) override;
    // Does nothing: unregistering the record is what stops the effect.
    void DisablePasses(const std::string&, bool) override {}
};

}  // namespace Travok::Zell::Runtime
