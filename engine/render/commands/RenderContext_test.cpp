/*
 * Plays recorded command buffers against the render device in the mode that computes no pixels,
 * and checks what the device shows afterwards: its trace, global properties, keywords and pool of
 * temporary textures. A CommandBuffer only collects commands; they take effect when a
 * RenderContext executes it, so the tests record first, execute second and inspect last. Device
 * state is static and shared, which is why the fixture resets it around each test. Other tests
 * cover refused arguments, ComputeBuffer copies and the interning of property names.
 */
#include "engine/render/commands/RenderContext.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/render/device/Texture3D.h"

#include "engine/log/Log.h"
#include "engine/render/device/ComputeShader.h"
#include "engine/render/device/TemporaryPool.h"

namespace Engine {
namespace {

// The reset on both sides keeps trace lines, pool counts and globals of one test out of the next.
// Exact totals such as Made() == 4 only hold when a test starts from a fresh device.
class RecordMode : public ::testing::Test {
protected:
    void SetUp() override { RenderDevice::Reset(); }
    void TearDown() override { RenderDevice::Reset(); }

    // Registers a shader with a single pass and builds a material on it. That pass gets index 0,
    // which the Blit trace and the FindPass checks rely on.
    static Ref<Material> MakeMaterial(const std::string& shaderName) {
        ShaderPass pass;
        pass.name = "Main";
        pass.fragment = [](const FragmentInput&, const ShaderContext&, Color& out) {
            out = Color::white;
            return true;
        };
        auto shader = Shader::Register(shaderName, {pass});
        return MakeObject<Material>(shader);
    }
    // GoogleTest builds a new fixture object for each test, so a warning count covers that test
    // alone.
    LogCapture log;
};

TEST_F(RecordMode, ABufferGivesItsListingAndItsState) {
    const int32_t temp = PropertyId::Of("_Temp");
    const int32_t strength = PropertyId::Of("_Strength");
    auto material = MakeMaterial("Hidden/Test");
    CommandBuffer cmd("Post");
    cmd.BeginSample("Post");
    cmd.GetTemporaryRT(temp, 64, 32, 0, FilterMode::Bilinear, GraphicsFormat::RGBA16F);
    cmd.SetGlobalFloat(strength, 0.5f);
    cmd.EnableShaderKeyword("_BLOOM");
    cmd.SetRenderTarget(temp);
    cmd.ClearRenderTarget(false, true, Color::black);
    cmd.Blit(RenderTargetIdentifier::CameraTarget(), temp, material, 0);
    cmd.Blit(temp, RenderTargetIdentifier::CameraTarget());
    cmd.ReleaseTemporaryRT(temp);
    cmd.EndSample("Post");

    RenderContext ctx;
    ctx.ExecuteCommandBuffer(cmd);
    ctx.Submit();
    // The listing keeps the recorded order, between the line for the buffer and the one for
    // Submit. Arguments left out when recording appear with their defaults: the second Blit has no
    // material, so it shows material=none and pass=-1.
    const std::vector<std::string> expected = {
        "ExecuteCommandBuffer Post",
        "BeginSample Post",
        "GetTemporaryRT _Temp 64x32 depth=0 format=RGBA16F filter=Bilinear",
        "SetGlobalFloat _Strength 0.5",
        "EnableShaderKeyword _BLOOM",
        "SetRenderTarget _Temp depth=none load=Load store=Store",
        "ClearRenderTarget depth=false color=true (0, 0, 0, 1)",
        "Blit camera -> _Temp material=Hidden/Test pass=0",
        "Blit _Temp -> camera material=none pass=-1",
        "ReleaseTemporaryRT _Temp",
        "EndSample Post",
        "Submit",
    };
    EXPECT_EQ(RenderDevice::Trace().Lines(), expected);
    // State changed even though no pixel was computed.
    EXPECT_FLOAT_EQ(RenderDevice::Globals().GetFloat(strength), 0.5f);
    EXPECT_TRUE(RenderDevice::IsKeywordEnabled("_BLOOM"));
    EXPECT_FALSE(RenderDevice::Globals().GetTexture(temp)) << "a released temporary is no longer visible by name";
    // A released temporary stays in the pool's free list for reuse, so the count is 1 and not 0,
    // while the context itself no longer holds it.
    EXPECT_EQ(RenderDevice::Temporaries().FreeCount(), 1);
    EXPECT_EQ(ctx.HeldTemporaryCount(), 0);
    // Records compare as values: the same buffer again gives equal records.
    const auto first = RenderDevice::Trace().Records();
    // The records must be emptied first, or the second run would be added behind the first and the
    // comparison would fail.
    RenderDevice::Trace().Clear();
    ctx.ExecuteCommandBuffer(cmd);
    ctx.Submit();
    EXPECT_EQ(RenderDevice::Trace().Records(), first);
}

TEST_F(RecordMode, NamedTemporariesAreVisibleToShadersUntilReleased) {
    const int32_t id = PropertyId::Of("_Blur");
    CommandBuffer cmd("Blur");
    // No release is recorded, so the context still holds the texture once the buffer has run.
    cmd.GetTemporaryRT(id, 8, 8);
    RenderContext ctx;
    ctx.ExecuteCommandBuffer(cmd);
    auto held = ctx.NamedTemporary(id);
    ASSERT_TRUE(held);
    // Raw pointers are compared: the global slot must refer to the very texture the context holds,
    // not one of equal size.
    EXPECT_EQ(RenderDevice::Globals().GetTexture(id).Get(), held.Get());
    EXPECT_FALSE(held->Image().HasStorage()) << "record mode never touches pixels";
}

TEST_F(RecordMode, PoolReusesTheLastReleasedOfTheExactDescriptor) {
    TemporaryPool& pool = RenderDevice::Temporaries();
    const RenderTextureDesc desc(32, 32, GraphicsFormat::RGBA8);
    // Both are held at the same time, so the pool has to make two textures although the
    // descriptors are equal.
    auto a = pool.Get(desc);
    auto b = pool.Get(desc);
    pool.Release(a);
    pool.Release(b);
    EXPECT_EQ(pool.Get(desc).Get(), b.Get()) << "last released first";
    EXPECT_EQ(pool.Get(desc).Get(), a.Get());
    auto other = pool.Get(RenderTextureDesc(32, 32, GraphicsFormat::RGBA16F));
    EXPECT_NE(other.Get(), a.Get());
    EXPECT_NE(pool.Get(desc, FilterMode::Point).Get(), a.Get()) << "the filter is part of the key";
    // Two were made for a and b, one for RGBA16F and one for the point filter. The two reuses add
    // nothing.
    EXPECT_EQ(pool.Made(), 4);
}

TEST_F(RecordMode, PoolFreesWhatStaysUnusedFor15Frames) {
    TemporaryPool& pool = RenderDevice::Temporaries();
    auto t = pool.Get(RenderTextureDesc(16, 16));
    pool.Release(t);
    // Fourteen frame ends leave the texture in the pool and the fifteenth removes it, so both
    // sides of the limit are checked.
    for (int i = 0; i < 14; ++i)
        RenderDevice::EndFrame();
    EXPECT_EQ(pool.FreeCount(), 1);
    RenderDevice::EndFrame();
    EXPECT_EQ(pool.FreeCount(), 0);
    // The reference t keeps the object alive after the pool has dropped it, so its state can still
    // be asked.
    EXPECT_FALSE(t->IsCreated());
}

TEST_F(RecordMode, ATemporaryStillHeldAtTheCameraEndIsLoggedOnceByName) {
    CommandBuffer cmd("Leak");
    cmd.GetTemporaryRT(PropertyId::Of("_Leaky"), 4, 4);
    // Each frame has its own context and leaks the same name again. The single warning shows that
    // the memory of what was logged outlives a context.
    for (int frame = 0; frame < 2; ++frame) {
        RenderContext ctx;
        ctx.ExecuteCommandBuffer(cmd);
        ctx.EndCamera();
        EXPECT_EQ(RenderDevice::Temporaries().HeldCount(), 0) << "released anyway";
    }
    EXPECT_EQ(log.Count(LogType::Warning), 1);
    EXPECT_TRUE(log.Contains("'_Leaky'"));
}

TEST_F(RecordMode, DeviceLossDropsEveryTexture) {
    auto rt = MakeObject<RenderTexture>(RenderTextureDesc(4, 4), "lost");
    ASSERT_TRUE(rt->Create());
    // The object survives the loss and only its pixels go. ImageOf then gives null until Create is
    // called again.
    RenderDevice::LoseAllTextures();
    EXPECT_FALSE(rt->IsCreated());
    EXPECT_EQ(ImageOf(rt.Get()), nullptr);
    EXPECT_TRUE(rt->Create());
}

TEST_F(RecordMode, UnsupportedFormatsAreNotCreated) {
    // Switching off depth support affects Depth24 and Depth16 but not colour formats. Create
    // reports this by returning false, not by throwing.
    RenderDevice::Capabilities().SetDepthSupport(false);
    auto depth = MakeObject<RenderTexture>(RenderTextureDesc(4, 4, GraphicsFormat::Depth24), "d");
    EXPECT_FALSE(depth->Create());
    EXPECT_FALSE(RenderDevice::Capabilities().SupportsFormat(GraphicsFormat::Depth16));
    EXPECT_TRUE(RenderDevice::Capabilities().SupportsFormat(GraphicsFormat::RGBA16F));
}

// ---- bad input: a clear error and nothing changed ----

TEST_F(RecordMode, BadInputIsRefusedWithAClearError) {
    auto material = MakeMaterial("Hidden/Bad");
    ComputeShader::Register("Bad", {{"Main", {8, 8, 1}, [](const KernelContext&) {}}});
    auto cs = ComputeShader::Find("Bad");
    CommandBuffer cmd("Bad");
    std::vector<Matrix4x4> four(4);
    // More matrices than the 1024 instances asked for below, so that case can only fail on the
    // device limit and not on the array length.
    std::vector<Matrix4x4> many(2000);
    // The buffer holds 4 elements of 4 bytes and the array 8 floats. Writing 5 floats needs 20 of
    // 16 bytes, and reading 3 floats from index 6 would end at 9 of 8.
    ComputeBuffer buffer(4, 4);
    std::vector<float> data(8);

    struct BadCase {
        const char* what;
        std::function<void()> call;
        std::string message;  // empty: only the kind is checked
    };
    const BadCase argumentCases[] = {
        {"width 0", [] { RenderTextureDesc(0, 4).Validate(); }, ""},
        {"height above 16384", [] { RenderTextureDesc(4, 16385).Validate(); }, ""},
        {"3D depth 0", [] { Texture3D(4, 4, 0, GraphicsFormat::RGBA8); }, ""},
        {"depth bits 8", [] { RenderTexture(4, 4, 8); }, ""},
        {"zero groups", [&] { cmd.DispatchCompute(cs, 0, 1, 0, 1); }, ""},
        {"missing kernel", [&] { cs->FindKernel("Nope"); }, "Kernel 'Nope' not found."},
    };
    for (const BadCase& c : argumentCases) {
        // Written out instead of EXPECT_THROW because the message is compared too. An exception of
        // an unrelated type is not caught here and fails the test.
        try {
            c.call();
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const ArgumentException& e) {
            if (!c.message.empty()) {
                EXPECT_EQ(std::string(e.what()), c.message) << c.what;
            }
        }
    }
    const BadCase rangeCases[] = {
        {"instances above the matrices", [&] { cmd.DrawMeshInstanced(Mesh::Quad(), 0, material, 0, four, 5); }, ""},
        {"instances above the device", [&] { cmd.DrawMeshInstanced(Mesh::Quad(), 0, material, 0, many, 1024); }, ""},
        {"SetData past the end", [&] { buffer.SetData(std::span<const float>(data), 0, 0, 5); }, ""},
        {"SetData past the array", [&] { buffer.SetData(std::span<const float>(data), 6, 0, 3); }, ""},
        {"GetData negative", [&] { buffer.GetData(std::span<float>(data), 0, -1, 1); }, ""},
    };
    for (const BadCase& c : rangeCases)
        EXPECT_THROW(c.call(), ArgumentOutOfRangeException) << c.what;
    // The refused dispatch and instanced draws must throw before they add a command.
    EXPECT_EQ(cmd.Size(), 0u) << "nothing was recorded";

    // An instance count of zero is accepted and ignored, unlike a group count of zero, which
    // throws.
    cmd.DrawMeshInstanced(Mesh::Quad(), 0, material, 0, four, 0);
    EXPECT_EQ(cmd.Size(), 0u) << "zero instances draw nothing";
    EXPECT_EQ(material->FindPass("Missing"), -1);
    EXPECT_EQ(material->FindPass("Main"), 0);
    EXPECT_FALSE(Shader::Find("No/Such/Shader"));
    // Checks the parameter name carried by the exception. That this call throws is already shown
    // by the "width 0" case.
    try {
        RenderTextureDesc(0, 4).Validate();
    } catch (const ArgumentNamedException& e) {
        EXPECT_EQ(e.ParamName(), "width");
    }
}

TEST_F(RecordMode, ReleasingAnUnknownTemporaryLogsAndFreesNothing) {
    TemporaryPool& pool = RenderDevice::Temporaries();
    // Held throughout the test, so that a count of 1 proves the failed releases did not touch it.
    auto held = pool.Get(RenderTextureDesc(8, 8));
    CommandBuffer cmd("Oops");
    cmd.ReleaseTemporaryRT(PropertyId::Of("_NeverTaken"));
    RenderContext ctx;
    ctx.ExecuteCommandBuffer(cmd);
    EXPECT_EQ(log.Count(LogType::Warning), 1);
    EXPECT_EQ(pool.HeldCount(), 1);
    // Its descriptor equals that of the held texture, yet the pool refuses it: what counts is
    // whether the pool handed out this object.
    auto stranger = MakeObject<RenderTexture>(RenderTextureDesc(8, 8), "stranger");
    EXPECT_FALSE(pool.Release(stranger));
    EXPECT_EQ(pool.HeldCount(), 1);
}

TEST_F(RecordMode, ComputeBuffersRoundTrip) {
    ComputeBuffer b(4, 8);
    const std::vector<Vector2> in = {{1, 2}, {3, 4}};
    // Two Vector2 of 8 bytes go to elements 2 and 3, which are bytes 16 to 31. Element 0 keeps the
    // zero it was created with.
    b.SetData(std::span<const Vector2>(in), 0, 2, 2);
    std::vector<Vector2> out(4);
    b.GetData(std::span<Vector2>(out));
    EXPECT_EQ(out[2], Vector2(1, 2));
    EXPECT_EQ(out[3], Vector2(3, 4));
    EXPECT_EQ(out[0], Vector2(0, 0));
    b.Release();
    EXPECT_FALSE(b.IsValid());
}

TEST(PropertyIdTest, NamesInternToStableIds) {
    const int32_t a = PropertyId::Of("_MainTex");
    EXPECT_EQ(PropertyId::Of("_MainTex"), a);
    EXPECT_NE(PropertyId::Of("_MainTex2"), a);
    EXPECT_EQ(PropertyId::Name(a), "_MainTex");
    // Id 0 belongs to the empty name. An id that was not handed out, such as 1 << 30, also gives
    // an empty name instead of an error.
    EXPECT_EQ(PropertyId::Of(""), 0);
    EXPECT_EQ(PropertyId::Name(0), "");
    EXPECT_EQ(PropertyId::Name(1 << 30), "");
}

TEST(PropertyIdTest, InterningIsThreadSafe) {
    std::vector<std::thread> threads;
    // Sized before the threads start, and each thread writes only its own slot, so the vector
    // needs no lock.
    std::vector<int32_t> ids(8);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i)
                PropertyId::Of("_Shared" + std::to_string(i));
            ids[static_cast<size_t>(t)] = PropertyId::Of("_Shared199");
        });
    // All threads must have ended before their results are read.
    for (auto& th : threads)
        th.join();
    for (int32_t id : ids)
        EXPECT_EQ(id, ids[0]);
}

}  // namespace
}  // namespace Engine
