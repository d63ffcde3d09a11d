/*
 * Drives rendering from the player's camera phase: SetAsset registers CameraPhase, which calls
 * RenderFrame, which builds each base camera's stack and hands its cameras in turn to
 * RenderCamera. The asset supplies a cached renderer; RenderCamera fills the rendering data, lets
 * the renderer queue its passes, sorts and runs them, then lets go of what it held. The current
 * asset, the pass hook and the stack entries already warned about share one process-wide state.
 * The rendering data, context and setup buffer are statics reused from camera to camera, so
 * cameras must be rendered one after another.
 */
#include "engine/render/pipeline/RenderPipeline.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/base/ProcessResetHooks.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/player/Application.h"
#include "engine/player/Player.h"
#include "engine/render/pipeline/SceneQuery.h"
#include "engine/render/pipeline/Volume.h"

namespace Engine {

// ---- asset ----

RenderPipelineAsset::~RenderPipelineAsset() { DisposeRenderers(); }

Vector3 RenderPipelineAsset::CascadeSplits() const noexcept {
    switch (m_CascadeCount) {
        case 2:
            return {cascade2Split, 0, 0};
        case 3:
            return {cascade4Split.x, cascade4Split.y, 0};
        case 4:
            return cascade4Split;
        // SetShadowCascadeCount clamps to 1..4, so this is the case of one cascade.
        default:
            return {1, 0, 0};
    }
}

// Each list slot caches a renderer with the data pointer and version it was made from, and a
// change of either rebuilds it. The asset owns the result; the pointer is good until that rebuild
// or DisposeRenderers.
Renderer* RenderPipelineAsset::GetRenderer(int32_t index) {
    if (m_RendererDataList.empty()) return nullptr;
    // A negative index asks for the default, so it gives no warning: -1 with a default of 0
    // becomes 0.
    if (index < 0) index = m_DefaultRendererIndex;
    if (index < 0 || static_cast<size_t>(index) >= m_RendererDataList.size() ||
        !m_RendererDataList[static_cast<size_t>(index)]) {
        // One flag serves the whole asset, so a second, different bad index is silent.
        if (!m_WarnedBadIndex) {
            m_WarnedBadIndex = true;
            Log::Warning("Renderer index " + std::to_string(index) + " is not a renderer of the pipeline asset '" +
                         Name() + "'; the default renderer is used.");
        }
        // The default gets the same checks; if it is out of range or empty too, the result is null
        // and RenderCamera skips the camera.
        index = m_DefaultRendererIndex;
        if (index < 0 || static_cast<size_t>(index) >= m_RendererDataList.size() ||
            !m_RendererDataList[static_cast<size_t>(index)])
            return nullptr;
    }
    // Slots line up with the data list. The resize comes before the reference below is taken,
    // since growing the vector would invalidate it.
    if (m_Renderers.size() < m_RendererDataList.size()) m_Renderers.resize(m_RendererDataList.size());
    RendererData* data = m_RendererDataList[static_cast<size_t>(index)].Get();
    Made& made = m_Renderers[static_cast<size_t>(index)];
    // The old data pointer is only compared, not followed. It catches a slot given another asset,
    // while the version catches a change within the same one.
    if (made.renderer && (made.data != data || made.version != data->Version())) {
        made.renderer->Dispose();
        made.renderer.reset();
    }
    if (!made.renderer) {
        made.data = data;
        // Read before CreateRenderer, so a version change during creation causes a rebuild on the
        // next call.
        made.version = data->Version();
        made.renderer = data->CreateRenderer();
    }
    return made.renderer.get();
}

void RenderPipelineAsset::DisposeRenderers() {
    for (Made& m : m_Renderers)
        if (m.renderer) {
            m.renderer->Dispose();
            m.renderer.reset();
        }
    // With the slots gone a second call finds nothing to dispose, and GetRenderer can still make
    // renderers afresh.
    m_Renderers.clear();
}

// ---- loop ----

namespace {
struct PipelineState {
    Ref<RenderPipelineAsset> asset;
    bool joined = false;
    std::function<void(const PassHookInfo&)> hook;
    // Base camera instance id and stack index of each entry already warned about.
    std::set<std::pair<int32_t, int32_t>> warnedStackEntries;
};
PipelineState& State() {
    // Never freed, so the state stays usable while other statics are destroyed at exit.
    static auto* s = new PipelineState();
    return *s;
}
void CameraPhase() { RenderPipeline::RenderFrame(); }
// The application's end disposes the renderers (each once).
void OnQuitting() { RenderPipeline::Shutdown(); }
void ResetPipeline() {
    PipelineState& s = State();
    // Disposed explicitly, because another reference may keep the asset and its renderers alive
    // after this one is dropped.
    if (s.asset) s.asset->DisposeRenderers();
    s.asset = {};
    s.hook = {};
    s.warnedStackEntries.clear();
    s.joined = false;
}

// Empty when the camera has no scene object or no such component; callers then fall back to the
// asset's settings or fixed defaults.
Ref<AdditionalCameraData> DataOf(const Camera& c) {
    SceneObject* o = c.SceneObjectPtr();
    return o ? o->GetComponent<AdditionalCameraData>() : Ref<AdditionalCameraData>();
}

// A point p is on the inner side when Dot(n, p) + d >= 0. The normal is not of unit length.
struct Plane {
    Vector3 n;
    float d;
};
// A clip-space point is visible when x, y and z each lie in -w..w. With rows r0..r3 of the matrix,
// x >= -w means (r3 + r0) applied to the point is >= 0, and x <= w gives r3 - r0; the y and z
// pairs follow the same way.
void FrustumPlanes(const Matrix4x4& m, Plane out[6]) {
    const Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
    const Vector4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i)
        out[i] = {{p[i].x, p[i].y, p[i].z}, p[i].w};
}
// r is the box's reach along the plane normal. With normal (2, 0, 0), d 0, centre x -3 and extent
// 1, the reach is 2 and the centre gives -6 < -2, so the box is outside. Both sides scale with the
// normal, so no normalising is needed. A box near a frustum corner can pass although it is not
// visible.
bool BoxInside(const Plane planes[6], const Bounds& b) {
    for (int i = 0; i < 6; ++i) {
        const Plane& p = planes[i];
        const float r =
            b.extents.x * std::fabs(p.n.x) + b.extents.y * std::fabs(p.n.y) + b.extents.z * std::fabs(p.n.z);
        if (Vector3::Dot(p.n, b.center) + p.d < -r) return false;
    }
    return true;
}
// The radius is a true distance, so the plane value is divided by the normal's length. Normal (0,
// 0, 2), d -20 and centre z 3 give -14 / 2 = -7: radius 5 is outside, radius 8 reaches in.
bool SphereInside(const Plane planes[6], Vector3 c, float radius) {
    for (int i = 0; i < 6; ++i) {
        const float len = planes[i].n.Magnitude();
        // A plane without a direction can't reject anything, and dividing by its length would give
        // no usable distance.
        if (len == 0) continue;
        if ((Vector3::Dot(planes[i].n, c) + planes[i].d) / len < -radius) return false;
    }
    return true;
}
}  // namespace

