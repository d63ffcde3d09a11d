/*
 * Records and submits the blits that draw the volumetric light for one camera. Setup hands over
 * the colour target, the settings record and the buffer size; Execute checks the material's
 * passes, then has the settings written to the material and the blits recorded, so Setup has to
 * come first in each frame. Full size marches straight onto the camera colour in one blit, while
 * the smaller sizes go through a temporary buffer, two blur passes and a blend. Pass indices, the
 * dither texture and the last keyword states are kept from frame to frame.
 */
#include "render/features/volumetric/VolumetricLightRenderPass.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/render/commands/RenderContext.h"
#include "engine/render/pipeline/RenderingData.h"

namespace Travok::Zell::Runtime {

namespace {
int32_t Id(const char* n) { return Engine::PropertyId::Of(n); }
}  // namespace

// The order matters: GenerateDitherTexture copies entry row * 8 + col to texel (col, row), so
// reordering the table moves the ray offsets between pixels.
const uint8_t VolumetricLightRenderPass::kDither[64] = {
    3,   192, 51,  239, 15,  204, 62,  251,  //
    129, 66,  176, 113, 141, 78,  188, 125,  //
    35,  223, 19,  207, 47,  235, 31,  219,  //
    160, 98,  145, 82,  172, 109, 156, 94,   //
    11,  200, 58,  247, 7,   196, 54,  243,  //
    137, 74,  184, 121, 133, 70,  180, 117,  //
    43,  231, 27,  215, 39,  227, 23,  211,  //
    168, 105, 153, 90,  164, 102, 149, 86};

// Pass indices are looked up once, here, so a different material needs a new pass object. A null
// material is accepted: the indices stay at -1 and Execute reports the problem each time it runs.
VolumetricLightRenderPass::VolumetricLightRenderPass(int32_t evt, Engine::Ref<Engine::Material> material)
    : ZRenderPass("VolumetricLightRenderPass"), m_VolumetricLightMaterial(std::move(material)) {
    renderPassEvent = evt;
    // The parameter has been moved from by now, so the member is the one to test.
    if (m_VolumetricLightMaterial) {
        m_VolumetricLightPassIndex = m_VolumetricLightMaterial->FindPass("VolumetricLight");
        m_VolumetricLightBlendPassIndex = m_VolumetricLightMaterial->FindPass("VolumetricLightBlend");
        m_VolumetricLightBilateralBlurHorizontalPassIndex =
            m_VolumetricLightMaterial->FindPass("VolumetricLightBilateralBlurHorizontal");
        m_VolumetricLightBilateralBlurVerticalPassIndex =
            m_VolumetricLightMaterial->FindPass("VolumetricLightBilateralBlurVertical");
    }
    // Runs with or without a material, since the texture depends on nothing but the table.
    if (!m_DitherTexture) GenerateDitherTexture();
}

void VolumetricLightRenderPass::GenerateDitherTexture() {
    Engine::RenderTextureDesc desc(8, 8, Engine::GraphicsFormat::R8, 0);
    m_DitherTexture = Engine::MakeObject<Engine::RenderTexture>(desc, "DitherTexture");
    // Point filtering keeps neighbouring entries from being averaged, and repeat wrapping lets the
    // 8 x 8 pattern tile over a target of any size.
    m_DitherTexture->SetFilterMode(Engine::FilterMode::Point);
    m_DitherTexture->SetWrapMode(Engine::TextureWrapMode::Repeat);
    m_DitherTexture->Create();
    // Row 0 first, as uploaded; the image's rows count from the bottom.
    for (int32_t row = 0; row < 8; ++row)
        for (int32_t col = 0; col < 8; ++col) {
            // An R8 texel is a byte normalised by 255, so dividing by 255 stores the entry
            // exactly: 51 is written as 0.2 and reads back as 51.
            const float v = static_cast<float>(kDither[row * 8 + col]) / 255;
            m_DitherTexture->Image().Write(col, row, 0, {v, v, v, v});
        }
}

// Keeps shared ownership of the record, so it outlives its removal from the manager until the next
// Setup replaces it. Nothing is drawn here.
void VolumetricLightRenderPass::Setup(const Engine::RenderTargetIdentifier& cameraColorTarget,
                                      std::shared_ptr<VolumetricLightRenderSettingsData> data,
                                      VolumetricLightBufferResolution resolution) {
    m_CameraColorTarget = cameraColorTarget;
    m_VolumetricLightRenderSettingsData = std::move(data);
    m_CachedVolumetricLightBufferResolution = resolution;
}

// Each check returns before a command buffer is taken from the pool, so no early exit has one to
// give back. All four shader passes are required at every resolution, even though the full-size
// path draws with the march pass alone.
void VolumetricLightRenderPass::Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) {
    if (!m_VolumetricLightMaterial) {
        Engine::Log::Error("m_volumetricLightMaterial not exist.");
        return;
    }
    if (m_VolumetricLightPassIndex < 0) {
        Engine::Log::Error("volumetric light pass not exist in shader.");
        return;
    }
    if (m_VolumetricLightBlendPassIndex < 0) {
        Engine::Log::Error("volumetric light blend pass not exist in shader.");
        return;
    }
    if (m_VolumetricLightBilateralBlurHorizontalPassIndex < 0) {
        Engine::Log::Error("volumetric light bilateral blur horizontal pass not exist in shader.");
        return;
    }
    if (m_VolumetricLightBilateralBlurVerticalPassIndex < 0) {
        Engine::Log::Error("volumetric light bilateral blur vertical pass not exist in shader.");
        return;
    }
    // A missing record is no error: the pass draws nothing and logs nothing.
    if (!m_VolumetricLightRenderSettingsData) return;
    const auto cmd = Engine::CommandBufferPool::Get(kCommandBufferName);
    RenderVolumetricLight(*cmd, renderingData);
    context.ExecuteCommandBuffer(*cmd);
    // The buffer goes back to the pool after its commands have been handed to the context;
    // released earlier, it could be reused while still needed here.
    Engine::CommandBufferPool::Release(cmd);
}

