#pragma once
// ZPostProcessPass: the post-processing pass the forward renderer runs at "before post-processing".
// ZPostProcessPassImpl: what runs its frames. The effect chain (render/features/postprocess) installs itself as
// the implementation; without one installed the pass copies the source to the destination.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/render/device/Material.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "render/features/ZRenderPass.h"

namespace DWEX::Rendering::Zell {

class ZPostProcessPass;

class ZPostProcessPassImpl {
public:
    virtual ~ZPostProcessPassImpl() = default;
    virtual void Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) = 0;
    virtual void Cleanup() = 0;
    virtual void ResetHistory() {}
};

class ZPostProcessPass : public ZRenderPass {
public:
    using ImplFactory = std::function<std::unique_ptr<ZPostProcessPassImpl>(ZPostProcessPass&)>;
    // Passes made from now on run through the factory's implementation (empty: the plain copy).
    static void SetImplementation(ImplFactory factory);

    ZPostProcessPass(std::string ptag, int32_t evt, const Engine::PostProcessResources& data,
                     Engine::Ref<Engine::Material> blitMaterial);

    // Nothing while the pass is overridden or disabled.
    void Setup(const Engine::RenderTextureDesc& baseDescriptor, const Engine::RenderTargetIdentifier& source,
               const Engine::RenderTargetIdentifier& destination, const Engine::RenderTargetIdentifier& depth,
               const Engine::RenderTargetIdentifier& internalLut, bool hasFinalPass, bool enableSRGBConversion);
    void SetupFinalPass(const Engine::RenderTargetIdentifier& source);
    // Allocates the destination as a temporary (one sample, no depth, point filtering) unless it is the camera.
    void Configure(Engine::CommandBuffer& cmd, Engine::RenderTextureDesc& cameraTextureDescriptor) override;
    // With a final pass to follow, the result also goes on to the camera target.
    void Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) override;
    // Releases the temporary destination.
    void FrameCleanup(Engine::CommandBuffer& cmd) override;
    // Called when the renderer is disposed.
    void Cleanup();
    void ResetHistory();
    bool CanRunOnTile() const noexcept { return false; }

    const Engine::RenderTargetIdentifier& Source() const noexcept { return m_Source; }
    const Engine::RenderTargetIdentifier& Destination() const noexcept { return m_Destination; }
    bool IsFinalPass() const noexcept { return m_IsFinalPass; }
    bool HasFinalPass() const noexcept { return m_HasFinalPass; }
    bool EnableSRGBConversion() const noexcept { return m_EnableSRGBConversion; }
    const Engine::RenderTextureDesc& Descriptor() const noexcept { return m_Descriptor; }
    const Engine::RenderTargetIdentifier& Depth() const noexcept { return m_Depth; }
    const Engine::RenderTargetIdentifier& InternalLut() const noexcept { return m_InternalLut; }
    const Engine::PostProcessResources& Data() const noexcept { return m_Data; }
    const Engine::Ref<Engine::Material>& BlitMaterial() const noexcept { return m_BlitMaterial; }
    ZPostProcessPassImpl* Implementation() const noexcept { return m_Impl.get(); }

private:
    Engine::PostProcessResources m_Data;
    Engine::Ref<Engine::Material> m_BlitMaterial;
    Engine::RenderTextureDesc m_Descriptor;
    Engine::RenderTargetIdentifier m_Source, m_Destination, m_Depth, m_InternalLut;
    bool m_IsFinalPass = false;
    bool m_HasFinalPass = false;
    bool m_EnableSRGBConversion = false;
    bool m_Allocated = false;
    std::unique_ptr<ZPostProcessPassImpl> m_Impl;
};

}  // namespace DWEX::Rendering::Zell
