#pragma once
// ZSimpleDrawRendererFeature: draws the visible renderers of chosen layers with chosen pass tags, into the
// camera's targets or into a named temporary texture that later shaders sample by that name.
// ZSimpleDrawRenderPass: its pass.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/commands/RenderContext.h"
#include "render/features/ZRenderPass.h"
#include "render/features/ZRendererFeature.h"

namespace DWEX::Rendering::Zell {

class ZSimpleDrawRenderPass;

class ZSimpleDrawRendererFeature : public ZRendererFeature {
public:
    struct FilterInfo {
        uint32_t LayerMask = 0;  // no layer
        // Null or empty: the default tags.
        std::shared_ptr<std::vector<std::string>> PassNames;
    };

    explicit ZSimpleDrawRendererFeature(std::string name = "ZSimpleDrawRendererFeature");
    ~ZSimpleDrawRendererFeature() override;

    FilterInfo filterInfo;
    std::string renderTargetName;  // empty draws into the camera's targets

    void CreatePasses() override;
    void EnqueuePasses(Engine::Renderer& renderer, Engine::RenderingData& renderingData) override;
    void DisablePasses(const std::string& ptag, bool isDisabled) override;

    std::unique_ptr<ZSimpleDrawRenderPass> m_ScriptablePass;
};

class ZSimpleDrawRenderPass : public ZRenderPass {
public:
    static constexpr const char* m_ProfilerTag = "Simple Draw";
    static constexpr const char* kDefaultTag = "ZellForward";

    ZSimpleDrawRenderPass(int32_t renderPassEvent, const ZSimpleDrawRendererFeature::FilterInfo& filterInfo,
                          std::string renderTargetName);

    void Configure(Engine::CommandBuffer& cmd, Engine::RenderTextureDesc& cameraTextureDescriptor) override;
    void Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) override;
    void FrameCleanup(Engine::CommandBuffer& cmd) override;

    std::vector<int32_t> m_ShaderTagIdList;
    Engine::FilteringSettings filteringSettings;
    int32_t renderTargetHandle = 0;
    std::string renderTargetName;
};

}  // namespace DWEX::Rendering::Zell
