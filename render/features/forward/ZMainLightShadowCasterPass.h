#pragma once
// ZMainLightShadowCasterPass: the main directional light's shadow map, cascades in one 16-bit depth atlas, or one
// fixed box around a locator when the camera asks for its custom shadow map.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/render/pipeline/RenderingData.h"
#include "engine/render/pipeline/ShadowUtils.h"
#include "render/features/ZRenderPass.h"

namespace DWEX::Rendering::Zell {

class ZMainLightShadowCasterPass : public ZRenderPass {
public:
    static constexpr int32_t k_MaxCascades = 4;
    static constexpr int32_t k_ShadowmapBufferBits = 16;
    static constexpr const char* kProfilingTag = "Render Main Shadowmap";
    static constexpr const char* kFormatKeyword = "_SUPPORT_SHADOWMAP_FORMAT";

    explicit ZMainLightShadowCasterPass(int32_t event);

    // Whether a map is rendered this frame. Turns the format keyword off first.
    bool Setup(Engine::RenderingData& renderingData);
    void Configure(Engine::CommandBuffer& cmd, Engine::RenderTextureDesc& cameraTextureDescriptor) override;
    void Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) override;
    void FrameCleanup(Engine::CommandBuffer& cmd) override;

    // Inspection of the last Setup.
    bool IsCustomMode() const noexcept { return m_CustomMode; }
    int32_t CascadeCount() const noexcept { return m_ShadowCasterCascadesCount; }
    int32_t ShadowmapWidth() const noexcept { return m_ShadowmapWidth; }
    int32_t ShadowmapHeight() const noexcept { return m_ShadowmapHeight; }
    int32_t ShadowLightIndex() const noexcept { return m_ShadowLightIndex; }
    // Soft shadows by a box filter instead of the four offset taps (off on this device).
    bool SupportsBoxFilterForShadows() const noexcept { return m_SupportsBoxFilterForShadows; }
    const Engine::ShadowSliceData& Slice(int32_t i) const { return m_CascadeSlices.at(static_cast<size_t>(i)); }

private:
    // The light this map is for: the scene's main shadow light where one is named, else the main light.
    static int32_t ShadowLightOf(const Engine::RenderingData& renderingData);
    bool SetupCustom(const Engine::RenderingData& renderingData, const Engine::VisibleLight& light,
                     int32_t tileResolution);
    void SetReceiverConstants(Engine::CommandBuffer& cmd, const Engine::VisibleLight& light, bool softShadows);

    int32_t m_ShadowmapWidth = 0;
    int32_t m_ShadowmapHeight = 0;
    int32_t m_ShadowCasterCascadesCount = 0;
    bool m_SupportsBoxFilterForShadows = false;
    bool m_CustomMode = false;
    int32_t m_ShadowLightIndex = -1;
    bool m_Allocated = false;
    std::array<Engine::Matrix4x4, k_MaxCascades + 1> m_MainLightShadowMatrices{};
    std::array<Engine::ShadowSliceData, k_MaxCascades> m_CascadeSlices{};
    std::array<Engine::Vector4, k_MaxCascades> m_CascadeSplitDistances{};
    // Cameras already warned about a refused custom volume (by instance id).
    std::vector<int32_t> m_WarnedCameras;
};

}  // namespace DWEX::Rendering::Zell
