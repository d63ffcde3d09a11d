/*
 * Implements the passes that surround the renderer's main draws: depth and normal prepasses, the
 * grading table, keyword switches, a stencil pass and an atlas of spot-light shadows. Setup stores
 * a pass's inputs, Configure takes a temporary texture, Execute records or draws, and FrameCleanup
 * gives the texture back. The m_Allocated flag links the last two, so a frame in which Configure
 * took nothing releases nothing. Object passes draw the camera's cull results through filters
 * fixed at construction. Materials are created on first use and kept, and command buffers live in
 * function statics that are cleared before they are refilled.
 */
#include "render/features/forward/ZForwardPasses.h"

#include <algorithm>
#include <cmath>

#include "engine/render/pipeline/Light.h"
#include "render/features/forward/ZForwardShaders.h"

namespace DWEX::Rendering::Zell {

using Engine::CommandBuffer;
using Engine::RenderContext;
using Engine::RenderingData;
using Engine::RenderTargetIdentifier;
using Engine::RenderTextureDesc;

namespace {

// The tags an override material draws over: everything the object passes would draw, plus the depth passes.
Engine::DrawingSettings OverrideDrawing(const char* extraTag, const Engine::Ref<Engine::Material>& material) {
    // Objects are picked by the tags of their own shaders but drawn with the override material. An
    // object whose shader has none of these five tags is therefore missing from the prepass.
    Engine::DrawingSettings d(
        {Engine::PropertyId::Of(Engine::PassTags::Forward), Engine::PropertyId::Of(Engine::PassTags::ForwardLegacy),
         Engine::PropertyId::Of(Engine::PassTags::Unlit), Engine::PropertyId::Of("ZellForward"),
         Engine::PropertyId::Of(extraTag)},
        Engine::SortingCriteria::CommonOpaque);
    d.overrideMaterial = material;
    return d;
}

// Each caller keeps its own buffer, reused every frame, so a steady frame records without allocating.
template <class Body>
void Run(RenderContext& context, CommandBuffer& cmd, Body&& body) {
    // The buffer still holds what its last use recorded; without the clear those commands would be
    // submitted again.
    cmd.Clear();
    body(cmd);
    context.ExecuteCommandBuffer(cmd);
}

// Allocated once and deliberately not deleted, so the reference stays valid even during static
// destruction at exit. Bind the result to a function-local static as the callers here do; a plain
// call in Execute would allocate a buffer every frame.
CommandBuffer& Buffer(const char* name) { return *new CommandBuffer(name); }

}  // namespace

// ---- depth prepass ----

ZDepthOnlyPass::ZDepthOnlyPass(int32_t event, int32_t queueMin, int32_t queueMax, uint32_t layerMask)
    : ZRenderPass("ZDepthOnlyPass"), m_Filtering{queueMin, queueMax, layerMask} {
    renderPassEvent = event;
}

void ZDepthOnlyPass::Setup(const RenderTextureDesc& baseDescriptor, const RenderTargetIdentifier& depth) {
    if (IsSwitchedOff()) return;
    m_Descriptor = baseDescriptor;
    // The texture's main format is itself a depth format, so no extra depth buffer is requested.
    // The rest of the descriptor, such as the size, comes from the camera's.
    m_Descriptor.colorFormat = Engine::GraphicsFormat::Depth24;
    m_Descriptor.depthBufferBits = 0;
    m_Descriptor.msaaSamples = 1;
    m_Depth = depth;
}

void ZDepthOnlyPass::Configure(CommandBuffer& cmd, RenderTextureDesc&) {
    // Only a target named by a shader property can be allocated as a temporary. For other kinds
    // m_Allocated stays false and FrameCleanup has nothing to release.
    if (m_Depth.kind != RenderTargetIdentifier::Kind::Property) return;
    cmd.GetTemporaryRT(m_Depth.nameId, m_Descriptor, Engine::FilterMode::Point);
    m_Allocated = true;
    ConfigureTarget(m_Depth);
    ConfigureClear(Engine::ClearFlag::All, Engine::Color::black);
}

void ZDepthOnlyPass::Execute(RenderContext& context, RenderingData& renderingData) {
    if (IsSwitchedOff()) return;
    // Material and drawing settings are made together, so m_Drawing is valid whenever m_Material
    // is set. If creation fails the frame is skipped and the next Execute tries again.
    if (!m_Material) {
        m_Material = ZForwardShaders::CreateMaterial(ZForwardShaders::kDepthOnly, "ZDepthOnlyPass");
        if (!m_Material) return;
        m_Drawing = OverrideDrawing("DepthOnly", m_Material);
    }
    context.DrawRenderers(renderingData.cullResults, m_Drawing, m_Filtering);
}

void ZDepthOnlyPass::FrameCleanup(CommandBuffer& cmd) {
    if (!m_Allocated) return;
    // Releases by the id now in m_Depth, so Setup must not switch to another target between
    // Configure and this call.
    cmd.ReleaseTemporaryRT(m_Depth.nameId);
    m_Allocated = false;
}

// ---- normals ----

ZNormalPass::ZNormalPass(int32_t event, int32_t queueMin, int32_t queueMax, uint32_t layerMask)
    : ZRenderPass("ZNormalPass"), m_Filtering{queueMin, queueMax, layerMask} {
    renderPassEvent = event;
}

void ZNormalPass::Setup(const RenderTextureDesc& baseDescriptor, const RenderTargetIdentifier& normals) {
    if (IsSwitchedOff()) return;
    m_Descriptor = baseDescriptor;
    m_Descriptor.colorFormat = Engine::GraphicsFormat::RGBA8;
    // Unlike the depth prepass, this target is a colour image, so it needs a depth buffer of its
    // own for the nearest surface to win.
    m_Descriptor.depthBufferBits = 24;
    m_Descriptor.msaaSamples = 1;
    m_Normals = normals;
}

void ZNormalPass::Configure(CommandBuffer& cmd, RenderTextureDesc&) {
    if (IsSwitchedOff() || m_Normals.kind != RenderTargetIdentifier::Kind::Property) return;
    cmd.GetTemporaryRT(m_Normals.nameId, m_Descriptor, Engine::FilterMode::Point);
    m_Allocated = true;
    ConfigureTarget(m_Normals);
    // Clears depth along with colour, as the attached depth buffer is a fresh temporary. Pixels no
    // object covers keep the mid grey.
    ConfigureClear(Engine::ClearFlag::All, Engine::Color(0.5f, 0.5f, 0.5f, 1));
}

void ZNormalPass::Execute(RenderContext& context, RenderingData& renderingData) {
    if (IsSwitchedOff()) return;
    if (!m_Material) {
        m_Material = ZForwardShaders::CreateMaterial(ZForwardShaders::kNormals, "ZNormalPass");
        if (!m_Material) return;
        m_Drawing = OverrideDrawing("DepthNormals", m_Material);
    }
    context.DrawRenderers(renderingData.cullResults, m_Drawing, m_Filtering);
}

void ZNormalPass::FrameCleanup(CommandBuffer& cmd) {
    if (!m_Allocated) return;
    cmd.ReleaseTemporaryRT(m_Normals.nameId);
    m_Allocated = false;
}

// ---- grading lookup table ----

ZColorGradingLutPass::ZColorGradingLutPass(int32_t event, const Engine::PostProcessResources& data)
    : ZRenderPass("ZColorGradingLutPass"), m_Data(data) {
    renderPassEvent = event;
}

// Without an asset the size is 32; otherwise the asset's value is forced into 16 to 65, so 8
// becomes 16 and 100 becomes 65. The limits also bound the texture, whose width is the square of
// this number.
int32_t ZColorGradingLutPass::LutSize() {
    const auto& asset = Engine::RenderPipeline::Asset();
    const int32_t size = asset ? asset->colorGradingLutSize : 32;
    return std::clamp(size, 16, 65);
}

void ZColorGradingLutPass::Setup(const RenderTargetIdentifier& internalLut) {
    if (IsSwitchedOff()) return;
    m_InternalLut = internalLut;
}

void ZColorGradingLutPass::Configure(CommandBuffer& cmd, RenderTextureDesc&) {
    if (IsSwitchedOff() || m_InternalLut.kind != RenderTargetIdentifier::Kind::Property) return;
    const int32_t size = LutSize();
    const auto& asset = Engine::RenderPipeline::Asset();
    const bool hdr = asset && asset->colorGradingMode == Engine::ColorGradingMode::HighDynamicRange;
    // A size of 32 gives 1024 x 32 and the largest, 65, gives 4225 x 65. Without an asset the
    // table has 8 bits per channel. No target is configured here because the blit in Execute names
    // its destination itself.
    RenderTextureDesc desc(size * size, size, hdr ? Engine::GraphicsFormat::RGBA16F : Engine::GraphicsFormat::RGBA8);
    cmd.GetTemporaryRT(m_InternalLut.nameId, desc, Engine::FilterMode::Bilinear);
    m_Allocated = true;
}

void ZColorGradingLutPass::Execute(RenderContext& context, RenderingData&) {
    // Without the temporary from Configure the blit would have no texture to write to.
    if (IsSwitchedOff() || !m_Allocated) return;
    if (!m_Material) m_Material = ZForwardShaders::CreateMaterial(ZForwardShaders::kGradingLut, "ZColorGradingLutPass");
    if (!m_Material) return;
    static CommandBuffer& buffer = Buffer("Color Grading LUT");
    // There is no source image: pass 0 of the material computes the table's contents.
    Run(context, buffer, [&](CommandBuffer& cmd) { cmd.Blit({}, m_InternalLut, m_Material, 0); });
}

void ZColorGradingLutPass::FrameCleanup(CommandBuffer& cmd) {
    if (!m_Allocated) return;
    cmd.ReleaseTemporaryRT(m_InternalLut.nameId);
    m_Allocated = false;
}

// Drops only the material. The pass stays usable, since the next Execute creates it again.
void ZColorGradingLutPass::Cleanup() { m_Material = {}; }

// ---- vertex fog ----

ZSetupVertexFogPass::ZSetupVertexFogPass(int32_t event) : ZRenderPass("ZSetupVertexFogPass") {
    renderPassEvent = event;
}

void ZSetupVertexFogPass::Execute(RenderContext& context, RenderingData&) {
    if (IsSwitchedOff()) return;
    static CommandBuffer& buffer = Buffer("Setup Vertex Fog");
    Run(context, buffer, [](CommandBuffer& cmd) { cmd.EnableShaderKeyword(kKeyword); });
    // Remembers that the keyword was turned on, so FrameCleanup turns it off only after a frame in
    // which this pass ran and does not touch it otherwise.
    m_Enabled = true;
}

void ZSetupVertexFogPass::FrameCleanup(CommandBuffer& cmd) {
    if (!m_Enabled) return;
    cmd.DisableShaderKeyword(kKeyword);
    m_Enabled = false;
}

// ---- post-processing exclusion stencil ----

ZPPExcludeStencilPass::ZPPExcludeStencilPass(int32_t event, int32_t queueMin, int32_t queueMax, uint32_t layerMask)
    : ZRenderPass("ZPPExcludeStencilPass"), m_Filtering{queueMin, queueMax, layerMask} {
    renderPassEvent = event;
}

void ZPPExcludeStencilPass::Setup(const RenderTargetIdentifier& color, const RenderTargetIdentifier& depth) {
    m_Color = color;
    m_DepthTarget = depth;
}

void ZPPExcludeStencilPass::Execute(RenderContext& context, RenderingData& renderingData) {
    if (IsSwitchedOff()) return;
    // No override material here: objects are drawn with their own shader pass of this tag, and
    // those without one are left out. The settings never change, so one static copy serves every
    // instance.
    static const Engine::DrawingSettings drawing({Engine::PropertyId::Of("PPExcludeStencil")},
                                                 Engine::SortingCriteria::CommonOpaque);
    context.DrawRenderers(renderingData.cullResults, drawing, m_Filtering);
}

// ---- transparent settings ----

ZTransparentSettingsPass::ZTransparentSettingsPass(int32_t event, bool shadowReceiveSupported)
    : ZRenderPass("ZTransparentSettingsPass"), m_ShadowReceiveSupported(shadowReceiveSupported) {
    renderPassEvent = event;
}

void ZTransparentSettingsPass::Execute(RenderContext& context, RenderingData&) {
    // When transparents may receive shadows, the keywords must stay as the shadow passes left
    // them.
    if (IsSwitchedOff() || m_ShadowReceiveSupported) return;
    static CommandBuffer& buffer = Buffer("Transparent Settings");
    Run(context, buffer, [](CommandBuffer& cmd) {
        // Nothing in this pass turns the keywords back on, so it has to run after the draws that
        // should still receive shadows. The additional-light keyword returns when the shadow
        // caster pass below next executes with slices.
        cmd.DisableShaderKeyword("_MAIN_LIGHT_SHADOWS");
        cmd.DisableShaderKeyword("_MAIN_LIGHT_SHADOWS_CASCADE");
        cmd.DisableShaderKeyword(ZAdditionalLightsShadowCasterPass::kKeyword);
    });
}

// ---- additional-light shadows ----

ZAdditionalLightsShadowCasterPass::ZAdditionalLightsShadowCasterPass(int32_t event)
    : ZRenderPass("ZAdditionalLightsShadowCasterPass") {
    renderPassEvent = event;
}

bool ZAdditionalLightsShadowCasterPass::Setup(RenderingData& rd) {
    // The reset comes before every early return. Configure and Execute decide by m_Slices, so
    // slices left from the last frame would otherwise be rendered again, and the keyword would
    // have shaders sample an atlas this frame does not fill.
    m_Lights.clear();
    m_Slices.clear();
    Engine::RenderDevice::DisableKeyword(kKeyword);
    if (IsSwitchedOff()) return false;
    Engine::Bounds bounds;
    if (!Engine::ShadowUtils::GetShadowCasterBounds(rd.cullResults, bounds)) return false;
    // Lights are taken in visible order until kMaxLights is reached; later ones get no shadow map.
    for (size_t i = 0; i < rd.visibleLights.size() && m_Lights.size() < static_cast<size_t>(kMaxLights); ++i) {
        const Engine::VisibleLight& v = rd.visibleLights[i];
        // An entry without a light ends the scan rather than being skipped, so entries after it
        // are not considered.
        if (!v.light) break;
        if (static_cast<int32_t>(i) == rd.lightData.mainLightIndex) continue;
        // Spot lights only: a point light would need six faces.
        if (v.lightType != Engine::LightType::Spot || v.light->shadows == Engine::LightShadows::None ||
            v.light->shadowStrength <= 0 || !(v.range > 0))
            continue;
        // Stores the index into visibleLights, not the light, because DrawShadows needs it too.
        // The visible list must therefore keep its order until Execute has run.
        m_Lights.push_back(static_cast<int32_t>(i));
    }
    if (m_Lights.empty()) return false;
    const auto n = static_cast<int32_t>(m_Lights.size());
    // Finds the smallest square grid that holds all the lights. Five lights need 3 per row, giving
    // tiles of 1024 / 3 = 341 texels; sixteen need 4 per row and tiles of 256.
    int32_t perRow = 1;
    while (perRow * perRow < n)
        ++perRow;
    const int32_t tile = kAtlasSize / perRow;
    for (int32_t k = 0; k < n; ++k) {
        const Engine::VisibleLight& v = rd.visibleLights[static_cast<size_t>(m_Lights[static_cast<size_t>(k)])];
        Engine::ShadowSliceData s;
        // Tiles fill row by row. With 3 per row, light k = 4 falls in column 1, row 1, at offset
        // (341, 341).
        s.offsetX = (k % perRow) * tile;
        s.offsetY = (k / perRow) * tile;
        s.resolution = tile;
        // Flips z after moving into the light's space: a point at local z = 5 gets view z = -5,
        // the side an OpenGL-style projection looks toward.
        s.viewMatrix = Engine::Matrix4x4::Scale({1, 1, -1}) * v.localToWorld.Inverse();
        // The floor keeps the near plane above zero, which a perspective projection requires.
        const float nearPlane = std::max(v.light->shadowNearPlane, 0.01f);
        // The angle stays below 180 degrees, where the tangent of its half diverges, and the
        // aspect of 1 matches the square tile. The far plane is at least twice the near one: with
        // near 0.01 and range 0.015 it becomes 0.02, so the depth range cannot collapse.
        s.projectionMatrix = Engine::Matrix4x4::Perspective(std::clamp(v.spotAngle, 1.0f, 179.0f), 1, nearPlane,
                                                            std::max(v.range, nearPlane * 2));
        s.shadowTransform = Engine::ShadowUtils::GetShadowTransform(s.projectionMatrix, s.viewMatrix);
        // Moves the transform from the whole map into this light's tile of the atlas, so the
        // offsets, resolution and shadowTransform have to be filled in first.
        Engine::ShadowUtils::ApplySliceTransform(s, kAtlasSize, kAtlasSize);
        m_Slices.push_back(s);
    }
    return true;
}

void ZAdditionalLightsShadowCasterPass::Configure(CommandBuffer& cmd, RenderTextureDesc&) {
    // Setup found no shadowed light, so no atlas is taken and FrameCleanup will have nothing to
    // release.
    if (m_Slices.empty()) return;
    static const int32_t id = Engine::PropertyId::Of("_AdditionalLightsShadowmapTexture");
    cmd.GetTemporaryRT(id, RenderTextureDesc(kAtlasSize, kAtlasSize, Engine::GraphicsFormat::Depth16),
                       Engine::FilterMode::Bilinear);
    m_Allocated = true;
    ConfigureTarget(RenderTargetIdentifier(id));
    // The whole atlas is cleared once here, before the tiles are drawn one after another into the
    // same texture.
    ConfigureClear(Engine::ClearFlag::All, Engine::Color::black);
}

void ZAdditionalLightsShadowCasterPass::Execute(RenderContext& context, RenderingData& rd) {
    if (IsSwitchedOff() || m_Slices.empty()) return;
    // Both arrays are refilled to their full length of 16 each frame, so entries beyond this
    // frame's lights do not keep old matrices or strengths.
    m_WorldToShadow.assign(static_cast<size_t>(kMaxLights), Engine::Matrix4x4::identity);
    m_Params.assign(static_cast<size_t>(kMaxLights), Engine::Vector4());
    static Engine::CommandBuffer& buffer = *new Engine::CommandBuffer("Render Additional Shadows");
    Engine::CommandBuffer* cmd = &buffer;
    cmd->Clear();
    for (size_t k = 0; k < m_Slices.size(); ++k) {
        const Engine::ShadowSliceData& s = m_Slices[k];
        // m_Lights and m_Slices run in parallel: entry k of both describes the same light.
        const Engine::VisibleLight& v = rd.visibleLights[static_cast<size_t>(m_Lights[k])];
        cmd->Clear();
        cmd->SetViewport(Engine::Rect(static_cast<float>(s.offsetX), static_cast<float>(s.offsetY),
                                      static_cast<float>(s.resolution), static_cast<float>(s.resolution)));
        Engine::ShadowUtils::SetupShadowCasterConstantBuffer(
            *cmd, v, Engine::ShadowUtils::GetShadowBias(v, s.projectionMatrix, static_cast<float>(s.resolution)));
        // Submitted before DrawShadows because that call goes straight to the context, not through
        // the buffer. Viewport and bias must already be in force, or the casters would land in
        // another light's tile.
        context.ExecuteCommandBuffer(*cmd);
        Engine::ShadowDrawingSettings settings;
        settings.culling = &rd.cullResults;
        settings.lightIndex = m_Lights[k];
        settings.view = s.viewMatrix;
        settings.projection = s.projectionMatrix;
        context.DrawShadows(settings);
        // Indexed by slice, not by visible light. If visible light 3 is the first one with
        // shadows, its matrix is entry 0, and ShadowedLights() gives the way back.
        m_WorldToShadow[k] = s.shadowTransform;
        // x holds the shadow strength and y is 1 for soft shadows, 0 for hard ones.
        m_Params[k] = {v.light->shadowStrength, v.light->shadows == Engine::LightShadows::Soft ? 1.0f : 0.0f, 0, 0};
    }
    cmd->Clear();
    static const int32_t matrices = Engine::PropertyId::Of("_AdditionalLightsWorldToShadow");
    static const int32_t params = Engine::PropertyId::Of("_AdditionalShadowParams");
    cmd->SetGlobalMatrixArray(matrices, m_WorldToShadow);
    cmd->SetGlobalVectorArray(params, m_Params);
    // Enabled last, once the atlas is drawn and the matrices and parameters are set, so no shader
    // variant that reads them runs on old data. The keyword stays on past FrameCleanup, and the
    // next Setup turns it off.
    cmd->EnableShaderKeyword(kKeyword);
    context.ExecuteCommandBuffer(*cmd);
}

void ZAdditionalLightsShadowCasterPass::FrameCleanup(CommandBuffer& cmd) {
    if (!m_Allocated) return;
    static const int32_t id = Engine::PropertyId::Of("_AdditionalLightsShadowmapTexture");
    cmd.ReleaseTemporaryRT(id);
    m_Allocated = false;
}

}  // namespace DWEX::Rendering::Zell
