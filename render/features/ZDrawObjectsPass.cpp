/*
 * Each pass is configured once in its constructor and issues a single call on the render context
 * when executed. Execute asks IsSwitchedOff first, so a pass can stay enqueued while it is turned
 * off and simply draws nothing that frame.
 */
#include "render/features/ZDrawObjectsPass.h"

#include "engine/render/device/PropertyId.h"
#include "engine/render/pipeline/Light.h"
#include "engine/render/pipeline/RenderingData.h"

namespace DWEX::Rendering::Zell {

ZDrawObjectsPass::ZDrawObjectsPass(std::string passTag, bool opaque, int32_t event, int32_t queueMin,
                                   int32_t queueMax, uint32_t layerMask, Engine::StencilState stencil,
                                   const std::vector<std::string>& extraTags)
    : ZRenderPass(std::move(passTag)), m_Opaque(opaque), m_Filtering{queueMin, queueMax, layerMask} {
    renderPassEvent = event;
    // Tag names are turned into integer ids once, here, so that Execute handles no strings. The
    // four built-in tags come first and extraTags follow in the order given.
    std::vector<int32_t> tags{Engine::PropertyId::Of(Engine::PassTags::Forward),
                              Engine::PropertyId::Of(Engine::PassTags::ForwardLegacy),
                              Engine::PropertyId::Of(Engine::PassTags::Unlit), Engine::PropertyId::Of("ZellForward")};
    for (const auto& t : extraTags) tags.push_back(Engine::PropertyId::Of(t));
    m_Drawing = Engine::DrawingSettings(std::move(tags), opaque ? Engine::SortingCriteria::CommonOpaque
                                                                : Engine::SortingCriteria::CommonTransparent);
    // Must come after the assignment of m_Drawing above, which replaces the whole settings object
    // and would discard an override set earlier.
    m_Drawing.stencilOverride = stencil;
}

void ZDrawObjectsPass::Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) {
    if (IsSwitchedOff()) return;
    context.DrawRenderers(renderingData.cullResults, m_Drawing, m_Filtering);
}

ZDrawSkyboxPass::ZDrawSkyboxPass(int32_t event) : ZRenderPass("ZDrawSkyboxPass") { renderPassEvent = event; }

void ZDrawSkyboxPass::Execute(Engine::RenderContext& context, Engine::RenderingData&) {
    if (IsSwitchedOff()) return;
    // The skybox is looked up on each execution rather than stored, so a material changed between
    // frames is picked up.
    context.DrawSkybox(Engine::RenderSettings::Skybox());
}

ZInvokeOnRenderObjectCallbackPass::ZInvokeOnRenderObjectCallbackPass(int32_t event)
    : ZRenderPass("ZInvokeOnRenderObjectCallbackPass") {
    renderPassEvent = event;
}

void ZInvokeOnRenderObjectCallbackPass::Execute(Engine::RenderContext& context, Engine::RenderingData&) {
    if (IsSwitchedOff()) return;
    context.InvokeOnRenderObjectCallbacks();
}

}  // namespace DWEX::Rendering::Zell
