#pragma once
// RenderPipelineAsset: the pipeline's settings and its renderer assets. RenderPipeline: the per-camera loop the
// player runs in its camera phase.
//
// A frame: cameras by depth, then instance id; overlay cameras only inside a base camera's stack. Per camera:
// renderer (a bad index falls back to the default with one warning), camera data, volume update, culling,
// rendering data, lights, Setup, a stable sort of the queue by event alone, then per pass a begin marker,
// Configure with the frame's current descriptor, its targets bound and cleared, Execute, an end marker and the
// pass hook; then every FrameCleanup, FinishRendering, OnFinishCameraStackRendering after the stack's last
// camera, Submit. A pass that throws is logged by name and the next one runs.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/pipeline/Renderer.h"

namespace Engine {

// The shaders post-processing makes its materials from, by name.
struct PostProcessResources {
    std::string stopNanPS = "Hidden/Pipeline/Stop NaN";
    std::string subpixelMorphologicalAntialiasingPS = "Hidden/Pipeline/SubpixelMorphologicalAntialiasing";
    std::string gaussianDepthOfFieldPS = "Hidden/Pipeline/Gaussian Depth Of Field";
    std::string bokehDepthOfFieldPS = "Hidden/Pipeline/Bokeh Depth Of Field";
    std::string cameraMotionBlurPS = "Hidden/Pipeline/Camera Motion Blur";
    std::string paniniProjectionPS = "Hidden/Pipeline/Panini Projection";
    std::string bloomPS = "Hidden/Pipeline/Bloom";
    std::string uberPostPS = "Hidden/Pipeline/UberPost";
    std::string finalPostPassPS = "Hidden/Pipeline/FinalPost";
};

enum class ColorGradingMode : int32_t { LowDynamicRange = 0, HighDynamicRange = 1 };

class RenderPipelineAsset : public Object {
public:
    explicit RenderPipelineAsset(std::string name = "RenderPipelineAsset") : Object(std::move(name)) {}
    ~RenderPipelineAsset() override;

    std::vector<Ref<RendererData>> m_RendererDataList;
    int32_t m_DefaultRendererIndex = 0;
    bool supportsHDR = true;
    int32_t msaaSampleCount = 1;
    float renderScale = 1;
    bool mainLightPerPixel = true;
    bool supportsMainLightShadows = true;
    int32_t mainLightShadowmapResolution = 2048;
    float shadowDistance = 50;
    bool supportsSoftShadows = false;
    ColorGradingMode colorGradingMode = ColorGradingMode::LowDynamicRange;
    int32_t colorGradingLutSize = 32;
    bool supportsCameraDepthTexture = false;
    bool supportsCameraOpaqueTexture = false;
    Downsampling opaqueDownsampling = Downsampling::_2xBilinear;
    PostProcessResources postProcessData;

    int32_t ShadowCascadeCount() const noexcept { return m_CascadeCount; }
    // Clamped to 1..4.
    void SetShadowCascadeCount(int32_t n) noexcept { m_CascadeCount = n < 1 ? 1 : (n > 4 ? 4 : n); }
    float cascade2Split = 0.25f;
    Vector3 cascade4Split{0.067f, 0.2f, 0.467f};
    // The split fractions of the cascade count: (1, 0, 0), (c2, 0, 0), (c4.x, c4.y, 0) or c4.
    Vector3 CascadeSplits() const noexcept;

    // The renderer of an index, made on first use (and again after its asset's SetDirty); a bad index gives the
    // default renderer (warned once). None when there is no renderer asset at all.
    Renderer* GetRenderer(int32_t index);
    // Disposes every renderer made so far (each once).
    void DisposeRenderers();

private:
    struct Made {
        RendererData* data = nullptr;
        uint32_t version = 0;
        std::unique_ptr<Renderer> renderer;
    };
    std::vector<Made> m_Renderers;
    int32_t m_CascadeCount = 1;
    bool m_WarnedBadIndex = false;
};

// Passed to the pass hook after every pass.
struct PassHookInfo {
    int64_t frame = 0;
    const Camera* camera = nullptr;
    int32_t passIndex = 0;
    const RenderPass* pass = nullptr;
    // Targets the pass bound for writing: (name id, texture).
    const std::vector<std::pair<int32_t, RenderTexture*>>* writtenTargets = nullptr;
};

class RenderPipeline {
public:
    // Makes the asset current and joins the player's camera phase (or leaves it for none). A different asset
    // disposes the renderers of the previous one.
    static void SetAsset(const Ref<RenderPipelineAsset>& asset);
    static const Ref<RenderPipelineAsset>& Asset();
    // One frame of every camera; the camera phase calls it.
    static void RenderFrame();
    // The renderer the camera uses, or null.
    static Renderer* GetRenderer(const Camera* camera);
    static std::function<void(const PassHookInfo&)>& PassHook();
    // Disposes the renderers and leaves the camera phase (player end).
    static void Shutdown();

    // Pieces of the loop, for the renderers and for tests.
    static CullingResults Cull(const Camera& camera, uint32_t cullingMask);
    static void Cull(const Camera& camera, uint32_t cullingMask, CullingResults& out);
    static std::vector<VisibleLight> CullLights(const Camera& camera);
    static void CullLights(const Camera& camera, std::vector<VisibleLight>& out);
    static CameraData MakeCameraData(const Camera& camera, const RenderPipelineAsset& asset, bool lastOfStack);
};

}  // namespace Engine
