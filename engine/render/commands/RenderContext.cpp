/*
 * Replays recorded command buffers and carries out the context's own draws on behalf of a camera.
 * Run sends a command to the Run function of the same name, which first adds a trace record and
 * then changes state; pixel and kernel work follows only when RenderDevice::Executes() is true.
 * The bound target, viewport, matrices and named temporaries stay in the context from one command,
 * and one buffer, to the next, so command order matters. Draws gather that state through Target()
 * and ContextFor() and pass it to the Rasterizer. Global properties and keywords live in
 * RenderDevice and are shared by all contexts. EndCamera releases leftover temporaries and unbinds
 * the targets.
 */
#include "engine/render/commands/RenderContext.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "engine/base/Format.h"
#include "engine/base/Saturate.h"
#include "engine/log/Log.h"
#include "engine/player/Screen.h"
#include "engine/render/device/TemporaryPool.h"

namespace Engine {

namespace {
// Starts a trace record with its operation and up to four values in n, mostly name ids. Callers
// fill i (integers) and f (floats) themselves where they need them; slots left alone keep the
// defaults of TraceRecord.
TraceRecord Rec(TraceOp op, int32_t n0 = 0, int32_t n1 = 0, int32_t n2 = 0, int32_t n3 = 0) {
    TraceRecord r;
    r.op = op;
    r.n[0] = n0;
    r.n[1] = n1;
    r.n[2] = n2;
    r.n[3] = n3;
    return r;
}
// Called in every device mode, so a trace can be compared whether or not pixels are drawn.
void Put(const TraceRecord& r) { RenderDevice::Trace().Add(r); }

// These tables are indexed by the number stored in the command, so their order must follow the
// values of the matching enums. The ids are made during static initialisation.
const int32_t kLoadNames[] = {PropertyId::Of("Load"), PropertyId::Of("Clear"), PropertyId::Of("DontCare")};
const int32_t kStoreNames[] = {PropertyId::Of("Store"), PropertyId::Of("Resolve"), PropertyId::Of("StoreAndResolve"),
                               PropertyId::Of("DontCare")};
const int32_t kFilterNames[] = {PropertyId::Of("Point"), PropertyId::Of("Bilinear"), PropertyId::Of("Trilinear")};
const int32_t kMainTex = PropertyId::Of("_MainTex");

// A null object is traced as 0, so a record can be written before anything checks the pointer.
int32_t NameOf(const Object* o) { return o ? PropertyId::Of(o->Name()) : 0; }
// An index outside the table gives 0 and is not read: with three names, 3 and -1 both give 0.
int32_t Pick(const int32_t* names, int32_t count, int32_t i) { return i >= 0 && i < count ? names[i] : 0; }

// Guards LoggedLeaks, which all contexts share.
std::mutex g_LeakLock;
// Ids already warned about by EndCamera. The set is allocated once and never destroyed, so it can
// still be used while other statics are being torn down.
std::set<int32_t>& LoggedLeaks() {
    static auto* s = new std::set<int32_t>();
    return *s;
}
}  // namespace

RenderContext::RenderContext() = default;
// Gives back temporaries still held. After EndCamera the list is empty and this does nothing.
RenderContext::~RenderContext() {
    for (auto& t : m_Temporaries)
        RenderDevice::Temporaries().Release(t.texture);
}

// One list for the whole process, returned by reference so callers can add to it. Like LoggedLeaks
// it is never destroyed.
std::vector<std::function<void()>>& RenderContext::RenderObjectCallbacks() {
    static auto* v = new std::vector<std::function<void()>>();
    return *v;
}

// Returns the shared screen target and replaces it when the screen size changes. A Ref taken
// before a resize keeps the old texture, so callers should ask again instead of holding on to it.
Ref<RenderTexture> RenderContext::BackBuffer() {
    static Ref<RenderTexture>* back = new Ref<RenderTexture>();
    // A screen of size 0 still gives a 1 x 1 target, and the upper bound limits how much can be
    // allocated.
    const int32_t w = std::clamp(Screen::Width(), 1, 16384), h = std::clamp(Screen::Height(), 1, 16384);
    if (!*back || (*back)->Width() != w || (*back)->Height() != h) {
        RenderTextureDesc d(w, h, GraphicsFormat::RGBA8_SRGB, 24);
        *back = MakeObject<RenderTexture>(d, "BackBuffer");
        (*back)->Create();
    }
    return *back;
}

// Either may be empty: without colour the camera draws to the back buffer, and without depth the
// colour target's own depth buffer is used.
void RenderContext::SetCameraTarget(const Ref<RenderTexture>& color, const Ref<RenderTexture>& depth) {
    m_CameraColor = color;
    m_CameraDepth = depth;
}

void RenderContext::SetCameraName(const std::string& name) { m_CameraName = PropertyId::Of(name); }

Ref<RenderTexture> RenderContext::CameraColorTarget() const { return m_CameraColor ? m_CameraColor : BackBuffer(); }

// Keeps the projection as given; ContextFor converts it for the device at each draw, so converting
// it here too would apply that twice.
void RenderContext::SetViewProjection(const Matrix4x4& view, const Matrix4x4& projection) {
    m_View = view;
    m_Projection = projection;
}

// An id occurs at most once in the list, because RunGetTemporaryRT replaces an entry that has the
// same id.
Ref<RenderTexture> RenderContext::NamedTemporary(int32_t id) const {
    for (const auto& t : m_Temporaries)
        if (t.id == id) return t.texture;
    return {};
}

// Finds the render texture to draw into. The pointer is not owning: it stays good only as long as
// the camera target, identifier, temporary list or global sheet holds the texture.
RenderTexture* RenderContext::Resolve(const RenderTargetIdentifier& id) const {
    switch (id.kind) {
        case RenderTargetIdentifier::Kind::None:
            return nullptr;
        case RenderTargetIdentifier::Kind::CameraTarget:
            return CameraColorTarget().Get();
        case RenderTargetIdentifier::Kind::Texture:
            // Gives null for a texture that cannot be rendered to, such as a Texture2D, and
            // callers treat that as no target.
            return dynamic_cast<RenderTexture*>(id.texture.Get());
        case RenderTargetIdentifier::Kind::Property: {
            // This context's temporaries win over a global texture of the same name.
            for (const auto& t : m_Temporaries)
                if (t.id == id.nameId) return t.texture.Get();
            return dynamic_cast<RenderTexture*>(RenderDevice::Globals().GetTexture(id.nameId).Get());
        }
    }
    return nullptr;
}

// Same lookup as Resolve but for reading: it accepts any kind of texture and returns a Ref, so the
// source stays alive while it is used.
Ref<Texture> RenderContext::ResolveTexture(const RenderTargetIdentifier& id) const {
    switch (id.kind) {
        case RenderTargetIdentifier::Kind::None:
            return {};
        case RenderTargetIdentifier::Kind::CameraTarget:
            return CameraColorTarget();
        case RenderTargetIdentifier::Kind::Texture:
            return id.texture;
        case RenderTargetIdentifier::Kind::Property: {
            for (const auto& t : m_Temporaries)
                if (t.id == id.nameId) return t.texture;
            return RenderDevice::Globals().GetTexture(id.nameId);
        }
    }
    return {};
}

// Records a name and texture pair once, however many draws hit it. A null texture is ignored, so
// callers need not check whether a target is bound.
void RenderContext::MarkWritten(int32_t nameId, RenderTexture* texture) {
    if (!texture) return;
    for (const auto& w : m_Written)
        if (w.first == nameId && w.second == texture) return;
    m_Written.emplace_back(nameId, texture);
}

// Makes color and depth the current targets, creating them on first use. Both may be null, which
// unbinds everything and leaves an empty viewport.
void RenderContext::Bind(RenderTexture* color, RenderTexture* depth, int32_t slice, int32_t nameId) {
    m_BoundName = nameId;
    if (color && !color->IsCreated()) color->Create();
    if (depth && !depth->IsCreated()) depth->Create();
    m_Color = color;
    m_Depth = depth;
    m_Slice = slice;
    // The viewport goes back to the full size of the target, so a SetViewport has to come after
    // the command that binds the target. Colour decides the size when both are present.
    RenderTexture* sized = color ? color : depth;
    m_Viewport = sized ? Rect(0, 0, static_cast<float>(sized->Width()), static_cast<float>(sized->Height())) : Rect();
}

// Turns the bound textures and viewport into what the Rasterizer takes. Call it anew after a bind
// or viewport change, since it returns a snapshot with raw image pointers.
RasterTarget RenderContext::Target() const {
    RasterTarget t;
    if (m_Color) {
        t.color = &m_Color->Image();
        t.colorSlice = m_Slice;
    }
    if (m_Depth) {
        // Depth comes from a separate depth buffer if the texture has one, or from its main image
        // if that is in a depth format. A texture with neither gives no depth.
        t.depth = m_Depth->HasDepthBuffer() ? &m_Depth->DepthImage()
                                            : (m_Depth->IsDepthFormat() ? &m_Depth->Image() : nullptr);
        t.depthSlice = m_Slice;
    }
    if (m_Color && m_Color->IsDepthFormat() && !t.depth) {
        // A depth-format colour target takes depth writes itself.
        t.depth = &m_Color->Image();
        t.color = nullptr;
    }
    // Position and size are floored separately: x = 0.6 with width 1.6 covers pixel 0 alone.
    t.x = FloorToInt(m_Viewport.x);
    t.y = FloorToInt(m_Viewport.y);
    t.width = FloorToInt(m_Viewport.width);
    t.height = FloorToInt(m_Viewport.height);
    return t;
}

// Collects what a shader can read during one draw. The context points into the material, the block
// and the device globals without owning them, so it must not outlive the draw.
ShaderContext RenderContext::ContextFor(const Material& m, const PropertySheet* block) const {
    ShaderContext ctx;
    ctx.block = block;
    ctx.material = &m.Values();
    ctx.globals = &RenderDevice::Globals();
    ctx.localKeywords = &m.Keywords();
    ctx.globalKeywords = &RenderDevice::GlobalKeywords();
    ctx.view = m_View;
    ctx.projection = Matrix4x4::DeviceProjection(m_Projection);
    // This is the size of the viewport, which may be smaller than the texture.
    ctx.targetSize = {FloorToInt(m_Viewport.width), FloorToInt(m_Viewport.height)};
    return ctx;
}

// Draws one sub-mesh with one pass or with all of them. With a two-pass shader, pass 1 draws the
// second, pass 2 draws nothing, and any negative value draws 0 and then 1. A missing or
// unsupported shader draws nothing.
void RenderContext::DrawMeshNow(const Mesh& mesh, std::span<const Matrix4x4> models, const Material& material,
                                int32_t subMesh, int32_t pass, const PropertySheet* block) {
    const Ref<Shader>& shader = material.GetShader();
    if (!shader || !shader->IsSupported()) return;
    // Context and target do not change between passes, so they are built once.
    const ShaderContext ctx = ContextFor(material, block);
    const RasterTarget target = Target();
    if (pass >= 0) {
        if (pass < shader->PassCount()) Rasterizer::DrawMesh(target, shader->Pass(pass), ctx, mesh, subMesh, models);
        return;
    }
    for (int32_t p = 0; p < shader->PassCount(); ++p)
        Rasterizer::DrawMesh(target, shader->Pass(p), ctx, mesh, subMesh, models);
}

void RenderContext::Mark(TraceOp op, int32_t name, int32_t value) {
    TraceRecord r = Rec(op, name);
    r.i[0] = value;
    Put(r);
}

// Runs the commands in recorded order on the calling thread. Nothing is reset before or after, so
// a later buffer on the same context starts with the targets, matrices and temporaries this one
// left.
void RenderContext::ExecuteCommandBuffer(const CommandBuffer& buffer) {
    Put(Rec(TraceOp::ExecuteCommandBuffer, buffer.NameId()));
    for (const RenderCommand& c : buffer.Commands())
        Run(buffer, c);
}

void RenderContext::Run(const CommandBuffer& b, const RenderCommand& c) {
    switch (c.op) {
// Builds one case per entry of ENGINE_RENDER_COMMANDS. A command added to that list needs a Run
// function of the same name, or this file no longer builds.
#define ENGINE_COMMAND_CASE(name, format) \
    case CommandOp::name:                 \
        Run##name(b, c);                  \
        break;
        ENGINE_RENDER_COMMANDS(ENGINE_COMMAND_CASE)
#undef ENGINE_COMMAND_CASE
    }
}

// ---- commands ----

void RenderContext::RunGetTemporaryRT(const CommandBuffer&, const RenderCommand& c) {
    // The trace is written before the pool is asked, so it shows the size and format requested.
    TraceRecord r = Rec(TraceOp::GetTemporaryRT, c.id, Pick(kFilterNames, 3, static_cast<int32_t>(c.filter)));
    r.i[0] = c.desc.width;
    r.i[1] = c.desc.height;
    r.i[2] = c.desc.depthBufferBits;
    r.i[3] = static_cast<int32_t>(c.desc.colorFormat);
    Put(r);
    // Asking again for an id that is held swaps the texture: the old one goes back to the pool,
    // the new one takes its place in the list, and the global of that name follows. This keeps ids
    // unique.
    for (auto& t : m_Temporaries)
        if (t.id == c.id) {
            RenderDevice::Temporaries().Release(t.texture);
            t.texture = RenderDevice::Temporaries().Get(c.desc, c.filter);
            RenderDevice::Globals().SetTexture(c.id, t.texture);
            return;
        }
    m_Temporaries.push_back({c.id, RenderDevice::Temporaries().Get(c.desc, c.filter)});
    // Publishing the texture under its id lets shaders sample it by name, with no separate
    // SetGlobalTexture.
    RenderDevice::Globals().SetTexture(c.id, m_Temporaries.back().texture);
}

void RenderContext::RunReleaseTemporaryRT(const CommandBuffer&, const RenderCommand& c) {
    Put(Rec(TraceOp::ReleaseTemporaryRT, c.id));
    for (size_t i = 0; i < m_Temporaries.size(); ++i)
        if (m_Temporaries[i].id == c.id) {
            // Moved out before the erase so the texture stays alive for the comparisons below and
            // for the release.
            Ref<RenderTexture> t = std::move(m_Temporaries[i].texture);
            m_Temporaries.erase(m_Temporaries.begin() + static_cast<std::ptrdiff_t>(i));
            // A bound target is only a raw pointer. If it is this texture it has to be dropped, or
            // later draws would go to a texture that is back in the pool.
            if (m_Color == t.Get()) m_Color = nullptr;
            if (m_Depth == t.Get()) m_Depth = nullptr;
            // Cleared only if the global still shows this texture. If SetGlobalTexture has since
            // put another under the same name, that one stays.
            if (RenderDevice::Globals().GetTexture(c.id).Get() == t.Get()) RenderDevice::Globals().ClearTexture(c.id);
            RenderDevice::Temporaries().Release(t);
            return;
        }
    // Reached when the id was never requested or has already been released; no state has changed.
    Log::Warning("ReleaseTemporaryRT: no temporary render texture '" + PropertyId::Name(c.id) + "' is held.");
}

void RenderContext::RunSetRenderTarget(const CommandBuffer&, const RenderCommand& c) {
    // ints[0] is the load action and ints[1] the store action. Both go into the trace only and do
    // not affect the binding.
    Put(Rec(TraceOp::SetRenderTarget, c.target.TraceName(), c.depth.TraceName(), Pick(kLoadNames, 3, c.ints[0]),
            Pick(kStoreNames, 4, c.ints[1])));
    RenderTexture* color = Resolve(c.target);
    // Without an explicit depth target, the colour target's own depth buffer is used if it has
    // one.
    RenderTexture* depth = c.depth.IsNone() ? (color && color->HasDepthBuffer() ? color : nullptr) : Resolve(c.depth);
    // A depth texture given through SetCameraTarget takes precedence over that, but only for the
    // camera target with no explicit depth.
    if (c.target.kind == RenderTargetIdentifier::Kind::CameraTarget && c.depth.IsNone() && m_CameraDepth)
        depth = m_CameraDepth.Get();
    // Asking for no colour target is legal and stays silent; a target that was named but cannot be
    // rendered to is reported.
    if (!color && !c.target.IsNone())
        Log::Warning("SetRenderTarget: '" + PropertyId::Name(c.target.TraceName()) + "' is not a render texture.");
    // Runs even when color is null, so a failed lookup unbinds the previous target and later draws
    // do not land in it. The same slice is used for colour and depth.
    Bind(color, depth, c.target.depthSlice, c.target.TraceName());
}

void RenderContext::RunClearRenderTarget(const CommandBuffer&, const RenderCommand& c) {
    // In this command ints[0] asks for a depth clear and ints[1] for a colour clear. The colour
    // travels in vector and the depth value in the first element of matrix.
    TraceRecord r = Rec(TraceOp::ClearRenderTarget);
    r.i[0] = c.ints[0];
    r.i[1] = c.ints[1];
    r.f[0] = c.vector.x;
    r.f[1] = c.vector.y;
    r.f[2] = c.vector.z;
    r.f[3] = c.vector.w;
    Put(r);
    // Noted before the mode check, so the list of written targets is the same when nothing is
    // executed. A depth-only clear does not count.
    if (c.ints[1]) MarkWritten();
    if (!RenderDevice::Executes()) return;
    const RasterTarget t = Target();
    const Color col(c.vector.x, c.vector.y, c.vector.z, c.vector.w);
    const float depth = c.matrix.At(0, 0);
    // Storage is taken here on one thread, so the tile tasks below do not each have to obtain it
    // while running in parallel.
    if (t.color) t.color->TexelsForWrite();
    if (t.depth) t.depth->TexelsForWrite();
    // The tiles cover the viewport, so a clear after SetViewport leaves the pixels outside it
    // alone.
    Rasterizer::ForEachTile(t, [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        if (c.ints[1] && t.color) t.color->FillRect(x0, y0, x1, y1, t.colorSlice, col);
        // A depth image keeps its value in red; the other channels are fixed filler.
        if (c.ints[0] && t.depth) t.depth->FillRect(x0, y0, x1, y1, t.depthSlice, {depth, 0, 0, 1});
    });
}

void RenderContext::RunBlit(const CommandBuffer&, const RenderCommand& c) {
    // For a blit, c.depth carries the source and c.target the destination. The pass is traced as
    // -1 when there is no material, since none is used then.
    TraceRecord r = Rec(TraceOp::Blit, c.depth.TraceName(), c.target.TraceName(), NameOf(c.material.Get()));
    r.i[0] = c.material ? c.ints[0] : -1;
    Put(r);
    // A blit binds its destination (without depth) and leaves it bound, as drivers do.
    RenderTexture* dest = Resolve(c.target);
    Bind(dest, nullptr, c.target.depthSlice, c.target.TraceName());
    // Has to follow Bind, so that what is marked is the destination and not the target bound
    // before.
    MarkWritten();
    Ref<Texture> source = ResolveTexture(c.depth);
    if (!RenderDevice::Executes() || !dest) return;
    // Without a material the blit is a plain copy through the source's own sampler. A missing
    // source is not skipped: DrawCopy then writes transparent black.
    if (!c.material) {
        Rasterizer::DrawCopy(Target(), ImageOf(source.Get()), SamplerOf(source.Get()));
        return;
    }
    const Ref<Shader>& shader = c.material->GetShader();
    if (!shader || !shader->IsSupported()) return;
    // The source is bound as _MainTex in a block used for this blit alone, so the material, which
    // others may share, is not changed. Without a source the block stays empty.
    PropertyBlock block;
    if (source) block.SetTexture(kMainTex, source);
    const ShaderContext ctx = ContextFor(*c.material, &block);
    // A negative pass means all of them. With three passes, -1 runs 0 to 2, 1 runs only 1, and 3
    // runs nothing because the loop also stops at PassCount.
    const int32_t first = c.ints[0] >= 0 ? c.ints[0] : 0;
    const int32_t last = c.ints[0] >= 0 ? c.ints[0] : shader->PassCount() - 1;
    for (int32_t p = first; p <= last && p < shader->PassCount(); ++p)
        Rasterizer::DrawFullscreen(Target(), shader->Pass(p), ctx);
}

void RenderContext::RunCopyTexture(const CommandBuffer&, const RenderCommand& c) {
    // As in a blit, c.depth is the source. The copy covers the whole texture and leaves the bound
    // target and viewport as they were.
    Put(Rec(TraceOp::CopyTexture, c.depth.TraceName(), c.target.TraceName()));
    if (!RenderDevice::Capabilities().copyTexture) {
        Log::Error("CopyTexture: the device cannot copy textures.");
        return;
    }
    RenderTexture* dst = Resolve(c.target);
    const Ref<Texture> srcTex = ResolveTexture(c.depth);
    if (!dst || !srcTex) return;
    if (!dst->IsCreated()) dst->Create();
    // Names the destination explicitly, because this command does not bind it.
    MarkWritten(c.target.TraceName(), dst);
    if (!RenderDevice::Executes()) return;
    const PixelImage* src = ImageOf(srcTex.Get());
    // Nothing is scaled: the sizes must match exactly. A source with no image is reported with the
    // same message.
    if (!src || src->Width() != dst->Width() || src->Height() != dst->Height()) {
        Log::Error("CopyTexture: the source and destination sizes differ.");
        return;
    }
    PixelImage& out = dst->Image();
    // With differing slice counts only the slices both have are copied; further slices of the
    // destination keep their contents.
    const int32_t slices = std::min(src->Slices(), out.Slices());
    // A source never written has no texel array to copy from, but Read still gives a value for
    // each texel, so the copy goes through Read and Write.
    if (!src->HasStorage()) {
        for (int32_t s = 0; s < slices; ++s)
            for (int32_t y = 0; y < out.Height(); ++y)
                for (int32_t x = 0; x < out.Width(); ++x)
                    out.Write(x, y, s, src->Read(x, y, s));
        return;
    }
    // Slices are contiguous and the sizes match: copy, then quantise to the destination's format.
    const size_t texels = static_cast<size_t>(out.Width()) * static_cast<size_t>(out.Height()) * static_cast<size_t>(slices);
    float* to = out.TexelsForWrite();
    // Source and destination may be the same image, in which case there is nothing to move.
    if (src->Texels() != to) std::copy(src->Texels(), src->Texels() + texels * 4, to);
    // The copied floats are still in the source's precision and range, so this step is what makes
    // them values the destination format can hold.
    QuantiseTexels(out.Format(), to, texels);
}

void RenderContext::RunDrawMesh(const CommandBuffer&, const RenderCommand& c) {
    // ints[0] is the sub-mesh and ints[1] the pass. NameOf accepts null, but the draw dereferences
    // both mesh and material, so in execute mode the command must hold them.
    TraceRecord r = Rec(TraceOp::DrawMesh, NameOf(c.mesh.Get()), NameOf(c.material.Get()));
    r.i[0] = c.ints[0];
    r.i[1] = c.ints[1];
    Put(r);
    MarkWritten();
    if (!RenderDevice::Executes()) return;
    DrawMeshNow(*c.mesh, std::span<const Matrix4x4>(&c.matrix, 1), *c.material, c.ints[0], c.ints[1], c.block.get());
}

void RenderContext::RunDrawMeshInstanced(const CommandBuffer& b, const RenderCommand& c) {
    // Like RunDrawMesh, with an instance count in ints[2] for the trace.
    TraceRecord r = Rec(TraceOp::DrawMeshInstanced, NameOf(c.mesh.Get()), NameOf(c.material.Get()));
    r.i[0] = c.ints[0];
    r.i[1] = c.ints[1];
    r.i[2] = c.ints[2];
    Put(r);
    MarkWritten();
    if (!RenderDevice::Executes()) return;
    // The matrices are kept in the command buffer and not in the command, so b has to be the
    // buffer that recorded c. Matrix i belongs to instance i.
    DrawMeshNow(*c.mesh, b.Matrices(c), *c.material, c.ints[0], c.ints[1], c.block.get());
}

void RenderContext::RunDrawRenderer(const CommandBuffer&, const RenderCommand& c) {
    // A material in the command replaces the renderer's shared one, whichever sub-mesh is drawn.
    Ref<Material> material = c.material ? c.material : c.renderer->SharedMaterial();
    TraceRecord r = Rec(TraceOp::DrawRenderer, NameOf(c.renderer->GetSceneObject().Get()), NameOf(material.Get()));
    r.i[0] = c.ints[0];
    r.i[1] = c.ints[1];
    Put(r);
    MarkWritten();
    if (!RenderDevice::Executes() || !material || !c.renderer->mesh) return;
    // The transform is read now and not at recording time, so a renderer moved in between is drawn
    // at its new place. The span points at this local, which lives until the draw returns.
    const Matrix4x4 model = c.renderer->LocalToWorld();
    DrawMeshNow(*c.renderer->mesh, std::span<const Matrix4x4>(&model, 1), *material, c.ints[0], c.ints[1],
                c.renderer->propertyBlock.get());
}

void RenderContext::RunSetGlobalFloat(const CommandBuffer&, const RenderCommand& c) {
    TraceRecord r = Rec(TraceOp::SetGlobalFloat, c.id);
    r.f[0] = c.vector.x;
    Put(r);
    // Globals are set in every mode, because later commands look textures up by name even when
    // nothing is drawn. They stay set after the buffer ends.
    RenderDevice::Globals().SetFloat(c.id, c.vector.x);
}
void RenderContext::RunSetGlobalInt(const CommandBuffer&, const RenderCommand& c) {
    TraceRecord r = Rec(TraceOp::SetGlobalInt, c.id);
    r.i[0] = c.ints[0];
    Put(r);
    RenderDevice::Globals().SetInt(c.id, c.ints[0]);
}
void RenderContext::RunSetGlobalVector(const CommandBuffer&, const RenderCommand& c) {
    TraceRecord r = Rec(TraceOp::SetGlobalVector, c.id);
    r.f[0] = c.vector.x;
    r.f[1] = c.vector.y;
    r.f[2] = c.vector.z;
    r.f[3] = c.vector.w;
    Put(r);
    RenderDevice::Globals().SetVector(c.id, c.vector);
}
void RenderContext::RunSetGlobalColor(const CommandBuffer&, const RenderCommand& c) {
    TraceRecord r = Rec(TraceOp::SetGlobalColor, c.id);
    r.f[0] = c.vector.x;
    r.f[1] = c.vector.y;
    r.f[2] = c.vector.z;
    r.f[3] = c.vector.w;
    Put(r);
    // Goes through SetColor and not SetVector, although the command carries both kinds of value in
    // the same field.
    RenderDevice::Globals().SetColor(c.id, {c.vector.x, c.vector.y, c.vector.z, c.vector.w});
}
void RenderContext::RunSetGlobalMatrix(const CommandBuffer&, const RenderCommand& c) {
    Put(Rec(TraceOp::SetGlobalMatrix, c.id));
    RenderDevice::Globals().SetMatrix(c.id, c.matrix);
}
void RenderContext::RunSetGlobalTexture(const CommandBuffer&, const RenderCommand& c) {
    Put(Rec(TraceOp::SetGlobalTexture, c.id, c.target.TraceName()));
    // The identifier is resolved at this moment. If the name later refers to another texture, this
    // global does not follow.
    RenderDevice::Globals().SetTexture(c.id, ResolveTexture(c.target));
}
void RenderContext::RunSetGlobalVectorArray(const CommandBuffer& b, const RenderCommand& c) {
    TraceRecord r = Rec(TraceOp::SetGlobalVectorArray, c.id);
    // The trace holds the element count and not the values; those stay in the buffer b and are
    // fetched below.
    r.i[0] = static_cast<int32_t>(c.arrayCount);
    Put(r);
    RenderDevice::Globals().SetVectorArray(c.id, b.Vectors(c));
}
void RenderContext::RunSetGlobalFloatArray(const CommandBuffer& b, const RenderCommand& c) {
    TraceRecord r = Rec(TraceOp::SetGlobalFloatArray, c.id);
    r.i[0] = static_cast<int32_t>(c.arrayCount);
    Put(r);
    RenderDevice::Globals().SetFloatArray(c.id, b.Floats(c));
}
void RenderContext::RunSetGlobalMatrixArray(const CommandBuffer& b, const RenderCommand& c) {
    TraceRecord r = Rec(TraceOp::SetGlobalMatrixArray, c.id);
    r.i[0] = static_cast<int32_t>(c.arrayCount);
    Put(r);
    RenderDevice::Globals().SetMatrixArray(c.id, b.Matrices(c));
}
void RenderContext::RunSetGlobalBuffer(const CommandBuffer&, const RenderCommand& c) {
    Put(Rec(TraceOp::SetGlobalBuffer, c.id, NameOf(c.buffer.Get())));
    RenderDevice::Globals().SetBuffer(c.id, c.buffer);
}
void RenderContext::RunEnableShaderKeyword(const CommandBuffer&, const RenderCommand& c) {
    Put(Rec(TraceOp::EnableShaderKeyword, c.id));
    // Applies to draws of every material from here on, since ContextFor hands the global keyword
    // set to each of them.
    RenderDevice::GlobalKeywords().Enable(c.id);
}
void RenderContext::RunDisableShaderKeyword(const CommandBuffer&, const RenderCommand& c) {
    Put(Rec(TraceOp::DisableShaderKeyword, c.id));
    RenderDevice::GlobalKeywords().Disable(c.id);
}
void RenderContext::RunSetComputeFloatParam(const CommandBuffer&, const RenderCommand& c) {
    TraceRecord r = Rec(TraceOp::SetComputeFloatParam, c.id, NameOf(c.compute.Get()));
    r.f[0] = c.vector.x;
    Put(r);
    // Compute parameters are stored on the shader object itself in command order, so a dispatch
    // sees the latest value set before it, and the value remains for later buffers.
    c.compute->SetFloat(c.id, c.vector.x);
}
void RenderContext::RunSetComputeIntParam(const CommandBuffer&, const RenderCommand& c) {
    TraceRecord r = Rec(TraceOp::SetComputeIntParam, c.id, NameOf(c.compute.Get()));
    r.i[0] = c.ints[0];
    Put(r);
    c.compute->SetInt(c.id, c.ints[0]);
}
void RenderContext::RunSetComputeVectorParam(const CommandBuffer&, const RenderCommand& c) {
    TraceRecord r = Rec(TraceOp::SetComputeVectorParam, c.id, NameOf(c.compute.Get()));
    r.f[0] = c.vector.x;
    r.f[1] = c.vector.y;
    r.f[2] = c.vector.z;
    r.f[3] = c.vector.w;
    Put(r);
    c.compute->SetVector(c.id, c.vector);
}
void RenderContext::RunSetComputeVectorArrayParam(const CommandBuffer& b, const RenderCommand& c) {
    TraceRecord r = Rec(TraceOp::SetComputeVectorArrayParam, c.id, NameOf(c.compute.Get()));
    r.i[0] = static_cast<int32_t>(c.arrayCount);
    Put(r);
    c.compute->SetVectorArray(c.id, b.Vectors(c));
}
void RenderContext::RunSetComputeMatrixParam(const CommandBuffer&, const RenderCommand& c) {
    Put(Rec(TraceOp::SetComputeMatrixParam, c.id, NameOf(c.compute.Get())));
    c.compute->SetMatrix(c.id, c.matrix);
}
void RenderContext::RunSetComputeTextureParam(const CommandBuffer&, const RenderCommand& c) {
    // ints[3] is the kernel index and has to be valid in every mode, as the trace looks up the
    // kernel's name.
    Put(Rec(TraceOp::SetComputeTextureParam, c.id, NameOf(c.compute.Get()),
            PropertyId::Of(c.compute->Kernel(c.ints[3]).name), c.target.TraceName()));
    // Textures and buffers are bound per kernel, unlike the scalar and vector parameters above, so
    // two kernels reading the same texture need two commands.
    c.compute->SetTexture(c.ints[3], c.id, ResolveTexture(c.target));
}
void RenderContext::RunSetComputeBufferParam(const CommandBuffer&, const RenderCommand& c) {
    Put(Rec(TraceOp::SetComputeBufferParam, c.id, NameOf(c.compute.Get()),
            PropertyId::Of(c.compute->Kernel(c.ints[3]).name), NameOf(c.buffer.Get())));
    c.compute->SetBuffer(c.ints[3], c.id, c.buffer);
}
void RenderContext::RunEnableComputeKeyword(const CommandBuffer&, const RenderCommand& c) {
    Put(Rec(TraceOp::EnableComputeKeyword, c.id, NameOf(c.compute.Get())));
    // The command carries an id, while the compute shader takes the keyword by name.
    c.compute->EnableKeyword(PropertyId::Name(c.id));
}
void RenderContext::RunDisableComputeKeyword(const CommandBuffer&, const RenderCommand& c) {
    Put(Rec(TraceOp::DisableComputeKeyword, c.id, NameOf(c.compute.Get())));
    c.compute->DisableKeyword(PropertyId::Name(c.id));
}
void RenderContext::RunDispatchCompute(const CommandBuffer&, const RenderCommand& c) {
    // The first name slot stays 0 because a dispatch has no property of its own.
    TraceRecord r =
        Rec(TraceOp::DispatchCompute, 0, NameOf(c.compute.Get()), PropertyId::Of(c.compute->Kernel(c.ints[3]).name));
    // These are group counts and not thread counts: 2 x 2 x 2 groups of a 4 x 4 x 2 kernel cover 8
    // x 8 x 4 voxels.
    r.i[0] = c.ints[0];
    r.i[1] = c.ints[1];
    r.i[2] = c.ints[2];
    Put(r);
    if (!RenderDevice::Executes()) return;
    c.compute->Dispatch(c.ints[3], c.ints[0], c.ints[1], c.ints[2]);
}
void RenderContext::RunSetViewProjectionMatrices(const CommandBuffer&, const RenderCommand& c) {
    Put(Rec(TraceOp::SetViewProjectionMatrices));
    // The matrices are not part of the trace record. They last until the next such command or a
    // call to SetViewProjection.
    SetViewProjection(c.matrix, c.matrix2);
}
void RenderContext::RunSetViewport(const CommandBuffer&, const RenderCommand& c) {
    TraceRecord r = Rec(TraceOp::SetViewport);
    r.f[0] = c.vector.x;
    r.f[1] = c.vector.y;
    r.f[2] = c.vector.z;
    r.f[3] = c.vector.w;
    Put(r);
    // Stored unrounded as x, y, width, height; Target() floors it. It holds until the next bind,
    // and a blit binds too.
    m_Viewport = Rect(c.vector.x, c.vector.y, c.vector.z, c.vector.w);
}
void RenderContext::RunBeginSample(const CommandBuffer&, const RenderCommand& c) {
    // Sample markers only bracket a stretch of the trace and change no state.
    Put(Rec(TraceOp::BeginSample, c.id));
}
void RenderContext::RunEndSample(const CommandBuffer&, const RenderCommand& c) { Put(Rec(TraceOp::EndSample, c.id)); }

// ---- context actions ----

void RenderContext::DrawRenderers(const CullingResults& culling, const DrawingSettings& drawing,
                                  const FilteringSettings& filtering) {
    // One draw: a renderer's sub-mesh with one pass, plus the keys it is sorted by. The raw
    // pointers rely on the culling results and drawing settings outliving the call.
    struct Item {
        MeshRenderer* renderer;
        Material* material;
        int32_t subMesh, pass, queue, tagOrder, instance;
        float distance;
    };
    // Kept per thread so its capacity is reused from call to call; clearing it drops what the
    // previous call left.
    thread_local std::vector<Item> items;
    items.clear();
    for (const Ref<MeshRenderer>& r : culling.visibleRenderers) {
        if (!r || !r->IsActiveAndEnabled() || !r->mesh) continue;
        const int32_t layer = r->Layer();
        // The range is tested before the shift, since shifting a 32-bit value by 32 or more is
        // undefined. Layer 3 passes when the mask has bit 8 set.
        if (layer < 0 || layer > 31 || !(filtering.layerMask & (1u << layer))) continue;
        // Distance along the camera's forward axis and not a straight line, so objects side by
        // side at the same depth compare equal. It is negative behind the camera.
        const float distance = Vector3::Dot(r->WorldBounds().center - culling.cameraPosition, culling.cameraForward);
        for (size_t m = 0; m < r->materials.size(); ++m) {
            Material* mat = drawing.overrideMaterial ? drawing.overrideMaterial.Get() : r->materials[m].Get();
            // A slot without a material of its own is skipped even when an override is set.
            if (!r->materials[m] || !mat || !mat->GetShader()) continue;
            // Queue and pass tag below come from the renderer's own material, so an override
            // changes how an object is drawn but not whether it is selected.
            const int32_t queue = r->QueueOf(m);
            if (queue < filtering.queueMin || queue > filtering.queueMax) continue;
            for (size_t t = 0; t < drawing.passTags.size(); ++t) {
                int32_t pass = -1;
                const Ref<Shader>& sh = r->materials[m]->GetShader();
                // The first pass with the tag is taken. A slot that matches two of the requested
                // tags gives two items and is drawn twice.
                for (int32_t p = 0; p < sh->PassCount(); ++p)
                    if (PropertyId::Of(sh->Pass(p).Tag()) == drawing.passTags[t]) {
                        pass = p;
                        break;
                    }
                if (pass < 0) continue;
                // The index found so far belongs to the renderer's own shader and means nothing in
                // the override's, so it is replaced.
                if (drawing.overrideMaterial) pass = drawing.overridePass;
                items.push_back({r.Get(), mat, static_cast<int32_t>(m), pass, queue, static_cast<int32_t>(t),
                                 r->GetInstanceID(), distance});
            }
        }
    }
    // Only CommonTransparent sorts far to near; other sorted modes go near to far, and None keeps
    // the culling order.
    const bool backToFront = drawing.sorting == SortingCriteria::CommonTransparent;
    // A total order (down to the sub-mesh), so the sort needs no buffer.
    if (drawing.sorting != SortingCriteria::None)
        std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
            // Queue is compared first, so distance matters only within a queue: at distances 2 and
            // 9, opaque order draws 2 first and transparent order draws 9 first.
            if (a.queue != b.queue) return a.queue < b.queue;
            if (a.distance != b.distance) return backToFront ? a.distance > b.distance : a.distance < b.distance;
            // The remaining keys settle equal distances, so the order does not depend on how
            // std::sort treats ties.
            if (a.instance != b.instance) return a.instance < b.instance;
            if (a.tagOrder != b.tagOrder) return a.tagOrder < b.tagOrder;
            return a.subMesh < b.subMesh;
        });
    TraceRecord r = Rec(TraceOp::DrawRenderers, drawing.passTags.empty() ? 0 : drawing.passTags[0]);
    r.i[0] = filtering.queueMin;
    r.i[1] = filtering.queueMax;
    r.i[2] = static_cast<int32_t>(filtering.layerMask);
    // The number of draws is known before the mode check, so filtering can be checked from the
    // trace alone.
    r.i[3] = static_cast<int32_t>(items.size());
    Put(r);
    if (!items.empty()) MarkWritten();
    if (!RenderDevice::Executes()) return;
    for (const Item& it : items) {
        const Matrix4x4 model = it.renderer->LocalToWorld();
        DrawMeshNow(*it.renderer->mesh, std::span<const Matrix4x4>(&model, 1), *it.material, it.subMesh, it.pass,
                    it.renderer->propertyBlock.get());
    }
}

