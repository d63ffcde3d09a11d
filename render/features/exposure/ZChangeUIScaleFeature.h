#pragma once
// ZChangeUIScaleFeature: a camera rendering the scene at a reduced render scale (0.9 or less) switches to its
// full pixel size in the middle of the frame: colour carried over (scaled up), depth made again empty.
// ZChangeUIScalePass: its pass (event 500 by default).
#include <memory>

#include "engine/render/commands/CommandBuffer.h"
#include "engine/render/pipeline/Renderer.h"
#include "render/features/ZRenderPass.h"

namespace DWEX::Rendering::Zell {

struct ZChangeUIScaleSettings {
    int32_t Event = Engine::RenderPassEvent::AfterRenderingTransparents;
};

class ZChangeUIScalePass : public ZRenderPass {
public:
    static constexpr const char* m_ProfilerTag = "UIScaleCopyColor";
    static constexpr float kMaxScale = 0.9f;

    explicit ZChangeUIScalePass(int32_t evt);

    void Setup(const Engine::RenderTargetIdentifier& source, const Engine::RenderTargetIdentifier& destination,
               const Engine::RenderTargetIdentifier& depth);
    void Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) override;
    void FrameCleanup(Engine::CommandBuffer& cmd) override;

    Engine::RenderTargetIdentifier source, destination, depth;
    bool isSupportsRenderTextureFormatChecked = false;
    bool isSupportsRenderTextureFormatDepth = false;
};

class ZChangeUIScaleFeature : public Engine::RendererFeature {
public:
    explicit ZChangeUIScaleFeature(std::string name = "ZChangeUIScaleFeature");

    ZChangeUIScaleSettings settings;
    std::unique_ptr<ZChangeUIScalePass> m_Pass;
    Engine::RenderTargetIdentifier cameraColorcopy, cameraDepthAttachment, cameraColorTexture;

    void Create() override;
    void EnqueuePasses(Engine::Renderer& renderer, Engine::RenderingData& renderingData) override;
};

}  // namespace DWEX::Rendering::Zell
