/*
 * Draws the culled renderers that match a layer mask and a set of shader pass tags. The feature
 * builds the pass from its settings and queues it each frame. With a target name, Configure takes
 * a temporary texture under that name and FrameCleanup gives it back; with an empty name both do
 * nothing and the draws land in the camera's targets.
 */
#include "render/features/drawing/ZSimpleDrawRendererFeature.h"

#include "engine/render/commands/CommandBuffer.h"
#include "engine/render/device/PropertyId.h"
#include "engine/render/pipeline/RenderingData.h"
#include "render/features/ZRenderer.h"

namespace DWEX::Rendering::Zell {

ZSimpleDrawRendererFeature::ZSimpleDrawRendererFeature(std::string name) : ZRendererFeature(std::move(name)) {}
// Defaulted here because the header declares the feature while the pass is still an incomplete
// type, which the unique_ptr could not delete.
ZSimpleDrawRendererFeature::~ZSimpleDrawRendererFeature() = default;

void ZSimpleDrawRendererFeature::CreatePasses() {
    if (hRenderer == nullptr) return;
    // The pass takes copies of these settings, so later changes to them wait for the next
    // CreatePasses.
    m_ScriptablePass = std::make_unique<ZSimpleDrawRenderPass>(renderPassEvent + renderPassEventOffset, filterInfo,
                                                               renderTargetName);
}

void ZSimpleDrawRendererFeature::EnqueuePasses(Engine::Renderer&, Engine::RenderingData&) {
    if (hRenderer == nullptr || !m_ScriptablePass) return;
    hRenderer->EnqueuePass(m_ScriptablePass.get());
}

void ZSimpleDrawRendererFeature::DisablePasses(const std::string& ptag, bool isDisabled) {
    // Execute is what reads the flag: a disabled pass is still queued, and its Configure still
    // asks for the named target and its clear.
    if (m_ScriptablePass && ptag == passTag) m_ScriptablePass->m_IsDisabled = isDisabled;
}

ZSimpleDrawRenderPass::ZSimpleDrawRenderPass(int32_t evt, const ZSimpleDrawRendererFeature::FilterInfo& filterInfo,
                                             std::string name)
    : ZRenderPass("ZSimpleDrawRenderPass"), renderTargetName(std::move(name)) {
    renderPassEvent = evt;
    // Given names replace the four default tags; they are not added to them.
    if (filterInfo.PassNames && !filterInfo.PassNames->empty()) {
        for (const std::string& n : *filterInfo.PassNames) m_ShaderTagIdList.push_back(Engine::PropertyId::Of(n));
    } else {
        m_ShaderTagIdList = {Engine::PropertyId::Of(Engine::PassTags::Forward),
                             Engine::PropertyId::Of(Engine::PassTags::ForwardLegacy),
                             Engine::PropertyId::Of(Engine::PassTags::Unlit), Engine::PropertyId::Of(kDefaultTag)};
    }
    filteringSettings = Engine::FilteringSettings::All(filterInfo.LayerMask);
    if (!renderTargetName.empty()) renderTargetHandle = Engine::PropertyId::Of(renderTargetName);
}

void ZSimpleDrawRenderPass::Configure(Engine::CommandBuffer& cmd, Engine::RenderTextureDesc& cameraTextureDescriptor) {
    if (renderTargetName.empty()) return;
    // Work on a copy, so that the new colour format does not leak into the camera's descriptor.
    // Size and depth bits stay the camera's.
    Engine::RenderTextureDesc desc = cameraTextureDescriptor;
    desc.colorFormat = Engine::GraphicsFormat::RGBA8_SRGB;
    cmd.GetTemporaryRT(renderTargetHandle, desc, Engine::FilterMode::Bilinear);
    ConfigureTarget(renderTargetHandle);
    ConfigureClear(Engine::ClearFlag::All, Engine::Color(0, 0, 0, 0));
}

void ZSimpleDrawRenderPass::Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) {
    // A disabled pass draws nothing, as the layer's other passes do.
    if (IsSwitchedOff()) return;
    const auto cmd = Engine::CommandBufferPool::Get(m_ProfilerTag);
    cmd->BeginSample(m_ProfilerTag);
    // Submit the begin marker and empty the buffer now: DrawRenderers goes straight to the
    // context, so a marker still waiting in cmd would land after the draws, and without Clear it
    // would be submitted twice.
    context.ExecuteCommandBuffer(*cmd);
    cmd->Clear();
    const Engine::DrawingSettings drawing(m_ShaderTagIdList, Engine::SortingCriteria::CommonOpaque);
    context.DrawRenderers(renderingData.cullResults, drawing, filteringSettings);
    cmd->EndSample(m_ProfilerTag);
    context.ExecuteCommandBuffer(*cmd);
    Engine::CommandBufferPool::Release(cmd);
}

void ZSimpleDrawRenderPass::FrameCleanup(Engine::CommandBuffer& cmd) {
    if (!renderTargetName.empty()) cmd.ReleaseTemporaryRT(renderTargetHandle);
}

}  // namespace DWEX::Rendering::Zell
