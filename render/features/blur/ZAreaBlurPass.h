/*
 * The owner builds the pass with its material and calls Setup with a target and record before
 * enqueuing it; Execute then works from what Setup stored.
 */
#pragma once
// ZAreaBlurPass: copies the camera colour and draws it back through the area-blur material.
#include <memory>

#include "engine/render/commands/CommandBuffer.h"
#include "render/features/ZRenderPass.h"
#include "render/features/blur/ZAreaBlurData.h"

namespace DWEX::Rendering::Zell {

class ZAreaBlurPass : public ZRenderPass {
public:
    static constexpr const char* kCommandBufferName = "AreaBlurTag";
    // These five property names, down to _RangeClearAndBlur, are repeated as literals in
    // ZAreaBlurShader.cpp, so a rename has to be made in both places.
    static constexpr const char* kMainTex = "_MainTex";
    static constexpr const char* kBlurRadius = "_BlurRadius";
    static constexpr const char* kCenterPos = "_CenterPos";
    static constexpr const char* kColor = "_Color";
    static constexpr const char* kRangeClearAndBlur = "_RangeClearAndBlur";
    static constexpr const char* kTempTarget = "_TempTargetZoomBlur";

    ZAreaBlurPass(int32_t evt, Engine::Ref<Engine::Material> areaBlurMat);

    void Setup(const Engine::RenderTargetIdentifier& src, std::shared_ptr<ZAreaBlurData> abData);
    void Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) override;
    void Render(Engine::CommandBuffer& cmd, Engine::RenderingData& renderingData);

    // Shared ownership keeps the record alive until the next Setup, even if its component goes
    // away first.
    std::shared_ptr<ZAreaBlurData> AreaBlurData;
    Engine::Ref<Engine::Material> AreaBlurPassMaterial;
    Engine::RenderTargetIdentifier currentTarget = Engine::RenderTargetIdentifier::CameraTarget();
};

}  // namespace DWEX::Rendering::Zell
