#pragma once
// ZForwardRenderer: the layer's full forward renderer: shadows, depth prepass and normals, opaques, copies of depth
// and colour, transparents, the UI camera blend, post-processing, capture and the final blit, around the features
// of its asset.
//
// Sections: named targets; construction (materials, passes in table order, features); per-camera Setup; frame
// end and disposal.
#include <cstdint>
#include <memory>

#include "engine/render/device/Material.h"
#include "render/features/ZDrawObjectsPass.h"
#include "render/features/ZPostProcessPass.h"
#include "render/features/ZRenderer.h"
#include "render/features/forward/ZCopyPasses.h"
#include "render/features/forward/ZForwardPasses.h"
#include "render/features/forward/ZForwardRendererData.h"
#include "render/features/forward/ZMainLightShadowCasterPass.h"

namespace DWEX::Rendering::Zell {

class ZForwardRenderer : public ZRenderer {
public:
    explicit ZForwardRenderer(ZForwardRendererData& data);
    ~ZForwardRenderer() override;

    void Setup(Engine::RenderContext& context, Engine::RenderingData& renderingData) override;
    void SetupCullingParameters(Engine::CullingResults& culling, Engine::CameraData& cameraData) override;
    // Releases the frame's temporary attachments and the UI camera colour.
    void FinishRendering(Engine::CommandBuffer& cmd) override;
    // Asks for the grading table to be built again (it is built on every post-processing frame).
    void setLutbfirstTime() noexcept { m_LutFirstTime = true; }
    bool lutFirstTime() const noexcept { return m_LutFirstTime; }

    // Named targets.
    const Engine::RenderTargetIdentifier& cameraColorAttachment() const noexcept { return m_CameraColorAttachment; }
    const Engine::RenderTargetIdentifier& cameraDepthAttachment() const noexcept { return m_CameraDepthAttachment; }
    const Engine::RenderTargetIdentifier& depthTexture() const noexcept { return m_DepthTexture; }
    const Engine::RenderTargetIdentifier& opaqueColor() const noexcept { return m_OpaqueColor; }
    const Engine::RenderTargetIdentifier& afterPostProcessColor() const noexcept { return m_AfterPostProcessColor; }
    const Engine::RenderTargetIdentifier& colorGradingLut() const noexcept { return m_ColorGradingLut; }
    const Engine::RenderTargetIdentifier& normalTexture() const noexcept { return m_NormalTexture; }
    const Engine::RenderTargetIdentifier& uiCameraColorAttachment() const noexcept { return m_UICameraColorAttachment; }
    const Engine::RenderTargetIdentifier& activeCameraColorAttachment() const noexcept { return m_ActiveColor; }
    const Engine::RenderTargetIdentifier& activeCameraDepthAttachment() const noexcept { return m_ActiveDepth; }
    bool isUIRenderTextureCreated() const noexcept { return m_IsUIRenderTextureCreated; }

    const Engine::StencilState& defaultStencilState() const noexcept { return m_DefaultStencilState; }
    int32_t defaultStencilReference() const noexcept { return m_DefaultStencilState.reference; }
    uint32_t opaqueLayerMask() const noexcept { return m_OpaqueLayerMask; }
    uint32_t transparentLayerMask() const noexcept { return m_TransparentLayerMask; }
    const Engine::Ref<Engine::Material>& blitMaterial() const noexcept { return m_BlitMaterial; }
    const Engine::Ref<Engine::Material>& copyDepthMaterial() const noexcept { return m_CopyDepthMaterial; }
    const Engine::Ref<Engine::Material>& samplingMaterial() const noexcept { return m_SamplingMaterial; }
    const Engine::Ref<Engine::Material>& screenspaceShadowsMaterial() const noexcept {
        return m_ScreenspaceShadowsMaterial;
    }
    const Engine::Ref<Engine::Material>& blendRenderTextureMaterial() const noexcept { return m_BlendMaterial; }