ENGINE_PROCESS_RESET_HOOK(&ResetPipeline);

void RenderPipeline::SetAsset(const Ref<RenderPipelineAsset>& asset) {
    PipelineState& s = State();
    // Setting the same asset again keeps its renderers.
    if (s.asset && s.asset.Get() != asset.Get()) s.asset->DisposeRenderers();
    s.asset = asset;
    const auto handler = Delegate<void()>(&CameraPhase);
    // The check keeps a repeated call from adding the handler twice, which would render each frame
    // twice.
    if (asset && !Player::HasPhaseHandler(FramePhase::Cameras, handler))
        Player::AddPhaseHandler(FramePhase::Cameras, handler);
    if (!asset) Player::RemovePhaseHandler(FramePhase::Cameras, handler);
    const auto quitting = Delegate<void()>(&OnQuitting);
    // Removing before adding leaves one subscription however often an asset is set, and none once
    // it is taken away.
    Application::Quitting().Remove(quitting);
    if (asset) Application::Quitting().Add(quitting);
}

const Ref<RenderPipelineAsset>& RenderPipeline::Asset() { return State().asset; }
std::function<void(const PassHookInfo&)>& RenderPipeline::PassHook() { return State().hook; }

// The asset stays current, so a later SetAsset({}) calls DisposeRenderers again, which then finds
// an empty list.
void RenderPipeline::Shutdown() {
    PipelineState& s = State();
    if (s.asset) s.asset->DisposeRenderers();
    Player::RemovePhaseHandler(FramePhase::Cameras, Delegate<void()>(&CameraPhase));
}

