/*
 * Holds the state that links the two phases of a frame: Setup fills the parameters and creates the
 * textures, and Execute reads them to record commands. The parameters start from defaults and
 * change only when a record has valid geometry. Textures, kernel indices and keyword outlast a
 * frame, and m_IsResourceCreated tells whether they are ready for use. The limits applied to
 * incoming values are public constants, and read-only accessors expose the resulting state.
 */
#pragma once
// SkyAtmospherePrecomputeLutShaderParameters: the physical values of one frame, derived from the record.
// SkyAtmospherePrecomputeLutPass: fills the transmittance and the two single-scattering tables every frame with
// two compute kernels and publishes them as global textures.
#include <cstdint>
#include <string>

#include "engine/render/commands/CommandBuffer.h"
#include "engine/render/device/ComputeShader.h"
#include "engine/render/device/RenderTexture.h"
#include "render/features/ZRenderPass.h"
#include "render/features/sky/SkyAtmosphereRenderSettingsData.h"

namespace Travok::Zell::Runtime {

struct SkyAtmospherePrecomputeLutShaderParameters {
    float bottomRadiusKm = 6360;
    float atmosphereHeight = 60;
    Engine::Vector4 RayleighScatteringCoefficients;
    // Negative reciprocal of the scale height in km: -0.125 stands for 8 km, and the Mie default
    // of -1 / 1.2 for 1.2 km.
    float RayleighDensityExpScale = -0.125f;
    Engine::Vector4 MieScatteringCoefficients;
    Engine::Vector4 MieAbsorptionCoefficients;
    float MieDensityExpScale = -1 / 1.2f;
    float MiePhaseFunctionG = 0.8f;
    Engine::Vector4 OtherAbsorptionCoefficients;
    // Altitude of the tent's tip, where the lower linear piece ends and the upper one begins. All
    // five density values at 0 mean no absorption layer.
    float OtherAbsorptionDensity0LayerWidth = 0;
    float OtherAbsorptionDensity0LinearTerm = 0;
    float OtherAbsorptionDensity0ConstantTerm = 0;
    float OtherAbsorptionDensity1LinearTerm = 0;
    float OtherAbsorptionDensity1ConstantTerm = 0;
    uint32_t transmittanceSampleCount = 10;
    uint32_t scatteringLuminanceSampleCount = 50;
    uint32_t sourceTermNThScatteringLuminanceSampleCount = 16;
    int32_t totalScatteringOrder = 4;
    float aerialPespectiveDistanceScale = 10;
    Engine::Vector4 skyLuminanceScale{1, 1, 1, 1};
    float aerialPerspectiveScatteringLuminanceScale = 1;
};

class SkyAtmospherePrecomputeLutPass : public DWEX::Rendering::Zell::ZRenderPass {
public:
    // Corresponds to a zenith angle of 120 degrees, a sun 30 degrees below the horizon.
    static constexpr float kCosineOfMaxSunZenithAngle = -0.5f;
    // In radians, about 0.27 degrees.
    static constexpr float kSunAngularRadius = 0.004685f;
    static constexpr uint32_t kMaxSampleCount = 1024;
    static constexpr float kMinScaleHeightKm = 0.001f;
    // Applies to both signs, so 1 becomes 0.999 and -1 becomes -0.999.
    static constexpr float kMaxMiePhaseG = 0.999f;
    static constexpr const char* kCommandBufferName = "Sky Atmosphere Precompute Luts";
    static constexpr const char* kTransmittanceSampler = "Sky Atmosphere Precompute Transmittance Lut Pass";
    static constexpr const char* kScatteringSampler = "Sky Atmosphere Precompute Scattering Luminance Lut Pass";

    // The shader reference may be empty: Setup then creates no tables, and Execute logs an error
    // instead of dispatching.
    explicit SkyAtmospherePrecomputeLutPass(Engine::Ref<Engine::ComputeShader> computeShader);
    ~SkyAtmospherePrecomputeLutPass() override;

    // Every frame before the pass is enqueued: derives the parameters, allocates the tables once.
    void Setup(const SkyAtmosphereRenderSettingsData& data);
    void Execute(Engine::RenderContext& context, Engine::RenderingData& renderingData) override;
    // Releases the tables; the next Setup allocates them again.
    void Dispose();

    // Slopes and constants of the absorption layer's two linear pieces; all 0 without a tent.
    static void TentToCoefficients(float tipAltitude, float tipValue, float tentWidth, float& layer0Width,
                                   float& layer0LinearTerm, float& layer0ConstantTerm, float& layer1LinearTerm,
                                   float& layer1ConstantTerm);

    // Internal steps, in call order.
    void SetupSkyAtmospherePrecomputeLutShaderParameters(const SkyAtmosphereRenderSettingsData& data);
    void SwitchOzone(Engine::CommandBuffer& cmd);
    void SetConstantBuffersForPrecomputeLuts(Engine::CommandBuffer& cmd);
    void RenderTransmittanceLut(Engine::CommandBuffer& cmd);
    void RenderScatteringLuminanceLut(Engine::CommandBuffer& cmd);
    void RenderSingleScatteringLuminanceLut(Engine::CommandBuffer& cmd);

    // Refers to the live member, so the values seen through it change with the next accepted
    // record.
    const SkyAtmospherePrecomputeLutShaderParameters& parameters() const noexcept { return m_Parameters; }
    bool isOzoneOn() const noexcept { return m_IsOzoneOn; }
    bool isResourceCreated() const noexcept { return m_IsResourceCreated; }
    // The three table references are empty before the first successful allocation and after
    // Dispose.
    const Engine::Ref<Engine::RenderTexture>& transmittanceLut() const noexcept { return m_TransmittanceLut; }
    const Engine::Ref<Engine::RenderTexture>& rayleighLut() const noexcept { return m_ScatteringLuminanceRayleighLut; }
    const Engine::Ref<Engine::RenderTexture>& mieLut() const noexcept { return m_ScatteringLuminanceMieLut; }
    const Engine::Ref<Engine::ComputeShader>& computeShader() const noexcept { return m_SkyAtmospherePrecomputeLutsCS; }

private:
    // One warning per record and fault (the record's address names it).
    enum Fault { kScaleHeight, kSampleCount, kMieG, kGeometry, kFaultCount };
    void WarnOnce(Fault fault, const SkyAtmosphereRenderSettingsData& data, const std::string& message);

    Engine::Ref<Engine::ComputeShader> m_SkyAtmospherePrecomputeLutsCS;
    // Controls both the shader keyword and whether the absorption constants are sent.
    bool m_IsOzoneOn = true;
    std::string m_OzoneOnKeyword;
    SkyAtmospherePrecomputeLutShaderParameters m_Parameters;
    bool m_IsResourceCreated = false;
    // Both indices are -1 until Setup looks the kernels up; Dispose leaves them, and the next
    // allocation overwrites them.
    int32_t m_TransmittanceLutKernel = -1;
    int32_t m_SingleScatteringLuminanceLutKernel = -1;
    Engine::RenderTextureDesc m_TransmittanceLutDesc;
    Engine::RenderTextureDesc m_ScatteringLuminanceLutDesc;
    Engine::Ref<Engine::RenderTexture> m_TransmittanceLut;
    Engine::Ref<Engine::RenderTexture> m_ScatteringLuminanceRayleighLut;
    Engine::Ref<Engine::RenderTexture> m_ScatteringLuminanceMieLut;
    // Compared as addresses and never dereferenced, so a slot may outlive its record.
    const void* m_Warned[kFaultCount]{};
};

}  // namespace Travok::Zell::Runtime
