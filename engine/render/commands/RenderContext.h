#pragma once
// RenderContext: where command buffers and drawing requests run, for one camera at a time.
//
//   DrawingSettings, FilteringSettings, SortingCriteria   what DrawRenderers draws and in which order
//   CullingResults                                        what culling found (the pipeline fills it)
//   ShadowDrawingSettings                                 one shadow slice's casters
//   RenderContext                                         the executor: state, trace, pixels in execute mode
//
// Every command applies its state change in both modes and adds one trace record; pixels are computed only
// in execute mode. Commands run when ExecuteCommandBuffer is called (the buffer is read then, so it may be
// cleared or reused right after).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/commands/CommandBuffer.h"
#include "engine/render/commands/Rasterizer.h"
#include "engine/render/device/RenderDevice.h"

namespace Engine {

enum class SortingCriteria : int32_t { None = 0, CommonOpaque = 1, CommonTransparent = 2 };

struct DrawingSettings {
    std::vector<int32_t> passTags;  // interned pass tags, drawn in this order per object
    SortingCriteria sorting = SortingCriteria::CommonOpaque;
    Ref<Material> overrideMaterial;
    int32_t overridePass = 0;
    // Replaces the passes' stencil state when enabled (recorded, not tested).
    StencilState stencilOverride;
    DrawingSettings() = default;
    DrawingSettings(std::vector<int32_t> tags, SortingCriteria s) : passTags(std::move(tags)), sorting(s) {}
};

struct FilteringSettings {
    int32_t queueMin = 0, queueMax = 5000;  // inclusive
    uint32_t layerMask = 0xFFFFFFFFu;
    static FilteringSettings Opaque(uint32_t mask = 0xFFFFFFFFu) { return {0, 2500, mask}; }
    static FilteringSettings Transparent(uint32_t mask = 0xFFFFFFFFu) { return {2501, 5000, mask}; }
    static FilteringSettings All(uint32_t mask = 0xFFFFFFFFu) { return {0, 5000, mask}; }
};

struct CullingResults {
    std::vector<Ref<MeshRenderer>> visibleRenderers;  // in hierarchy order
    Vector3 cameraPosition;
    Vector3 cameraForward{0, 0, 1};
};

struct ShadowDrawingSettings {
    const CullingResults* culling = nullptr;
    int32_t lightIndex = 0;
    int32_t cascade = 0;
    Vector4 splitSphere;  // xyz centre, w radius; casters outside are skipped (radius 0: no limit)
    Matrix4x4 view, projection;
};

class RenderContext {
public:
    RenderContext();
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    // The display's back buffer: Screen size, RGBA8_SRGB with a 24-bit depth buffer, remade when the size changes.
    static Ref<RenderTexture> BackBuffer();

    // What CameraTarget means for the commands that follow (none: the back buffer); the name is for the trace.
    void SetCameraTarget(const Ref<RenderTexture>& color, const Ref<RenderTexture>& depth = {});
    void SetCameraName(const std::string& name);
    Ref<RenderTexture> CameraColorTarget() const;
    void SetViewProjection(const Matrix4x4& view, const Matrix4x4& projection);
    const Matrix4x4& View() const noexcept { return m_View; }
    const Matrix4x4& Projection() const noexcept { return m_Projection; }

    void ExecuteCommandBuffer(const CommandBuffer& buffer);
    void DrawRenderers(const CullingResults& culling, const DrawingSettings& drawing,
                       const FilteringSettings& filtering);
    void DrawSkybox(const Ref<Material>& skybox);
    void DrawShadows(const ShadowDrawingSettings& settings);
    void InvokeOnRenderObjectCallbacks();
    void Submit();
    // Pipeline markers (begin/end camera and pass) go to the same trace.
    void Mark(TraceOp op, int32_t name, int32_t value = 0);
    // Releases named temporaries still held, logging each name once per process.
    void EndCamera();

    // Bound colour target (none: nothing bound yet).
    RenderTexture* BoundColor() const noexcept { return m_Color; }
    Ref<RenderTexture> NamedTemporary(int32_t id) const;
    // Colour targets drawn, cleared or copied into since the last ClearWritten: (trace name, texture).
    const std::vector<std::pair<int32_t, RenderTexture*>>& Written() const noexcept { return m_Written; }
    void ClearWritten() noexcept { m_Written.clear(); }
    int32_t HeldTemporaryCount() const noexcept { return static_cast<int32_t>(m_Temporaries.size()); }

    // Called by InvokeOnRenderObjectCallbacks.
    static std::vector<std::function<void()>>& RenderObjectCallbacks();

private:
    struct HeldTemporary {
        int32_t id;
        Ref<RenderTexture> texture;
    };
#define ENGINE_COMMAND_RUNNER(name, format) void Run##name(const CommandBuffer& b, const RenderCommand& c);
    ENGINE_RENDER_COMMANDS(ENGINE_COMMAND_RUNNER)
#undef ENGINE_COMMAND_RUNNER
    void Run(const CommandBuffer& b, const RenderCommand& c);
    RenderTexture* Resolve(const RenderTargetIdentifier& id) const;
    Ref<Texture> ResolveTexture(const RenderTargetIdentifier& id) const;
    void Bind(RenderTexture* color, RenderTexture* depth, int32_t slice, int32_t nameId);
    RasterTarget Target() const;
    ShaderContext ContextFor(const Material& m, const PropertySheet* block) const;
    void DrawMeshNow(const Mesh& mesh, std::span<const Matrix4x4> models, const Material& material, int32_t subMesh,
                     int32_t pass, const PropertySheet* block);

    Ref<RenderTexture> m_CameraColor, m_CameraDepth;
    int32_t m_CameraName = 0;
    RenderTexture* m_Color = nullptr;
    RenderTexture* m_Depth = nullptr;
    int32_t m_Slice = 0;
    Rect m_Viewport;
    Matrix4x4 m_View, m_Projection;
    std::vector<HeldTemporary> m_Temporaries;
    std::vector<std::pair<int32_t, RenderTexture*>> m_Written;
    int32_t m_BoundName = 0;
    void MarkWritten(int32_t nameId, RenderTexture* texture);
    void MarkWritten() { MarkWritten(m_BoundName, m_Color); }
};

}  // namespace Engine
