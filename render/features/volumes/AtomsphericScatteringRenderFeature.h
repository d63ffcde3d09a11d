/*
 * Splits the effect into a feature, which decides per frame whether to run, and a pass, which
 * holds the target, rays and material needed for drawing. The feature owns the pass and gives the
 * renderer only a raw pointer.
 */
#pragma once
// AtomsphericScatteringRenderFeature: applies the scattering material over the camera colour before the skybox
// (event 350) while the volume stack's PPAtmoScat is active. ZAtomsphericScatteringPass: its pass.
#include <memory>

#include "engine/render/commands/CommandBuffer.h"
#include "render/features/ZRenderPass.h"
#include "render/features/ZRendererFeature.h"
#include "render/features/volumes/PPAtmoScat.h"

namespace DWEX::Rendering::Zell {

class ZAtomsphericScatteringPass : public ZRenderPass {
public:
    static constexpr const char* kCommandBufferName = "AtomsphericScatteringPass";
    static constexpr const char* kMainTex = "_MainTex";
    static constexpr const char* kTempTarget = "_TempTargetAtomsphericScattering";
    static constexpr const char* kFrustumRay = "_AtmoFrustumRay";

    ZAtomsphericScatteringPass(int32_t evt, Engine::Ref<Engine::Material> material);

    // Call it for each frame before Execute, which uses the stored target.
    void Setup(const Engine::RenderTargetIdentifier& src, Engine::RenderingData& renderingData);
    void Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) override;
    void Render(Engine::CommandBuffer& cmd, Engine::RenderingData& renderingData);
    void FrameCleanup(Engine::CommandBuffer& cmd) override;

    // May be null; Setup then skips the matrix, and Execute logs an error and draws nothing.
    Engine::Ref<Engine::Material> _atomsphericScatteringPassMat;
    // The xyz of the matrix rows, in the order FrustumRays gives them.
    Engine::Vector3 frustumCorners[4];
    Engine::RenderTargetIdentifier currentTarget = Engine::RenderTargetIdentifier::CameraTarget();
};

class AtomsphericScatteringRenderFeature : public ZRendererFeature {
public:
    explicit AtomsphericScatteringRenderFeature(std::string name = "AtomsphericScatteringRenderFeature");

    // Read by CreatePasses, so it must be set before that call.
    Engine::Ref<Engine::Material> atomsphericScatteringPassMat;
    // Null until CreatePasses runs with a renderer. It has to stay alive while it is queued.
    std::unique_ptr<ZAtomsphericScatteringPass> atomsphericScatteringPass;
    PPAtmoScat* PPAtmoScatData = nullptr;  // the stack's component of the last frame

    void CreatePasses() override;
    void EnqueuePasses(Engine::Renderer& renderer, Engine::RenderingData& renderingData) override;
    void DisablePasses(const std::string&, bool) override {}
};

}  // namespace DWEX::Rendering::Zell
