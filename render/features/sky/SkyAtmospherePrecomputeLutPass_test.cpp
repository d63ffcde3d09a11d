/*
 * Drives the pass that precomputes the sky lookup tables on a trace-recording device and checks
 * three results: the parameters Setup derives from a settings record, the textures it allocates,
 * and the commands Execute records. Each test builds its own passes, from SkyAtmosphereKernels or
 * from an empty reference for the error path, calls Setup and, where commands matter, goes through
 * Run. Trace and global shader properties are static device state, so the fixture resets the
 * device around each test. The checks use literal trace text and order, so renaming a property,
 * kernel or sample in the pass means changing the strings here too.
 */
#include "render/features/sky/SkyAtmospherePrecomputeLutPass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render/commands/RenderContext.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/pipeline/RenderingData.h"
#include "render/features/sky/SkyAtmosphereKernels.h"

namespace Travok::Zell::Runtime {
namespace {

class SkyLutPassTest : public ::testing::Test {
protected:
    // Globals set by one test would otherwise be visible to the next, and the missing-shader test
    // expects TransmittanceLutSRV to be unset.
    void SetUp() override { Engine::RenderDevice::Reset(); }
    void TearDown() override { Engine::RenderDevice::Reset(); }

    // The trace of one Execute, as printed lines.
    std::vector<std::string> Run(SkyAtmospherePrecomputeLutPass& pass) {
        // Clearing first makes the returned lines belong to this Execute alone; the comparison of
        // two runs by line count relies on it.
        Engine::RenderDevice::Trace().Clear();
        Engine::RenderContext context;
        Engine::RenderingData data;
        pass.Execute(context, data);
        return Engine::RenderDevice::Trace().Lines();
    }
    // Matches a substring, so a caller can give just the telling part of a line, such as the group
    // counts. An EXPECT_FALSE on a short text therefore rules out each longer name that contains
    // it.
    static bool Has(const std::vector<std::string>& lines, const std::string& text) {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    // Built with the fixture, so counts start afresh for each test; a test that loops over several
    // cases clears it at the top of the loop.
    Engine::LogCapture log;
};

TEST_F(SkyLutPassTest, DefaultRecordDerivesThePhysicalValues) {
    SkyAtmospherePrecomputeLutPass pass(SkyAtmosphereKernels::Create());
    EXPECT_EQ(pass.renderPassEvent, 0);
    EXPECT_TRUE(pass.isOzoneOn());
    pass.Setup(SkyAtmosphereRenderSettingsData());
    const auto& p = pass.parameters();
    struct Case {
        const char* name;
        float actual, expected;
    };
    // The expected values follow from the record's defaults. A coefficient is scale times colour:
    // Rayleigh green is 0.0331 * 0.40960723 = 0.013558. A density scale is the negative reciprocal
    // of the height: -1 / 8 = -0.125 and -1 / 1.2 = -0.8333333. The tent with tip 1 at 25 and
    // width 15 has slopes of 1 / 15 = 0.0666667 up and down, with constants 1 - 25 / 15 =
    // -0.6666667 below the tip and 1 + 25 / 15 = 2.6666667 above it.
    const Case cases[] = {
        {"rayleigh r", p.RayleighScatteringCoefficients.x, 0.005802f},
        {"rayleigh g", p.RayleighScatteringCoefficients.y, 0.013558f},
        {"rayleigh b", p.RayleighScatteringCoefficients.z, 0.0331f},
        {"rayleigh w", p.RayleighScatteringCoefficients.w, 0},
        {"mie r", p.MieScatteringCoefficients.x, 0.003996f},
        {"mie b", p.MieScatteringCoefficients.z, 0.003996f},
        {"mie w", p.MieScatteringCoefficients.w, 0},
        {"mie absorption", p.MieAbsorptionCoefficients.y, 0.000444f},
        {"rayleigh density", p.RayleighDensityExpScale, -0.125f},
        {"mie density", p.MieDensityExpScale, -0.8333333f},
        {"layer width", p.OtherAbsorptionDensity0LayerWidth, 25},
        {"layer 0 linear", p.OtherAbsorptionDensity0LinearTerm, 0.0666667f},
        {"layer 0 constant", p.OtherAbsorptionDensity0ConstantTerm, -0.6666667f},
        {"layer 1 linear", p.OtherAbsorptionDensity1LinearTerm, -0.0666667f},
        {"layer 1 constant", p.OtherAbsorptionDensity1ConstantTerm, 2.6666667f},
        {"ozone g", p.OtherAbsorptionCoefficients.y, 0.001881f},
        {"sky scale w", p.skyLuminanceScale.w, 1},
        {"sky scale r", p.skyLuminanceScale.x, 1.474f},
        {"distance scale", p.aerialPespectiveDistanceScale, 10},
    };
    // The tolerance leaves room for the rounding of the expected decimals.
    for (const Case& c : cases) EXPECT_NEAR(c.actual, c.expected, 2e-6f) << c.name;
    EXPECT_EQ(p.transmittanceSampleCount, 10u);
    EXPECT_EQ(p.scatteringLuminanceSampleCount, 50u);
    EXPECT_EQ(p.sourceTermNThScatteringLuminanceSampleCount, 16u);
    EXPECT_EQ(p.totalScatteringOrder, 4);

    // Tables: made once, 11-11-10 float, random write, one mip.
    ASSERT_TRUE(pass.isResourceCreated());
    const auto t = pass.transmittanceLut();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Descriptor().width, 256);
    EXPECT_EQ(t->Descriptor().height, 64);
    EXPECT_EQ(t->Format(), Engine::GraphicsFormat::R11G11B10F);
    EXPECT_TRUE(t->Descriptor().enableRandomWrite);
    EXPECT_FALSE(t->Descriptor().useMipMap);
    EXPECT_EQ(t->Descriptor().depthBufferBits, 0);
    // Both scattering tables share one 3D layout of 256 x 128 x 32. The group counts (64, 32, 8)
    // expected from Execute divide it evenly, by 4 on each axis.
    for (const auto& s : {pass.rayleighLut(), pass.mieLut()}) {
        ASSERT_TRUE(s);
        EXPECT_EQ(s->Descriptor().dimension, Engine::TextureDimension::Tex3D);
        EXPECT_EQ(s->Width(), 256);
        EXPECT_EQ(s->Height(), 128);
        EXPECT_EQ(s->Depth(), 32);
        EXPECT_EQ(s->Format(), Engine::GraphicsFormat::R11G11B10F);
        EXPECT_TRUE(s->Descriptor().enableRandomWrite);
        EXPECT_TRUE(s->IsCreated());
    }
    // A different record object with equal values must keep the same texture. The feature calls
    // Setup on every frame it enqueues, so allocating here each time would mean new tables per
    // frame.
    pass.Setup(SkyAtmosphereRenderSettingsData());
    EXPECT_EQ(pass.transmittanceLut().Get(), t.Get());
}

TEST_F(SkyLutPassTest, TentWithoutWidthOrTipHasNoLayerAndAlphaNeverEnters) {
    struct Tent {
        float altitude, tip, width;
    };
    // The slopes are taken over the width, so the first tent would divide by zero. A tip or width
    // at or below zero must give five zeros instead.
    for (const Tent c : {Tent{25, 1, 0}, Tent{25, 0, 15}, Tent{25, -1, 15}, Tent{10, 2, -3}}) {
        // Starting from 9 exposes an output that the function fails to write, which a start of 0
        // would hide.
        float w = 9, l0 = 9, c0 = 9, l1 = 9, c1 = 9;
        SkyAtmospherePrecomputeLutPass::TentToCoefficients(c.altitude, c.tip, c.width, w, l0, c0, l1, c1);
        EXPECT_EQ(std::vector<float>({w, l0, c0, l1, c1}), std::vector<float>(5, 0.0f)) << c.tip << " " << c.width;
    }
    SkyAtmospherePrecomputeLutPass a(SkyAtmosphereKernels::Create()), b(SkyAtmosphereKernels::Create());
    // The two records differ in alpha alone, so a mismatch between the parameter sets can come
    // only from alpha leaking into a coefficient.
    SkyAtmosphereRenderSettingsData plain, odd;
    odd.RayleighScatteringCoefficients.a = 0.25f;
    odd.MieScatteringCoefficients.a = 7;
    odd.MieAbsorptionCoefficients.a = 0;
    odd.otherAbsorptionCoefficients.a = -3;
    odd.skyLuminanceScale.a = 0.5f;
    a.Setup(plain);
    b.Setup(odd);
    const auto& p = a.parameters();
    const auto& q = b.parameters();
    EXPECT_EQ(p.RayleighScatteringCoefficients, q.RayleighScatteringCoefficients);
    EXPECT_EQ(p.MieScatteringCoefficients, q.MieScatteringCoefficients);
    EXPECT_EQ(p.MieAbsorptionCoefficients, q.MieAbsorptionCoefficients);
    EXPECT_EQ(p.OtherAbsorptionCoefficients, q.OtherAbsorptionCoefficients);
    // The w of the luminance scale is fixed at 1; the record's alpha of 0.5 must not show through.
    EXPECT_EQ(q.skyLuminanceScale.w, 1.0f);
}

TEST_F(SkyLutPassTest, ExecuteRecordsKeywordGlobalsKernelsAndDispatches) {
    SkyAtmospherePrecomputeLutPass pass(SkyAtmosphereKernels::Create());
    SkyAtmosphereRenderSettingsData data;
    pass.Setup(data);
    const auto on = Run(pass);
    const std::vector<std::string> expected = {
        "ExecuteCommandBuffer Sky Atmosphere Precompute Luts",
        "EnableComputeKeyword SkyAtmospherePrecomputeLuts OZONE_ON",
        "SetGlobalFloat SkyAtmosphere_BottomRadiusKm 6360",
        "SetGlobalFloat SkyAtmosphere_TopRadiusKm 6420",
    };
    // Stops the test on a short trace, because begin() + 4 on the next line would run past the
    // end.
    ASSERT_GE(on.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(on.begin(), on.begin() + 4), expected);
    // Every global and kernel name, in the pass's order.
    const std::vector<std::string> names = {
        "SkyAtmosphere_RayleighScatteringCoefficients", "SkyAtmosphere_RayleighDensityExpScale",
        "SkyAtmosphere_MieScatteringCoefficients", "SkyAtmosphere_MieAbsorptionCoefficients",
        "SkyAtmosphere_MieDensityExpScale", "SkyAtmosphere_MiePhaseFunctionG",
        "SkyAtmosphere_OtherAbsorptionCoefficients", "SkyAtmosphere_OtherAbsorptionDensity0LayerWidth",
        "SkyAtmosphere_OtherAbsorptionDensity0LinearTerm", "SkyAtmosphere_OtherAbsorptionDensity0ConstantTerm",
        "SkyAtmosphere_OtherAbsorptionDensity1LinearTerm", "SkyAtmosphere_OtherAbsorptionDensity1ConstantTerm",
        "SkyAtmosphere_TotalScatteringOrder 4", "SkyAtmosphere_AerialPerspectiveDistanceScale 10",
        "SkyAtmosphere_SkyLuminanceScale", "SkyAtmosphere_AerialPerspectiveScatteringLuminanceScale 1",
        "BeginSample Sky Atmosphere Precompute Transmittance Lut Pass",
        "SetGlobalVector SkyAtmosphere_TransmittanceLutSizeAndInvSize (256, 64, 0.00390625, 0.015625)",
        "SetComputeFloatParam SkyAtmospherePrecomputeLuts SkyAtmosphere_TransmittanceSampleCount 10",
        "SetComputeTextureParam SkyAtmospherePrecomputeLuts kernel=RenderTransmittanceLutCS TransmittanceLutUAV",
        "DispatchCompute SkyAtmospherePrecomputeLuts kernel=RenderTransmittanceLutCS (32, 8, 1)",
        "EndSample Sky Atmosphere Precompute Transmittance Lut Pass",
        "SetGlobalTexture TransmittanceLutSRV",
        "BeginSample Sky Atmosphere Precompute Scattering Luminance Lut Pass",
        "SetGlobalVector SkyAtmosphere_ScatteringLuminanceLutSize (32, 128, 32, 8)",
        "SetGlobalFloat SkyAtmosphere_ScatteringLuminanceSampleCount 50",
        "SetGlobalFloat SkyAtmosphere_CosineOfMaxSunZenithAngle -0.5",
        "SetGlobalFloat SkyAtmosphere_SunAngularRadius 0.004685",
        "kernel=RenderSingleScatteringLuminanceLutCS TransmittanceLutSRV",
        "kernel=RenderSingleScatteringLuminanceLutCS ScatteringLuminanceRayleighLutUAV",
        "kernel=RenderSingleScatteringLuminanceLutCS ScatteringLuminanceMieLutUAV",
        "DispatchCompute SkyAtmospherePrecomputeLuts kernel=RenderSingleScatteringLuminanceLutCS (64, 32, 8)",
        "EndSample Sky Atmosphere Precompute Scattering Luminance Lut Pass",
        "SetGlobalTexture ScatteringLuminanceRayleighLutSRV",
        "SetGlobalTexture ScatteringLuminanceMieLutSRV",
    };
    // One forward cursor enforces the order: a name that occurs only before the cursor counts as
    // missing. After a miss the cursor stays at the end, so the later names fail as well and the
    // first message is the one to read.
    size_t at = 0;
    // The numbers in the names hang together. The 256 x 64 table has inverse sizes 1 / 256 =
    // 0.00390625 and 1 / 64 = 0.015625, and its dispatch of (32, 8, 1) covers 8 x 8 texels per
    // group. In (32, 128, 32, 8) the first and last values multiply to the 256 texels of the
    // scattering tables' width.
    for (const std::string& n : names) {
        while (at < on.size() && on[at].find(n) == std::string::npos) ++at;
        EXPECT_LT(at, on.size()) << "missing or out of order: " << n;
    }
    // The 4 leading lines and the 35 names account for all 39, so an extra command fails here even
    // though the ordered search would step over it.
    EXPECT_EQ(on.size(), 39u);
    const int32_t transmittanceId = Engine::PropertyId::Of("TransmittanceLutSRV");
    EXPECT_EQ(Engine::RenderDevice::Globals().GetTexture(transmittanceId).Get(), pass.transmittanceLut().Get());

    // Ozone off: the keyword goes off and the absorption group is left as it was.
    data.bOzoneOn = false;
    // Changing the scale along with the switch shows that the group is really skipped. The six
    // OtherAbsorption globals are not recorded, so the trace shrinks from 39 to 33 lines, and the
    // global read back below still holds 0.001881 from the first run.
    data.otherAbsorptionScale = 0.5f;
    pass.Setup(data);
    const auto off = Run(pass);
    // The keyword stays set on the shader between runs, so the pass has to disable it explicitly;
    // merely not enabling it would leave ozone on.
    EXPECT_TRUE(Has(off, "DisableComputeKeyword SkyAtmospherePrecomputeLuts OZONE_ON"));
    EXPECT_FALSE(Has(off, "OtherAbsorption"));
    EXPECT_EQ(off.size(), on.size() - 6);
    EXPECT_NEAR(Engine::RenderDevice::Globals().GetVector(Engine::PropertyId::Of("SkyAtmosphere_OtherAbsorptionCoefficients")).y,
                0.001881f, 1e-7f);
    EXPECT_FALSE(pass.computeShader()->IsKeywordEnabled("OZONE_ON"));
}

TEST_F(SkyLutPassTest, DisposeReleasesAndTheNextSetupAllocatesAgain) {
    SkyAtmospherePrecomputeLutPass pass(SkyAtmosphereKernels::Create());
    pass.Setup(SkyAtmosphereRenderSettingsData());
    // Holding this reference keeps the object alive after Dispose, so it can still be asked for
    // IsCreated, and the new texture cannot get the same address and spoil the pointer comparison
    // below.
    const Engine::Ref<Engine::RenderTexture> old = pass.transmittanceLut();
    pass.Dispose();
    EXPECT_FALSE(pass.isResourceCreated());
    EXPECT_FALSE(old->IsCreated());
    EXPECT_FALSE(pass.transmittanceLut());
    pass.Dispose();  // twice is harmless
    pass.Setup(SkyAtmosphereRenderSettingsData());
    ASSERT_TRUE(pass.isResourceCreated());
    EXPECT_NE(pass.transmittanceLut().Get(), old.Get());
    EXPECT_TRUE(pass.rayleighLut()->IsCreated());
    // Newly allocated tables hold no results yet, so the run after the new Setup must dispatch
    // again.
    EXPECT_TRUE(Has(Run(pass), "(64, 32, 8)"));
}

TEST_F(SkyLutPassTest, MissingComputeShaderLogsEveryFrameAndDispatchesNothing) {
    // With an empty shader reference, each Setup and Execute pair logs a single error, hence 2
    // after two frames, and no command reaches the trace.
    SkyAtmospherePrecomputeLutPass pass({});
    for (int frame = 0; frame < 2; ++frame) {
        pass.Setup(SkyAtmosphereRenderSettingsData());
        EXPECT_TRUE(Run(pass).empty());
    }
    EXPECT_EQ(log.Count(Engine::LogType::Error), 2);
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "m_SkyAtmospherePrecomputeLutsCS not exist."));
    EXPECT_FALSE(Engine::RenderDevice::Globals().Has(Engine::PropertyId::Of("TransmittanceLutSRV")));
}

