/*
 * Ties a renderer's life to the settings manager and to its features: construction inits the
 * manager, a frame syncs settings, settles the lights and lets features enqueue, and disposal
 * cleans up. The switches by tag or name only set flags on passes and features, or pass the
 * request on to features. Nothing here calls CreateFeaturePasses, FlushRenderSettings or
 * EnqueueFeatures; a concrete renderer has to do so, the first once and the others per frame.
 */
#include "render/features/ZRenderer.h"

#include <algorithm>

#include "engine/render/device/RenderDevice.h"
#include "render/features/ZLightingSettingsData.h"
#include "render/features/ZRenderSettingsManager.h"

namespace DWEX::Rendering::Zell {

ZRenderer::ZRenderer(ZRendererData& data) : Engine::Renderer(data) {
    // The manager is shared by the process and ignores a second Init, so while it is inited the
    // asset of a further renderer has no effect.
    ZRenderSettingsManager::Get().Init(data.m_RenderSettingsData);
}

ZRenderer::~ZRenderer() {
    for (auto& f : rendererFeatures()) {
        auto* z = dynamic_cast<ZRendererFeature*>(f.Get());
        // A feature asset can outlive this renderer and may by now belong to a newer one that ran
        // CreateFeaturePasses. Only a pointer that still leads here is cleared.
        if (z != nullptr && z->hRenderer == this) z->hRenderer = nullptr;
    }
}

void ZRenderer::DisablePasses(const std::string& passTag, bool isDisabled) {
    for (ZRenderPass* p : m_Passes)
        if (p != nullptr && p->passTag() == passTag) p->m_IsDisabled = isDisabled;
    for (auto& f : rendererFeatures()) {
        if (!f) continue;
        auto* z = dynamic_cast<ZRendererFeature*>(f.Get());
        // Active features are told whether the tag is theirs or not and decide for themselves. An
        // inactive one is not told, so it does not know of this switch when it is activated later.
        if (z != nullptr && z->m_Active) z->DisablePasses(passTag, isDisabled);
    }
}

void ZRenderer::OverridePasses(const std::string& passTag, bool isOverridden) {
    for (ZRenderPass* p : m_Passes)
        if (p != nullptr && p->passTag() == passTag) p->m_IsOverridden = isOverridden;
}

ZRendererFeature* ZRenderer::FindFeature(const std::string& featureName) const {
    // The cast is there because the accessor is not const; the list is only read. Inactive
    // features are found too, which SetRenderFeatureActive needs to switch one back on.
    for (auto& f : const_cast<ZRenderer*>(this)->rendererFeatures()) {
        if (!f) continue;
        auto* z = dynamic_cast<ZRendererFeature*>(f.Get());
        if (z != nullptr && z->Name() == featureName) return z;
    }
    return nullptr;
}

void ZRenderer::SetRenderFeatureActive(const std::string& featureName, bool isActive) {
    if (featureName.empty()) return;
    if (ZRendererFeature* z = FindFeature(featureName)) z->m_Active = isActive;
}

void ZRenderer::CreateFeaturePasses() {
    for (auto& f : rendererFeatures()) {
        if (!f) continue;
        auto* z = dynamic_cast<ZRendererFeature*>(f.Get());
        if (z == nullptr) continue;
        z->hRenderer = this;
        z->CreatePasses();
    }
}

void ZRenderer::SetupLights(Engine::RenderContext& context, Engine::RenderingData& rd) {
    // Must come first: it fills in the engine's own choice of main light, which is compared with
    // the record's below.
    Engine::Renderer::SetupLights(context, rd);
    // Set ahead of the early returns, so a frame without lights does not keep the index of an
    // earlier one.
    m_MainShadowLightIndex = ZSceneLightData::ChooseMainShadowLight(rd.visibleLights);
    if (!rd.lightData.supportsMainLightPerPixel || rd.visibleLights.empty()) return;
    const int32_t chosen = ZSceneLightData::ChooseMainLight(rd.visibleLights);
    if (chosen == rd.lightData.mainLightIndex) return;
    // The record named another light than the engine's own choice: the forward-light globals follow it.
    const int32_t count = static_cast<int32_t>(rd.visibleLights.size());
    rd.lightData.mainLightIndex = chosen;
    // With 3 visible lights and light 1 chosen, 2 are additional; with none chosen (-1), all 3
    // are.
    rd.lightData.additionalLightsCount = count - (chosen >= 0 ? 1 : 0);
    static const int32_t mainPos = Engine::PropertyId::Of("_MainLightPosition");
    static const int32_t mainColor = Engine::PropertyId::Of("_MainLightColor");
    static const int32_t addCount = Engine::PropertyId::Of("_AdditionalLightsCount");
    auto& g = Engine::RenderDevice::Globals();
    if (chosen >= 0) {
        const Engine::VisibleLight& v = rd.visibleLights[static_cast<size_t>(chosen)];
        // A light shines along its forward axis, while the global holds the direction towards it,
        // hence the minus. The w of 0 marks a direction: a light pointing straight down gives (0,
        // 1, 0, 0).
        const Engine::Vector3 toLight = -v.localToWorld.MultiplyVector(Engine::Vector3::forward).Normalized();
        g.SetVector(mainPos, {toLight.x, toLight.y, toLight.z, 0});
        g.SetColor(mainColor, v.finalColor);
    }
    // Only the global is capped: 5 additional lights under a limit of 4 publish 4, while lightData
    // keeps 5.
    const int32_t shown = std::min(rd.lightData.additionalLightsCount, rd.lightData.maxPerObjectAdditionalLightsCount);
    g.SetVector(addCount, {static_cast<float>(shown), 0, 0, 0});
}

void ZRenderer::FlushRenderSettings() {
    // There is no editor here: a player never forces.
    ZRenderSettingsManager::Get().Sync(false);
}

void ZRenderer::EnqueueFeatures(Engine::RenderingData& renderingData, bool depthTarget, bool hasDepthPrepass) {
    const int32_t bit = hasDepthPrepass ? 2 : 1;
    // By index: a feature's hook must not change the list, but a stale reference must not crash either.
    auto& features = rendererFeatures();
    for (size_t i = 0; i < features.size(); ++i) {
        // A copy and not a reference into the vector, which would dangle if the list were
        // reallocated during the call.
        Engine::Ref<Engine::RendererFeature> f = features[i];
        if (!f || !f->m_Active) continue;
        if (!depthTarget && (f->activePipelineMask.mask & bit) == 0) continue;
        f->EnqueuePasses(*this, renderingData);
    }
}

void ZRenderer::Dispose(bool disposing) {
    ZRenderSettingsManager::Get().Cleanup();
    for (auto& f : rendererFeatures()) {
        auto* z = f.IsEmpty() ? nullptr : dynamic_cast<ZRendererFeature*>(f.Get());
        // The destructor repeats this loop for a renderer destroyed without Dispose; after a
        // Dispose it finds nothing left to clear.
        if (z != nullptr && z->hRenderer == this) z->hRenderer = nullptr;
    }
    Engine::Renderer::Dispose(disposing);
}

}  // namespace DWEX::Rendering::Zell
