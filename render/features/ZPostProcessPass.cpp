/*
 * Runs post-processing either through an implementation made by the installed factory or as a
 * plain copy. Setup or SetupFinalPass stores the targets, Configure allocates the destination if
 * it is a named temporary, Execute does the work and FrameCleanup gives the temporary back. The
 * destination must stay the same from Configure to FrameCleanup, because the release reads its
 * name again.
 */
#include "render/features/ZPostProcessPass.h"

#include "engine/render/commands/RenderContext.h"

namespace DWEX::Rendering::Zell {

namespace {
ZPostProcessPass::ImplFactory& Factory() {
    // Created on first use and never deleted, so the factory can be installed or read at any point
    // of static construction and destruction.
    static auto* f = new ZPostProcessPass::ImplFactory();
    return *f;
}
}  // namespace

void ZPostProcessPass::SetImplementation(ImplFactory factory) { Factory() = std::move(factory); }

ZPostProcessPass::ZPostProcessPass(std::string ptag, int32_t evt, const Engine::PostProcessResources& data,
                                   Engine::Ref<Engine::Material> blitMaterial)
    : ZRenderPass(std::move(ptag)), m_Data(data), m_BlitMaterial(std::move(blitMaterial)) {
    renderPassEvent = evt;
    // Comes last, so the factory receives a pass whose tag, event, resources and material are
    // already set. An empty factory, or one that returns null, leaves the plain copy in charge.
    if (Factory()) m_Impl = Factory()(*this);
}

void ZPostProcessPass::Cleanup() {
    if (m_Impl) m_Impl->Cleanup();
}

void ZPostProcessPass::ResetHistory() {
    if (m_Impl) m_Impl->ResetHistory();
}

void ZPostProcessPass::Setup(const Engine::RenderTextureDesc& baseDescriptor,
                             const Engine::RenderTargetIdentifier& source,
                             const Engine::RenderTargetIdentifier& destination,
                             const Engine::RenderTargetIdentifier& depth,
                             const Engine::RenderTargetIdentifier& internalLut, bool hasFinalPass,
                             bool enableSRGBConversion) {
    if (IsSwitchedOff()) return;
    m_Descriptor = baseDescriptor;
    m_Source = source;
    m_Destination = destination;
    m_Depth = depth;
    m_InternalLut = internalLut;
    m_HasFinalPass = hasFinalPass;
    m_EnableSRGBConversion = enableSRGBConversion;
    // Undoes an earlier SetupFinalPass, so one pass object can be set up either way in turn.
    m_IsFinalPass = false;
}

// Only the source is new: descriptor, depth and m_InternalLut keep what the last Setup stored.
void ZPostProcessPass::SetupFinalPass(const Engine::RenderTargetIdentifier& source) {
    m_Source = source;
    m_Destination = Engine::RenderTargetIdentifier::CameraTarget();
    m_IsFinalPass = true;
    m_HasFinalPass = false;
    m_EnableSRGBConversion = true;
}

void ZPostProcessPass::Configure(Engine::CommandBuffer& cmd, Engine::RenderTextureDesc&) {
    if (m_Destination == Engine::RenderTargetIdentifier::CameraTarget() || m_Destination.IsNone()) return;
    // A temporary is allocated under a property id; a target of another kind is used as it is.
    if (m_Destination.kind != Engine::RenderTargetIdentifier::Kind::Property) return;
    // The changes go into a copy, so Descriptor() still reports the sample count and depth bits
    // given to Setup.
    Engine::RenderTextureDesc desc = m_Descriptor;
    desc.msaaSamples = 1;
    desc.depthBufferBits = 0;
    cmd.GetTemporaryRT(m_Destination.nameId, desc, Engine::FilterMode::Point);
    m_Allocated = true;
}

void ZPostProcessPass::Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) {
    if (IsSwitchedOff()) return;
    if (m_Impl) {
        m_Impl->Execute(context, renderingData);
        return;
    }
    if (m_Source.IsNone() || m_Destination.IsNone()) return;
    auto cmd = Engine::CommandBufferPool::Get("PostProcess");
    cmd->Blit(m_Source, m_Destination);
    // With the camera as destination the first blit has already delivered the image, and a second
    // would copy the target onto itself. Otherwise the blit material's pass 0 is used, or -1 when
    // there is no material.
    if (m_HasFinalPass && !(m_Destination == Engine::RenderTargetIdentifier::CameraTarget()))
        cmd->Blit(m_Destination, Engine::RenderTargetIdentifier::CameraTarget(), m_BlitMaterial,
                  m_BlitMaterial ? 0 : -1);
    context.ExecuteCommandBuffer(*cmd);
    Engine::CommandBufferPool::Release(cmd);
}

void ZPostProcessPass::FrameCleanup(Engine::CommandBuffer& cmd) {
    // The flag limits the release to what Configure allocated, and clearing it keeps a second call
    // from releasing twice.
    if (!m_Allocated) return;
    cmd.ReleaseTemporaryRT(m_Destination.nameId);
    m_Allocated = false;
}

}  // namespace DWEX::Rendering::Zell
