#pragma once
// RenderPass: one step of a camera's frame, ordered by its event. RenderPassEvent: the standard events.
#include <cstdint>
#include <string>

#include "engine/render/commands/CommandBuffer.h"

namespace Engine {

class RenderContext;
struct RenderingData;

namespace RenderPassEvent {
inline constexpr int32_t BeforeRendering = 0;
inline constexpr int32_t BeforeRenderingShadows = 50;
inline constexpr int32_t AfterRenderingShadows = 100;
inline constexpr int32_t BeforeRenderingPrepasses = 150;
inline constexpr int32_t AfterRenderingPrePasses = 200;
inline constexpr int32_t BeforeRenderingOpaques = 250;
inline constexpr int32_t AfterRenderingOpaques = 300;
inline constexpr int32_t BeforeRenderingSkybox = 350;
inline constexpr int32_t AfterRenderingSkybox = 400;
inline constexpr int32_t BeforeRenderingTransparents = 450;
inline constexpr int32_t AfterRenderingTransparents = 500;
inline constexpr int32_t BeforeRenderingPostProcessing = 550;
inline constexpr int32_t AfterRenderingPostProcessing = 600;
inline constexpr int32_t AfterRendering = 1000;
}  // namespace RenderPassEvent

enum class ClearFlag : int32_t { None = 0, Color = 1, Depth = 2, All = 3 };

// The pass shader tags the standard object passes draw with.
namespace PassTags {
inline constexpr const char* Forward = "EngineForward";
inline constexpr const char* ForwardLegacy = "EngineForwardLegacy";
inline constexpr const char* Unlit = "EngineUnlit";
}  // namespace PassTags

class RenderPass {
public:
    explicit RenderPass(std::string name = "RenderPass") : m_Name(std::move(name)) {}
    virtual ~RenderPass() = default;

    int32_t renderPassEvent = RenderPassEvent::AfterRenderingOpaques;

    const std::string& Name() const noexcept { return m_Name; }
    void SetName(std::string n) {
        m_Name = std::move(n);
        m_NameId = 0;
    }
    int32_t NameId() const;

    // Before Execute, with the frame's current camera descriptor; changes to it reach later passes.
    virtual void Configure(CommandBuffer& cmd, RenderTextureDesc& cameraTextureDescriptor) {
        (void)cmd;
        (void)cameraTextureDescriptor;
    }
    virtual void Execute(RenderContext& context, RenderingData& renderingData) {
        (void)context;
        (void)renderingData;
    }
    virtual void FrameCleanup(CommandBuffer& cmd) { (void)cmd; }
    virtual void OnFinishCameraStackRendering(CommandBuffer& cmd) { (void)cmd; }

    // Targets of this pass instead of the camera's.
    void ConfigureTarget(const RenderTargetIdentifier& color, const RenderTargetIdentifier& depth = {});
    void ConfigureClear(ClearFlag flag, Color color);
    // Back to the camera's targets and no clear (the renderer calls this before each frame's Configure).
    void ResetTarget();

    bool OverridesCameraTarget() const noexcept { return m_OverrideTarget; }
    const RenderTargetIdentifier& ColorAttachment() const noexcept { return m_Color; }
    const RenderTargetIdentifier& DepthAttachment() const noexcept { return m_Depth; }
    ClearFlag GetClearFlag() const noexcept { return m_ClearFlag; }
    Color ClearColor() const noexcept { return m_ClearColor; }

private:
    std::string m_Name;
    mutable int32_t m_NameId = 0;
    bool m_OverrideTarget = false;
    RenderTargetIdentifier m_Color, m_Depth;
    ClearFlag m_ClearFlag = ClearFlag::None;
    Color m_ClearColor = Color::black;
};

}  // namespace Engine