Renderer* RenderPipeline::GetRenderer(const Camera* camera) {
    if (!camera || !State().asset) return nullptr;
    auto data = DataOf(*camera);
    // Without additional data -1 selects the default renderer, the same rule RenderCamera uses.
    return State().asset->GetRenderer(data ? data->rendererIndex : -1);
}

CameraData RenderPipeline::MakeCameraData(const Camera& camera, const RenderPipelineAsset& asset, bool lastOfStack) {
    CameraData d;
    // The data holds an owning, non-const reference made from a const camera, so the camera must
    // already be owned by a shared pointer.
    d.camera =
        Ref<Camera>(std::static_pointer_cast<Camera>(std::const_pointer_cast<Object>(camera.shared_from_this())));
    d.additional = DataOf(camera);
    d.cameraType = camera.cameraType;
    d.isSceneViewCamera = camera.cameraType == CameraType::SceneView;
    d.isPreviewCamera = camera.cameraType == CameraType::Preview;
    d.targetTexture = camera.targetTexture;
    d.isDepthTarget = camera.targetTexture && camera.targetTexture->IsDepthFormat();
    d.pixelRect = camera.PixelRect();
    d.pixelWidth = camera.PixelWidth();
    d.pixelHeight = camera.PixelHeight();
    d.aspectRatio = camera.Aspect();
    d.isDefaultViewport = camera.ViewportRect() == Rect(0, 0, 1, 1);
    const AdditionalCameraData* a = d.additional.Get();
    d.renderType = a ? a->renderType : CameraRenderType::Base;
    // A target texture has its own size, so no scale applies. Otherwise asset and camera scales
    // multiply: 0.75 and 1 turn 320x200 into 240x150 below.
    d.renderScale = camera.targetTexture ? 1.0f : asset.renderScale * (a ? a->renderScale : 1.0f);
    d.isHdrEnabled = camera.allowHDR && asset.supportsHDR;
    // A camera's On or Off beats the pipeline's setting; only UsePipelineSettings passes it
    // through.
    auto pick = [](CameraOverrideOption o, bool pipeline) {
        return o == CameraOverrideOption::UsePipelineSettings ? pipeline : o == CameraOverrideOption::On;
    };
    d.requiresDepthTexture =
        pick(a ? a->requiresDepthTexture : CameraOverrideOption::UsePipelineSettings, asset.supportsCameraDepthTexture);
    d.requiresOpaqueTexture = pick(a ? a->requiresOpaqueTexture : CameraOverrideOption::UsePipelineSettings,
                                   asset.supportsCameraOpaqueTexture);
    d.opaqueTextureDownsampling = a ? a->opaqueDownsampling : asset.opaqueDownsampling;
    d.postProcessEnabled = a && a->renderPostProcessing;
    d.antialiasing = a ? a->antialiasing : AntialiasingMode::None;
    d.antialiasingQuality = a ? a->antialiasingQuality : AntialiasingQuality::High;
    d.isStopNaNEnabled = a && a->stopNaN;
    d.isDitheringEnabled = a && a->dithering;
    d.clearDepth = a ? a->clearDepth : true;
    d.isUICamera = a && a->isUICamera;
    d.copyDepthPriority = a ? a->copyDepthPriority : 300;
    d.copyColorPriority = a ? a->copyColorPriority : 300;
    d.maxShadowDistance = a ? a->shadowDistance : asset.shadowDistance;
    // True for the last camera of a stack only, so the cameras before it leave the final target
    // unresolved.
    d.resolveFinalTarget = lastOfStack;
    d.viewMatrix = camera.WorldToCameraMatrix();
    d.projectionMatrix = camera.ProjectionMatrix();
    auto t = camera.GetTransform();
    d.worldSpaceCameraPos = t ? t->Position() : Vector3();

    RenderTextureDesc& desc = d.cameraTargetDescriptor;
    if (camera.targetTexture) {
        // The texture's own descriptor is taken whole, so the HDR, MSAA and scale settings don't
        // change its format or size.
        desc = camera.targetTexture->Descriptor();
    } else {
        const Vector2Int size = camera.ScaledPixelSize(d.renderScale);
        desc.width = size.x;
        desc.height = size.y;
        desc.colorFormat = d.isHdrEnabled ? GraphicsFormat::RGBA16F : GraphicsFormat::RGBA8;
        desc.depthBufferBits = 24;
        // Multisampling needs both the camera's permission and an asset count above 1; a count of
        // 0 or 1 gives 1.
        desc.msaaSamples = camera.allowMSAA && asset.msaaSampleCount > 1 ? asset.msaaSampleCount : 1;
    }
    return d;
}