// Bad input has two outcomes here: a value out of range is clamped while the rest of the record is
// used, but bad planet geometry rejects the record as a whole.
TEST_F(SkyLutPassTest, FaultyRecordsAreClampedWithOneWarningPerRecord) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        void (*change)(SkyAtmosphereRenderSettingsData&);
        void (*check)(const SkyAtmospherePrecomputeLutShaderParameters&);
    };
    // A density scale of -1000 is what -1 / height gives for a height of 0.001, so zero and
    // negative heights end at the same floor. Sample counts end within 1 to 1024, and g within
    // -0.999 to 0.999.
    const Case cases[] = {
        {"rayleigh height 0", [](SkyAtmosphereRenderSettingsData& d) { d.RayleighExponentialDistribution = 0; },
         [](const SkyAtmospherePrecomputeLutShaderParameters& p) { EXPECT_FLOAT_EQ(p.RayleighDensityExpScale, -1000); }},
        {"mie height negative", [](SkyAtmosphereRenderSettingsData& d) { d.MieExponentialDistribution = -2; },
         [](const SkyAtmospherePrecomputeLutShaderParameters& p) { EXPECT_FLOAT_EQ(p.MieDensityExpScale, -1000); }},
        {"no samples", [](SkyAtmosphereRenderSettingsData& d) { d.transmittanceSampleCount = 0; },
         [](const SkyAtmospherePrecomputeLutShaderParameters& p) { EXPECT_EQ(p.transmittanceSampleCount, 1u); }},
        {"billions of samples", [](SkyAtmosphereRenderSettingsData& d) { d.scatteringLuminanceSampleCount = 4000000000u; },
         [](const SkyAtmospherePrecomputeLutShaderParameters& p) {
             EXPECT_EQ(p.scatteringLuminanceSampleCount, 1024u);
         }},
        {"g at 1", [](SkyAtmosphereRenderSettingsData& d) { d.MiePhaseFunctionG = 1; },
         [](const SkyAtmospherePrecomputeLutShaderParameters& p) { EXPECT_FLOAT_EQ(p.MiePhaseFunctionG, 0.999f); }},
        {"g below -1", [](SkyAtmosphereRenderSettingsData& d) { d.MiePhaseFunctionG = -3; },
         [](const SkyAtmospherePrecomputeLutShaderParameters& p) { EXPECT_FLOAT_EQ(p.MiePhaseFunctionG, -0.999f); }},
    };
    for (const Case& c : cases) {
        log.Clear();
        SkyAtmospherePrecomputeLutPass pass(SkyAtmosphereKernels::Create());
        SkyAtmosphereRenderSettingsData d;
        c.change(d);
        pass.Setup(d);
        // The same object again, as happens each frame with a registered record: it must add no
        // second warning.
        pass.Setup(d);
        c.check(pass.parameters());
        EXPECT_EQ(log.Count(Engine::LogType::Warning), 1) << c.name;
        // Its values equal those of d, so only its identity tells the two apart. Both are alive at
        // once, so their addresses differ.
        SkyAtmosphereRenderSettingsData other;
        c.change(other);
        pass.Setup(other);
        EXPECT_EQ(log.Count(Engine::LogType::Warning), 2) << c.name << ": a second record warns once too";
    }

    // Bad planet geometry: the last valid parameters (defaults before any) stay.
    for (const float bad : {0.0f, -5.0f, inf, nan}) {
        log.Clear();
        SkyAtmospherePrecomputeLutPass pass(SkyAtmosphereKernels::Create());
        SkyAtmosphereRenderSettingsData d;
        d.bottomRadiusKm = bad;
        pass.Setup(d);
        EXPECT_EQ(pass.parameters().bottomRadiusKm, 6360);
        SkyAtmosphereRenderSettingsData good;
        good.bottomRadiusKm = 100;
        good.RayleighScatteringScale = 0.05f;
        pass.Setup(good);
        // A copy of good with a bad height and a new Rayleigh scale. The blue coefficient staying
        // at 0.05 instead of 0.5 shows that no field of a rejected record is taken over.
        SkyAtmosphereRenderSettingsData high = good;
        high.atmosphereHeight = bad;
        high.RayleighScatteringScale = 0.5f;
        pass.Setup(high);
        pass.Setup(high);
        EXPECT_EQ(pass.parameters().bottomRadiusKm, 100);
        EXPECT_EQ(pass.parameters().atmosphereHeight, 60);
        EXPECT_NEAR(pass.parameters().RayleighScatteringCoefficients.z, 0.05f, 1e-7f);
        // One warning for d, none for good, and one for high in spite of its second Setup.
        EXPECT_EQ(log.Count(Engine::LogType::Warning), 2) << bad;
    }
}

}  // namespace
}  // namespace Travok::Zell::Runtime
