/*
 * Declares the pass together with the shader property and keyword names it shares with its
 * material. Setup stores the inputs of a frame and Execute turns them into commands through the
 * two SetVolumetricLightShader methods and RenderVolumetricLight. The cached flags mirror the
 * keywords last sent to the material, so they have to change together with them.
 */
#pragma once
// VolumetricLightRenderPass: ray-marches the volumetric light (full, half or quarter resolution), smooths a
// reduced buffer with a separable depth-aware blur and blends it onto the camera colour.
#include <cstdint>
#include <memory>

#include "engine/render/commands/CommandBuffer.h"
#include "engine/render/device/RenderTexture.h"
#include "render/features/ZRenderPass.h"
#include "render/features/volumetric/VolumetricLightRenderSettingsData.h"

namespace Travok::Zell::Runtime {

class VolumetricLightRenderPass : public DWEX::Rendering::Zell::ZRenderPass {
public:
    // This name labels the command buffer, and the tests look for it in the device trace.
    static constexpr const char* kCommandBufferName = "Volumetric Light Render Pass";
    static constexpr const char* kDitherTexture = "_DitherTexture";
    static constexpr const char* kNoiseTexture = "_NoiseTexture";
    static constexpr const char* kVelocityTexture = "_VelocityTexture";
    // The two temporary buffers of the reduced sizes; the full-size path uses neither.
    static constexpr const char* kLightTexture = "_VolumetricLightTexture";
    static constexpr const char* kPongTexture = "_VolumetricLightPongTexture";
    static constexpr const char* kRenderSize = "_RenderSize";
    // The keywords select shader variants and have to match the shader's spelling exactly.
    static constexpr const char* kHeightKeyword = "_DENSITY_EXPONENTIAL_HEIGHT";
    static constexpr const char* kRandomKeyword = "_RANDOM_DENSITY";
    static constexpr const char* kFlowKeyword = "_ENABLE_FLOW";
    static constexpr const char* kEnergyKeyword = "_ENERGY_CONSERVATIVE_INTEGRATION";
    static constexpr const char* kSubtractKeyword = "_IS_SUBTRACT_LIGHT";
    // The 8 x 8 ordered dither, rows first.
    static const uint8_t kDither[64];

    VolumetricLightRenderPass(int32_t evt, Engine::Ref<Engine::Material> material);

    void Setup(const Engine::RenderTargetIdentifier& cameraColorTarget,
               std::shared_ptr<VolumetricLightRenderSettingsData> volumetricLightRenderSettingsData,
               VolumetricLightBufferResolution volumetricLightBufferResolution);
    void Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) override;
    void GenerateDitherTexture();
    // Dereferences the material and the record without testing them; Execute has checked both
    // before the call.
    void RenderVolumetricLight(Engine::CommandBuffer& cmd, Engine::RenderingData& renderingData);
    void SetVolumetricLightShaderDefines();
    void SetVolumetricLightShaderConstantBuffer();

    // These comparisons change nothing: they keep returning true for a new value until
    // SetVolumetricLightShaderDefines has stored it.
    bool IsEnableExponentialHeightDensityChanged(bool v) const { return v != m_CachedEnableExponentialHeightDensity; }
    bool IsEnableRandomDensityChanged(bool v) const { return v != m_CachedEnableRandomDensity; }
    bool IsEnableFlowChanged(bool v) const { return v != m_CachedEnableFlow; }
    bool IsEnableEnergyConservativeIntegrationChanged(bool v) const {
        return v != m_CachedEnableEnergyConservativeIntegration;
    }
    bool IsSubtractLightChanged(bool v) const { return v != m_IsSubtractLight; }

    Engine::Ref<Engine::Material> m_VolumetricLightMaterial;
    // A negative index means the pass was not found or there was no material, and Execute then
    // refuses to draw.
    int32_t m_VolumetricLightPassIndex = -1;
    int32_t m_VolumetricLightBlendPassIndex = -1;
    int32_t m_VolumetricLightBilateralBlurHorizontalPassIndex = -1;
    int32_t m_VolumetricLightBilateralBlurVerticalPassIndex = -1;
    Engine::RenderTargetIdentifier m_CameraColorTarget = Engine::RenderTargetIdentifier::CameraTarget();
    Engine::Ref<Engine::RenderTexture> m_DitherTexture;
    // The last texture taken from the record. It stays in use while it is alive, even if the
    // record's own reference becomes empty.
    Engine::Ref<Engine::Texture3D> m_NoiseTexture;
    Engine::Ref<Engine::Texture3D> m_VelocityTexture;
    VolumetricLightBufferResolution m_CachedVolumetricLightBufferResolution = VolumetricLightBufferResolution::Half;
    std::shared_ptr<VolumetricLightRenderSettingsData> m_VolumetricLightRenderSettingsData;
    // The values last pushed as keywords, not the current settings. Starting at false assumes a
    // material whose keywords are off.
    bool m_CachedEnableExponentialHeightDensity = false;
    bool m_CachedEnableRandomDensity = false;
    bool m_CachedEnableFlow = false;
    bool m_CachedEnableEnergyConservativeIntegration = false;
    // Also a cached keyword state, despite its different name.
    bool m_IsSubtractLight = false;
};

}  // namespace Travok::Zell::Runtime