CullingResults RenderPipeline::Cull(const Camera& camera, uint32_t cullingMask) {
    CullingResults r;
    Cull(camera, cullingMask, r);
    return r;
}

// Refills the caller's list, so its capacity can be reused. Position and forward are set even when
// the mask is 0 and nothing can be visible.
void RenderPipeline::Cull(const Camera& camera, uint32_t cullingMask, CullingResults& r) {
    r.visibleRenderers.clear();
    auto t = camera.GetTransform();
    r.cameraPosition = t ? t->Position() : Vector3();
    r.cameraForward = t ? t->Forward() : Vector3::forward;
    if (cullingMask == 0) return;
    Plane planes[6];
    // Projection times view goes from world to clip space, so the planes come out in world space,
    // as the bounds are.
    FrustumPlanes(camera.ProjectionMatrix() * camera.WorldToCameraMatrix(), planes);
    thread_local std::vector<Ref<MeshRenderer>> all;
    CollectComponents(all);
    for (const Ref<MeshRenderer>& mr : all) {
        if (!mr->IsActiveAndEnabled()) continue;
        const int32_t layer = mr->Layer();
        // The range is checked before the shift, since shifting a 32-bit value by a negative count
        // or by 32 and more is undefined. Layer 3 tests bit value 8.
        if (layer < 0 || layer > 31 || !(cullingMask & (1u << layer))) continue;
        if (!BoxInside(planes, mr->WorldBounds())) continue;
        r.visibleRenderers.push_back(mr);
    }
    // Drops the references but keeps the capacity for the next call.
    all.clear();
}

std::vector<VisibleLight> RenderPipeline::CullLights(const Camera& camera) {
    std::vector<VisibleLight> out;
    CullLights(camera, out);
    return out;
}

void RenderPipeline::CullLights(const Camera& camera, std::vector<VisibleLight>& out) {
    out.clear();
    Plane planes[6];
    FrustumPlanes(camera.ProjectionMatrix() * camera.WorldToCameraMatrix(), planes);
    thread_local std::vector<Ref<Light>> all;
    CollectComponents(all);
    for (const Ref<Light>& l : all) {
        if (!l->IsActiveAndEnabled()) continue;
        auto t = l->GetTransform();
        const Vector3 pos = t ? t->Position() : Vector3();
        // A directional light reaches everywhere and is kept whatever its position. A negative
        // range counts as 0, leaving just the light's centre to test.
        if (l->type != LightType::Directional && !SphereInside(planes, pos, std::fmax(0.0f, l->range))) continue;
        VisibleLight v;
        v.light = l;
        v.lightType = l->type;
        v.finalColor = l->FinalColor();
        // Unit scale keeps the object's own scale out of the light's matrix.
        v.localToWorld = t ? Matrix4x4::TRS(pos, t->Rotation(), Vector3::one) : Matrix4x4::identity;
        v.range = l->range;
        v.spotAngle = l->spotAngle;
        out.push_back(v);
    }
    all.clear();
}

