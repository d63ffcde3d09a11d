#pragma once
// SkyAtmosphereRendererFeature: the sky atmosphere feature: the lookup-table pass at event 0 and the sky render
// pass at 550, enqueued every frame while a SkyAtmosphereRenderSettingsData is registered.
#include <memory>

#include "engine/render/device/ComputeShader.h"
#include "engine/render/device/Material.h"
#include "render/features/ZRendererFeature.h"
#include "render/features/sky/SkyAtmospherePrecomputeLutPass.h"
#include "render/features/sky/SkyAtmosphereRenderPass.h"

namespace Travok::Zell::Runtime {

class SkyAtmosphereRendererFeature : public DWEX::Rendering::Zell::ZRendererFeature {
public:
    explicit SkyAtmosphereRendererFeature(std::string name = "SkyAtmosphereRendererFeature")
        : ZRendererFeature(std::move(name)) {}

    Engine::Ref<Engine::ComputeShader> skyAtmospherePrecomputeLutCS;
    Engine::Ref<Engine::Material> skyAtmosphereRenderMaterial;

    void CreatePasses() override;
    void EnqueuePasses(Engine::Renderer& renderer, Engine::RenderingData& renderingData) override;
    // Whatever the tag: the tables are released and made again at the next frame's Setup.
    void DisablePasses(const std::string& ptag, bool isDisabled) override;
    void Dispose() override;

    std::unique_ptr<SkyAtmospherePrecomputeLutPass> m_SkyAtmospherePrecomputeLutPass;
    std::unique_ptr<SkyAtmosphereRenderPass> m_SkyAtmosphereRenderPass;
};

}  // namespace Travok::Zell::Runtime
