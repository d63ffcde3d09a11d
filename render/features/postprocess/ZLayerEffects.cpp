/*
 * Records the layer's own post effects into the command buffer. Init makes an effect's material,
 * and Setup reads its volume settings, then either turns the effect's keyword off on the shared
 * uber material or prepares its inputs and turns the keyword on. Fog, light shafts, radial blur,
 * stroke and tilt-shift render temporary textures and publish them as shader globals, while glitch
 * and black screen just set uber parameters. Fog, light shafts, radial blur and tilt-shift need
 * their textures after Setup, so they note in m_Held that they took them and release them in
 * OnFrameEnd.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "render/features/ZRenderSettingsManager.h"
#include "render/features/ZShaderCollections.h"
#include "render/features/postprocess/ZPostEffects.h"
#include "render/features/postprocess/ZPostProcessChain.h"

namespace DWEX::Rendering::Zell {

namespace {
int32_t Id(const char* n) { return Engine::PropertyId::Of(n); }
Engine::VolumeStack& Stack() { return Engine::VolumeManager::Stack(); }
Engine::Vector4 V(Engine::Vector2 v) { return {v.x, v.y, 0, 0}; }

// The material of a collection entry, made once.
void MakeOnce(Engine::Ref<Engine::Material>& m, Engine::Ref<Engine::Shader> ZShaderCollections::*entry) {
    // The pointer to member selects the shader, so one helper serves every effect.
    if (m) return;
    const auto* manager = ZRenderSettingsManager::TryGet();
    const auto shaders = manager ? manager->shaderData() : nullptr;
    // Without a manager, shader data or this entry, m stays null. Setup then treats the effect as
    // unavailable, and a later Init tries again.
    if (shaders && (*shaders).*entry) m = Engine::MakeObject<Engine::Material>((*shaders).*entry);
}

// Accepts a null uber material, so the early exits in Setup can call it without a check.
void Keyword(const Engine::Ref<Engine::Material>& uber, const char* k, bool on) {
    if (uber) uber->SetKeyword(k, on);
}

// Setup and OnFrameEnd share these ids, which guarantees that the texture released is the one that
// was taken.
const int32_t kFogTemp = Id("_HeightFogTempRT"), kShaft1 = Id("_LightShaftTempRT1"), kShaft2 = Id("_LightShaftTempRT2"),
              kRadialTemp = Id("_RadialBlurTempRT"), kTilt1 = Id("_TiltShiftBlurDOFTempRT1"),
              kTilt2 = Id("_TiltShiftBlurDOFTempRT2");
}  // namespace

// Static, so all StrokeImpl objects share the ids. They are zero until the first Init fills them.
std::array<int32_t, 4> StrokeImpl::m_TempStrokeBufferNameIDs{};

// ---- height fog ----

float HightFogImpl::HeightTerm(float cameraY, float fogHeight, float fallOff) {
    // Fog thins by powers of two with height. With a fall-off of 0.2, a camera 50 above fogHeight
    // gives e = -10 and a factor of 2^-1 = 0.5; 50 below gives 2. The clamp keeps the factor
    // between about 0.00017 and 6200 for extreme heights.
    const float e = std::clamp(-fallOff * (cameraY - fogHeight), -125.0f, 126.0f);
    return std::pow(2.0f, 0.1f * e);
}

void HightFogImpl::Init(ZPostProcessChain* pass) {
    ZPostEffect::Init(pass);
    MakeOnce(m_HeightFogMaterial, &ZShaderCollections::heightFog);
}

void HightFogImpl::Setup(Engine::CommandBuffer& cmd, Engine::CameraData& cam, Engine::RenderingData&,
                         Engine::RenderTargetIdentifier&, Engine::RenderTargetIdentifier&, bool) {
    // Looked up on the first Setup and kept, so later calls rely on the stack holding on to the
    // same object.
    if (!m_HeightFog) m_HeightFog = Stack().Get<ZHeightFog>();
    // The keyword has to be cleared explicitly, because it stays set on the material from an
    // earlier frame.
    if (!m_HeightFog->IsActive() || !m_HeightFogMaterial || !cam.camera) {
        Keyword(uber_mat, "_HEIGHTFOG", false);
        return;
    }
    cmd.BeginSample("HeightFog");
    Engine::Color fogColor = m_HeightFog->fogColor.value();
    // A maximum opacity of 0.7 gives alpha 0.3, the share of the scene that always shows through.
    // The result is also written back to the settings, so a later reader of fogColor sees this
    // alpha.
    fogColor.a = 1 - m_HeightFog->fogMaxOpacity.value();
    m_HeightFog->fogColor.SetValue(fogColor);
    const float t = HeightTerm(cam.worldSpaceCameraPos.y, m_HeightFog->fogHeight.value(),
                               m_HeightFog->fogHeightFallOff.value());
    // The camera's corners come bottom-left, top-left, top-right, bottom-right; rows are BL, BR, TL, TR.
    const auto corners = cam.camera->FarPlaneCorners();
    const Engine::Vector3 eye = cam.camera->GetTransform()->Position();
    // Subtracting the eye turns corner points into rays from the camera. The reordering makes the
    // row number (right ? 1 : 0) + (top ? 2 : 0), so top right is row 3.
    frustumCorners = {corners[0] - eye, corners[3] - eye, corners[1] - eye, corners[2] - eye};
    Engine::Matrix4x4 rays;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) rays.At(r, c) = frustumCorners[static_cast<size_t>(r)][c];
    // Below uber level 3 the fog is rendered at half size, 1920 x 1080 becoming 960 x 540. The
    // lower bound of 1 matters for a one-pixel camera, where 1 / 2 is 0.
    const bool half = m_pass->getUberLod() < 3;
    const int32_t w = std::max(1, half ? cam.pixelWidth / 2 : cam.pixelWidth);
    const int32_t h = std::max(1, half ? cam.pixelHeight / 2 : cam.pixelHeight);
    m_Held = true;
    // One 8-bit channel is enough, since the texture carries no colour; that goes to the uber
    // material as _HeightFogColor.
    cmd.GetTemporaryRT(kFogTemp, w, h, 0, Engine::FilterMode::Bilinear, Engine::GraphicsFormat::R8);
    auto& m = *m_HeightFogMaterial;
    m.SetColor("_FogColor", fogColor);
    m.SetMatrix("_FrustumRay", rays);
    // x is the density already scaled for the camera's height, while _FogParams3 below carries the
    // unscaled density and the fog height.
    m.SetVector("_FogParams2", {m_HeightFog->fogDensity.value() * t, m_HeightFog->fogHeightFallOff.value(), 0,
                                m_HeightFog->fogStartDistance.value()});
    m.SetVector("_FogParams3", {m_HeightFog->fogDensity.value(), m_HeightFog->fogHeight.value(), 0,
                                m_HeightFog->fogCutoffDistance.value()});
    BlitDstDiscardContent(cmd, kFogTemp);
    cmd.Blit(Engine::RenderTargetIdentifier::None(), kFogTemp, m_HeightFogMaterial, -1);
    cmd.SetGlobalTexture(Id("_HeightFogTex"), kFogTemp);
    if (uber_mat) uber_mat->SetColor("_HeightFogColor", fogColor);
    cmd.EndSample("HeightFog");
    Keyword(uber_mat, "_HEIGHTFOG", true);
}

// The release waits until here because _HeightFogTex still refers to the texture after Setup.
// Clearing the flag prevents a second release in a frame where the fog is off.
void HightFogImpl::OnFrameEnd(Engine::CommandBuffer& cmd) {
    if (m_Held) cmd.ReleaseTemporaryRT(kFogTemp);
    m_Held = false;
}

// ---- light shafts ----

void LightShaftImpl::Init(ZPostProcessChain* pass) {
    ZPostEffect::Init(pass);
    MakeOnce(m_LightShaftMaterial, &ZShaderCollections::lightShaft);
}

void LightShaftImpl::Setup(Engine::CommandBuffer& cmd, Engine::CameraData& cam, Engine::RenderingData& rd,
                           Engine::RenderTargetIdentifier& source, Engine::RenderTargetIdentifier&, bool) {
    // Leaves before the keyword is touched, so the uber material keeps the state it had.
    if (m_pass->isEnableEffect(ID)) return;
    if (!m_LightShaft) m_LightShaft = Stack().Get<ZLightShaft>();
    if (!m_LightShaft->IsActive() || !m_LightShaftMaterial || !cam.camera) {
        Keyword(uber_mat, "_LIGHTSHAFT", false);
        return;
    }
    cmd.BeginSample("LightShaft");
    const int32_t w = std::max(1, cam.pixelWidth / 2), h = std::max(1, cam.pixelHeight / 2);
    m_Held = true;
    cmd.GetTemporaryRT(kShaft1, w, h, 0, Engine::FilterMode::Bilinear, cam.cameraTargetDescriptor.colorFormat);
    cmd.GetTemporaryRT(kShaft2, w, h, 0, Engine::FilterMode::Bilinear, cam.cameraTargetDescriptor.colorFormat);
    // The screen centre is the fallback for the shafts' origin when there is no usable main light.
    Engine::Vector3 viewport(0.5f, 0.5f, 0);
    const int32_t main = rd.lightData.mainLightIndex;
    // The index is checked from both sides before use, and the entry's light may be null.
    if (main >= 0 && static_cast<size_t>(main) < rd.visibleLights.size() && rd.visibleLights[static_cast<size_t>(main)].light) {
        const Engine::Vector3 p = rd.visibleLights[static_cast<size_t>(main)].light->GetTransform()->Position();
        // A light within 1e-5 of the world origin counts as having no position, so the centre
        // stays. Otherwise the light's position is projected; its direction plays no part.
        if (p.SqrMagnitude() >= 1e-10f) viewport = cam.camera->WorldToViewportPoint(p);
    }
    auto& m = *m_LightShaftMaterial;
    m.SetColor("_StepColor", m_LightShaft->lightShaftStepColor.value());
    m.SetVector("_DepthRng", V(m_LightShaft->lightShaftOcculutionRng.value()));
    m.SetVector("_LightPos", {viewport.x, viewport.y, viewport.z, 0});
    m.SetFloat("_Level", static_cast<float>(m_LightShaft->level.value()));
    m.SetVector("_LightDir", V(m_LightShaft->lightShaftOffset.value()));
    cmd.Blit(source, kShaft1, m_LightShaftMaterial, 0);
    // Two rounds of two blits, each reading one texture and writing the other. The even number
    // brings the result back to kShaft1, the texture published below; an odd one would leave it in
    // kShaft2.
    for (int i = 0; i < 2; ++i) {
        cmd.Blit(kShaft1, kShaft2, m_LightShaftMaterial, 1);
        cmd.Blit(kShaft2, kShaft1, m_LightShaftMaterial, 1);
    }
    cmd.SetGlobalFloat(Id("_LightShaftIntencity"), m_LightShaft->lightShaftIntensity.value());
    cmd.SetGlobalTexture(Id("_LightShaftBlurTex"), kShaft1);
    cmd.SetGlobalColor(Id("_LightShaftCol"), m_LightShaft->lightShaftColor.value());
    cmd.EndSample("LightShaft");
    Keyword(uber_mat, "_LIGHTSHAFT", true);
}

void LightShaftImpl::OnFrameEnd(Engine::CommandBuffer& cmd) {
    // Both textures are taken together in Setup, so one flag covers the pair.
    if (!m_Held) return;
    m_Held = false;
    cmd.ReleaseTemporaryRT(kShaft1);
    cmd.ReleaseTemporaryRT(kShaft2);
}

// ---- radial blur ----

void RadialBlurImpl::Init(ZPostProcessChain* pass) {
    ZPostEffect::Init(pass);
    MakeOnce(m_RadialBlurMaterial, &ZShaderCollections::radialBlur);
}

void RadialBlurImpl::Setup(Engine::CommandBuffer& cmd, Engine::CameraData& cam, Engine::RenderingData&,
                           Engine::RenderTargetIdentifier& source, Engine::RenderTargetIdentifier&,
                           bool isSceneViewCamera) {
    if (!m_RadialBlur) m_RadialBlur = Stack().Get<ZRadialBlur>();
    // Scene view cameras skip the effect, and the keyword is cleared for them as well.
    if (!m_RadialBlur->IsActive() || isSceneViewCamera || !m_RadialBlurMaterial) {
        Keyword(uber_mat, "_RADIALBLUR", false);
        return;
    }
    cmd.BeginSample("RadialBlur");
    // A shift, so 1 turns a width of 1920 into 960 and 2 turns it into 480.
    const int shift = m_RadialBlur->radialBlurDownSample.value();
    m_Held = true;
    cmd.GetTemporaryRT(kRadialTemp, std::max(1, cam.pixelWidth >> shift), std::max(1, cam.pixelHeight >> shift), 0,
                       Engine::FilterMode::Bilinear);
    const float x = m_RadialBlur->radialBlurX.value(), y = m_RadialBlur->radialBlurY.value(),
                o = m_RadialBlur->radialBlurOffset.value(), r = m_RadialBlur->radialBlurRange.value();
    auto& m = *m_RadialBlurMaterial;
    m.SetFloat("_RadialBlurX", x);
    m.SetFloat("_RadialBlurY", y);
    m.SetFloat("_RadialBlurOffset", o);
    m.SetFloat("_RadialBlurCount", static_cast<float>(m_RadialBlur->radialBlurCount.value()));
    m.SetFloat("_RadialBlurRange", r);
    cmd.Blit(source, kRadialTemp, m_RadialBlurMaterial, -1);
    cmd.SetGlobalTexture(Id("_RadialBlurTex"), kRadialTemp);
    // The uber material gets the same centre, offset and range under its own names, so the final
    // blend lines up with the blurred texture.
    if (uber_mat) {
        uber_mat->SetFloat("_RadialBlurX_Uber", x);
        uber_mat->SetFloat("_RadialBlurY_Uber", y);
        uber_mat->SetFloat("_RadialBlurOffset_Uber", o);
        uber_mat->SetFloat("_RadialBlurRange_Uber", r);
    }
    cmd.EndSample("RadialBlur");
    Keyword(uber_mat, "_RADIALBLUR", true);
}

void RadialBlurImpl::OnFrameEnd(Engine::CommandBuffer& cmd) {
    if (m_Held) cmd.ReleaseTemporaryRT(kRadialTemp);
    m_Held = false;
}

// ---- stroke ----

void StrokeImpl::Init(ZPostProcessChain* pass) {
    ZPostEffect::Init(pass);
    m_TempStrokeBufferNameIDs = {Id("_Temp_Stroke_Blur1"), Id("_Temp_Stroke_Blur2"), Id("_Temp_Stroke"),
                                 Id("_Temp_Stroke_Solid_Color")};
    MakeOnce(m_StrokeMaterial, &ZShaderCollections::stroke);
}

void StrokeImpl::Setup(Engine::CommandBuffer& cmd, Engine::CameraData& cam, Engine::RenderingData&,
                       Engine::RenderTargetIdentifier& source, Engine::RenderTargetIdentifier&, bool isSceneViewCamera) {
    if (!m_Stroke) m_Stroke = Stack().Get<ZStroke>();
    if (!m_Stroke->IsActive() || isSceneViewCamera || !m_StrokeMaterial) {
        Keyword(uber_mat, "_STROKE", false);
        return;
    }
    // The binding goes by position, so these names must keep the order in which Init fills the
    // array.
    const auto [blur1, blur2, stroke, solid] = m_TempStrokeBufferNameIDs;
    const int32_t w = cam.pixelWidth, h = cam.pixelHeight;
    const auto& m = m_StrokeMaterial;
    cmd.BeginSample("UEStroke");
    Keyword(uber_mat, "_STROKE", true);
    m->SetVector("_StrokeOffsets", V(m_Stroke->strokeOffset.value()));
    m->SetColor("_StrokeColor", m_Stroke->strokeColor.value());
    // Pass 0 turns the source into the solid texture, passes 1 and 2 blur it by way of blur1 into
    // blur2, and pass 3 combines solid and blur into the stroke texture.
    cmd.GetTemporaryRT(solid, w, h, 0, Engine::FilterMode::Bilinear, Engine::GraphicsFormat::R11G11B10F);
    BlitDstDiscardContent(cmd, solid, m_pass->m_Owner.Depth(), true);
    cmd.Blit(source, solid, m, 0);
    cmd.GetTemporaryRT(blur1, w, h, 0, Engine::FilterMode::Bilinear);
    BlitDstDiscardContent(cmd, blur1);
    cmd.Blit(solid, blur1, m, 1);
    cmd.GetTemporaryRT(blur2, w, h, 0, Engine::FilterMode::Bilinear);
    BlitDstDiscardContent(cmd, blur2);
    cmd.Blit(blur1, blur2, m, 2);
    // Released as soon as it has been read, so its memory can be reused; the loop takes it again
    // when needed.
    cmd.ReleaseTemporaryRT(blur1);
    // Starts at 1 because one blur pair has already run: a count of 3 means two more rounds. At
    // the top of each round blur2 holds the latest result and blur1 is free.
    for (int i = 1; i < BlurIterations(m_Stroke->strokeBlurIteratorCount.value()); ++i) {
        cmd.GetTemporaryRT(blur1, w, h, 0, Engine::FilterMode::Bilinear);
        cmd.Blit(blur2, blur1, m, 1);
        // blur2 may go only after the blit above has read it. It is then taken afresh as the
        // target of the next pass.
        cmd.ReleaseTemporaryRT(blur2);
        cmd.GetTemporaryRT(blur2, w, h, 0, Engine::FilterMode::Bilinear);
        cmd.Blit(blur1, blur2, m, 2);
        cmd.ReleaseTemporaryRT(blur1);
    }
    cmd.GetTemporaryRT(stroke, w, h, 0, Engine::FilterMode::Bilinear);
    // Pass 3 reads the blur through this global, so it has to be bound before that blit.
    cmd.SetGlobalTexture(Id("_StrokeBlurTex"), blur2);
    BlitDstDiscardContent(cmd, stroke, true);
    cmd.Blit(solid, stroke, m, 3);
    cmd.ReleaseTemporaryRT(blur2);
    cmd.ReleaseTemporaryRT(solid);
    // The same global now points to the finished stroke. The rebinding is needed because blur2,
    // its previous target, has just been released.
    cmd.SetGlobalTexture(Id("_StrokeBlurTex"), stroke);
    cmd.SetGlobalFloat(Id("_StrokeStrength"), m_Stroke->strokeStrength.value());
    cmd.EndSample("UEStroke");
}

// ---- tilt-shift ----

void TiltShiftBlurDofImpl::Init(ZPostProcessChain* pass) {
    ZPostEffect::Init(pass);
    MakeOnce(m_TiltShiftBlurDOFtMaterial, &ZShaderCollections::tiltShiftBlurDOF);
}

void TiltShiftBlurDofImpl::Setup(Engine::CommandBuffer& cmd, Engine::CameraData& cam, Engine::RenderingData&,
                                 Engine::RenderTargetIdentifier& source, Engine::RenderTargetIdentifier&,
                                 bool isSceneViewCamera) {
    if (m_pass->isEnableEffect(ID)) return;
    if (!m_TiltShiftBlurDOF) m_TiltShiftBlurDOF = Stack().Get<ZTiltShiftBlurDOF>();
    if (!m_TiltShiftBlurDOF->IsActive() || isSceneViewCamera) {
        Keyword(uber_mat, "_TILTSHIFTBLURDOF", false);
        return;
    }
    if (!m_TiltShiftBlurDOFtMaterial) return;
    const auto& s = *m_TiltShiftBlurDOF;
    const int32_t w = std::max(1, cam.pixelWidth / 2), h = std::max(1, cam.pixelHeight / 2);
    m_Held = true;
    // Half-float targets keep values above 1 through the blur, which an 8-bit format would cut
    // off.
    cmd.GetTemporaryRT(kTilt1, w, h, 0, Engine::FilterMode::Bilinear, Engine::GraphicsFormat::RGBA16F);
    cmd.GetTemporaryRT(kTilt2, w, h, 0, Engine::FilterMode::Bilinear, Engine::GraphicsFormat::RGBA16F);
    cmd.SetGlobalFloat(Id("_BokehRadius"), s.bokehRadius.value());
    // The shader receives the reciprocal, so the default range of 10 arrives as 0.1. The setting's
    // lower limit of 1 keeps the divisor away from zero.
    cmd.SetGlobalFloat(Id("_FocusRange"), 1 / s.focusRange.value());
    cmd.SetGlobalFloat(Id("_FocusDistance"), s.focusDistance.value());
    cmd.SetGlobalColor(Id("_TiltShiftBlurDOFColor"), s.addColor.value());
    // The unblurred source is published next to the blurred kTilt1, so that both are at hand for a
    // blend by focus.
    cmd.SetGlobalTexture(Id("_TiltShiftBlurDOFTexUE"), source);
    // Bound before it is filled: the two blits below go from source to kTilt2 and then to kTilt1,
    // so the final image ends up here.
    cmd.SetGlobalTexture(Id("_TiltShiftBlurDOFTex"), kTilt1);
    cmd.SetGlobalFloat(Id("_Smooth"), s.smooth.value());
    cmd.SetGlobalFloat(Id("_MaskRange"), s.maskRange.value());
    cmd.Blit(source, kTilt2, m_TiltShiftBlurDOFtMaterial, 1);
    cmd.Blit(kTilt2, kTilt1, m_TiltShiftBlurDOFtMaterial, 2);
    Keyword(uber_mat, "_TILTSHIFTBLURDOF", true);
}

void TiltShiftBlurDofImpl::OnFrameEnd(Engine::CommandBuffer& cmd) {
    if (!m_Held) return;
    m_Held = false;
    cmd.ReleaseTemporaryRT(kTilt1);
    cmd.ReleaseTemporaryRT(kTilt2);
}

// ---- glitch, black screen ----

float GlitchImpl::WrappedTime(double realtimeSinceStartup) {
    // Counts tenths of the real time and wraps at 100, so it repeats every 1000 seconds: 1234 s
    // gives 123.4 and then 23.4. The wrap is done in double, because a float would lose its fine
    // steps after a long run.
    double s = realtimeSinceStartup / 10;
    s -= std::floor(s / 100) * 100;
    return static_cast<float>(std::clamp(s, 0.0, 100.0));
}

void GlitchImpl::Setup(Engine::CommandBuffer&, Engine::CameraData&, Engine::RenderingData&,
                       Engine::RenderTargetIdentifier&, Engine::RenderTargetIdentifier&, bool) {
    if (!m_Glitch) m_Glitch = Stack().Get<ZGlitch>();
    // With no uber material there is nothing to set, and Keyword then does nothing.
    if (!m_Glitch->IsActive() || !uber_mat) {
        Keyword(uber_mat, "_GLITCH", false);
        return;
    }
    const float s = WrappedTime(Engine::Time::RealtimeSinceStartupAsDouble());
    // At the default speed of 0.5, x climbs from 0 to 50 and drops back to 0 at each wrap of the
    // clock.
    uber_mat->SetVector("_GlitchParams", {s * m_Glitch->Speed.value(), m_Glitch->Amount.value(),
                                          m_Glitch->GlitchEffectIntensity.value(), 0});
    uber_mat->SetVector("_GlitchParams2", {m_Glitch->BlockScaleX.value(), m_Glitch->BlockScaleY.value(), 0, 0});
    uber_mat->EnableKeyword("_GLITCH");
}

void BlackScreenImpl::Setup(Engine::CommandBuffer&, Engine::CameraData&, Engine::RenderingData&,
                            Engine::RenderTargetIdentifier&, Engine::RenderTargetIdentifier&, bool) {
    if (!m_BlackScreen) m_BlackScreen = Stack().Get<ZBlackScreen>();
    if (!m_BlackScreen->IsActive() || !uber_mat) {
        Keyword(uber_mat, "_BLACKSCREEN", false);
        return;
    }
    // The null check above covers these direct calls, so this line must stay below it.
    uber_mat->EnableKeyword("_BLACKSCREEN");
    uber_mat->SetFloat("_BlackScreenPercent", m_BlackScreen->m_BlackScreenPercent.value());
    uber_mat->SetColor("_BlackScreenColor", m_BlackScreen->m_BlackScreenColor.value());
}

}  // namespace DWEX::Rendering::Zell
