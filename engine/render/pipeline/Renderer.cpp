/*
 * Copies an asset's features into a renderer, publishes each camera's main light as device
 * globals, and disposes the features at the end. SetupLights relies on ChooseMainLight for an
 * index into the visible lights and derives the additional count from it. The pass queue and
 * camera targets are only stored here for others to read.
 */
#include "engine/render/pipeline/Renderer.h"

#include <algorithm>

namespace Engine {

// The feature list is copied here, so later edits to the asset's list do not reach this renderer.
// The asset itself is kept as a plain pointer and must outlive any use of Data().
Renderer::Renderer(RendererData& data) : m_Data(&data) {
    for (const Ref<RendererFeature>& f : data.rendererFeatures) {
        if (!f) continue;
        f->Create();
        m_Features.push_back(f);
    }
}

// Destruction does not call the features' Dispose; an owner must call Dispose() before letting the
// renderer go.
Renderer::~Renderer() = default;

// The remaining passes keep their relative order.
void Renderer::RemoveEmptyPasses() {
    m_ActivePasses.erase(std::remove(m_ActivePasses.begin(), m_ActivePasses.end(), nullptr), m_ActivePasses.end());
}

void Renderer::ConfigureCameraTarget(const RenderTargetIdentifier& color, const RenderTargetIdentifier& depth) {
    m_CameraColor = color;
    m_CameraDepth = depth;
}

int32_t Renderer::ChooseMainLight(const std::vector<VisibleLight>& lights) {
    int32_t best = -1;
    float brightest = 0;
    for (size_t i = 0; i < lights.size(); ++i) {
        const VisibleLight& v = lights[i];
        if (!v.light) break;  // the scan stops at the first entry without a light
        if (v.lightType != LightType::Directional) continue;
        const float intensity = v.light->intensity;
        // Strictly greater, starting from 0: directional intensities 0, 1, 2, 2 give index 2.
        if (intensity > brightest) {
            brightest = intensity;
            best = static_cast<int32_t>(i);
        }
    }
    return best;
}

void Renderer::SetupLights(RenderContext&, RenderingData& rd) {
    // This points into rd itself, so a copy of rd would still refer to the original's lights.
    rd.lightData.visibleLights = &rd.visibleLights;
    rd.lightData.mainLightIndex = rd.lightData.supportsMainLightPerPixel ? ChooseMainLight(rd.visibleLights) : -1;
    const auto count = static_cast<int32_t>(rd.visibleLights.size());
    // Five visible lights give 4 with a main light and 5 without one.
    rd.lightData.additionalLightsCount = count - (rd.lightData.mainLightIndex >= 0 ? 1 : 0);
    static const int32_t mainPos = PropertyId::Of("_MainLightPosition"), mainColor = PropertyId::Of("_MainLightColor");
    static const int32_t addCount = PropertyId::Of("_AdditionalLightsCount");
    PropertySheet& g = RenderDevice::Globals();
    if (rd.lightData.mainLightIndex >= 0) {
        const VisibleLight& v = rd.visibleLights[static_cast<size_t>(rd.lightData.mainLightIndex)];
        // Directional: the direction towards the light, w = 0.
        const Vector3 toLight = -v.localToWorld.MultiplyVector(Vector3::forward).Normalized();
        g.SetVector(mainPos, {toLight.x, toLight.y, toLight.z, 0});
        g.SetColor(mainColor, v.finalColor);
    } else {
        // Without a main light the globals are still written, so no earlier camera's light stays
        // in them.
        g.SetVector(mainPos, {0, 0, 1, 0});
        g.SetColor(mainColor, Color(0, 0, 0, 0));
    }
    // Only the global is capped: with 7 additional lights and a limit of 4 it gets 4, while
    // additionalLightsCount stays 7.
    g.SetVector(addCount, {static_cast<float>(std::min(rd.lightData.additionalLightsCount,
                                                       rd.lightData.maxPerObjectAdditionalLightsCount)),
                           0, 0, 0});
}

void Renderer::Dispose() {
    if (m_Disposed) return;
    Dispose(true);
    m_Disposed = true;
}

void Renderer::Dispose(bool disposing) {
    if (!disposing) return;
    // rendererFeatures() hands out the list for editing, so entries can be none here although the
    // constructor skipped those.
    for (const Ref<RendererFeature>& f : m_Features)
        if (f) f->Dispose();
}

}  // namespace Engine
