/*
 * Turns a sky settings record into shader constants and records the compute work that fills the
 * sky lookup tables from them. Setup writes m_Parameters and m_IsOzoneOn and, while
 * m_IsResourceCreated is false, finds the kernels and creates the tables. Execute later reads that
 * state and records keyword, constants and dispatches into one command buffer. The transmittance
 * dispatch comes first because the scattering kernel takes its table as an input. Execute does no
 * work until Setup has succeeded, and Dispose clears the flag so that the next Setup allocates
 * again.
 */
#include "render/features/sky/SkyAtmospherePrecomputeLutPass.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/render/commands/RenderContext.h"
#include "render/features/sky/SkyAtmosphereModel.h"

namespace Travok::Zell::Runtime {

namespace {
Engine::Vector4 Scaled(const Engine::Color& c, float s) { return {c.r * s, c.g * s, c.b * s, 0}; }

// The finite test is needed beside the sign test because positive infinity would pass v > 0.
bool Usable(float v) { return std::isfinite(v) && v > 0; }
}  // namespace

SkyAtmospherePrecomputeLutPass::SkyAtmospherePrecomputeLutPass(Engine::Ref<Engine::ComputeShader> computeShader)
    : ZRenderPass("SkyAtmospherePrecomputeLutPass"), m_SkyAtmospherePrecomputeLutsCS(std::move(computeShader)) {
    renderPassEvent = Engine::RenderPassEvent::BeforeRendering;
}

SkyAtmospherePrecomputeLutPass::~SkyAtmospherePrecomputeLutPass() { Dispose(); }

// Describes a tent-shaped density over altitude as two lines, value = linear * altitude +
// constant, that meet at the tip. Tip altitude 25, value 1 and width 15 give k = 0.0667: layer 0
// is 0.0667 * h - 0.667 and layer 1 is -0.0667 * h + 2.667. Both equal 1 at 25 and reach 0 at 10
// and 40, so tentWidth is half the width of the base. Beyond those altitudes the lines go
// negative; no clamp is applied here.
void SkyAtmospherePrecomputeLutPass::TentToCoefficients(float tipAltitude, float tipValue, float tentWidth,
                                                        float& layer0Width, float& layer0LinearTerm,
                                                        float& layer0ConstantTerm, float& layer1LinearTerm,
                                                        float& layer1ConstantTerm) {
    // Keeps a zero width out of the division. A NaN width or value fails its comparison too and
    // ends in the all-zero branch.
    if (tentWidth > 0 && tipValue > 0) {
        const float k = tipValue / tentWidth;
        layer0Width = tipAltitude;
        layer0LinearTerm = k;
        layer0ConstantTerm = tipValue - k * tipAltitude;
        layer1LinearTerm = -k;
        layer1ConstantTerm = tipValue + k * tipAltitude;
    } else {
        layer0Width = layer0LinearTerm = layer0ConstantTerm = layer1LinearTerm = layer1ConstantTerm = 0;
    }
}

void SkyAtmospherePrecomputeLutPass::WarnOnce(Fault fault, const SkyAtmosphereRenderSettingsData& data,
                                              const std::string& message) {
    // Compares addresses, not contents. Each fault has one slot for the record it last warned
    // about, so that record stays silent on later frames even if its values change.
    if (m_Warned[fault] == &data) return;
    m_Warned[fault] = &data;
    Engine::Log::Warning(message);
}

void SkyAtmospherePrecomputeLutPass::SetupSkyAtmospherePrecomputeLutShaderParameters(
    const SkyAtmosphereRenderSettingsData& d) {
    // Two finite values can still add up to infinity, so the sum, later sent as the top radius, is
    // tested as well. Returning before the first write keeps the previous parameters and ozone
    // switch together as one set; before a first valid record those are the defaults in the
    // header.
    if (!Usable(d.bottomRadiusKm) || !Usable(d.atmosphereHeight) || !Usable(d.bottomRadiusKm + d.atmosphereHeight)) {
        WarnOnce(kGeometry, d,
                 "Sky atmosphere: bottomRadiusKm and atmosphereHeight must be finite and above 0; the last valid "
                 "parameters stay in use.");
        return;
    }
    SkyAtmospherePrecomputeLutShaderParameters& p = m_Parameters;
    p.bottomRadiusKm = d.bottomRadiusKm;
    p.atmosphereHeight = d.atmosphereHeight;
    p.RayleighScatteringCoefficients = Scaled(d.RayleighScatteringCoefficients, d.RayleighScatteringScale);
    p.MieScatteringCoefficients = Scaled(d.MieScatteringCoefficients, d.MieScatteringScale);
    p.MieAbsorptionCoefficients = Scaled(d.MieAbsorptionCoefficients, d.MieAbsorptionScale);
    p.OtherAbsorptionCoefficients = Scaled(d.otherAbsorptionCoefficients, d.otherAbsorptionScale);

    // A scale height of 0 gives an infinite density slope, a negative one a density growing with height.
    float rayleighHeight = d.RayleighExponentialDistribution, mieHeight = d.MieExponentialDistribution;
    // The negated comparison also catches NaN, which a plain less-than test would let through.
    // Valid heights become negative slopes: 8 km gives -0.125 per km, and the floor of 0.001 km
    // gives -1000.
    if (!(rayleighHeight >= kMinScaleHeightKm) || !(mieHeight >= kMinScaleHeightKm)) {
        WarnOnce(kScaleHeight, d,
                 "Sky atmosphere: scale heights below 0.001 km are raised to 0.001 km (Rayleigh " +
                     std::to_string(rayleighHeight) + ", Mie " + std::to_string(mieHeight) + ").");
        if (!(rayleighHeight >= kMinScaleHeightKm)) rayleighHeight = kMinScaleHeightKm;
        if (!(mieHeight >= kMinScaleHeightKm)) mieHeight = kMinScaleHeightKm;
    }
    p.RayleighDensityExpScale = -1.0f / rayleighHeight;
    p.MieDensityExpScale = -1.0f / mieHeight;

    float g = d.MiePhaseFunctionG;
    if (!(std::fabs(g) <= kMaxMiePhaseG)) {
        WarnOnce(kMieG, d,
                 "Sky atmosphere: MiePhaseFunctionG " + std::to_string(g) + " is clamped to -0.999 .. 0.999.");
        // std::clamp would hand NaN back unchanged, so NaN is replaced by 0; 1.2 becomes 0.999 and
        // negative infinity becomes -0.999.
        g = std::isnan(g) ? 0.0f : std::clamp(g, -kMaxMiePhaseG, kMaxMiePhaseG);
    }
    p.MiePhaseFunctionG = g;

    TentToCoefficients(d.tipAltitude, d.tipValue, d.tentWidth, p.OtherAbsorptionDensity0LayerWidth,
                       p.OtherAbsorptionDensity0LinearTerm, p.OtherAbsorptionDensity0ConstantTerm,
                       p.OtherAbsorptionDensity1LinearTerm, p.OtherAbsorptionDensity1ConstantTerm);

    // No samples divide by zero; billions from a stored record would hang the frame.
    const auto clampCount = [](uint32_t n) { return std::clamp<uint32_t>(n, 1, kMaxSampleCount); };
    p.transmittanceSampleCount = clampCount(d.transmittanceSampleCount);
    p.scatteringLuminanceSampleCount = clampCount(d.scatteringLuminanceSampleCount);
    // Comparing clamped with requested counts limits the warning to real changes: 0 becomes 1 and
    // 5000 becomes 1024, while 40 passes silently.
    if (p.transmittanceSampleCount != d.transmittanceSampleCount ||
        p.scatteringLuminanceSampleCount != d.scatteringLuminanceSampleCount)
        WarnOnce(kSampleCount, d,
                 "Sky atmosphere: sample counts are clamped to 1 .. 1024 (transmittance " +
                     std::to_string(d.transmittanceSampleCount) + ", scattering " +
                     std::to_string(d.scatteringLuminanceSampleCount) + ").");
    p.sourceTermNThScatteringLuminanceSampleCount = d.sourceTermNThScatteringLuminanceSampleCount;
    p.totalScatteringOrder = d.totalScatteringOrder;
    p.aerialPespectiveDistanceScale = d.aerialPespectiveDistanceScale;
    p.skyLuminanceScale = {d.skyLuminanceScale.r, d.skyLuminanceScale.g, d.skyLuminanceScale.b, 1};
    p.aerialPerspectiveScatteringLuminanceScale = d.aerialPerspectiveScatteringLuminanceScale;
    m_IsOzoneOn = d.bOzoneOn;
}

// Refreshes the parameters on each call while the pass is on, but allocates only until that has
// succeeded once, or again after Dispose. Table sizes come from constants, not from the record, so
// changed settings need no new textures.
void SkyAtmospherePrecomputeLutPass::Setup(const SkyAtmosphereRenderSettingsData& data) {
    if (IsSwitchedOff()) return;
    SetupSkyAtmospherePrecomputeLutShaderParameters(data);
    if (m_IsResourceCreated) return;
    m_TransmittanceLutDesc = Engine::RenderTextureDesc(kTransmittanceWidth, kTransmittanceHeight,
                                                       Engine::GraphicsFormat::R11G11B10F, 0);
    // Lets a compute kernel write to the texture; it has to be set before the texture is built
    // from this descriptor.
    m_TransmittanceLutDesc.enableRandomWrite = true;
    m_TransmittanceLutDesc.useMipMap = false;
    m_ScatteringLuminanceLutDesc = Engine::RenderTextureDesc(kScatteringWidth, kScatteringMu,
                                                             Engine::GraphicsFormat::R11G11B10F, 0);
    m_ScatteringLuminanceLutDesc.dimension = Engine::TextureDimension::Tex3D;
    m_ScatteringLuminanceLutDesc.volumeDepth = kScatteringR;
    m_ScatteringLuminanceLutDesc.enableRandomWrite = true;
    m_ScatteringLuminanceLutDesc.useMipMap = false;
    // Without a compute shader there is nothing to fill the tables with; Execute reports it every frame.
    if (!m_SkyAtmospherePrecomputeLutsCS) return;
    m_OzoneOnKeyword = "OZONE_ON";
    m_TransmittanceLutKernel = m_SkyAtmospherePrecomputeLutsCS->FindKernel("RenderTransmittanceLutCS");
    m_TransmittanceLut = Engine::MakeObject<Engine::RenderTexture>(m_TransmittanceLutDesc, "TransmittanceLut");
    m_TransmittanceLut->Create();
    m_SingleScatteringLuminanceLutKernel =
        m_SkyAtmospherePrecomputeLutsCS->FindKernel("RenderSingleScatteringLuminanceLutCS");
    m_ScatteringLuminanceRayleighLut =
        Engine::MakeObject<Engine::RenderTexture>(m_ScatteringLuminanceLutDesc, "ScatteringLuminanceRayleighLut");
    m_ScatteringLuminanceMieLut =
        Engine::MakeObject<Engine::RenderTexture>(m_ScatteringLuminanceLutDesc, "ScatteringLuminanceMieLut");
    m_ScatteringLuminanceRayleighLut->Create();
    m_ScatteringLuminanceMieLut->Create();
    // Set last, once keyword, kernel indices and textures are all in place, because Execute relies
    // on this one flag for all of them.
    m_IsResourceCreated = true;
}

// Records both states because a keyword keeps its setting from earlier frames: with the enable
// alone, ozone would stay on after a record turned it off. It has to precede the dispatches in the
// buffer for them to see the new state.
void SkyAtmospherePrecomputeLutPass::SwitchOzone(Engine::CommandBuffer& cmd) {
    if (m_IsOzoneOn)
        cmd.EnableComputeKeyword(m_SkyAtmospherePrecomputeLutsCS, m_OzoneOnKeyword);
    else
        cmd.DisableComputeKeyword(m_SkyAtmospherePrecomputeLutsCS, m_OzoneOnKeyword);
}

void SkyAtmospherePrecomputeLutPass::SetConstantBuffersForPrecomputeLuts(Engine::CommandBuffer& cmd) {
    using namespace SkyIds;
    const SkyAtmospherePrecomputeLutShaderParameters& p = m_Parameters;
    cmd.SetGlobalFloat(BottomRadiusKm(), p.bottomRadiusKm);
    // The shader receives a radius from the planet's centre, not a height: 6360 + 60 gives 6420.
    cmd.SetGlobalFloat(TopRadiusKm(), p.bottomRadiusKm + p.atmosphereHeight);
    cmd.SetGlobalVector(RayleighScatteringCoefficients(), p.RayleighScatteringCoefficients);
    cmd.SetGlobalFloat(RayleighDensityExpScale(), p.RayleighDensityExpScale);
    cmd.SetGlobalVector(MieScatteringCoefficients(), p.MieScatteringCoefficients);
    cmd.SetGlobalVector(MieAbsorptionCoefficients(), p.MieAbsorptionCoefficients);
    cmd.SetGlobalFloat(MieDensityExpScale(), p.MieDensityExpScale);
    cmd.SetGlobalFloat(MiePhaseFunctionG(), p.MiePhaseFunctionG);
    // With ozone off nothing is sent and these globals keep their earlier values; Execute has
    // recorded the keyword's disabling by then.
    if (m_IsOzoneOn) {
        cmd.SetGlobalVector(OtherAbsorptionCoefficients(), p.OtherAbsorptionCoefficients);
        cmd.SetGlobalFloat(OtherAbsorptionDensity0LayerWidth(), p.OtherAbsorptionDensity0LayerWidth);
        cmd.SetGlobalFloat(OtherAbsorptionDensity0LinearTerm(), p.OtherAbsorptionDensity0LinearTerm);
        cmd.SetGlobalFloat(OtherAbsorptionDensity0ConstantTerm(), p.OtherAbsorptionDensity0ConstantTerm);
        cmd.SetGlobalFloat(OtherAbsorptionDensity1LinearTerm(), p.OtherAbsorptionDensity1LinearTerm);
        cmd.SetGlobalFloat(OtherAbsorptionDensity1ConstantTerm(), p.OtherAbsorptionDensity1ConstantTerm);
    }
    cmd.SetGlobalFloat(TotalScatteringOrder(), static_cast<float>(p.totalScatteringOrder));
    cmd.SetGlobalFloat(AerialPerspectiveDistanceScale(), p.aerialPespectiveDistanceScale);
    cmd.SetGlobalVector(SkyLuminanceScale(), p.skyLuminanceScale);
    cmd.SetGlobalFloat(AerialPerspectiveScatteringLuminanceScale(), p.aerialPerspectiveScatteringLuminanceScale);
}

void SkyAtmospherePrecomputeLutPass::RenderTransmittanceLut(Engine::CommandBuffer& cmd) {
    using namespace SkyIds;
    const Engine::Ref<Engine::ComputeShader>& cs = m_SkyAtmospherePrecomputeLutsCS;
    cmd.BeginSample(kTransmittanceSampler);
    // The 1.0f makes the inverse sizes float divisions; in integers they would come out as 0.
    cmd.SetGlobalVector(TransmittanceLutSizeAndInvSize(),
                        {static_cast<float>(kTransmittanceWidth), static_cast<float>(kTransmittanceHeight),
                         1.0f / kTransmittanceWidth, 1.0f / kTransmittanceHeight});
    cmd.SetComputeFloatParam(cs, TransmittanceSampleCount(), static_cast<float>(m_Parameters.transmittanceSampleCount));
    cmd.SetComputeTextureParam(cs, m_TransmittanceLutKernel, TransmittanceLutUAV(), m_TransmittanceLut);
    // The group counts fit a kernel with 8 x 8 threads per group: a width of 256 texels would need
    // 32 groups. Integer division drops a remainder, so the table sizes have to be multiples of 8
    // to be covered completely.
    cmd.DispatchCompute(cs, m_TransmittanceLutKernel, kTransmittanceWidth / 8, kTransmittanceHeight / 8, 1);
    cmd.EndSample(kTransmittanceSampler);
    cmd.SetGlobalTexture(TransmittanceLutSRV(), m_TransmittanceLut);
}

void SkyAtmospherePrecomputeLutPass::RenderSingleScatteringLuminanceLut(Engine::CommandBuffer& cmd) {
    using namespace SkyIds;
    const Engine::Ref<Engine::ComputeShader>& cs = m_SkyAtmospherePrecomputeLutsCS;
    const int32_t k = m_SingleScatteringLuminanceLutKernel;
    cmd.BeginSample(kScatteringSampler);
    // The component order is R, Mu, MuS, Nu. It differs from the texture's axes, where Mu is the
    // height and R the depth.
    cmd.SetGlobalVector(ScatteringLuminanceLutSize(),
                        {static_cast<float>(kScatteringR), static_cast<float>(kScatteringMu),
                         static_cast<float>(kScatteringMuS), static_cast<float>(kScatteringNu)});
    cmd.SetGlobalFloat(ScatteringLuminanceSampleCount(),
                       static_cast<float>(m_Parameters.scatteringLuminanceSampleCount));
    cmd.SetGlobalFloat(CosineOfMaxSunZenithAngle(), kCosineOfMaxSunZenithAngle);
    cmd.SetGlobalFloat(SunAngularRadius(), kSunAngularRadius);
    cmd.SetComputeTextureParam(cs, k, TransmittanceLutSRV(), m_TransmittanceLut);
    cmd.SetComputeTextureParam(cs, k, ScatteringLuminanceRayleighLutUAV(), m_ScatteringLuminanceRayleighLut);
    cmd.SetComputeTextureParam(cs, k, ScatteringLuminanceMieLutUAV(), m_ScatteringLuminanceMieLut);
    // One dispatch has both the Rayleigh and the Mie table bound as outputs, so the two must keep
    // equal dimensions, which the shared descriptor ensures. Dividing each axis by 4 fits groups
    // of 4 x 4 x 4 threads, and a remainder would again be left out.
    cmd.DispatchCompute(cs, k, kScatteringWidth / 4, kScatteringMu / 4, kScatteringR / 4);
    cmd.EndSample(kScatteringSampler);
    cmd.SetGlobalTexture(ScatteringLuminanceRayleighLutSRV(), m_ScatteringLuminanceRayleighLut);
    cmd.SetGlobalTexture(ScatteringLuminanceMieLutSRV(), m_ScatteringLuminanceMieLut);
}

// Runs the single-scattering step whatever totalScatteringOrder holds; that value is published as
// a constant and adds no dispatches here.
void SkyAtmospherePrecomputeLutPass::RenderScatteringLuminanceLut(Engine::CommandBuffer& cmd) {
    RenderSingleScatteringLuminanceLut(cmd);
}

void SkyAtmospherePrecomputeLutPass::Execute(Engine::RenderContext& context, Engine::RenderingData&) {
    if (IsSwitchedOff()) return;
    if (!m_SkyAtmospherePrecomputeLutsCS) {
        Engine::Log::Error("m_SkyAtmospherePrecomputeLutsCS not exist.");
        return;
    }
    // Tables released after this frame's Setup (a pass switch mid-frame) come back before they are used.
    if (!m_IsResourceCreated) return;
    // Taken from the pool only after the checks, so the early returns have no buffer to give back.
    const auto cmd = Engine::CommandBufferPool::Get(kCommandBufferName);
    SwitchOzone(*cmd);
    SetConstantBuffersForPrecomputeLuts(*cmd);
    RenderTransmittanceLut(*cmd);
    RenderScatteringLuminanceLut(*cmd);
    context.ExecuteCommandBuffer(*cmd);
    Engine::CommandBufferPool::Release(cmd);
}

void SkyAtmospherePrecomputeLutPass::Dispose() {
    for (Engine::Ref<Engine::RenderTexture>* t :
         {&m_TransmittanceLut, &m_ScatteringLuminanceRayleighLut, &m_ScatteringLuminanceMieLut}) {
        // Tables not yet created or already released are empty references and are skipped, so the
        // destructor can call Dispose again after an explicit call.
        if (*t) (*t)->Release();
        *t = {};
    }
    // Makes Execute skip its work until Setup has created new tables.
    m_IsResourceCreated = false;
}

}  // namespace Travok::Zell::Runtime
