#pragma once
// MorvSSAO: screen-space ambient occlusion after transparent geometry (event 500), parameters from the volume
// stack's SSAO; a plain pipeline feature. MorvSSAOPass: its pass.
#include <memory>
#include <string>

#include "engine/render/commands/CommandBuffer.h"
#include "engine/render/pipeline/Renderer.h"
#include "render/features/ZRenderPass.h"
#include "render/features/volumes/PPAtmoScat.h"

namespace DWEX::Rendering::Zell {

class MorvSSAOPass : public ZRenderPass {
public:
    MorvSSAOPass(int32_t evt, Engine::Ref<Engine::Material> material, std::string tag);

    void Setup(const Engine::RenderTargetIdentifier& source, const Engine::RenderTargetIdentifier& des,
               Engine::RenderingData& renderingData);
    void Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) override;
    void FrameCleanup(Engine::CommandBuffer& cmd) override;

    // Buffers of the occlusion (quarter, half, full) for a display size; never below 1 x 1.
    static Engine::Vector2Int QuarterSize(int32_t w, int32_t h);
    static Engine::Vector2Int HalfSize(int32_t w, int32_t h);

    Engine::RenderTargetIdentifier source, des;
    Engine::RenderTargetIdentifier blurTemp{"_BlurTemp"}, blurTemp1{"_BlurTemp1"}, blurTex{"_BlurTex"},
        tempCopy{"_TempCopy"};
    std::string tag;
    SSAO* ssaoData = nullptr;
    Engine::Ref<Engine::Material> material;
    Engine::Matrix4x4 frustumCorners;
};

class MorvSSAO : public Engine::RendererFeature {
public:
    struct SSAOSettings {
        int32_t Event = Engine::RenderPassEvent::AfterRenderingTransparents;
        Engine::Ref<Engine::Material> BlitMaterial;
    };

    explicit MorvSSAO(std::string name = "MorvSSAO");

    SSAOSettings settings;
    std::unique_ptr<MorvSSAOPass> _morvSsaoPass;
    Engine::RenderTargetIdentifier CameraDepthAttachment, cameraColorTexture;

    void Create() override;
    void EnqueuePasses(Engine::Renderer& renderer, Engine::RenderingData& renderingData) override;
};

}  // namespace DWEX::Rendering::Zell