namespace {
void RenderCamera(RenderPipelineAsset& asset, Camera& camera, bool last, int64_t frame) {
    auto data = DataOf(camera);
    Renderer* renderer = asset.GetRenderer(data ? data->rendererIndex : -1);
    if (!renderer) return;
    // Reused between cameras, so a steady frame keeps the capacity of its lists.
    static RenderingData& rd = *new RenderingData();
    rd.cameraData = RenderPipeline::MakeCameraData(camera, asset, last);
    rd.cameraData.renderer = renderer;
    // Volumes are evaluated at the camera's position, so the camera data has to be filled first.
    VolumeManager::Update(rd.cameraData.worldSpaceCameraPos);
    RenderPipeline::Cull(camera, camera.cullingMask, rd.cullResults);
    renderer->SetupCullingParameters(rd.cullResults, rd.cameraData);
    RenderPipeline::CullLights(camera, rd.visibleLights);
    // Fresh values, so nothing the last camera's renderer wrote here carries over; the pointer to
    // the light list must be set again after this.
    rd.lightData = LightData();
    rd.shadowData = ShadowData();
    rd.lightData.visibleLights = &rd.visibleLights;
    rd.lightData.supportsMainLightPerPixel = asset.mainLightPerPixel;
    rd.shadowData.supportsMainLightShadows = asset.supportsMainLightShadows;
    rd.shadowData.mainLightShadowmapWidth = rd.shadowData.mainLightShadowmapHeight = asset.mainLightShadowmapResolution;
    rd.shadowData.mainLightShadowCascadesCount = asset.ShadowCascadeCount();
    rd.shadowData.mainLightShadowCascadesSplit = asset.CascadeSplits();
    rd.shadowData.supportsSoftShadows = asset.supportsSoftShadows;
    rd.postProcessingEnabled = rd.cameraData.postProcessEnabled;

    static RenderContext& ctx = *new RenderContext();
    ctx.SetCameraTarget(camera.targetTexture);
    ctx.SetCameraName(camera.Name());
    ctx.SetViewProjection(rd.cameraData.viewMatrix, rd.cameraData.projectionMatrix);
    const int32_t cameraName = PropertyId::Of(camera.Name());
    ctx.Mark(TraceOp::BeginCamera, cameraName);
    static const int32_t camPos = PropertyId::Of("_WorldSpaceCameraPos");
    const Vector3 p = rd.cameraData.worldSpaceCameraPos;
    RenderDevice::Globals().SetVector(camPos, {p.x, p.y, p.z, 1});

    renderer->ClearPassQueue();
    // Defaults first: a renderer that redirects its camera targets during Setup then overrides
    // them.
    renderer->ConfigureCameraTarget(RenderTargetIdentifier::CameraTarget(), RenderTargetIdentifier::CameraTarget());
    // Lights come before Setup, so Setup can already read the main light's index.
    renderer->SetupLights(ctx, rd);
    renderer->Setup(ctx, rd);
    std::vector<RenderPass*>& queue = renderer->ActiveRenderPassQueue();
    // A stable sort by event alone; insertion sort keeps ties in enqueue order without a buffer.
    for (size_t i = 1; i < queue.size(); ++i) {
        RenderPass* p = queue[i];
        // An empty slot sorts as event 0 and is passed over when the queue runs.
        const int32_t e = p ? p->renderPassEvent : 0;
        size_t j = i;
        // Strictly greater, so equal events don't pass each other: 350, 350, 300 becomes 300 and
        // then the two 350s in their old order.
        while (j > 0 && (queue[j - 1] ? queue[j - 1]->renderPassEvent : 0) > e) {
            queue[j] = queue[j - 1];
            --j;
        }
        queue[j] = p;
    }
    // A copy shared by this camera's passes: what one Configure changes the next one sees, but the
    // camera data and the next camera are untouched.
    RenderTextureDesc descriptor = rd.cameraData.cameraTargetDescriptor;
    static CommandBuffer& cmd = *new CommandBuffer("Camera Pass Setup");
    for (size_t i = 0; i < queue.size(); ++i) {
        RenderPass* pass = queue[i];
        if (!pass) continue;
        ctx.Mark(TraceOp::BeginPass, pass->NameId(), pass->renderPassEvent);
        // Emptied for each pass, so the hook sees just the targets this one wrote.
        ctx.ClearWritten();
        // A throw from Configure skips the target binding and Execute as well. The end marker and
        // the hook below still run, so markers stay paired.
        try {
            cmd.Clear();
            pass->Configure(cmd, descriptor);
            const bool own = pass->OverridesCameraTarget();
            // The attachments are read after Configure, which may have called ConfigureTarget.
            // Commands recorded there come earlier in the buffer, so a temporary it requests
            // exists when it is bound.
            cmd.SetRenderTarget(own ? pass->ColorAttachment() : renderer->cameraColorTarget(),
                                own ? pass->DepthAttachment() : renderer->cameraDepthTarget());
            const auto clear = static_cast<int32_t>(pass->GetClearFlag());
            // Bit 1 clears colour and bit 2 depth, so All (3) clears both. The clear must follow
            // the binding, as it acts on the bound target.
            if (clear != 0) cmd.ClearRenderTarget((clear & 2) != 0, (clear & 1) != 0, pass->ClearColor());
            ctx.ExecuteCommandBuffer(cmd);
            pass->Execute(ctx, rd);
        } catch (const std::exception& e) {
            Log::Error("The render pass '" + pass->Name() + "' failed: " + Log::DescribeException(e));
        } catch (...) {
            Log::Error("The render pass '" + pass->Name() + "' failed.");
        }
        ctx.Mark(TraceOp::EndPass, pass->NameId());
        if (const auto& hook = RenderPipeline::PassHook()) {
            PassHookInfo info;
            info.frame = frame;
            info.camera = &camera;
            // The position in the sorted queue, with empty slots counted.
            info.passIndex = static_cast<int32_t>(i);
            info.pass = pass;
            // Points into the context's list, which the next pass empties, so a hook must copy
            // what it wants to keep.
            info.writtenTargets = &ctx.Written();
            hook(info);
        }
    }
    // Cleanup is recorded once all passes have run, so a temporary of an early pass is still there
    // for the later ones.
    cmd.Clear();
    for (RenderPass* pass : queue)
        if (pass) pass->FrameCleanup(cmd);
    renderer->FinishRendering(cmd);
    if (last)
        for (RenderPass* pass : queue)
            if (pass) pass->OnFinishCameraStackRendering(cmd);
    if (cmd.Size() > 0) ctx.ExecuteCommandBuffer(cmd);
    ctx.Mark(TraceOp::EndCamera, cameraName);
    ctx.EndCamera();
    ctx.Submit();
    // The context outlives the camera, so its reference to the target texture is dropped here.
    ctx.SetCameraTarget({});
    // Nothing of this camera is kept alive until the next one.
    rd.cullResults.visibleRenderers.clear();
    rd.visibleLights.clear();
    rd.cameraData = CameraData();
}
}  // namespace

