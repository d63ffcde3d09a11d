#pragma once
// The renderer assets of the layer's two forward renderers.
//   ZForwardRendererData        the full forward renderer's asset (post-processing resources, shaders, masks,
//                               stencil, extra pass tags, transparent queue split)
//   ZSimpleForwardRendererData  the light renderer's asset, with the same fields
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/device/Shader.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "render/features/ZRenderer.h"

namespace DWEX::Rendering::Zell {

// The default stencil state of the opaque pass, as the asset stores it.
struct ZStencilStateData {
    bool overrideStencilState = false;
    int32_t stencilReference = 0;
    Engine::CompareFunction stencilCompareFunction = Engine::CompareFunction::Always;
    Engine::StencilOp passOperation = Engine::StencilOp::Keep;
    Engine::StencilOp failOperation = Engine::StencilOp::Keep;
    Engine::StencilOp zFailOperation = Engine::StencilOp::Keep;
};

class ZForwardRendererData : public ZRendererData {
public:
    // The shaders the renderer makes its materials from, by registered name.
    struct ShaderResources {
        std::string blitPS = "Hidden/Zell/Blit";
        std::string copyDepthPS = "Hidden/Zell/CopyDepth";
        std::string screenSpaceShadowPS = "Hidden/Zell/ScreenSpaceShadows";
        std::string samplingPS = "Hidden/Zell/Sampling";
        std::string fallbackErrorPS = "Hidden/Zell/FallbackError";
        std::string blendRenderTexturePS = "Hidden/Zell/BlendRenderTexture";
    };

    explicit ZForwardRendererData(std::string name = "ZForwardRendererData") : ZRendererData(std::move(name)) {}

    Engine::PostProcessResources postProcessData;
    ShaderResources shaders;
    uint32_t m_OpaqueLayerMask = 0xFFFFFFFFu;
    uint32_t m_TransparentLayerMask = 0xFFFFFFFFu;
    ZStencilStateData m_DefaultStencilState;
    std::vector<std::string> m_ShaderTagList;
    bool m_ShadowTransparentReceive = true;

    int32_t transparentRenderQueueDivide() const noexcept { return m_TransparentRenderQueueDivide; }
    // Kept within 2501..5000, the transparent queues.
    void setTransparentRenderQueueDivide(int32_t q) noexcept {
        m_TransparentRenderQueueDivide = q < 2501 ? 2501 : (q > 5000 ? 5000 : q);
    }

    std::unique_ptr<Engine::Renderer> CreateRenderer() override;

private:
    int32_t m_TransparentRenderQueueDivide = 5000;
};

class ZSimpleForwardRendererData : public ZForwardRendererData {
public:
    explicit ZSimpleForwardRendererData(std::string name = "ZSimpleForwardRendererData")
        : ZForwardRendererData(std::move(name)) {}
    std::unique_ptr<Engine::Renderer> CreateRenderer() override;
};

}  // namespace DWEX::Rendering::Zell
