/*
 * Draws small scenes with the device in execute mode and compares the pixels left in the targets
 * with values worked out on the CPU. Most tests build a material from a lambda, record a
 * CommandBuffer, run it through a RenderContext and read the target's image back; the sampler and
 * Texture2D tests read images directly. Expected colours usually pass through QuantiseColor,
 * because a target holds what its format can store and not the exact result. The fixture resets
 * the static RenderDevice before and after each test, so mode and global state do not leak from
 * one to the next.
 */
#include "engine/render/commands/Rasterizer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "engine/render/commands/RenderContext.h"
#include "engine/render/device/ComputeShader.h"
#include "engine/render/device/ImageEncoding.h"
#include "engine/render/device/Texture3D.h"

namespace Engine {
namespace {

// Fixture that puts the device in execute mode and holds the helpers for passes, one-colour
// materials, view matrices and targets.
class ExecuteMode : public ::testing::Test {
protected:
    // Reset comes first so the mode is set on a fresh device. Outside execute mode the draw
    // commands record a trace and return before touching pixels, so the image checks here would
    // have nothing to read.
    void SetUp() override {
        RenderDevice::Reset();
        RenderDevice::SetMode(RenderMode::Execute);
    }
    void TearDown() override { RenderDevice::Reset(); }

    // A null f is allowed for a pass that supplies its program through setup instead, as the setup
    // tests below do.
    static ShaderPass Pass(FragmentFunction f, BlendMode blend = BlendMode::Off) {
        ShaderPass p;
        p.name = "Main";
        p.fragment = std::move(f);
        p.blend = blend;
        return p;
    }
    // Makes a material whose pass writes c at every covered pixel. The lambda holds c by value
    // because the shader keeps it after this call returns. Blending stays off, so the alpha of c
    // is stored and does not mix with the target.
    static Ref<Material> Solid(const std::string& name, Color c, bool depthTest = true) {
        ShaderPass p = Pass([c](const FragmentInput&, const ShaderContext&, Color& out) {
            out = c;
            return true;
        });
        // Has to be set before Register, which is handed the pass as it stands at that point.
        p.depthTest = depthTest;
        return MakeObject<Material>(Shader::Register(name, {p}));
    }
    // View space looks down -z: flip z after the inverse of the camera's object-to-world matrix.
    static Matrix4x4 ViewFrom(Vector3 eye, Vector3 target) {
        // The matrix on the left applies last. Seen from eye (0, 0, -5), the world origin lies 5
        // units in front of the camera and ends up at view z = -5.
        return Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::LookAt(eye, target, Vector3::up).Inverse();
    }
    static Ref<RenderTexture> Target(int32_t w, int32_t h, GraphicsFormat f = GraphicsFormat::RGBA8,
                                     int32_t depth = 0) {
        auto rt = MakeObject<RenderTexture>(RenderTextureDesc(w, h, f, depth), "target");
        // Created here because several tests fill or write the image before any command binds the
        // target.
        rt->Create();
        return rt;
    }
};

// Compares a full-screen blit with a plain double loop, pixel by pixel. A gradient in uv makes a
// shifted, skipped or repeated tile show up as a wrong colour at a known position.
TEST_F(ExecuteMode, FullscreenGradientMatchesAReferenceLoop) {
    auto shader =
        Shader::Register("Test/Gradient", {Pass([](const FragmentInput& in, const ShaderContext&, Color& out) {
                             out = {in.uv.x, in.uv.y, 0.25f, 1};
                             return true;
                         })});
    auto material = MakeObject<Material>(shader);
    // With 64-pixel tiles this makes 3 columns (64, 64 and 2 wide) and 2 rows (64 and 6 high), so
    // both the right and bottom tiles are cut short.
    auto rt = Target(130, 70, GraphicsFormat::RGBA16F);  // not a multiple of the tile size
    CommandBuffer cmd("Gradient");
    // An empty source identifier means there is no source texture; the pass uses uv alone.
    cmd.Blit(RenderTargetIdentifier(), rt, material, 0);
    RenderContext ctx;
    ctx.ExecuteCommandBuffer(cmd);
    for (int32_t y = 0; y < 70; ++y)
        for (int32_t x = 0; x < 130; ++x) {
            // The uv is taken at the pixel centre: pixel 0 of 130 has u = 0.5 / 130, not 0. The
            // stored half-float is compared exactly, so the reference must be quantised too.
            const Color want = QuantiseColor(GraphicsFormat::RGBA16F, {(x + 0.5f) / 130, (y + 0.5f) / 70, 0.25f, 1});
            const Color got = rt->Image().Read(x, y);
            ASSERT_EQ(got, want) << x << "," << y;
        }
}

TEST_F(ExecuteMode, EachBlendStateMatchesItsFormula) {
    const Color src{0.8f, 0.4f, 0.2f, 0.25f};
    // The target holds the stored (quantised) form of its fill colour.
    const Color dst = QuantiseColor(GraphicsFormat::RGBA16F, {0.2f, 0.6f, 1.0f, 0.5f});
    // Pairs a mode with the unquantised result of its formula.
    struct BlendCase {
        BlendMode mode;
        Color expect;
    };
    const float a = src.a;
    // Alpha is blended by the same factors as the colour: for BlendMode::Alpha it is 0.25 * 0.25 +
    // 0.5 * 0.75 = 0.4375. Additive blue reaches 1.2, which the half-float target can hold without
    // clamping.
    const BlendCase cases[] = {
        {BlendMode::Off, src},
        {BlendMode::Alpha,
         {src.r * a + dst.r * (1 - a), src.g * a + dst.g * (1 - a), src.b * a + dst.b * (1 - a),
          src.a * a + dst.a * (1 - a)}},
        {BlendMode::Additive, {src.r + dst.r, src.g + dst.g, src.b + dst.b, src.a + dst.a}},
        {BlendMode::Premultiplied,
         {src.r + dst.r * (1 - a), src.g + dst.g * (1 - a), src.b + dst.b * (1 - a), src.a + dst.a * (1 - a)}},
        {BlendMode::Multiply, {src.r * dst.r, src.g * dst.g, src.b * dst.b, src.a * dst.a}},
    };
    for (const BlendCase& c : cases) {
        auto shader = Shader::Register("Test/Blend", {Pass(
                                                         [src](const FragmentInput&, const ShaderContext&, Color& out) {
                                                             out = src;
                                                             return true;
                                                         },
                                                         c.mode)});
        auto rt = Target(3, 3, GraphicsFormat::RGBA16F);
        // Filled directly and not by a clear command, so the blend reads exactly dst.
        rt->Image().Fill(dst);
        CommandBuffer cmd("Blend");
        cmd.SetRenderTarget(rt);
        cmd.Blit(RenderTargetIdentifier(), rt, MakeObject<Material>(shader), 0);
        RenderContext ctx;
        ctx.ExecuteCommandBuffer(cmd);
        const Color want = QuantiseColor(GraphicsFormat::RGBA16F, c.expect);
        EXPECT_EQ(rt->Image().Read(1, 1), want) << BlendModeName(c.mode);
    }
}

// The pass writes white, yet green and blue must keep their fill because the mask lets only two
// channels through.
TEST_F(ExecuteMode, ColourMaskKeepsMaskedChannels) {
    ShaderPass p = Pass([](const FragmentInput&, const ShaderContext&, Color& out) {
        out = Color::white;
        return true;
    });
    // Bit 0 is red and bit 3 is alpha; the unset bits 1 and 2 protect green and blue.
    p.colorMask = 0x1 | 0x8;  // red and alpha
    auto rt = Target(2, 2);
    rt->Image().Fill({0, 0.5f, 0.5f, 0});
    CommandBuffer cmd("Mask");
    cmd.Blit(RenderTargetIdentifier(), rt, MakeObject<Material>(Shader::Register("Test/Mask", {p})), 0);
    RenderContext ctx;
    ctx.ExecuteCommandBuffer(cmd);
    // Red and alpha go from 0 to 1. The untouched 0.5 is compared in its RGBA8 form, since 0.5 has
    // no exact 8-bit value.
    EXPECT_EQ(rt->Image().Read(0, 0), QuantiseColor(GraphicsFormat::RGBA8, {1, 0.5f, 0.5f, 1}));
}

// Draws the near cube first and the far one second, so red can survive at the centre only through
// the depth test. In the opposite order the picture would be right even without one.
TEST_F(ExecuteMode, CubeWithDepthTestHidesWhatIsBehind) {
    auto rt = Target(64, 64, GraphicsFormat::RGBA8, 24);
    const Matrix4x4 view = ViewFrom({0, 0, -5}, {0, 0, 0});
    const Matrix4x4 proj = Matrix4x4::Perspective(60, 1, 0.3f, 100);
    auto near = Solid("Test/Red", Color::red);
    auto far = Solid("Test/Green", Color::green);
    auto farNoDepth = Solid("Test/GreenNoDepth", Color::green, false);
    // Each run clears colour and depth first, so the second run does not test against depths left
    // by the first.
    auto run = [&](const Ref<Material>& behind) {
        CommandBuffer cmd("Scene");
        cmd.SetRenderTarget(rt);
        cmd.ClearRenderTarget(true, true, Color::black);
        cmd.SetViewProjectionMatrices(view, proj);
        cmd.DrawMesh(Mesh::Cube(), Matrix4x4::identity, near, 0, 0);
        cmd.DrawMesh(Mesh::Cube(), Matrix4x4::TRS({0, 0, 3}, Quaternion::identity, {3, 3, 3}), behind, 0, 0);
        RenderContext ctx;
        ctx.ExecuteCommandBuffer(cmd);
    };
    run(far);
    EXPECT_EQ(rt->Image().Read(32, 32), Color::red) << "the near cube wins the depth test";
    // The ray through the centre of pixel 42 moves about 0.19 units sideways per unit of depth:
    // (42.5 / 32 - 1) * tan 30. For a unit cube that is 0.85 at the near face (depth 4.5), past
    // its half width of 0.5, and 1.23 at the far cube's face (depth 6.5), inside its half width of
    // 1.5.
    EXPECT_EQ(rt->Image().Read(42, 32), Color::green) << "the large far cube shows around it";
    EXPECT_EQ(rt->Image().Read(0, 0), Color::black) << "the corner sees neither";
    // Depth is kept in the red channel. A value strictly between 0 and 1 lies between the near and
    // far planes, which is where the cube's face is.
    const float centreDepth = rt->DepthImage().Read(32, 32).r;
    EXPECT_GT(centreDepth, 0.0f);
    EXPECT_LT(centreDepth, 1.0f);
    run(farNoDepth);
    EXPECT_EQ(rt->Image().Read(32, 32), Color::green) << "without the test the later draw covers it";
}

// Draws the same quad from both sides. The first draw must leave the clear colour, the second must
// cover it.
TEST_F(ExecuteMode, BackFacesAreCulled) {
    auto rt = Target(16, 16, GraphicsFormat::RGBA8, 24);
    auto red = Solid("Test/RedCull", Color::red);
    CommandBuffer cmd("Cull");
    cmd.SetRenderTarget(rt);
    cmd.ClearRenderTarget(true, true, Color::black);
    // Seen from +z looking back, the quad shows its back.
    cmd.SetViewProjectionMatrices(ViewFrom({0, 0, 5}, {0, 0, 0}), Matrix4x4::Perspective(60, 1, 0.3f, 100));
    cmd.DrawMesh(Mesh::Quad(), Matrix4x4::Scale({4, 4, 1}), red, 0, 0);
    RenderContext ctx;
    ctx.ExecuteCommandBuffer(cmd);
    EXPECT_EQ(rt->Image().Read(8, 8), Color::black);
    RenderDevice::Trace().Clear();
    CommandBuffer front("Front");
    // There is no clear here: the target still holds the black and the depth of the first buffer.
    // Had the culled quad written anything, the earlier check would have seen it.
    front.SetRenderTarget(rt);
    front.SetViewProjectionMatrices(ViewFrom({0, 0, -5}, {0, 0, 0}), Matrix4x4::Perspective(60, 1, 0.3f, 100));
    front.DrawMesh(Mesh::Quad(), Matrix4x4::Scale({4, 4, 1}), red, 0, 0);
    ctx.ExecuteCommandBuffer(front);
    EXPECT_EQ(rt->Image().Read(8, 8), Color::red);
}

// Fills a volume from a compute kernel and checks that group and thread ids together reach each
// voxel once they are combined.
TEST_F(ExecuteMode, VolumeKernelWritesItsThreadIds) {
    const int32_t result = PropertyId::Of("_Result");
    // The kernel runs 4 x 4 x 2 threads per group. The property id is captured by value because
    // the registered kernel outlives this statement.
    ComputeShader::Register("Test/Ids", {{"WriteIds", {4, 4, 2}, [result](const KernelContext& k) {
                                              PixelImage* out = k.WriteTexture(result);
                                              // WriteTexture may give null, in which case the
                                              // group has nothing to write to.
                                              if (!out) return;
                                              for (int32_t z = 0; z < k.groupSize.z; ++z)
                                                  for (int32_t y = 0; y < k.groupSize.y; ++y)
                                                      for (int32_t x = 0; x < k.groupSize.x; ++x) {
                                                          // Global id = group id * group size + local id.
                                                          // Thread (3, 2, 0) of group (1, 0, 1) writes voxel
                                                          // (7, 2, 2), whose colour is (0.875, 0.25, 0.5, 1).
                                                          const int32_t ix = k.groupId.x * k.groupSize.x + x;
                                                          const int32_t iy = k.groupId.y * k.groupSize.y + y;
                                                          const int32_t iz = k.groupId.z * k.groupSize.z + z;
                                                          out->Write(ix, iy, iz, {ix / 8.0f, iy / 8.0f, iz / 4.0f, 1});
                                                      }
                                          }}});
    auto cs = ComputeShader::Find("Test/Ids");
    RenderTextureDesc d(8, 8, GraphicsFormat::RGBA16F);
    d.dimension = TextureDimension::Tex3D;
    // Two groups of two threads fill the four slices, just as 2 * 4 fills the eight columns and
    // rows.
    d.volumeDepth = 4;
    d.enableRandomWrite = true;
    auto volume = MakeObject<RenderTexture>(d, "ids");
    const int32_t kernel = cs->FindKernel("WriteIds");
    CommandBuffer cmd("Kernel");
    // The parameter is stored for one kernel index, so it has to be set for the kernel that is
    // dispatched, and before the dispatch.
    cmd.SetComputeTextureParam(cs, kernel, result, volume);
    cmd.DispatchCompute(cs, kernel, 2, 2, 2);
    RenderContext ctx;
    ctx.ExecuteCommandBuffer(cmd);
    for (int32_t z = 0; z < 4; ++z)
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x)
                ASSERT_EQ(volume->Image().Read(x, y, z), Color(x / 8.0f, y / 8.0f, z / 4.0f, 1)) << x << y << z;
}

// Renders one frame with 1, 2 and 8 threads and compares the encoded pictures. At 300 x 200 there
// are 5 x 4 tiles, enough to be spread over several workers.
TEST_F(ExecuteMode, ImagesAreIdenticalForAnyThreadCount) {
    const int32_t mainTex = PropertyId::Of("_MainTex");
    auto source = Target(97, 61, GraphicsFormat::RGBA16F);
    // The (x * y) % 7 term makes blue jump between neighbours, for example 5/7 at (3, 4), so a
    // sample taken at a slightly different place changes the result.
    for (int32_t y = 0; y < 61; ++y)
        for (int32_t x = 0; x < 97; ++x)
            source->Image().Write(x, y, 0, {x / 97.0f, y / 61.0f, (x * y % 7) / 7.0f, 1});
    auto blur = MakeObject<Material>(Shader::Register(
        "Test/Blur",
        {Pass(
            [mainTex](const FragmentInput& in, const ShaderContext& ctx, Color& out) {
                // Two taps, the second at a fractional offset, make filtering part of the
                // comparison.
                out = (ctx.Sample(mainTex, in.uv) + ctx.Sample(mainTex, {in.uv.x + 0.013f, in.uv.y - 0.02f})) * 0.6f;
                return true;
            },
            BlendMode::Alpha)}));
    auto red = Solid("Test/RedThreads", {1, 0, 0, 0.5f});
    std::vector<std::vector<uint8_t>> pictures;
    for (int32_t threads : {1, 2, 8}) {
        // The source and materials are shared by all runs, while the target is new each time, so
        // the thread count is the one thing that varies.
        RenderDevice::SetThreadCount(threads);
        auto rt = Target(300, 200, GraphicsFormat::RGBA8, 24);
        CommandBuffer cmd("Frame");
        cmd.SetRenderTarget(rt);
        cmd.ClearRenderTarget(true, true, {0.1f, 0.2f, 0.3f, 1});
        cmd.SetViewProjectionMatrices(ViewFrom({1, 2, -5}, {0, 0, 0}), Matrix4x4::Perspective(50, 1.5f, 0.3f, 100));
        cmd.DrawMesh(Mesh::Cube(), Matrix4x4::TRS({0, 0, 0}, Quaternion::Euler(20, 30, 0), {2, 2, 2}), red, 0, 0);
        // Drawn over the cube with alpha blending, so this pass reads back what the mesh draw left
        // in the target.
        cmd.Blit(source, rt, blur, 0);
        RenderContext ctx;
        ctx.ExecuteCommandBuffer(cmd);
        pictures.push_back(ImageEncoding::EncodeToPNG(rt.Get()));
    }
    EXPECT_EQ(pictures[0], pictures[1]);
    EXPECT_EQ(pictures[0], pictures[2]);
}

// Runs the same arithmetic once as a per-pixel fragment function and once as a program built by
// setup, and expects the same bytes. It also counts how often setup is called.
TEST_F(ExecuteMode, SetUpRunsOncePerDrawAndMatchesTheFragmentFunction) {
    const int32_t mainTex = PropertyId::Of("_MainTex"), gain = PropertyId::Of("_Gain");
    auto source = Target(97, 61, GraphicsFormat::RGBA16F);
    for (int32_t y = 0; y < 61; ++y)
        for (int32_t x = 0; x < 97; ++x)
            source->Image().Write(x, y, 0, {x / 97.0f, y / 61.0f, (x * y % 7) / 7.0f, 1});
    // Every third pixel discarded, so rows are written in runs; a tap off the edge exercises clamping.
    auto perPixel = Pass([=](const FragmentInput& in, const ShaderContext& ctx, Color& out) {
        out = ctx.Sample(mainTex, {in.uv.x + 0.02f, in.uv.y}) * ctx.GetFloat(gain);
        return in.x % 3 != 0;
    });
    // Atomic, so the count would stay right even if setup were called from worker threads.
    std::atomic<int> setups{0};
    ShaderPass bound = Pass(nullptr);
    // Texture view and gain are looked up here once, and the returned program carries them by
    // value. The outer lambda captures by reference, so copies of the pass still raise the same
    // counter.
    bound.setup = [&](const ShaderContext& ctx) {
        ++setups;
        const TextureView tex = ctx.View(mainTex);
        const float g = ctx.GetFloat(gain);
        return MakeFragmentProgram([tex, g](const FragmentInput& in, Color& out) {
            out = tex.Sample({in.uv.x + 0.02f, in.uv.y}) * g;
            return in.x % 3 != 0;
        });
    };
    std::vector<std::vector<uint8_t>> pictures;
    // The braced list holds copies of both passes. Each gets its own material and target, with the
    // same gain and fill.
    for (const ShaderPass& pass : {perPixel, bound}) {
        auto material = MakeObject<Material>(Shader::Register("Test/SetUp", {pass}));
        material->SetFloat(gain, 1.5f);
        auto rt = Target(130, 70, GraphicsFormat::RGBA16F);  // tiles cut at the edges
        // Columns 0, 3, 6 and so on are discarded and must keep this colour, so a program that
        // ignored the return value would be caught.
        rt->Image().Fill({0.5f, 0.25f, 0.125f, 1});
        CommandBuffer cmd("SetUp");
        cmd.Blit(source, rt, material, 0);
        RenderContext ctx;
        ctx.ExecuteCommandBuffer(cmd);
        const float* texels = rt->Image().Texels();
        // Four floats per texel, viewed as bytes. A byte comparison is stricter than comparing
        // floats: it tells -0 from 0.
        pictures.emplace_back(reinterpret_cast<const uint8_t*>(texels),
                              reinterpret_cast<const uint8_t*>(texels + rt->Image().TexelCount() * 4));
    }
    // The blit covers six tiles, so a setup call per tile would give 6 here.
    EXPECT_EQ(setups.load(), 1);
    EXPECT_EQ(pictures[0], pictures[1]);
}

// Samples a 4 x 1 texture and a two-slice volume at positions where filtering and wrapping can be
// worked out by hand.
TEST_F(ExecuteMode, SamplersAtTexelCentresAndEdges) {
    // Four texels in a row: 0, 0.2, 0.6, 1 (red).
    auto tex = Target(4, 1, GraphicsFormat::RGBA16F);
    // Each of these is exact in half-float, so storing them adds no error to the expected results.
    const float values[4] = {0, 0.25f, 0.5f, 1};
    for (int32_t x = 0; x < 4; ++x)
        tex->Image().Write(x, 0, 0, {values[x], 0, 0, 1});
    // One sampler state and u coordinate with the red value it must return.
    struct SampleCase {
        FilterMode filter;
        TextureWrapMode wrap;
        float u;
        float expect;
    };
    // Point takes texel floor(u * 4): 1.125 gives 4, which Repeat wraps to 0. Bilinear works from
    // u * 4 - 0.5: 0.5 gives 1.5, halfway between 0.25 and 0.5, hence 0.375. At u = 0 it gives
    // -0.5, where Repeat mixes texel 3 with texel 0 for (1 + 0) / 2 = 0.5.
    const SampleCase cases[] = {
        {FilterMode::Point, TextureWrapMode::Clamp, 0.125f, 0},      // centre of texel 0
        {FilterMode::Point, TextureWrapMode::Clamp, 0.375f, 0.25f},  // centre of texel 1
        {FilterMode::Point, TextureWrapMode::Clamp, 0.5f, 0.5f},     // the edge belongs to the texel above it
        {FilterMode::Point, TextureWrapMode::Clamp, 1.2f, 1},
        {FilterMode::Point, TextureWrapMode::Repeat, 1.125f, 0},
        {FilterMode::Bilinear, TextureWrapMode::Clamp, 0.375f, 0.25f},  // a centre gives the texel itself
        {FilterMode::Bilinear, TextureWrapMode::Clamp, 0.5f, 0.375f},   // between texels 1 and 2
        {FilterMode::Bilinear, TextureWrapMode::Clamp, 0.0f, 0},        // the edge clamps to texel 0
        {FilterMode::Bilinear, TextureWrapMode::Repeat, 0.0f, 0.5f},    // the edge mixes texels 3 and 0
        {FilterMode::Bilinear, TextureWrapMode::Clamp, 1.0f, 1},
    };
    for (const SampleCase& c : cases) {
        // v = 0.5 is the centre of the single row, so only u affects the result.
        const Color got = tex->Image().Sample({c.u, 0.5f}, 0, {c.filter, c.wrap});
        EXPECT_FLOAT_EQ(got.r, c.expect) << "filter " << static_cast<int>(c.filter) << " wrap "
                                         << static_cast<int>(c.wrap) << " u " << c.u;
    }
    // Trilinear across the slices of a volume: halfway between the centres of slices 0 and 1.
    Texture3D volume(1, 1, 2, GraphicsFormat::RGBA16F);
    // Slice 0 is red 0 and slice 1 is red 1, so the sampled red equals the weight of slice 1.
    volume.SetPixels(std::vector<Color>{{0, 0, 0, 1}, {1, 0, 0, 1}});
    EXPECT_FLOAT_EQ(volume.Image().Sample3D({0.5f, 0.5f, 0.5f}, {FilterMode::Trilinear, TextureWrapMode::Clamp}).r,
                    0.5f);
    // The depth coordinate is 0.25 * 2 - 0.5 = 0, the centre of slice 0, so slice 1 adds nothing.
    EXPECT_FLOAT_EQ(volume.Image().Sample3D({0.5f, 0.5f, 0.25f}, {FilterMode::Trilinear, TextureWrapMode::Clamp}).r,
                    0.0f);
}

// The texture is filled with white before its release, and the target is white as well, so the
// expected transparent black can come from neither.
TEST_F(ExecuteMode, SamplingAReleasedTextureReadsTransparentBlackAndLogsOnce) {
    const int32_t mainTex = PropertyId::Of("_Gone");
    // Per pixel through the context, and once per draw through a view.
    ShaderPass bound = Pass(nullptr);
    bound.setup = [mainTex](const ShaderContext& ctx) {
        return MakeFragmentProgram([tex = ctx.View(mainTex)](const FragmentInput& in, Color& out) {
            out = tex.Sample(in.uv);
            return true;
        });
    };
    const ShaderPass passes[] = {Pass([mainTex](const FragmentInput& in, const ShaderContext& ctx, Color& out) {
                                     out = ctx.Sample(mainTex, in.uv);
                                     return true;
                                 }),
                                 bound};
    for (const ShaderPass& pass : passes) {
        // A new capture for each pass, so one path's warning is not counted for the other.
        LogCapture log;
        auto gone = Target(4, 4);
        gone->Image().Fill(Color::white);
        gone->Release();
        auto material = MakeObject<Material>(Shader::Register("Test/Gone", {pass}));
        material->SetTexture(mainTex, gone);
        auto rt = Target(8, 8, GraphicsFormat::RGBA8);
        rt->Image().Fill(Color::white);
        CommandBuffer cmd("Gone");
        cmd.Blit(RenderTargetIdentifier(), rt, material, 0);
        RenderContext ctx;
        ctx.ExecuteCommandBuffer(cmd);
        EXPECT_EQ(rt->Image().Read(3, 3), Color(0, 0, 0, 0)) << (pass.setup ? "view" : "context");
        // The draw covers 64 pixels and samples at each of them, yet one warning is expected in
        // all.
        EXPECT_EQ(log.Count(LogType::Warning), 1) << (pass.setup ? "view" : "context");
    }
}

// Copies between formats and checks each destination texel against the source texel quantised to
// the destination's format.
TEST_F(ExecuteMode, CopyTextureStoresWhatTheDestinationFormatHolds) {
    struct CopyCase {
        GraphicsFormat from, to;
        bool written;  // false: the source never took storage
    };
    // The pairs go to narrower, wider and sRGB formats. The last one leaves the source unwritten,
    // which takes the texel-by-texel branch of RunCopyTexture and not the block copy.
    const CopyCase cases[] = {{GraphicsFormat::RGBA16F, GraphicsFormat::RGBA8, true},
                              {GraphicsFormat::RGBA16F, GraphicsFormat::R11G11B10F, true},
                              {GraphicsFormat::RGBA8, GraphicsFormat::RGBA16F, true},
                              {GraphicsFormat::RGBA16F, GraphicsFormat::RGBA8_SRGB, true},
                              {GraphicsFormat::R8, GraphicsFormat::RGBA16F, false}};
    for (const CopyCase& c : cases) {
        // Values above 1 (up to 1.7) and below 0 are included, so the range of each format matters
        // as well as its precision.
        auto src = Target(5, 3, c.from), dst = Target(5, 3, c.to);
        if (c.written)
            for (int32_t y = 0; y < 3; ++y)
                for (int32_t x = 0; x < 5; ++x)
                    src->Image().Write(x, y, 0, {0.13f * static_cast<float>(x), 1.7f - 0.6f * static_cast<float>(y), -0.2f, 0.4f});
        CommandBuffer cmd("Copy");
        cmd.CopyTexture(src, dst);
        RenderContext ctx;
        ctx.ExecuteCommandBuffer(cmd);
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 5; ++x)
                ASSERT_EQ(dst->Image().Read(x, y), QuantiseColor(c.to, src->Image().Read(x, y)))
                    << GraphicsFormatName(c.from) << " -> " << GraphicsFormatName(c.to) << " at " << x << "," << y;
    }
}