    // The passes, for features and tests.
    ZMainLightShadowCasterPass& mainLightShadowCasterPass() noexcept { return *m_MainLightShadowCasterPass; }
    ZCopyDepthPass& copyDepthPass() noexcept { return *m_CopyDepthPass; }
    ZCopyColorPass& copyColorPass() noexcept { return *m_CopyColorPass; }
    ZPostProcessPass& postProcessPass() noexcept { return *m_PostProcessPass; }
    ZPPExcludeStencilPass& ppExcludeStencilPass() noexcept { return *m_PPExcludeStencilPass; }

protected:
    // Cleans the post-processing and grading passes up, lets the materials go, then the base duties.
    void Dispose(bool disposing) override;

private:
    bool RequiresIntermediateColorTexture(const Engine::CameraData& camera) const;
    // Both attachments as temporaries of the camera's size, executed at once so the passes find them.
    void CreateCameraRenderTarget(Engine::RenderContext& context, const Engine::RenderTextureDesc& descriptor);
    void ClearCameraTarget(Engine::RenderContext& context, const Engine::CameraData& camera);
    bool HasPassAtAfterRendering();

    Engine::Ref<Engine::Material> m_BlitMaterial, m_CopyDepthMaterial, m_SamplingMaterial, m_ScreenspaceShadowsMaterial,
        m_BlendMaterial;
    Engine::StencilState m_DefaultStencilState;
    uint32_t m_OpaqueLayerMask = 0xFFFFFFFFu, m_TransparentLayerMask = 0xFFFFFFFFu;
    bool m_ShadowTransparentReceive = true;

    std::unique_ptr<ZMainLightShadowCasterPass> m_MainLightShadowCasterPass;
    std::unique_ptr<ZAdditionalLightsShadowCasterPass> m_AdditionalLightsShadowCasterPass;
    std::unique_ptr<ZDepthOnlyPass> m_DepthPrepass;
    std::unique_ptr<ZNormalPass> m_NormalPass;
    std::unique_ptr<ZColorGradingLutPass> m_ColorGradingLutPass;
    std::unique_ptr<ZSetupVertexFogPass> m_SetupVertexFogPass;
    std::unique_ptr<ZDrawObjectsPass> m_RenderOpaqueForwardPass;
    std::unique_ptr<ZPPExcludeStencilPass> m_PPExcludeStencilPass;
    std::unique_ptr<ZCopyDepthPass> m_CopyDepthPass;
    std::unique_ptr<ZDrawSkyboxPass> m_DrawSkyboxPass;
    std::unique_ptr<ZCopyColorPass> m_CopyColorPass;
    std::unique_ptr<ZTransparentSettingsPass> m_TransparentSettingsPass;
    std::unique_ptr<ZDrawObjectsPass> m_RenderTransparentForwardPass;
    std::unique_ptr<ZDrawObjectsPass> m_RenderPostTransparentPass;
    std::unique_ptr<ZBlendRenderTexturePass> m_BlendRenderTexturePass;
    std::unique_ptr<ZInvokeOnRenderObjectCallbackPass> m_OnRenderObjectCallbackPass;
    std::unique_ptr<ZPostProcessPass> m_PostProcessPass;
    std::unique_ptr<ZCapturePass> m_CapturePass;
    std::unique_ptr<ZFinalBlitPass> m_FinalBlitPass;

    Engine::RenderTargetIdentifier m_CameraColorAttachment{"_CameraColorTexture"};
    Engine::RenderTargetIdentifier m_CameraDepthAttachment{"_CameraDepthAttachment"};
    Engine::RenderTargetIdentifier m_DepthTexture{"_CameraDepthTexture"};
    Engine::RenderTargetIdentifier m_OpaqueColor{"_CameraOpaqueTexture"};
    Engine::RenderTargetIdentifier m_AfterPostProcessColor{"_AfterPostProcessTexture"};
    Engine::RenderTargetIdentifier m_ColorGradingLut{"_InternalGradingLut"};
    Engine::RenderTargetIdentifier m_NormalTexture{"_CameraNormalTexture"};
    Engine::RenderTargetIdentifier m_UICameraColorAttachment{"_UICameraColorTexture"};
    Engine::RenderTargetIdentifier m_ActiveColor = Engine::RenderTargetIdentifier::CameraTarget();
    Engine::RenderTargetIdentifier m_ActiveDepth = Engine::RenderTargetIdentifier::CameraTarget();
    // Whether this camera holds the colour and depth attachments as temporaries.
    bool m_HoldsAttachments = false;
    bool m_IsUIRenderTextureCreated = false;
    // The base camera's attachments, which the overlay cameras of its stack take again.
    Engine::RenderTextureDesc m_StackColorDesc, m_StackDepthDesc;
    bool m_LutFirstTime = true;
};

}  // namespace DWEX::Rendering::Zell
