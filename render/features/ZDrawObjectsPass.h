#pragma once
// The renderers' basic drawing passes.
//   ZDrawObjectsPass                    the visible renderers of a queue range and layer mask
//   ZDrawSkyboxPass                     the scene's skybox material
//   ZInvokeOnRenderObjectCallbackPass   the engine's render-object callbacks
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/commands/RenderContext.h"
#include "engine/render/device/Shader.h"
#include "render/features/ZRenderPass.h"

namespace DWEX::Rendering::Zell {

class ZDrawObjectsPass : public ZRenderPass {
public:
    // Draws with the standard forward, legacy forward and unlit tags, "ZellForward", then extraTags.
    ZDrawObjectsPass(std::string passTag, bool opaque, int32_t event, int32_t queueMin, int32_t queueMax,
                     uint32_t layerMask, Engine::StencilState stencil = {},
                     const std::vector<std::string>& extraTags = {});

    bool IsOpaque() const noexcept { return m_Opaque; }
    const Engine::FilteringSettings& Filtering() const noexcept { return m_Filtering; }
    void Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) override;

private:
    bool m_Opaque;
    Engine::FilteringSettings m_Filtering;
    Engine::DrawingSettings m_Drawing;
};

class ZDrawSkyboxPass : public ZRenderPass {
public:
    explicit ZDrawSkyboxPass(int32_t event = Engine::RenderPassEvent::BeforeRenderingSkybox);
    void Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) override;
};

class ZInvokeOnRenderObjectCallbackPass : public ZRenderPass {
public:
    explicit ZInvokeOnRenderObjectCallbackPass(int32_t event = Engine::RenderPassEvent::BeforeRenderingPostProcessing);
    void Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) override;
};

}  // namespace DWEX::Rendering::Zell
