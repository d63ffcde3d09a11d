/*
 * Renders the main light's shadow map and publishes what receivers need to sample it. Setup picks
 * the light, sizes the map and computes one slice per cascade, or a single box around a locator in
 * custom mode. Configure allocates the texture, Execute draws the slices and sets keywords and
 * constants, and FrameCleanup releases the texture. The steps are linked by two members: a light
 * index of -1 means nothing to render, and the allocation flag tells the later steps whether a
 * texture exists.
 */
#include "render/features/forward/ZMainLightShadowCasterPass.h"

#include <algorithm>
#include <sstream>
#include <string>

#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/render/commands/RenderContext.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/pipeline/Light.h"
#include "render/features/ZRenderer.h"
#include "render/features/forward/ZShadowUtils.h"

namespace DWEX::Rendering::Zell {

using Engine::CommandBuffer;
using Engine::PropertyId;
using Engine::RenderingData;
using Engine::Vector4;

namespace {

struct ShadowIds {
    int32_t worldToShadow = PropertyId::Of("_MainLightWorldToShadow");
    int32_t params = PropertyId::Of("_MainLightShadowParams");
    int32_t spheres[4] = {PropertyId::Of("_CascadeShadowSplitSpheres0"), PropertyId::Of("_CascadeShadowSplitSpheres1"),
                          PropertyId::Of("_CascadeShadowSplitSpheres2"), PropertyId::Of("_CascadeShadowSplitSpheres3")};
    // One vector holds the squared radii of all four cascades.
    int32_t radii = PropertyId::Of("_CascadeShadowSplitSphereRadii");
    int32_t offsets[4] = {PropertyId::Of("_MainLightShadowOffset0"), PropertyId::Of("_MainLightShadowOffset1"),
                          PropertyId::Of("_MainLightShadowOffset2"), PropertyId::Of("_MainLightShadowOffset3")};
    int32_t size = PropertyId::Of("_MainLightShadowmapSize");
    int32_t texture = PropertyId::Of("_MainLightShadowmapTexture");
};
// Built on the first call, so the names are resolved once and not while static objects are still
// being initialised.
const ShadowIds& Ids() {
    static const ShadowIds ids;
    return ids;
}

// Setup turns these three off on the device and Execute turns them on again through its command
// buffer, once the map has been drawn.
constexpr const char* kShadowsKeyword = "_MAIN_LIGHT_SHADOWS";
constexpr const char* kCascadeKeyword = "_MAIN_LIGHT_SHADOWS_CASCADE";
constexpr const char* kSoftKeyword = "_SHADOWS_SOFT";

// Stream formatting drops trailing zeros, so the warning shows 0.1 where std::to_string would give
// 0.100000.
std::string Text(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

}  // namespace

ZMainLightShadowCasterPass::ZMainLightShadowCasterPass(int32_t event) : ZRenderPass("ZMainLightShadowCasterPass") {
    renderPassEvent = event;
}

// The renderer's own choice wins when it is zero or higher; otherwise the pipeline's main light is
// used. The result can still be negative or out of range, so Setup checks it before indexing.
int32_t ZMainLightShadowCasterPass::ShadowLightOf(const RenderingData& rd) {
    if (const auto* z = dynamic_cast<const ZRenderer*>(rd.cameraData.renderer))
        if (z->mainShadowLightIndex() >= 0) return z->mainShadowLightIndex();
    return rd.lightData.mainLightIndex;
}

// Returns whether there is a map to render. Keywords and per-frame state are reset ahead of the
// early returns, so a frame that bails out keeps nothing of the previous one.
bool ZMainLightShadowCasterPass::Setup(RenderingData& rd) {
    Engine::RenderDevice::DisableKeyword(kFormatKeyword);
    // Receivers must not sample a map that this frame does not render.
    Engine::RenderDevice::DisableKeyword(kShadowsKeyword);
    Engine::RenderDevice::DisableKeyword(kCascadeKeyword);
    Engine::RenderDevice::DisableKeyword(kSoftKeyword);
    m_MainLightShadowMatrices.fill(Engine::Matrix4x4());
    m_CascadeSlices.fill(Engine::ShadowSliceData());
    m_CascadeSplitDistances.fill(Vector4());
    m_CustomMode = false;
    m_ShadowLightIndex = -1;
    m_ShadowCasterCascadesCount = 0;
    if (IsSwitchedOff()) return false;
    const Engine::AdditionalCameraData* camera = rd.cameraData.additional.Get();
    // A camera without additional data counts as wanting shadows; just an explicit opt-out stops
    // the pass here.
    if (!rd.shadowData.supportsMainLightShadows || (camera != nullptr && !camera->renderShadows)) return false;
    const int32_t index = ShadowLightOf(rd);
    if (index < 0 || static_cast<size_t>(index) >= rd.visibleLights.size()) return false;
    const Engine::VisibleLight& light = rd.visibleLights[static_cast<size_t>(index)];
    if (!light.light) return false;
    if (light.lightType != Engine::LightType::Directional) {
        Engine::Log::Warning("Only directional lights are supported as main light.");
        return false;
    }
    if (light.light->shadows == Engine::LightShadows::None) return false;
    // The bounds themselves are not used further; the call serves to find out whether anything
    // casts a shadow at all.
    Engine::Bounds bounds;
    if (!Engine::ShadowUtils::GetShadowCasterBounds(rd.cullResults, bounds)) return false;

    // The count indexes the slice arrays below, so it is held between 1 and k_MaxCascades whatever
    // the settings say.
    m_ShadowCasterCascadesCount = std::clamp(rd.shadowData.mainLightShadowCascadesCount, 1, k_MaxCascades);
    const int32_t atlasWidth = std::max(1, rd.shadowData.mainLightShadowmapWidth);
    const int32_t atlasHeight = std::max(1, rd.shadowData.mainLightShadowmapHeight);
    const int32_t tile =
        Engine::ShadowUtils::GetMaxTileResolutionInAtlas(atlasWidth, atlasHeight, m_ShadowCasterCascadesCount);
    m_ShadowmapWidth = atlasWidth;
    // Two cascades lie side by side and need half the height: a 2048 x 2048 setting gives a 2048 x
    // 1024 map. The tile size above is worked out from the full height, before this cut.
    m_ShadowmapHeight = m_ShadowCasterCascadesCount == 2 ? std::max(1, atlasHeight / 2) : atlasHeight;
    // From here on the pass counts as active, so a failure further down has to set the index back
    // to -1.
    m_ShadowLightIndex = index;

    const bool custom = camera != nullptr && camera->m_UseCustomShadowMap && camera->m_CustomShadowMapLocator;
    // When the custom box cannot be built, control falls through to the ordinary cascades, so the
    // camera still gets shadows.
    if (custom && SetupCustom(rd, light, tile)) return true;
    for (int32_t i = 0; i < m_ShadowCasterCascadesCount; ++i) {
        Engine::ShadowSliceData& slice = m_CascadeSlices[static_cast<size_t>(i)];
        // One cascade that cannot be computed drops the whole map, since receivers would otherwise
        // sample a slice that was not drawn.
        if (!Engine::ShadowUtils::ExtractDirectionalLightMatrix(
                rd.cullResults, rd.cameraData, light, i, m_ShadowCasterCascadesCount,
                rd.shadowData.mainLightShadowCascadesSplit, tile, light.light->shadowNearPlane, slice)) {
            m_ShadowLightIndex = -1;
            return false;
        }
        // Has to run before the shadow transform is copied below, because it adapts the slice to
        // its place in the map.
        Engine::ShadowUtils::ApplySliceTransform(slice, m_ShadowmapWidth, m_ShadowmapHeight);
        m_CascadeSplitDistances[static_cast<size_t>(i)] = slice.splitSphere;
        m_MainLightShadowMatrices[static_cast<size_t>(i)] = slice.shadowTransform;
    }
    return true;
}

// Builds one shadow box at the camera's locator, looking along the light, and fills slot 0 with
// it. The caller has already checked that the camera data and the locator exist. Custom mode is
// set last, so a failure leaves the state as the cascade path expects it.
bool ZMainLightShadowCasterPass::SetupCustom(const RenderingData& rd, const Engine::VisibleLight& light, int32_t tile) {
    const Engine::AdditionalCameraData& camera = *rd.cameraData.additional;
    const float r = camera.m_CustomShadowMapRadius;
    const float n = camera.m_CustomShadowMapNearPlane;
    const float f = camera.m_CustomShadowMapFarPlane;
    // Normalised so that scale in the light's transform does not stretch the box.
    const Engine::Vector3 forward = light.localToWorld.MultiplyVector(Engine::Vector3::forward).Normalized();
    const Engine::Vector3 up = light.localToWorld.MultiplyVector(Engine::Vector3::up).Normalized();
    Engine::ShadowSliceData& slice = m_CascadeSlices[0];
    if (!ZShadowUtils::ExtractCustomShadowDirectionalLightMatrix(camera.m_CustomShadowMapLocator->Position(), forward,
                                                                 up, r, n, f, tile, slice)) {
        const int32_t id = rd.cameraData.camera ? rd.cameraData.camera->GetInstanceID() : 0;
        // Setup runs again for later frames, so the camera's id is remembered to log this once per
        // camera and not every frame. A frame without a camera uses id 0.
        if (std::find(m_WarnedCameras.begin(), m_WarnedCameras.end(), id) == m_WarnedCameras.end()) {
            m_WarnedCameras.push_back(id);
            Engine::Log::Warning("The custom shadow map of camera '" +
                                 (rd.cameraData.camera ? rd.cameraData.camera->Name() : std::string()) +
                                 "' gives no shadow volume (radius " + Text(r) + ", near plane " + Text(n) +
                                 ", far plane " + Text(f) + "); its cascades are used instead.");
        }
        return false;
    }
    Engine::ShadowUtils::ApplySliceTransform(slice, m_ShadowmapWidth, m_ShadowmapHeight);
    m_CascadeSplitDistances[0] = slice.splitSphere;
    m_MainLightShadowMatrices[0] = slice.shadowTransform;
    m_CustomMode = true;
    return true;
}

// Skipping the allocation leaves the flag false, which makes Execute and FrameCleanup do nothing
// either.
void ZMainLightShadowCasterPass::Configure(CommandBuffer& cmd, Engine::RenderTextureDesc&) {
    if (m_ShadowLightIndex < 0) return;
    // The depth lives in the texture itself, so receivers sample it as they would a colour.
    Engine::RenderTextureDesc desc(m_ShadowmapWidth, m_ShadowmapHeight, Engine::GraphicsFormat::Depth16);
    cmd.GetTemporaryRT(Ids().texture, desc, Engine::FilterMode::Bilinear);
    m_Allocated = true;
    ConfigureTarget(Engine::RenderTargetIdentifier(Ids().texture));
    // The clear covers the whole map, so tiles hold no depth from an earlier use of the temporary
    // texture.
    ConfigureClear(Engine::ClearFlag::All, Engine::Color::black);
}

void ZMainLightShadowCasterPass::Execute(Engine::RenderContext& context, RenderingData& rd) {
    // The light index was stored in Setup, so it is checked once more against the list passed in
    // now.
    if (IsSwitchedOff() || m_ShadowLightIndex < 0 || !m_Allocated ||
        static_cast<size_t>(m_ShadowLightIndex) >= rd.visibleLights.size())
        return;
    const Engine::VisibleLight& light = rd.visibleLights[static_cast<size_t>(m_ShadowLightIndex)];
    // Created on first use and then kept for the life of the program, which saves an allocation
    // per frame. It may hold commands from the last run, hence the Clear below.
    static Engine::CommandBuffer& buffer = *new Engine::CommandBuffer(kProfilingTag);
    Engine::CommandBuffer* cmd = &buffer;
    cmd->Clear();
    cmd->BeginSample(kProfilingTag);
    // Custom mode renders its one box; the other slices keep their cleared state.
    const int32_t slices = m_CustomMode ? 1 : m_ShadowCasterCascadesCount;
    for (int32_t i = 0; i < slices; ++i) {
        const Engine::ShadowSliceData& slice = m_CascadeSlices[static_cast<size_t>(i)];
        // Limits drawing to the tile of this slice, so cascades do not overwrite each other in the
        // shared map.
        cmd->SetViewport(Engine::Rect(static_cast<float>(slice.offsetX), static_cast<float>(slice.offsetY),
                                      static_cast<float>(slice.resolution), static_cast<float>(slice.resolution)));
        // Computed per slice, because the bias depends on the slice's projection and resolution.
        const Vector4 bias =
            Engine::ShadowUtils::GetShadowBias(light, slice.projectionMatrix, static_cast<float>(slice.resolution));
        Engine::ShadowUtils::SetupShadowCasterConstantBuffer(*cmd, light, bias);
        // The shadow draw goes straight to the context, so viewport and bias must be submitted
        // before it. Clearing afterwards keeps them from being submitted again with the next
        // slice.
        context.ExecuteCommandBuffer(*cmd);
        cmd->Clear();
        Engine::ShadowDrawingSettings settings;
        settings.culling = &rd.cullResults;
        settings.lightIndex = m_ShadowLightIndex;
        settings.cascade = i;
        settings.splitSphere = slice.splitSphere;
        settings.view = slice.viewMatrix;
        settings.projection = slice.projectionMatrix;
        context.DrawShadows(settings);
    }
    // Soft filtering needs both the light's own setting and support in the pipeline settings;
    // either one missing gives hard shadows.
    const bool soft =
        light.light && light.light->shadows == Engine::LightShadows::Soft && rd.shadowData.supportsSoftShadows;
    cmd->EnableShaderKeyword(kShadowsKeyword);
    cmd->SetKeyword(kCascadeKeyword, m_ShadowCasterCascadesCount > 1);
    cmd->SetKeyword(kSoftKeyword, soft);
    cmd->EnableShaderKeyword(kFormatKeyword);
    SetReceiverConstants(*cmd, light, soft);
    cmd->EndSample(kProfilingTag);
    context.ExecuteCommandBuffer(*cmd);
}

void ZMainLightShadowCasterPass::SetReceiverConstants(CommandBuffer& cmd, const Engine::VisibleLight& light,
                                                      bool softShadows) {
    const ShadowIds& ids = Ids();
    // The entry after the last cascade is all zero: positions beyond the cascades fall outside every map.
    for (int32_t i = m_ShadowCasterCascadesCount; i <= k_MaxCascades; ++i)
        m_MainLightShadowMatrices[static_cast<size_t>(i)] = Engine::Matrix4x4::Scale({0, 0, 0});
    // The array has k_MaxCascades + 1 entries and is sent whole. With two cascades, entries 0 and
    // 1 are real and all from 2 on are the zero matrix.
    cmd.SetGlobalMatrixArray(ids.worldToShadow, m_MainLightShadowMatrices);
    const float strength = light.light ? light.light->shadowStrength : 1.0f;
    cmd.SetGlobalVector(ids.params, {strength, softShadows ? 1.0f : 0.0f, 0, 0});
    const auto& s = m_CascadeSplitDistances;
    for (int32_t i = 0; i < k_MaxCascades; ++i)
        cmd.SetGlobalVector(ids.spheres[i], s[static_cast<size_t>(i)]);
    // The w of a split sphere is its radius. Squares let receivers compare squared distances
    // without a root: a radius of 10 is stored as 100.
    cmd.SetGlobalVector(ids.radii, {s[0].w * s[0].w, s[1].w * s[1].w, s[2].w * s[2].w, s[3].w * s[3].w});
    // Setup keeps both sizes at 1 or more, so neither division can hit zero. A map of 2048 x 1024
    // gives hw = 1/4096 and hh = 1/2048.
    const float iw = 1.0f / static_cast<float>(m_ShadowmapWidth), ih = 1.0f / static_cast<float>(m_ShadowmapHeight);
    const float hw = 0.5f * iw, hh = 0.5f * ih;
    // The four offsets are the corners of a one-texel square around the sample point, for
    // receivers that average four taps.
    cmd.SetGlobalVector(ids.offsets[0], {-hw, -hh, 0, 0});
    cmd.SetGlobalVector(ids.offsets[1], {hw, -hh, 0, 0});
    cmd.SetGlobalVector(ids.offsets[2], {-hw, hh, 0, 0});
    cmd.SetGlobalVector(ids.offsets[3], {hw, hh, 0, 0});
    cmd.SetGlobalVector(ids.size,
                        {iw, ih, static_cast<float>(m_ShadowmapWidth), static_cast<float>(m_ShadowmapHeight)});
    cmd.SetGlobalTexture(ids.texture, Engine::RenderTargetIdentifier(ids.texture));
}

// The flag pairs each release with one allocation, so frames without a map, or a second call,
// release nothing.
void ZMainLightShadowCasterPass::FrameCleanup(CommandBuffer& cmd) {
    if (!m_Allocated) return;
    cmd.ReleaseTemporaryRT(Ids().texture);
    m_Allocated = false;
}

}  // namespace DWEX::Rendering::Zell