// Sets a keyword when its switch differs from the value last pushed, then stores the new value.
// The stored flags begin as false, so the first call pushes exactly the switches that are on. A
// keyword changed on the material from elsewhere stays as it is until its switch moves.
void VolumetricLightRenderPass::SetVolumetricLightShaderDefines() {
    const VolumetricLightRenderSettingsData& d = *m_VolumetricLightRenderSettingsData;
    Engine::Material& m = *m_VolumetricLightMaterial;
    if (IsEnableExponentialHeightDensityChanged(d.enableExponentialHeightDensity)) {
        m.SetKeyword(kHeightKeyword, d.enableExponentialHeightDensity);
        m_CachedEnableExponentialHeightDensity = d.enableExponentialHeightDensity;
    }
    if (IsEnableRandomDensityChanged(d.enableRandomDensity)) {
        m.SetKeyword(kRandomKeyword, d.enableRandomDensity);
        m_CachedEnableRandomDensity = d.enableRandomDensity;
    }
    if (IsEnableFlowChanged(d.enableFlow)) {
        m.SetKeyword(kFlowKeyword, d.enableFlow);
        m_CachedEnableFlow = d.enableFlow;
    }
    if (IsEnableEnergyConservativeIntegrationChanged(d.enableEnergyConservativeIntegration)) {
        m.SetKeyword(kEnergyKeyword, d.enableEnergyConservativeIntegration);
        m_CachedEnableEnergyConservativeIntegration = d.enableEnergyConservativeIntegration;
    }
    if (IsSubtractLightChanged(d.isSubtractLight)) {
        m.SetKeyword(kSubtractKeyword, d.isSubtractLight);
        m_IsSubtractLight = d.isSubtractLight;
    }
}

// Uploads the values every march needs, on each call and without change tracking. The noise and
// flow values are left to RenderVolumetricLight, which sends them when their switches are on.
void VolumetricLightRenderPass::SetVolumetricLightShaderConstantBuffer() {
    const VolumetricLightRenderSettingsData& d = *m_VolumetricLightRenderSettingsData;
    Engine::Material& m = *m_VolumetricLightMaterial;
    m.SetFloat("_MaxRayLength", d.maxRayLength);
    m.SetFloat("_SampleCount", static_cast<float>(d.sampleCount));
    m.SetFloat("_MiePhaseFunctionG", d.MiePhaseFunctionG);
    // The record holds both falloffs in thousandths, which keeps the edited numbers readable: 0.2
    // becomes 0.0002 per unit.
    m.SetFloat("_HeightDensityScale", d.fogHeightFalloff / 1000);
    m.SetFloat("_FogDepthFalloff", d.fogDepthFalloff / 1000);
    // Alpha is fixed at 1 here and for the light colour, so the alpha stored in the record has no
    // effect.
    m.SetColor("_Albedo", {d.albedo.r, d.albedo.g, d.albedo.b, 1});
    m.SetFloat("_ExtinctionCoefficient", d.extinctionCoefficient);
    m.SetFloat("_VolumetricScatteringScale", d.volumetricScatteringScale);
    m.SetColor("_VolumetricLightColor", {d.volumetricLightColor.r, d.volumetricLightColor.g,
                                         d.volumetricLightColor.b, 1});
    m.SetFloat("_MaxAttenuationPercent", d.maxAttenuationPercent);
    m.SetFloat("_BilateralFilterGaussianBlurDeviation", d.bilateralFilterGaussianBlurDeviation);
    m.SetFloat("_BilateralFilterDepthFactor", d.bilateralFilterDepthFactor);
}

