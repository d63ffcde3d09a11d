#pragma once
// ZCameraShotPass: captures the camera colour into the camera-shot record's texture through a recursive
// dual-filtering blur ("DualFilteringBlur_" + iteration temporaries), the last upsample dimmed by the record's
// brightness. ZCameraShotFeature: enqueues it for the record's target camera while a shot is asked for or held.
#include <cstdint>
#include <memory>

#include "render/features/ZLightingSettingsData.h"
#include "render/features/ZRenderPass.h"
#include "render/features/ZRendererFeature.h"

namespace DWEX::Rendering::Zell {

class ZCameraShotPass : public ZRenderPass {
public:
    static constexpr const char* kCommandBufferName = "CameraShotTag";
    ZCameraShotPass() : ZRenderPass("ZCameraShotPass") {}

    void Setup(const Engine::RenderTargetIdentifier& src, const std::shared_ptr<ZCameraShotData>& csdata);
    void Configure(Engine::CommandBuffer&, Engine::RenderTextureDesc&) override {}
    void Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) override;
    void DoBlur(Engine::RenderContext& context, Engine::RenderingData& renderingData,
                const Engine::RenderTargetIdentifier& source, const Engine::RenderTargetIdentifier& destination,
                int32_t iteration, float brightness);
    void FrameCleanup(Engine::CommandBuffer&) override { i = 0; }

    Engine::RenderTargetIdentifier m_SrcRTI;
    std::shared_ptr<ZCameraShotData> m_Data;
    int32_t nDownLevel = 2;
    // Names the shot textures of a frame.
    int32_t i = 0;
};

class ZCameraShotFeature : public ZRendererFeature {
public:
    explicit ZCameraShotFeature(std::string name = "ZCameraShotFeature") : ZRendererFeature(std::move(name)) {}
    std::unique_ptr<ZCameraShotPass> m_Pass;

    void CreatePasses() override;
    void EnqueuePasses(Engine::Renderer& renderer, Engine::RenderingData& renderingData) override;
    void DisablePasses(const std::string&, bool) override {}
};

}  // namespace DWEX::Rendering::Zell
