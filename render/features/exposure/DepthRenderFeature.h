#pragma once
// DepthRenderFeature: redraws the camera colour through a material before post-processing (event 550).
// ZDepthPass: its pass. ZDepthShader: the default depth-effect program.
//
// The program (pass 0) mixes the colour toward "_Color" by the linear depth: with z01 the camera depth
// "_CameraDepthTexture" turned to a 0..1 share of the far plane, out = src + ("_Color" - src) * z01 * "_Color".a.
#include <memory>

#include "engine/render/commands/CommandBuffer.h"
#include "render/features/ZRenderPass.h"
#include "render/features/ZRendererFeature.h"

namespace DWEX::Rendering::Zell {

class ZDepthPass : public ZRenderPass {
public:
    static constexpr const char* kCommandBufferName = "DepthCopyTag";
    static constexpr const char* kMainTex = "_MainTex";
    static constexpr const char* kTempTarget = "_TempTargetDepth";

    ZDepthPass(int32_t evt, Engine::Ref<Engine::Material> material);

    void Setup(const Engine::RenderTargetIdentifier& target) { currentTarget = target; }
    void Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) override;
    void Render(Engine::CommandBuffer& cmd, Engine::RenderingData& renderingData);
    void FrameCleanup(Engine::CommandBuffer& cmd) override;

    Engine::Ref<Engine::Material> _depthPassMat;
    Engine::RenderTargetIdentifier currentTarget = Engine::RenderTargetIdentifier::CameraTarget();
};

class DepthRenderFeature : public ZRendererFeature {
public:
    explicit DepthRenderFeature(std::string name = "DepthRenderFeature") : ZRendererFeature(std::move(name)) {}

    Engine::Ref<Engine::Material> depthPassMat;
    std::unique_ptr<ZDepthPass> depthPass;

    void CreatePasses() override;
    void EnqueuePasses(Engine::Renderer& renderer, Engine::RenderingData& renderingData) override;
    void DisablePasses(const std::string&, bool) override {}
};

class ZDepthShader {
public:
    static constexpr const char* kShaderName = "Zell/DepthEffect";
    static Engine::Ref<Engine::Material> CreateMaterial();
};

}  // namespace DWEX::Rendering::Zell