// Material values are written at once, while the blits are recorded into cmd and run when Execute
// submits it. All blits of a frame therefore see the same material state, including a single
// render size.
void VolumetricLightRenderPass::RenderVolumetricLight(Engine::CommandBuffer& cmd, Engine::RenderingData& rd) {
    VolumetricLightRenderSettingsData& d = *m_VolumetricLightRenderSettingsData;
    Engine::Material& m = *m_VolumetricLightMaterial;
    // A destroyed texture, or another live one in the record, is taken again.
    if (!m_NoiseTexture || (d.noiseTexture && d.noiseTexture != m_NoiseTexture)) m_NoiseTexture = d.noiseTexture;
    const int32_t w = rd.cameraData.cameraTargetDescriptor.width, h = rd.cameraData.cameraTargetDescriptor.height;
    SetVolumetricLightShaderDefines();
    SetVolumetricLightShaderConstantBuffer();
    m.SetTexture(kDitherTexture, m_DitherTexture);
    // With the switch off, the noise values of an earlier frame stay on the material, and the
    // keyword set above tells the shader whether noise is on.
    if (d.enableRandomDensity) {
        m.SetTexture(kNoiseTexture, m_NoiseTexture);
        m.SetVector("_NoiseData", {d.noiseScale, d.noiseIntensity, d.noiseIntensityOffset, 0});
        // The velocity is multiplied by the noise scale so that scrolling keeps pace with the
        // scaled noise coordinates: scale 0.015 and velocity 3 give 0.045.
        m.SetVector("_NoiseVelocity", {d.noiseScale * d.noiseVelocity.x, d.noiseScale * d.noiseVelocity.y,
                                       d.noiseScale * d.noiseVelocity.z, 0});
        m.SetFloat("_NoiseDistance", d.noiseDistance);
    }
    if (d.enableFlow) {
        // Unlike the noise texture, this one is taken from the record on every frame, so clearing
        // it there clears it here too.
        m_VelocityTexture = d.velocityTexture;
        m.SetTexture(kVelocityTexture, m_VelocityTexture);
        m.SetFloat("_FlowTiling", d.flowTiling);
        m.SetFloat("_FlowAnimationSpeed", d.flowAnimationSpeed);
        m.SetFloat("_FlowStrength", d.flowStrength);
    }
    // The names are resolved to ids on the first call and reused afterwards.
    static const int32_t renderSize = Id(kRenderSize), light = Id(kLightTexture), pong = Id(kPongTexture);
    const Engine::Ref<Engine::Material> material = m_VolumetricLightMaterial;
    if (m_CachedVolumetricLightBufferResolution == VolumetricLightBufferResolution::Full) {
        // The floor of 1 keeps the reciprocals finite for a camera target of size zero.
        const float fw = static_cast<float>(std::max(1, w)), fh = static_cast<float>(std::max(1, h));
        m.SetVector(renderSize, {fw, fh, 1 / fw, 1 / fh});
        // The march blends directly over the scene colour, so the target is not cleared, and there
        // is no temporary buffer to release before returning.
        cmd.Blit(Engine::RenderTargetIdentifier::None(), m_CameraColorTarget, material, m_VolumetricLightPassIndex);
        return;
    }
    // Any value other than Full and Quarter gets the divisor 2. A 1920 x 1080 camera gives 960 x
    // 540 at half and 480 x 270 at quarter size; odd sizes round down.
    const int32_t divisor = m_CachedVolumetricLightBufferResolution == VolumetricLightBufferResolution::Quarter ? 4 : 2;
    // A camera smaller than the divisor still gets a one-texel buffer.
    const int32_t rw = std::max(1, w / divisor), rh = std::max(1, h / divisor);
    const float fw = static_cast<float>(rw), fh = static_cast<float>(rh);
    m.SetVector(renderSize, {fw, fh, 1 / fw, 1 / fh});
    cmd.GetTemporaryRT(light, rw, rh, 0, Engine::FilterMode::Bilinear, Engine::GraphicsFormat::RGBA16F);
    // The march composes by premultiplied blending, so the reduced buffer starts empty.
    cmd.SetRenderTarget(light);
    cmd.ClearRenderTarget(false, true, Engine::Color(0, 0, 0, 0));
    cmd.Blit(Engine::RenderTargetIdentifier::None(), light, material, m_VolumetricLightPassIndex);
    cmd.GetTemporaryRT(pong, rw, rh, 0, Engine::FilterMode::Bilinear, Engine::GraphicsFormat::RGBA16F);
    // The two blur passes swap buffers, because a pass can't read the texture it is drawing to:
    // horizontal goes from light to pong, vertical from pong back to light. The result ends in
    // light, which the blend then puts over the camera colour.
    cmd.Blit(Engine::RenderTargetIdentifier::None(), pong, material, m_VolumetricLightBilateralBlurHorizontalPassIndex);
    cmd.Blit(Engine::RenderTargetIdentifier::None(), light, material, m_VolumetricLightBilateralBlurVerticalPassIndex);
    cmd.Blit(Engine::RenderTargetIdentifier::None(), m_CameraColorTarget, material, m_VolumetricLightBlendPassIndex);
    // Both buffers are released after the last blit that uses them, in the same command buffer
    // that took them.
    cmd.ReleaseTemporaryRT(light);
    cmd.ReleaseTemporaryRT(pong);
}

}  // namespace Travok::Zell::Runtime