void RenderPipeline::RenderFrame() {
    PipelineState& s = State();
    if (!s.asset) return;
    // The trace then holds the latest rendered frame only, and can still be read after the
    // player's step.
    RenderDevice::Trace().Clear();
    const int64_t frame = RenderDevice::FrameIndex();
    thread_local std::vector<Ref<Camera>> cameras;
    thread_local std::vector<const Camera*> rendered;
    thread_local std::vector<Camera*> stack;
    Camera::AllSorted(cameras);
    rendered.clear();
    auto wasRendered = [](const Camera* c) { return std::find(rendered.begin(), rendered.end(), c) != rendered.end(); };
    for (const Ref<Camera>& base : cameras) {
        auto data = DataOf(*base);
        // Overlay cameras render only through a base camera's stack; one that is in no stack is
        // not drawn.
        if (data && data->renderType == CameraRenderType::Overlay) continue;
        if (wasRendered(base.Get())) continue;
        stack.clear();
        stack.push_back(base.Get());
        if (data)
            for (size_t k = 0; k < data->cameraStack.size(); ++k) {
                const Ref<Camera>& o = data->cameraStack[k];
                const auto od = o ? DataOf(*o) : Ref<AdditionalCameraData>();
                // An entry must be an enabled overlay camera that has neither been rendered this
                // frame nor been listed earlier in this stack.
                const bool valid = o && o->IsActiveAndEnabled() && od && od->renderType == CameraRenderType::Overlay &&
                                   !wasRendered(o.Get()) &&
                                   std::find(stack.begin(), stack.end(), o.Get()) == stack.end();
                if (!valid) {
                    // The insert succeeds only the first time for a camera and index, so a lasting
                    // bad entry warns once rather than every frame.
                    if (s.warnedStackEntries.insert({base->GetInstanceID(), static_cast<int32_t>(k)}).second)
                        Log::Warning("Camera '" + base->Name() + "' stack entry " + std::to_string(k) +
                                     " is not an enabled overlay camera of its own; it is skipped.");
                    continue;
                }
                stack.push_back(o.Get());
            }
        // The stack is complete before anything renders, so the last camera is the last valid one:
        // for an overlay followed by an empty entry, it is the overlay.
        for (size_t i = 0; i < stack.size(); ++i) {
            rendered.push_back(stack[i]);
            RenderCamera(*s.asset, *stack[i], i + 1 == stack.size(), frame);
        }
    }
    cameras.clear();  // no camera is kept alive between frames
    RenderDevice::EndFrame();
}

}  // namespace Engine
