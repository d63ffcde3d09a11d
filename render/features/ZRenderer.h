#pragma once
// ZRendererData: a renderer asset of the layer (features plus the global settings asset).
// ZRenderer: the base of the layer's renderers: its own passes, the pass and feature switches, and the
// construction and per-frame duties towards features and the render-settings manager.
#include <string>
#include <vector>

#include "engine/render/pipeline/Renderer.h"
#include "render/features/ZGlobalRenderSettingsData.h"
#include "render/features/ZRenderPass.h"
#include "render/features/ZRendererFeature.h"

namespace DWEX::Rendering::Zell {

class ZRendererData : public Engine::RendererData {
public:
    explicit ZRendererData(std::string name = "ZRendererData") : Engine::RendererData(std::move(name)) {}
    Engine::Ref<ZGlobalRenderSettingsData> m_RenderSettingsData;
};

class ZRenderer : public Engine::Renderer {
public:
    // Runs the manager's Init with the asset's settings.
    explicit ZRenderer(ZRendererData& data);
    ~ZRenderer() override;

    // The layer's own passes (not owned; the concrete renderer keeps them).
    std::vector<ZRenderPass*> m_Passes;

    void DisablePasses(const std::string& passTag, bool isDisabled);
    void OverridePasses(const std::string& passTag, bool isOverridden);
    // The first feature of that asset name; an empty name or an unknown one changes nothing.
    void SetRenderFeatureActive(const std::string& featureName, bool isActive);
    ZRendererFeature* FindFeature(const std::string& featureName) const;

    // The main light from the scene's light record (falling back to the brightest directional light) and the
    // main shadow light, which only the record names.
    void SetupLights(Engine::RenderContext& context, Engine::RenderingData& renderingData) override;
    // Index among the frame's visible lights of the light casting the main shadow, -1 for none.
    int32_t mainShadowLightIndex() const noexcept { return m_MainShadowLightIndex; }

protected:
    // After the renderer's own passes: hRenderer and CreatePasses for every layer feature, active or not.
    void CreateFeaturePasses();
    // The manager's Sync; forced only in an editor that is not playing, never in a player.
    static void FlushRenderSettings();
    // Asks active features to enqueue: every one for a depth-target camera, else those whose pipeline mask has
    // the bit of this frame (1 without a depth prepass, 2 with one).
    void EnqueueFeatures(Engine::RenderingData& renderingData, bool depthTarget, bool hasDepthPrepass);
    // Cleans the manager up and lets go of the features' back references.
    void Dispose(bool disposing) override;

private:
    int32_t m_MainShadowLightIndex = -1;
};

}  // namespace DWEX::Rendering::Zell
