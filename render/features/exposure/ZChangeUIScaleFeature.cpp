/*
 * Moves a camera from its reduced render size to its full pixel size partway through the frame.
 * Execute enlarges the colour into a copy texture, remakes the colour and depth textures at full
 * size under their old names, and copies the colour back. Passes that run later keep using the
 * same names and read the new size from the camera's descriptor.
 */
#include "render/features/exposure/ZChangeUIScaleFeature.h"

#include "engine/base/Format.h"
#include "engine/log/Log.h"
#include "engine/render/commands/RenderContext.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/pipeline/RenderingData.h"

namespace DWEX::Rendering::Zell {

ZChangeUIScalePass::ZChangeUIScalePass(int32_t evt) : ZRenderPass("ZChangeUIScalePass") { renderPassEvent = evt; }

void ZChangeUIScalePass::Setup(const Engine::RenderTargetIdentifier& s, const Engine::RenderTargetIdentifier& d,
                               const Engine::RenderTargetIdentifier& z) {
    source = s;
    destination = d;
    depth = z;
}

void ZChangeUIScalePass::Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) {
    if (IsSwitchedOff()) return;
    // The device is asked once, on the first Execute that is not switched off; the stored answer
    // also keeps the error from being logged each frame.
    if (!isSupportsRenderTextureFormatChecked) {
        isSupportsRenderTextureFormatChecked = true;
        const Engine::DeviceCapabilities& caps = Engine::RenderDevice::Capabilities();
        isSupportsRenderTextureFormatDepth = caps.SupportsFormat(Engine::GraphicsFormat::Depth24) ||
                                             caps.SupportsFormat(Engine::GraphicsFormat::Depth16);
        if (!isSupportsRenderTextureFormatDepth)
            Engine::Log::Error(Engine::Format("该显卡{0}不支持RenderTextureFormat.Depth", caps.name));
    }
    Engine::CameraData& camera = renderingData.cameraData;
    // Tested before the descriptor is touched, so a camera that is left alone keeps its scaled
    // size for the whole frame. A scale of 0.5 is switched, 0.95 is not, and exactly kMaxScale
    // still is.
    if (!isSupportsRenderTextureFormatDepth || camera.renderScale > kMaxScale) return;
    const auto cmd = Engine::CommandBufferPool::Get(m_ProfilerTag);
    // Every later pass of the frame sees the full size.
    camera.cameraTargetDescriptor.width = camera.pixelWidth;
    // With 80 x 40 pixels and a scale of 0.5, the descriptor goes from 40 x 20 to 80 x 40.
    camera.cameraTargetDescriptor.height = camera.pixelHeight;
    Engine::RenderTextureDesc color = camera.cameraTargetDescriptor;
    // Colour and depth live in separate textures here, so the colour ones carry no depth bits.
    color.depthBufferBits = 0;
    const int32_t copyId = destination.nameId, colorId = source.nameId, depthId = depth.nameId;
    cmd->GetTemporaryRT(copyId, color, Engine::FilterMode::Bilinear);
    // A scaling blit: the small image is filtered up to the full size.
    cmd->Blit(source, destination);
    // The small texture can go only after the blit has read it. Taking the same id again puts a
    // full-size texture behind the name that other passes use.
    cmd->ReleaseTemporaryRT(colorId);
    cmd->GetTemporaryRT(colorId, color, Engine::FilterMode::Bilinear);
    cmd->ReleaseTemporaryRT(depthId);
    Engine::RenderTextureDesc depthDesc = camera.cameraTargetDescriptor;
    depthDesc.colorFormat = Engine::GraphicsFormat::Depth24;
    depthDesc.depthBufferBits = 24;
    cmd->GetTemporaryRT(depthId, depthDesc, Engine::FilterMode::Point);
    // Both textures now have the same size, so a plain copy is enough.
    cmd->CopyTexture(destination, source);
    cmd->ReleaseTemporaryRT(copyId);
    context.ExecuteCommandBuffer(*cmd);
    Engine::CommandBufferPool::Release(cmd);
}

void ZChangeUIScalePass::FrameCleanup(Engine::CommandBuffer& cmd) {
    if (destination.kind == Engine::RenderTargetIdentifier::Kind::Property) cmd.ReleaseTemporaryRT(destination.nameId);
}

ZChangeUIScaleFeature::ZChangeUIScaleFeature(std::string name) : Engine::RendererFeature(std::move(name)) {
    settings.Event = Engine::RenderPassEvent::AfterRenderingTransparents;
}

void ZChangeUIScaleFeature::Create() {
    m_Pass = std::make_unique<ZChangeUIScalePass>(settings.Event);
    // Execute releases and remakes textures by these names, so they must match the ones under
    // which the renderer makes its camera targets.
    cameraColorcopy = "_CameraColorCopy";
    cameraDepthAttachment = "_CameraDepthAttachment";
    cameraColorTexture = "_CameraColorTexture";
}

void ZChangeUIScaleFeature::EnqueuePasses(Engine::Renderer& renderer, Engine::RenderingData&) {
    if (!m_Pass || m_Pass->IsSwitchedOff()) return;
    m_Pass->Setup(cameraColorTexture, cameraColorcopy, cameraDepthAttachment);
    renderer.EnqueuePass(m_Pass.get());
}

}  // namespace DWEX::Rendering::Zell
