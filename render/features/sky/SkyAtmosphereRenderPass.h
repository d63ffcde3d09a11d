#pragma once
// SkyAtmosphereRenderPass: copies the camera colour and redraws it through the sky material, composing the sky
// behind the scene and aerial perspective over it. A plain pipeline pass: no tag, no switches.
#include <cstdint>

#include "engine/render/commands/CommandBuffer.h"
#include "engine/render/device/Material.h"
#include "engine/render/pipeline/RenderPass.h"
#include "render/features/sky/SkyAtmosphereRenderSettingsData.h"

namespace Travok::Zell::Runtime {

class SkyAtmosphereRenderPass : public Engine::RenderPass {
public:
    static constexpr const char* kCommandBufferName = "Sky Atmosphere Render Pass";
    static constexpr const char* kTemporaryColorName = "TemporyColorTextureSRV";
    static constexpr const char* kHeightFalloffName = "_AerialPerspectiveScatteringLuminanceScaleHeightFalloff";
    static constexpr const char* kDepthFalloffName = "_AerialPerspectiveScatteringLuminanceScaleDepthFalloff";

    explicit SkyAtmosphereRenderPass(Engine::Ref<Engine::Material> material);

    // Stores what the feature's EnqueuePasses stores: the colour target and the falloffs / 1000.
    void Setup(const Engine::RenderTargetIdentifier& cameraColorTarget, const SkyAtmosphereRenderSettingsData& data);
    void Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) override;
    void Dispose() {}

    Engine::Ref<Engine::Material> m_SkyAtmosphereRenderMaterial;
    int32_t m_SkyAtmosphereRenderPassIndex = -1;
    float m_AerialPerspectiveScatteringLuminanceScaleHeightFalloff = 0.001f;
    float m_AerialPerspectiveScatteringLuminanceScaleDepthFalloff = 0.001f;
    Engine::RenderTargetIdentifier m_CameraColorTarget = Engine::RenderTargetIdentifier::CameraTarget();
};

}  // namespace Travok::Zell::Runtime