// Fills the background with the skybox's first pass, using the current target and matrices.
void RenderContext::DrawSkybox(const Ref<Material>& skybox) {
    Put(Rec(TraceOp::DrawSkybox, m_CameraName));
    if (skybox) MarkWritten();
    // The pass count is checked because Pass(0) is used below.
    if (!RenderDevice::Executes() || !skybox || !skybox->GetShader() || skybox->PassCount() == 0) return;
    const ShaderContext ctx = ContextFor(*skybox, nullptr);
    // Tested against the far plane value 1, the sky lands only where nothing nearer has been
    // written, so it belongs after the opaque draws.
    Rasterizer::DrawFullscreen(Target(), skybox->GetShader()->Pass(0), ctx, true, 1.0f);
}

// Draws the visible shadow casters from the light into whatever target is bound, so the shadow map
// must be bound beforehand. Selection and tracing happen in every mode, drawing only in execute
// mode.
void RenderContext::DrawShadows(const ShadowDrawingSettings& s) {
    int32_t casters = 0;
    thread_local std::vector<MeshRenderer*> list;
    list.clear();
    if (s.culling)
        for (const Ref<MeshRenderer>& r : s.culling->visibleRenderers) {
            if (!r || !r->IsActiveAndEnabled() || !r->mesh || r->shadowCastingMode == ShadowCastingMode::Off) continue;
            // splitSphere holds a centre in xyz and a radius in w; a radius of 0 or less turns
            // this test off.
            if (s.splitSphere.w > 0) {
                const Bounds b = r->WorldBounds();
                const Vector3 c(s.splitSphere.x, s.splitSphere.y, s.splitSphere.z);
                // Clamping the centre to the box gives the box's nearest point. For a box from 0
                // to 2 on each axis and a centre (5, 1, 1) that is (2, 1, 1), 3 units away: radius
                // 2 skips the caster (9 > 4), radius 3 keeps it.
                const Vector3 closest = Vector3::Max(b.Min(), Vector3::Min(c, b.Max()));
                if ((closest - c).SqrMagnitude() > s.splitSphere.w * s.splitSphere.w) continue;
            }
            list.push_back(r.Get());
            ++casters;
        }
    TraceRecord r = Rec(TraceOp::DrawShadows);
    r.i[0] = s.lightIndex;
    r.i[1] = s.cascade;
    r.i[2] = casters;
    Put(r);
    if (!RenderDevice::Executes()) return;
    // ContextFor reads the matrices from the members, so the light's are swapped in for the loop
    // and the camera's put back at the end. An early return added in between would leave later
    // draws with the light's view.
    const Matrix4x4 keepView = m_View, keepProj = m_Projection;
    m_View = s.view;
    m_Projection = s.projection;
    static const int32_t kShadowCaster = PropertyId::Of("ShadowCaster");
    ShaderPass depthOnly;
    depthOnly.name = "ShadowCaster";
    depthOnly.colorMask = 0;
    depthOnly.cull = CullMode::Off;
    depthOnly.fragment = [](const FragmentInput&, const ShaderContext&, Color& out) {
        out = {};
        return true;
    };
    for (MeshRenderer* mr : list) {
        const Matrix4x4 model = mr->LocalToWorld();
        for (size_t m = 0; m < mr->materials.size(); ++m) {
            const Material* mat = mr->materials[m].Get();
            if (!mat || !mat->GetShader()) continue;
            const Ref<Shader>& sh = mat->GetShader();
            int32_t pass = -1;
            // The loop does not stop at a match, so the last pass with the tag is the one used.
            for (int32_t p = 0; p < sh->PassCount(); ++p)
                if (PropertyId::Of(sh->Pass(p).Tag()) == kShadowCaster) pass = p;
            const ShaderContext ctx = [&] {
                ShaderContext c = ContextFor(*mat, mr->propertyBlock.get());
                // ContextFor leaves the model matrix unset, so it is filled in here for the pass.
                c.model = model;
                return c;
            }();
            const ShaderPass& use = pass >= 0 ? sh->Pass(pass) : depthOnly;
            // The material's slot number is also the sub-mesh number.
            Rasterizer::DrawMesh(Target(), use, ctx, *mr->mesh, static_cast<int32_t>(m),
                                 std::span<const Matrix4x4>(&model, 1));
        }
    }
    m_View = keepView;
    m_Projection = keepProj;
}

