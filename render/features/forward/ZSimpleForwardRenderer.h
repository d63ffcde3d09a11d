/*
 * Declares the renderer that ZSimpleForwardRendererData::CreateRenderer makes from its asset. The
 * constructor reads the asset and creates every built-in pass, and Setup then reuses those same
 * objects for each camera, so per-frame state inside a pass is overwritten by the next Setup.
 */
#pragma once
// ZSimpleForwardRenderer: the layer's light forward renderer: shadows, opaques, skybox, transparents and the
// render-object callbacks straight into the camera target, with the features of its asset; no intermediate
// targets, no post-processing.
#include <memory>

#include "render/features/ZDrawObjectsPass.h"
#include "render/features/ZRenderer.h"
#include "render/features/forward/ZForwardPasses.h"
#include "render/features/forward/ZForwardRendererData.h"
#include "render/features/forward/ZMainLightShadowCasterPass.h"

namespace DWEX::Rendering::Zell {

class ZSimpleForwardRenderer : public ZRenderer {
public:
    explicit ZSimpleForwardRenderer(ZSimpleForwardRendererData& data);
    ~ZSimpleForwardRenderer() override;

    void Setup(Engine::RenderContext& context, Engine::RenderingData& renderingData) override;
    // Only shortens the shadow distance in the camera data; the culling results are not touched.
    void SetupCullingParameters(Engine::CullingResults& culling, Engine::CameraData& cameraData) override;
    void FinishRendering(Engine::CommandBuffer& cmd) override;

    const Engine::StencilState& defaultStencilState() const noexcept { return m_DefaultStencilState; }
    int32_t defaultStencilReference() const noexcept { return m_DefaultStencilState.reference; }
    uint32_t opaqueLayerMask() const noexcept { return m_OpaqueLayerMask; }
    uint32_t transparentLayerMask() const noexcept { return m_TransparentLayerMask; }
    // Valid as long as the renderer lives. What the pass reports belongs to its last Setup, which
    // a camera with an empty culling mask skips.
    ZMainLightShadowCasterPass& mainLightShadowCasterPass() noexcept { return *m_MainLightShadowCasterPass; }

private:
    Engine::StencilState m_DefaultStencilState;
    // All layers until the constructor replaces both masks with the asset's.
    uint32_t m_OpaqueLayerMask = 0xFFFFFFFFu, m_TransparentLayerMask = 0xFFFFFFFFu;
    // These own the passes, while the base's m_Passes and the queue work with plain pointers to
    // them.
    std::unique_ptr<ZMainLightShadowCasterPass> m_MainLightShadowCasterPass;
    std::unique_ptr<ZAdditionalLightsShadowCasterPass> m_AdditionalLightsShadowCasterPass;
    std::unique_ptr<ZDrawObjectsPass> m_RenderOpaqueForwardPass;
    std::unique_ptr<ZDrawSkyboxPass> m_DrawSkyboxPass;
    std::unique_ptr<ZDrawObjectsPass> m_RenderTransparentForwardPass;
    std::unique_ptr<ZInvokeOnRenderObjectCallbackPass> m_OnRenderObjectCallbackPass;
};

}  // namespace DWEX::Rendering::Zell
