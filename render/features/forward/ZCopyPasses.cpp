/*
 * Copies or blends camera images from one render target to another, and hands a captured image to
 * callbacks. Setup stores the endpoints and Execute records and submits one command buffer; the
 * copy passes also allocate their destination in Configure and return it in FrameCleanup. A
 * switched-off pass keeps its old endpoints in Setup, which is why Execute tests the switch again.
 * Command buffers are shared by all instances of a pass, so each Execute clears its buffer before
 * recording.
 */
#include "render/features/forward/ZCopyPasses.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render/device/RenderDevice.h"

namespace DWEX::Rendering::Zell {

using Engine::CommandBuffer;
using Engine::RenderContext;
using Engine::RenderingData;
using Engine::RenderTargetIdentifier;
using Engine::RenderTextureDesc;

namespace {
// Only a target named by a property id can be allocated as a temporary. Other destinations are
// used as they are, and these passes neither allocate nor release them.
bool IsProperty(const RenderTargetIdentifier& id) { return id.kind == RenderTargetIdentifier::Kind::Property; }
}  // namespace

// ---- copy depth ----

ZCopyDepthPass::ZCopyDepthPass(int32_t event, Engine::Ref<Engine::Material> copyDepthMaterial)
    : ZRenderPass("ZCopyDepthPass"), m_Material(std::move(copyDepthMaterial)) {
    renderPassEvent = event;
}

void ZCopyDepthPass::Setup(const RenderTextureDesc& sourceDescriptor, const RenderTargetIdentifier& source,
                           const RenderTargetIdentifier& destination) {
    if (IsSwitchedOff()) return;
    m_Descriptor = sourceDescriptor;
    // Depth is the texture's main format here, so no separate depth buffer is requested, and the
    // copy has one sample per texel whatever the source has.
    m_Descriptor.colorFormat = Engine::GraphicsFormat::Depth24;
    m_Descriptor.depthBufferBits = 0;
    m_Descriptor.msaaSamples = 1;
    m_Source = source;
    m_Destination = destination;
}

void ZCopyDepthPass::Configure(CommandBuffer& cmd, RenderTextureDesc&) {
    if (IsSwitchedOff() || !IsProperty(m_Destination)) return;
    cmd.GetTemporaryRT(m_Destination.nameId, m_Descriptor, Engine::FilterMode::Point);
    // Records that there is something to release, so FrameCleanup never returns a texture that
    // Configure did not request.
    m_Allocated = true;
}

void ZCopyDepthPass::Execute(RenderContext& context, RenderingData&) {
    if (IsSwitchedOff() || m_Source.IsNone() || m_Destination.IsNone()) return;
    // Created on first use and deliberately never destroyed, so no destructor runs at program
    // exit. The other passes hold their buffers the same way.
    static Engine::CommandBuffer& buffer = *new Engine::CommandBuffer("Copy Depth");
    Engine::CommandBuffer* cmd = &buffer;
    cmd->Clear();
    // Both are depth textures of one size: a texture copy where the device has one, else the copy program.
    if (Engine::RenderDevice::Capabilities().copyTexture)
        cmd->CopyTexture(m_Source, m_Destination);
    else
        cmd->Blit(m_Source, m_Destination, m_Material, 0);
    context.ExecuteCommandBuffer(*cmd);
}

void ZCopyDepthPass::FrameCleanup(CommandBuffer& cmd) {
    // Does not ask for the switch: a pass turned off after Configure must still give its texture
    // back.
    if (!m_Allocated) return;
    cmd.ReleaseTemporaryRT(m_Destination.nameId);
    m_Allocated = false;
}

// ---- copy colour ----

ZCopyColorPass::ZCopyColorPass(int32_t event, Engine::Ref<Engine::Material> samplingMaterial)
    : ZRenderPass("CopyColor"), m_Material(std::move(samplingMaterial)) {
    renderPassEvent = event;
}

void ZCopyColorPass::Setup(const RenderTextureDesc& sourceDescriptor, const RenderTargetIdentifier& source,
                           const RenderTargetIdentifier& destination, Engine::Downsampling downsampling) {
    if (IsSwitchedOff()) return;
    m_Source = source;
    m_Destination = destination;
    m_Downsampling = downsampling;
    m_Descriptor = sourceDescriptor;
    m_Descriptor.msaaSamples = 1;
    m_Descriptor.depthBufferBits = 0;
    // Every mode other than None and _2xBilinear divides by 4. The maximum below keeps small
    // images valid: 1282 x 3 becomes 320 x 1, not 320 x 0.
    const int32_t divisor = downsampling == Engine::Downsampling::_2xBilinear ? 2
                            : downsampling == Engine::Downsampling::None      ? 1
                                                                              : 4;
    m_Descriptor.width = std::max(1, sourceDescriptor.width / divisor);
    m_Descriptor.height = std::max(1, sourceDescriptor.height / divisor);
}

void ZCopyColorPass::Configure(CommandBuffer& cmd, RenderTextureDesc&) {
    if (IsSwitchedOff() || !IsProperty(m_Destination)) return;
    // At full size each texel has an exact counterpart, so Point is enough; a reduced copy is
    // filtered when it is read at a larger size.
    cmd.GetTemporaryRT(
        m_Destination.nameId, m_Descriptor,
        m_Downsampling == Engine::Downsampling::None ? Engine::FilterMode::Point : Engine::FilterMode::Bilinear);
    m_Allocated = true;
}

void ZCopyColorPass::Execute(RenderContext& context, RenderingData&) {
    if (IsSwitchedOff() || m_Source.IsNone() || m_Destination.IsNone()) return;
    static Engine::CommandBuffer& buffer = *new Engine::CommandBuffer("Copy Color");
    Engine::CommandBuffer* cmd = &buffer;
    cmd->Clear();
    // Only the box mode needs the material. If it is missing, the plain blit still fills the
    // smaller target, just without the box filter.
    if (m_Downsampling == Engine::Downsampling::_4xBox && m_Material)
        cmd->Blit(m_Source, m_Destination, m_Material, 0);
    else
        cmd->Blit(m_Source, m_Destination);
    context.ExecuteCommandBuffer(*cmd);
}

void ZCopyColorPass::FrameCleanup(CommandBuffer& cmd) {
    if (!m_Allocated) return;
    cmd.ReleaseTemporaryRT(m_Destination.nameId);
    m_Allocated = false;
}

// ---- UI blend ----

ZBlendRenderTexturePass::ZBlendRenderTexturePass(int32_t event, Engine::Ref<Engine::Material> blendMaterial)
    : ZRenderPass("ZBlendRenderTexturePass"), m_Material(std::move(blendMaterial)) {
    renderPassEvent = event;
}

// Both targets belong to the caller; this pass has no Configure or FrameCleanup here and allocates
// nothing.
void ZBlendRenderTexturePass::Setup(const RenderTargetIdentifier& source, const RenderTargetIdentifier& destination) {
    if (IsSwitchedOff()) return;
    m_Source = source;
    m_Destination = destination;
}

void ZBlendRenderTexturePass::Execute(RenderContext& context, RenderingData&) {
    // Without its blend program the UI would cover the scene: nothing is drawn instead.
    if (IsSwitchedOff() || !m_Material || m_Source.IsNone() || m_Destination.IsNone()) return;
    static Engine::CommandBuffer& buffer = *new Engine::CommandBuffer("Blend UI Render Texture");
    Engine::CommandBuffer* cmd = &buffer;
    cmd->Clear();
    cmd->Blit(m_Source, m_Destination, m_Material, 0);
    context.ExecuteCommandBuffer(*cmd);
}

// ---- capture ----

ZCapturePass::ZCapturePass(int32_t event) : ZRenderPass("ZCapturePass") { renderPassEvent = event; }

void ZCapturePass::Setup(const RenderTargetIdentifier& colorHandle) {
    if (IsSwitchedOff()) return;
    m_Source = colorHandle;
}

void ZCapturePass::Execute(RenderContext& context, RenderingData& renderingData) {
    if (IsSwitchedOff() || m_Source.IsNone()) return;
    const Engine::AdditionalCameraData* data = renderingData.cameraData.additional.Get();
    // Without a registered action no texture is created and no copy is recorded.
    if (data == nullptr || data->captureActions.empty()) return;
    RenderTextureDesc desc = renderingData.cameraData.cameraTargetDescriptor;
    desc.msaaSamples = 1;
    desc.depthBufferBits = 0;
    // The texture is kept between frames and replaced only when the description changes, as after
    // a resize. The comparison must follow the two assignments above: against the unchanged
    // description of a multisampled camera it would fail every frame.
    if (!m_Capture || !(m_Capture->Descriptor() == desc))
        m_Capture = Engine::MakeObject<Engine::RenderTexture>(desc, kCaptureTexture);
    static Engine::CommandBuffer& buffer = *new Engine::CommandBuffer("Capture");
    Engine::CommandBuffer* cmd = &buffer;
    cmd->Clear();
    cmd->Blit(m_Source, m_Capture);
    cmd->SetGlobalTexture(Engine::PropertyId::Of(kCaptureTexture), m_Capture);
    // Submitted before the actions are called, so the copy and its global binding come ahead of
    // anything they submit.
    context.ExecuteCommandBuffer(*cmd);
    // A copy: an action may change the camera's list.
    const std::vector<std::function<void()>> actions = data->captureActions;
    for (const auto& action : actions) {
        // Calling an empty std::function would throw and be logged as a failed action.
        if (!action) continue;
        // A failure is caught per action, so the remaining ones still run and nothing escapes into
        // the render loop.
        try {
            action();
        } catch (const std::exception& e) {
            Engine::Log::Error("A capture action failed: " + Engine::Log::DescribeException(e));
        } catch (...) {
            Engine::Log::Error("A capture action failed.");
        }
    }
}

// ---- final blit ----

ZFinalBlitPass::ZFinalBlitPass(int32_t event, Engine::Ref<Engine::Material> blitMaterial)
    : ZRenderPass("ZFinalBlitPass"), m_Material(std::move(blitMaterial)) {
    renderPassEvent = event;
}

void ZFinalBlitPass::Setup(const RenderTextureDesc&, const RenderTargetIdentifier& colorHandle) {
    if (IsSwitchedOff()) return;
    m_Source = colorHandle;
}

void ZFinalBlitPass::Execute(RenderContext& context, RenderingData&) {
    // If the scene was drawn straight to the camera target there is nothing left to move, and a
    // blit would read and write the same target.
    if (IsSwitchedOff() || m_Source.IsNone() || m_Source == RenderTargetIdentifier::CameraTarget()) return;
    static Engine::CommandBuffer& buffer = *new Engine::CommandBuffer("Final Blit Pass");
    Engine::CommandBuffer* cmd = &buffer;
    cmd->Clear();
    // Pass 0 belongs to the material; without one, -1 goes with the plain copy.
    cmd->Blit(m_Source, RenderTargetIdentifier::CameraTarget(), m_Material, m_Material ? 0 : -1);
    context.ExecuteCommandBuffer(*cmd);
}

}  // namespace DWEX::Rendering::Zell
