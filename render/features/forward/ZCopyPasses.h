#pragma once
// The forward renderer's copies.
//   ZCopyDepthPass            the active depth into the camera depth texture
//   ZCopyColorPass            the active colour into the opaque texture, down-sampled as the camera asks
//   ZBlendRenderTexturePass   the UI camera's colour alpha-blended onto the camera colour
//   ZCapturePass              the frame's colour handed to the camera's capture actions
//   ZFinalBlitPass            the final colour onto the camera target
#include <cstdint>

#include "engine/render/commands/RenderContext.h"
#include "engine/render/pipeline/Camera.h"
#include "engine/render/pipeline/RenderingData.h"
#include "render/features/ZRenderPass.h"

namespace DWEX::Rendering::Zell {

class ZCopyDepthPass : public ZRenderPass {
public:
    ZCopyDepthPass(int32_t event, Engine::Ref<Engine::Material> copyDepthMaterial);
    // The destination takes the source's size as a one-sample depth texture.
    void Setup(const Engine::RenderTextureDesc& sourceDescriptor, const Engine::RenderTargetIdentifier& source,
               const Engine::RenderTargetIdentifier& destination);
    void Configure(Engine::CommandBuffer& cmd, Engine::RenderTextureDesc& cameraTextureDescriptor) override;
    void Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) override;
    void FrameCleanup(Engine::CommandBuffer& cmd) override;
    const Engine::RenderTargetIdentifier& Source() const noexcept { return m_Source; }

private:
    Engine::Ref<Engine::Material> m_Material;
    Engine::RenderTextureDesc m_Descriptor;
    Engine::RenderTargetIdentifier m_Source, m_Destination;
    bool m_Allocated = false;
};

class ZCopyColorPass : public ZRenderPass {
public:
    ZCopyColorPass(int32_t event, Engine::Ref<Engine::Material> samplingMaterial);
    // Half size for the 2x mode, a quarter for the 4x modes (at least one texel); the 4x box mode filters
    // through the sampling material.
    void Setup(const Engine::RenderTextureDesc& sourceDescriptor, const Engine::RenderTargetIdentifier& source,
               const Engine::RenderTargetIdentifier& destination, Engine::Downsampling downsampling);
    void Configure(Engine::CommandBuffer& cmd, Engine::RenderTextureDesc& cameraTextureDescriptor) override;
    void Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) override;
    void FrameCleanup(Engine::CommandBuffer& cmd) override;
    const Engine::RenderTextureDesc& DestinationDescriptor() const noexcept { return m_Descriptor; }

private:
    Engine::Ref<Engine::Material> m_Material;
    Engine::RenderTextureDesc m_Descriptor;
    Engine::RenderTargetIdentifier m_Source, m_Destination;
    Engine::Downsampling m_Downsampling = Engine::Downsampling::None;
    bool m_Allocated = false;
};

class ZBlendRenderTexturePass : public ZRenderPass {
public:
    ZBlendRenderTexturePass(int32_t event, Engine::Ref<Engine::Material> blendMaterial);
    void Setup(const Engine::RenderTargetIdentifier& source, const Engine::RenderTargetIdentifier& destination);
    void Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) override;

private:
    Engine::Ref<Engine::Material> m_Material;
    Engine::RenderTargetIdentifier m_Source, m_Destination;
};

class ZCapturePass : public ZRenderPass {
public:
    static constexpr const char* kCaptureTexture = "_CameraCaptureTexture";
    explicit ZCapturePass(int32_t event);
    void Setup(const Engine::RenderTargetIdentifier& colorHandle);
    // Copies the colour into the capture texture (a global while the actions run), then runs every action of the
    // camera in order; an action that throws is logged and the next one runs.
    void Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) override;
    const Engine::Ref<Engine::RenderTexture>& CaptureTexture() const noexcept { return m_Capture; }

private:
    Engine::RenderTargetIdentifier m_Source;
    Engine::Ref<Engine::RenderTexture> m_Capture;
};

class ZFinalBlitPass : public ZRenderPass {
public:
    ZFinalBlitPass(int32_t event, Engine::Ref<Engine::Material> blitMaterial);
    void Setup(const Engine::RenderTextureDesc& baseDescriptor, const Engine::RenderTargetIdentifier& colorHandle);
    void Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) override;
    const Engine::RenderTargetIdentifier& Source() const noexcept { return m_Source; }

private:
    Engine::Ref<Engine::Material> m_Material;
    Engine::RenderTargetIdentifier m_Source;
};

}  // namespace DWEX::Rendering::Zell
