#pragma once
// The pipeline's extension points.
//   RendererFeature  an asset listed by a renderer asset: made once per renderer (Create), asked every frame
//                    to enqueue its passes (EnqueuePasses), disposed with the renderer
//   RendererData     a renderer asset: the feature list (entries may be none) and the factory of its renderer
//   Renderer         runs one camera's frame: the pass queue, the camera targets, lights and culling hooks
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/pipeline/RenderPass.h"
#include "engine/render/pipeline/RenderingData.h"

namespace Engine {

class Renderer;

struct PipelineMask {
    int32_t mask = -1;  // every bit set
};

class RendererFeature : public Object {
public:
    explicit RendererFeature(std::string name = "RendererFeature") : Object(std::move(name)) {}

    bool m_Active = true;
    PipelineMask activePipelineMask;

    bool IsActive() const noexcept { return m_Active; }
    void SetActive(bool on) noexcept { m_Active = on; }

    // Once per renderer that lists the feature, when the renderer is made.
    virtual void Create() {}
    // Every frame the renderer asks; the base does nothing.
    virtual void EnqueuePasses(Renderer& renderer, RenderingData& renderingData) {
        (void)renderer;
        (void)renderingData;
    }
    // When the renderer that made it is disposed.
    virtual void Dispose() {}
};

class RendererData : public Object {
public:
    explicit RendererData(std::string name = "RendererData") : Object(std::move(name)) {}
    std::vector<Ref<RendererFeature>> rendererFeatures;

    virtual std::unique_ptr<Renderer> CreateRenderer() = 0;
    // Renderers made from this asset are disposed and made again on their next use.
    void SetDirty() noexcept { ++m_Version; }
    uint32_t Version() const noexcept { return m_Version; }

private:
    uint32_t m_Version = 0;
};

class Renderer {
public:
    // Calls Create on every feature of the asset that is not none, in list order, keeping those.
    explicit Renderer(RendererData& data);
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    RendererData& Data() const noexcept { return *m_Data; }
    std::vector<Ref<RendererFeature>>& rendererFeatures() noexcept { return m_Features; }

    // Passes are not owned; a pass must outlive the frame it is enqueued in. None entries are kept until
    // RemoveEmptyPasses.
    void EnqueuePass(RenderPass* pass) { m_ActivePasses.push_back(pass); }
    std::vector<RenderPass*>& ActiveRenderPassQueue() noexcept { return m_ActivePasses; }
    void RemoveEmptyPasses();
    void ClearPassQueue() noexcept { m_ActivePasses.clear(); }

    void ConfigureCameraTarget(const RenderTargetIdentifier& color, const RenderTargetIdentifier& depth);
    const RenderTargetIdentifier& cameraColorTarget() const noexcept { return m_CameraColor; }
    const RenderTargetIdentifier& cameraDepthTarget() const noexcept { return m_CameraDepth; }

    bool supportsCameraStacking = false;

    // Per camera and frame: enqueue the passes of this frame.
    virtual void Setup(RenderContext& context, RenderingData& renderingData) {
        (void)context;
        (void)renderingData;
    }
    // Chooses the main light (the brightest visible directional light, the first of equal brightness, never
    // one of intensity 0), counts the others and sets the forward-light globals.
    virtual void SetupLights(RenderContext& context, RenderingData& renderingData);
    virtual void SetupCullingParameters(CullingResults& culling, CameraData& cameraData) {
        (void)culling;
        (void)cameraData;
    }
    virtual void FinishRendering(CommandBuffer& cmd) { (void)cmd; }

    void Dispose();
    bool IsDisposed() const noexcept { return m_Disposed; }

protected:
    // Disposes the features once; overrides call the base.
    virtual void Dispose(bool disposing);
    static int32_t ChooseMainLight(const std::vector<VisibleLight>& lights);

private:
    friend class RenderPipeline;
    RendererData* m_Data;
    std::vector<Ref<RendererFeature>> m_Features;
    std::vector<RenderPass*> m_ActivePasses;
    RenderTargetIdentifier m_CameraColor = RenderTargetIdentifier::CameraTarget();
    RenderTargetIdentifier m_CameraDepth = RenderTargetIdentifier::CameraTarget();
    bool m_Disposed = false;
};

}  // namespace Engine
