#pragma once
// ZDynToneMapping: eye adaptation for the ACES tone mapping: measures the camera image's luminance with a
// compute program and keeps an adapted value from frame to frame, published as the global buffer "_AdaptedLum".
// ZDynToneMappingPass: its pass (event 550 by default).
#include <memory>
#include <string>

#include "engine/assets/Texture2D.h"
#include "engine/render/commands/CommandBuffer.h"
#include "engine/render/device/ComputeBuffer.h"
#include "engine/render/device/ComputeShader.h"
#include "render/features/ZRenderPass.h"
#include "render/features/ZRendererFeature.h"

namespace DWEX::Rendering::Zell {

class ZDynToneMappingPass : public ZRenderPass {
public:
    static constexpr const char* kCommandBufferName = "ZDynToneMappingPass";
    static constexpr int32_t kBlock = 40;

    ZDynToneMappingPass(int32_t evt, Engine::Ref<Engine::ComputeShader> computeShader, float inputLumChangeRate,
                        float inputLumExposure, float inputLumRange);

    void Setup(const Engine::RenderTargetIdentifier& target) { currentTarget = target; }
    void Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) override;

    float LumChangeRate, LumExposure, LumRange;
    Engine::Ref<Engine::ComputeBuffer> preoutputbuffer;
    Engine::Ref<Engine::ComputeBuffer> outputbuffer;
    bool Firstflag = true;
    Engine::RenderTargetIdentifier currentTarget = Engine::RenderTargetIdentifier::CameraTarget();
    Engine::Ref<Engine::ComputeShader> comShader;
};

class ZDynToneMapping : public ZRendererFeature {
public:
    // Dumps are written under this folder of the persistent data path.
    static constexpr const char* kDumpFolder = "RenderDumps";

    explicit ZDynToneMapping(std::string name = "ZDynToneMapping");

    Engine::Ref<Engine::ComputeShader> comShader;
    float inputLumChangeRate = 1;
    float LumExposure = 1;
    float LumRange = 1;
    std::unique_ptr<ZDynToneMappingPass> DynToneMappingPass;

    void CreatePasses() override;
    void EnqueuePasses(Engine::Renderer& renderer, Engine::RenderingData& renderingData) override;
    void DisablePasses(const std::string&, bool) override {}

    // A debugging aid: the texture as a 32-bit TGA at a relative path under RenderDumps of the persistent data
    // path (replaced in one step). An unsafe path or an unreadable texture logs an error and writes nothing.
    static bool SaveRTtoTGA(const Engine::Texture* tex, const std::string& path);
};

}  // namespace DWEX::Rendering::Zell
