/*
 * Records post-processing effects into a command buffer, each through one Setup call. One group
 * draws a full-screen pass from source to destination and swaps the two, so source names the
 * newest image for whichever effect runs next. The other group draws nothing and only puts values
 * and keywords on the shared uber_mat; bloom sits between them, building its own textures from
 * source and handing the result to uber_mat. An effect that is off returns without swapping.
 * Keywords on uber_mat are only switched on here, so they must be off before the Setup calls
 * begin.
 */
#include <cmath>

#include "engine/render/device/RenderDevice.h"
#include "engine/render/pipeline/RenderPipeline.h"
#include "render/features/postprocess/ZPostEffects.h"
#include "render/features/postprocess/ZPostProcessChain.h"

namespace DWEX::Rendering::Zell {

namespace {
int32_t Id(const char* n) { return Engine::PropertyId::Of(n); }
Engine::VolumeStack& Stack() { return Engine::VolumeManager::Stack(); }

// Renders source into destination through a material pass and swaps them.
void PassThrough(Engine::CommandBuffer& cmd, const Engine::Ref<Engine::Material>& m, int pass,
                 Engine::RenderTargetIdentifier& source, Engine::RenderTargetIdentifier& destination) {
    ZPostEffect::BlitDstDiscardContent(cmd, destination);
    cmd.Blit(source, destination, m, pass);
    // Both identifiers are references, so the swap reaches the caller: source now names the image
    // just drawn, and the old source becomes the next target to overwrite.
    ZPostEffect::Swap(source, destination);
}

}  // namespace

void NaNImpl::Setup(Engine::CommandBuffer& cmd, Engine::CameraData& cam, Engine::RenderingData&,
                    Engine::RenderTargetIdentifier& source, Engine::RenderTargetIdentifier& destination, bool) {
    const auto& m = m_pass->m_Materials.stopNaN;
    if (!cam.isStopNaNEnabled || !m) return;
    PassThrough(cmd, m, 0, source, destination);
}

void SMAAImpl::Setup(Engine::CommandBuffer& cmd, Engine::CameraData& cam, Engine::RenderingData&,
                     Engine::RenderTargetIdentifier& source, Engine::RenderTargetIdentifier& destination, bool) {
    const auto& m = m_pass->m_Materials.subpixelMorphologicalAntialiasing;
    // Skipping leaves source and destination unswapped, so the following effect reads the image as
    // it was.
    if (cam.antialiasing != Engine::AntialiasingMode::SubpixelMorphologicalAntiAliasing || !m ||
        Engine::RenderDevice::Capabilities().type == Engine::DeviceType::OpenGLES2)
        return;
    // Each keyword is set from its own comparison, so a change of quality also switches the former
    // preset off and at most one stays on.
    m->SetKeyword("_SMAA_PRESET_LOW", cam.antialiasingQuality == Engine::AntialiasingQuality::Low);
    m->SetKeyword("_SMAA_PRESET_MEDIUM", cam.antialiasingQuality == Engine::AntialiasingQuality::Medium);
    m->SetKeyword("_SMAA_PRESET_HIGH", cam.antialiasingQuality == Engine::AntialiasingQuality::High);
    PassThrough(cmd, m, 0, source, destination);
}

void MotionBlurImpl::Setup(Engine::CommandBuffer& cmd, Engine::CameraData& cam, Engine::RenderingData&,
                           Engine::RenderTargetIdentifier& source, Engine::RenderTargetIdentifier& destination,
                           bool isSceneViewCamera) {
    // The settings object is looked up once and kept, while its values are read anew on every
    // call. The other effects follow the same pattern.
    if (!m_Settings) m_Settings = Stack().Get<Engine::MotionBlur>();
    const auto& m = m_pass->m_Materials.cameraMotionBlur;
    const Engine::Matrix4x4 viewProj = cam.projectionMatrix * cam.viewMatrix;
    // Without a usable earlier frame the previous matrix is made equal to the current one, which
    // means no camera movement and so no blur. Otherwise the first frame, or one after a reset,
    // would smear from an unrelated view.
    if (m_pass->m_ResetHistory || !m_HasPrev) m_PrevViewProj = viewProj;
    if (m_Settings->IsActive() && !isSceneViewCamera && m) {
        m->SetMatrix("_ViewProjM", viewProj);
        m->SetMatrix("_PrevViewProjM", m_PrevViewProj);
        m->SetFloat("_Intensity", m_Settings->intensity.value());
        m->SetFloat("_Clamp", m_Settings->clamp.value());
        // The quality value doubles as the pass index, so the order of the enum and of the
        // shader's passes must agree.
        PassThrough(cmd, m, static_cast<int>(m_Settings->quality.value()), source, destination);
    }
    // Stored even when the blur was not drawn, so that switching it on later compares with the
    // latest frame and not with an old camera position. It has to come after the draw setup, which
    // still needs the earlier matrix.
    m_PrevViewProj = viewProj;
    m_HasPrev = true;
}

void PaniniProjectionImpl::Setup(Engine::CommandBuffer& cmd, Engine::CameraData&, Engine::RenderingData&,
                                 Engine::RenderTargetIdentifier& source, Engine::RenderTargetIdentifier& destination,
                                 bool isSceneViewCamera) {
    if (!m_Settings) m_Settings = Stack().Get<Engine::PaniniProjection>();
    const auto& m = m_pass->m_Materials.paniniProjection;
    if (!m_Settings->IsActive() || isSceneViewCamera || !m) return;
    m->SetVector(ParamsId(), {m_Settings->distance.value(), m_Settings->cropToFit.value(), 0, 0});
    PassThrough(cmd, m, 0, source, destination);
}

void DofImpl::Setup(Engine::CommandBuffer& cmd, Engine::CameraData& cam, Engine::RenderingData&,
                    Engine::RenderTargetIdentifier& source, Engine::RenderTargetIdentifier& destination,
                    bool isSceneViewCamera) {
    if (!m_Settings) m_Settings = Stack().Get<Engine::DepthOfField>();
    if (!m_Settings->IsActive() || isSceneViewCamera) return;
    // Gaussian is handled completely in this branch; any other active mode falls through to the
    // bokeh path below.
    if (m_Settings->mode.value() == Engine::DepthOfFieldMode::Gaussian) {
        const auto& m = m_pass->m_Materials.gaussianDepthOfField;
        if (!m) return;
        m->SetVector("_CoCParams", {m_Settings->gaussianStart.value(), m_Settings->gaussianEnd.value(),
                                    m_Settings->gaussianMaxRadius.value(), cam.camera ? cam.camera->FarClipPlane() : 1000});
        PassThrough(cmd, m, 0, source, destination);
        return;
    }
    const auto& m = m_pass->m_Materials.bokehDepthOfField;
    // A negative pass means that this graphic level gets no bokeh, and the image is left as it is.
    const int pass = BokehPassForLevel(m_pass->getUberLod());
    if (!m || pass < 0) return;
    // Focal length is scaled from millimetres to metres, the unit the focus distance needs to
    // share: 50 becomes 0.05.
    const float f = m_Settings->focalLength.value() / 1000, a = m_Settings->aperture.value();
    // The second component is the thin-lens blur circle of a point at infinity, f * f / (a * (d -
    // f)). With f = 0.05, a = 5.6 and d = 10 it is 0.0025 / 55.72, about 0.000045. It is positive
    // only while the focus distance exceeds f.
    m->SetVector("_CoCParams", {m_Settings->focusDistance.value(), f * f / (a * (m_Settings->focusDistance.value() - f)),
                                static_cast<float>(m_Settings->bladeCount.value()), 0});
    PassThrough(cmd, m, pass, source, destination);
}

void BloomImp::Setup(Engine::CommandBuffer& cmd, Engine::CameraData& cam, Engine::RenderingData&,
                     Engine::RenderTargetIdentifier& source, Engine::RenderTargetIdentifier&, bool) {
    if (!m_Settings) m_Settings = Stack().Get<Engine::Bloom>();
    // Cleared before the early return, so a skipped frame leaves OnFrameEnd nothing to release.
    m_Mips = 0;
    const auto& m = m_pass->m_Materials.bloom;
    if (!m_Settings->IsActive() || !m || !uber_mat) return;
    const bool hq = m_pass->getUberLod() >= 3;
    int32_t w = std::max(1, cam.pixelWidth / 2), h = std::max(1, cam.pixelHeight / 2);
    m->SetVector(ParamsId(), {m_Settings->scatter.value(), m_Settings->clamp.value(), m_Settings->threshold.value(),
                              hq ? 1.0f : 0.0f});
    // Pass 0 prefilters to half size, pass 1 halves again, pass 2 adds the coarser level back on the way up.
    static const int32_t mips[kMaxMips] = {Id("_BloomMipDown0"), Id("_BloomMipDown1"), Id("_BloomMipDown2"),
                                           Id("_BloomMipDown3"), Id("_BloomMipDown4"), Id("_BloomMipDown5")};
    const int levels = hq ? kMaxMips : 3;
    // Level 0 is made whatever the size, because it is bound as the bloom result below. Further
    // levels stop once either side of the last one is under 2: an 8x8 camera gives 4x4, 2x2 and
    // 1x1, then ends even if more levels are allowed.
    for (int i = 0; i < levels && (i == 0 || (w >= 2 && h >= 2)); ++i) {
        if (i > 0) w = std::max(1, w / 2), h = std::max(1, h / 2);
        cmd.GetTemporaryRT(mips[i], w, h, 0, Engine::FilterMode::Bilinear, Engine::GraphicsFormat::RGBA16F);
        cmd.Blit(i == 0 ? source : Engine::RenderTargetIdentifier(mips[i - 1]), mips[i], m, i == 0 ? 0 : 1);
        m_Mips = i + 1;
    }
    // Runs from the coarsest level to the finest, so each level already holds the sum of those
    // below it when it is drawn into the next, and mips[0] ends with them all. With a single level
    // the loop does nothing.
    for (int i = m_Mips - 1; i > 0; --i) {
        cmd.SetGlobalTexture(Id("_SourceTexLowMip"), mips[i]);
        cmd.Blit(mips[i], mips[i - 1], m, 2);
    }
    cmd.SetGlobalTexture(Id("_Bloom_Texture"), mips[0]);
    const Engine::Color tint = m_Settings->tint.value();
    uber_mat->SetVector("_Bloom_Params", {m_Settings->intensity.value(), tint.r, tint.g, tint.b});
    const bool dirt = static_cast<bool>(m_Settings->dirtTexture.value()) && m_Settings->dirtIntensity.value() > 0;
    // Written as 0 when there is no dirt, so that a value from an earlier frame does not linger on
    // the material.
    uber_mat->SetFloat("_LensDirt_Intensity", dirt ? m_Settings->dirtIntensity.value() : 0);
    if (dirt) uber_mat->SetTexture("_LensDirt_Texture", m_Settings->dirtTexture.value());
    uber_mat->EnableKeyword(hq ? "_BLOOM_HQ" : "_BLOOM");
    // The dirt keyword is added to the plain bloom keyword, not used in its place.
    if (dirt) uber_mat->EnableKeyword(hq ? "_BLOOM_HQ_DIRT" : "_BLOOM_LQ_DIRT");
}

// Must run after the uber pass has been recorded, since that pass samples level 0. The names built
// here have to match the table in Setup, and m_Mips limits the releases to levels really
// allocated.
void BloomImp::OnFrameEnd(Engine::CommandBuffer& cmd) {
    for (int i = 0; i < m_Mips; ++i)
        cmd.ReleaseTemporaryRT(Id(("_BloomMipDown" + std::to_string(i)).c_str()));
    m_Mips = 0;
}

void LensDistortionImpl::Setup(Engine::CommandBuffer&, Engine::CameraData&, Engine::RenderingData&,
                               Engine::RenderTargetIdentifier&, Engine::RenderTargetIdentifier&, bool isSceneViewCamera) {
    if (!m_Settings) m_Settings = Stack().Get<Engine::LensDistortion>();
    if (!m_Settings->IsActive() || isSceneViewCamera || !uber_mat) return;
    const Engine::Vector2 c = m_Settings->center.value();
    uber_mat->SetVector("_Distortion_Params1", {c.x, c.y, m_Settings->xMultiplier.value(), m_Settings->yMultiplier.value()});
    // The scale is passed inverted, so 2 arrives as 0.5; it must not be zero.
    uber_mat->SetVector("_Distortion_Params2", {m_Settings->intensity.value(), 1 / m_Settings->scale.value(), 0, 0});
    uber_mat->EnableKeyword("_DISTORTION");
}

void ChromaticAberrationImpl::Setup(Engine::CommandBuffer&, Engine::CameraData&, Engine::RenderingData&,
                                    Engine::RenderTargetIdentifier&, Engine::RenderTargetIdentifier&, bool) {
    if (!m_Settings) m_Settings = Stack().Get<Engine::ChromaticAberration>();
    if (!m_Settings->IsActive() || !uber_mat) return;
    uber_mat->SetFloat("_Chroma_Params", m_Settings->intensity.value() * 0.05f);
    uber_mat->EnableKeyword("_CHROMATIC_ABERRATION");
}

void VignetteImpl::Setup(Engine::CommandBuffer&, Engine::CameraData& cam, Engine::RenderingData&,
                         Engine::RenderTargetIdentifier&, Engine::RenderTargetIdentifier&, bool) {
    if (!m_Settings) m_Settings = Stack().Get<Engine::Vignette>();
    // There is no activity check: the parameters are written every time, and an intensity of 0
    // arrives as 0 and replaces the previous value.
    if (!uber_mat) return;
    const Engine::Color c = m_Settings->color.value();
    const Engine::Vector2 centre = m_Settings->center.value();
    // Rounded passes the camera's aspect ratio, otherwise 1 leaves the horizontal and vertical
    // axes with equal weight.
    const float aspect = m_Settings->rounded.value() ? cam.aspectRatio : 1.0f;
    uber_mat->SetVector("_Vignette_Params1", {c.r, c.g, c.b, aspect});
    uber_mat->SetVector("_Vignette_Params2", {centre.x, centre.y, m_Settings->intensity.value() * 3,
                                              m_Settings->smoothness.value() * 5});
}

void ColorGradingImpl::Setup(Engine::CommandBuffer& cmd, Engine::CameraData&, Engine::RenderingData&,
                             Engine::RenderTargetIdentifier&, Engine::RenderTargetIdentifier&, bool) {
    if (!m_Lookup) m_Lookup = Stack().Get<Engine::ColorLookup>();
    if (!m_Adjustments) m_Adjustments = Stack().Get<Engine::ColorAdjustments>();
    if (!m_Tonemapping) m_Tonemapping = Stack().Get<Engine::Tonemapping>();
    if (!uber_mat) return;
    const auto asset = Engine::RenderPipeline::Asset();
    const int size = asset ? asset->colorGradingLutSize : kLutSize;
    cmd.SetGlobalTexture(Id("_InternalLut"), m_pass->m_Owner.InternalLut());
    const auto s = static_cast<float>(size);
    // The table is addressed as a strip of size * size by size texels. For size 32 this gives
    // 1/1024, 1/32 and 31. Exposure is in stops, so 0 multiplies by 1 and 1 doubles the
    // brightness.
    uber_mat->SetVector("_Lut_Params", {1 / (s * s), 1 / s, s - 1, std::pow(2.0f, m_Adjustments->postExposure.value())});
    const auto& user = m_Lookup->texture.value();
    if (user) uber_mat->SetTexture("_UserLut", user);
    const auto& t = *m_Tonemapping;
    uber_mat->SetVector("_ABFG", {t.A.value(), t.B.value(), t.C.value(), t.G.value()});
    uber_mat->SetVector("_ABFG2", {t.D.value(), t.E.value(), t.F.value(), t.K.value()});
    // Needs both an active setting and a texture, as the size is read from it. Otherwise the zeros
    // below set the contribution to 0.
    if (m_Lookup->IsActive() && user) {
        const float tw = static_cast<float>(user->Width()), th = static_cast<float>(user->Height());
        uber_mat->SetVector("_UserLut_Params", {1 / tw, 1 / th, th - 1, m_Lookup->contribution.value()});
    } else {
        uber_mat->SetVector("_UserLut_Params", {0, 0, 0, 0});
    }
    if (asset && asset->colorGradingMode == Engine::ColorGradingMode::HighDynamicRange) {
        uber_mat->EnableKeyword("_HDR_GRADING");
        // Returns before the switch, so with HDR grading no tonemapping keyword is set on
        // uber_mat, whatever the mode.
        return;
    }
    switch (t.mode.value()) {
        case Engine::TonemappingMode::Filmic: uber_mat->EnableKeyword("_TONEMAP_Filmic"); break;
        case Engine::TonemappingMode::ACES: uber_mat->EnableKeyword("_TONEMAP_ACES"); break;
        case Engine::TonemappingMode::Neutral: uber_mat->EnableKeyword("_TONEMAP_NEUTRAL"); break;
        case Engine::TonemappingMode::None: break;
    }
}

void GrainImpl::Setup(Engine::CommandBuffer&, Engine::CameraData&, Engine::RenderingData&,
                      Engine::RenderTargetIdentifier&, Engine::RenderTargetIdentifier&, bool) {
    if (!m_Settings) m_Settings = Stack().Get<Engine::FilmGrain>();
    // Grain, like dithering below, is left off uber_mat when a final pass follows.
    if (!m_Settings->IsActive() || m_pass->HasFinalPass() || !uber_mat) return;
    uber_mat->SetVector("_Grain_Params", {m_Settings->intensity.value(), m_Settings->response.value(), 0, 0});
    uber_mat->EnableKeyword("_FILM_GRAIN");
}

void DitheringImpl::Setup(Engine::CommandBuffer&, Engine::CameraData& cam, Engine::RenderingData&,
                          Engine::RenderTargetIdentifier&, Engine::RenderTargetIdentifier&, bool) {
    if (!cam.isDitheringEnabled || m_pass->HasFinalPass() || !uber_mat) return;
    // Runs through 0 to 63 and wraps, 63 going back to 0. It advances only on calls that really
    // dither, so the sequence resumes where it stopped.
    m_Index = (m_Index + 1) % 64;
    uber_mat->SetVector("_Dithering_Params", {static_cast<float>(m_Index), 0, 0, 0});
    uber_mat->EnableKeyword("_DITHERING");
}

}  // namespace DWEX::Rendering::Zell