// Runs the callbacks in list order and in every mode, passing over empty ones. A callback must not
// add to or remove from the list, because the loop holds iterators into it.
void RenderContext::InvokeOnRenderObjectCallbacks() {
    Put(Rec(TraceOp::InvokeOnRenderObjectCallbacks));
    for (auto& cb : RenderObjectCallbacks())
        if (cb) cb();
}

// Only leaves a record: commands have already run by the time ExecuteCommandBuffer returns, so
// nothing is waiting here.
void RenderContext::Submit() { Put(Rec(TraceOp::Submit)); }

// Ends a camera's work by releasing temporaries that no command released. A warning appears once
// per name for the whole process, so a leak repeated in every frame does not flood the log.
void RenderContext::EndCamera() {
    for (auto& t : m_Temporaries) {
        bool first = false;
        {
            // The lock covers the shared set only and is let go before the message is logged.
            std::lock_guard g(g_LeakLock);
            first = LoggedLeaks().insert(t.id).second;
        }
        if (first)
            Log::Warning("The temporary render texture '" + PropertyId::Name(t.id) +
                         "' was still held when the camera finished; it is released.");
        // As in RunReleaseTemporaryRT, a global that now shows another texture is left alone.
        if (RenderDevice::Globals().GetTexture(t.id).Get() == t.texture.Get())
            RenderDevice::Globals().ClearTexture(t.id);
        RenderDevice::Temporaries().Release(t.texture);
    }
    m_Temporaries.clear();
    // The bound targets may be among the textures just released, so both are dropped; the next
    // camera has to bind its own.
    m_Color = m_Depth = nullptr;
}

}  // namespace Engine