// Byte 188 is 0.7373 as stored and ((0.7373 + 0.055) / 1.055) ^ 2.4 = 0.5029 once decoded to
// linear, while 255 decodes to exactly 1.
TEST_F(ExecuteMode, Texture2DAssetsAreSampledAsSrgb) {
    auto asset = MakeObject<Texture2D>("asset", 1, 1, std::vector<uint8_t>{188, 0, 255, 255});
    const PixelImage* img = ImageOf(asset.Get());
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->Format(), GraphicsFormat::RGBA8_SRGB);
    EXPECT_NEAR(img->Read(0, 0).r, 0.50289f, 1e-4);
    EXPECT_EQ(img->Read(0, 0).b, 1);
}

// Separates the pixels set on the CPU from the device image, which changes only at Apply. The
// largest finite half-float is 65504, so 70000 survives in the first and becomes infinity in the
// second.
TEST_F(ExecuteMode, FloatTexture2DIsQuantisedWhenTheDeviceTakesIt) {
    auto lut = MakeObject<Texture2D>("lut", 2, 1, static_cast<int32_t>(GraphicsFormat::RGBA16F));
    lut->SetPixels(std::vector<Color>{{70000, 0.5f, 0, 1}, {1, 1, 1, 1}});
    lut->Apply();
    EXPECT_EQ(lut->GetPixels()[0].r, 70000.0f) << "the CPU copy keeps what was set";
    const PixelImage* img = ImageOf(lut.Get());
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->Format(), GraphicsFormat::RGBA16F);
    EXPECT_TRUE(std::isinf(img->Read(0, 0).r)) << "half overflows to infinity";
    lut->SetPixels(std::vector<Color>{{0.25f, 0, 0, 1}, {1, 1, 1, 1}});
    EXPECT_TRUE(std::isinf(ImageOf(lut.Get())->Read(0, 0).r)) << "not re-uploaded before Apply";
    lut->Apply();
    // 0.25 is exact in half-float, so equality is the right check after the second upload.
    EXPECT_EQ(ImageOf(lut.Get())->Read(0, 0).r, 0.25f);
    // The constructor that takes a format code refuses this one and throws.
    EXPECT_THROW(Texture2D("bad", 2, 2, Texture2D::kRgba32FormatCode), ArgumentException);
}

}  // namespace
}  // namespace Engine
