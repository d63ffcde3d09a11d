#pragma once
// The forward renderer's passes around the opaque and transparent draws.
//   ZDepthOnlyPass                      opaque depth into the camera depth texture (the depth prepass)
//   ZNormalPass                         opaque world normals into the camera normal texture
//   ZColorGradingLutPass                fills the internal grading lookup table (identity without grading)
//   ZSetupVertexFogPass                 switches the vertex height-fog keyword on for the frame
//   ZPPExcludeStencilPass               marks in stencil what post-processing leaves alone
//   ZTransparentSettingsPass            keeps transparents from receiving shadows
//   ZAdditionalLightsShadowCasterPass   shadow maps of the shadowed spot lights besides the main light
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/commands/RenderContext.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "engine/render/pipeline/RenderingData.h"
#include "engine/render/pipeline/ShadowUtils.h"
#include "render/features/ZRenderPass.h"

namespace DWEX::Rendering::Zell {

class ZDepthOnlyPass : public ZRenderPass {
public:
    ZDepthOnlyPass(int32_t event, int32_t queueMin, int32_t queueMax, uint32_t layerMask);
    void Setup(const Engine::RenderTextureDesc& baseDescriptor, const Engine::RenderTargetIdentifier& depth);
    void Configure(Engine::CommandBuffer& cmd, Engine::RenderTextureDesc& cameraTextureDescriptor) override;
    void Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) override;
    void FrameCleanup(Engine::CommandBuffer& cmd) override;
    const Engine::RenderTargetIdentifier& DepthTarget() const noexcept { return m_Depth; }

private:
    Engine::FilteringSettings m_Filtering;
    Engine::RenderTextureDesc m_Descriptor;
    Engine::RenderTargetIdentifier m_Depth;
    Engine::Ref<Engine::Material> m_Material;
    Engine::DrawingSettings m_Drawing;
    bool m_Allocated = false;
};

class ZNormalPass : public ZRenderPass {
public:
    ZNormalPass(int32_t event, int32_t queueMin, int32_t queueMax, uint32_t layerMask);
    // The target is 8-bit RGBA with a depth buffer of its own.
    void Setup(const Engine::RenderTextureDesc& baseDescriptor, const Engine::RenderTargetIdentifier& normals);
    void Configure(Engine::CommandBuffer& cmd, Engine::RenderTextureDesc& cameraTextureDescriptor) override;
    void Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) override;
    void FrameCleanup(Engine::CommandBuffer& cmd) override;

private:
    Engine::FilteringSettings m_Filtering;
    Engine::RenderTextureDesc m_Descriptor;
    Engine::RenderTargetIdentifier m_Normals;
    Engine::Ref<Engine::Material> m_Material;
    Engine::DrawingSettings m_Drawing;
    bool m_Allocated = false;
};

class ZColorGradingLutPass : public ZRenderPass {
public:
    ZColorGradingLutPass(int32_t event, const Engine::PostProcessResources& data);
    void Setup(const Engine::RenderTargetIdentifier& internalLut);
    // size^2 x size, half floats when the pipeline grades in high dynamic range.
    void Configure(Engine::CommandBuffer& cmd, Engine::RenderTextureDesc& cameraTextureDescriptor) override;
    void Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) override;
    void FrameCleanup(Engine::CommandBuffer& cmd) override;
    void Cleanup();
    static int32_t LutSize();

private:
    Engine::PostProcessResources m_Data;
    Engine::RenderTargetIdentifier m_InternalLut;
    Engine::Ref<Engine::Material> m_Material;
    bool m_Allocated = false;
};

class ZSetupVertexFogPass : public ZRenderPass {
public:
    static constexpr const char* kKeyword = "_VERTEX_HEIGHT_FOG";
    explicit ZSetupVertexFogPass(int32_t event);
    void Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) override;
    void FrameCleanup(Engine::CommandBuffer& cmd) override;

private:
    bool m_Enabled = false;
};

class ZPPExcludeStencilPass : public ZRenderPass {
public:
    ZPPExcludeStencilPass(int32_t event, int32_t queueMin, int32_t queueMax, uint32_t layerMask);
    void Setup(const Engine::RenderTargetIdentifier& color, const Engine::RenderTargetIdentifier& depth);
    void Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) override;
    const Engine::RenderTargetIdentifier& ColorTarget() const noexcept { return m_Color; }
    const Engine::RenderTargetIdentifier& DepthTarget() const noexcept { return m_DepthTarget; }

private:
    Engine::FilteringSettings m_Filtering;
    Engine::RenderTargetIdentifier m_Color, m_DepthTarget;
};

class ZTransparentSettingsPass : public ZRenderPass {
public:
    ZTransparentSettingsPass(int32_t event, bool shadowReceiveSupported);
    void Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) override;

private:
    bool m_ShadowReceiveSupported;
};

class ZAdditionalLightsShadowCasterPass : public ZRenderPass {
public:
    static constexpr int32_t kAtlasSize = 1024;
    static constexpr int32_t kMaxLights = 16;
    static constexpr const char* kKeyword = "_ADDITIONAL_LIGHT_SHADOWS";
    explicit ZAdditionalLightsShadowCasterPass(int32_t event);
    // True when a visible spot light other than the main light casts shadows over casters in view.
    bool Setup(Engine::RenderingData& renderingData);
    void Configure(Engine::CommandBuffer& cmd, Engine::RenderTextureDesc& cameraTextureDescriptor) override;
    void Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) override;
    void FrameCleanup(Engine::CommandBuffer& cmd) override;
    // Visible-light indices of the shadowed lights of this frame.
    const std::vector<int32_t>& ShadowedLights() const noexcept { return m_Lights; }

private:
    std::vector<int32_t> m_Lights;
    std::vector<Engine::ShadowSliceData> m_Slices;
    std::vector<Engine::Matrix4x4> m_WorldToShadow;
    std::vector<Engine::Vector4> m_Params;
    bool m_Allocated = false;
};

}  // namespace DWEX::Rendering::Zell
