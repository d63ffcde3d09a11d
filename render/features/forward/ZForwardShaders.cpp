/*
 * Supplies the small fragment programs behind the forward renderers and turns their names into
 * materials. RegisterDefaults fills in the names that are still free, and CreateMaterial later
 * looks a name up, so registration has to come first. Most programs are screen-wide draws that
 * share one state setup and read their source from _MainTex; the depth and normals programs draw
 * scene geometry and keep their own state.
 */
#include "render/features/forward/ZForwardShaders.h"

#include <algorithm>

#include "engine/log/Log.h"

namespace DWEX::Rendering::Zell {

using Engine::Color;
using Engine::FragmentInput;
using Engine::ShaderContext;
using Engine::ShaderPass;

namespace {

// The texture slot the sampling programs read; whoever draws with them has to bind the source
// under this property.
const int32_t kMainTex = Engine::PropertyId::Of("_MainTex");

// Culling and depth testing are off so that no pixel of the target is rejected, and depth writes
// are off so that a copy leaves the bound depth untouched.
ShaderPass Fullscreen(std::string name, Engine::FragmentFunction fragment) {
    ShaderPass p;
    p.name = std::move(name);
    p.fragment = std::move(fragment);
    p.cull = Engine::CullMode::Off;
    p.depthTest = false;
    p.depthWrite = false;
    return p;
}

// Looking first makes repeated registration harmless and lets a program registered earlier win.
void RegisterIfMissing(const char* name, std::vector<ShaderPass> passes) {
    if (!Engine::Shader::Find(name)) Engine::Shader::Register(name, std::move(passes));
}

}  // namespace

void ZForwardShaders::RegisterDefaults() {
    // Alpha is passed through unchanged, which the blend program below depends on when it reuses
    // this function.
    auto copy = [](const FragmentInput& in, const ShaderContext& ctx, Color& out) {
        out = ctx.Sample(kMainTex, in.uv);
        return true;
    };
    RegisterIfMissing(kBlit, {Fullscreen("Blit", copy)});
    // Depth kept in a colour texture travels in the first channel.
    RegisterIfMissing(kCopyDepth,
                      {Fullscreen("CopyDepth", [](const FragmentInput& in, const ShaderContext& ctx, Color& out) {
                          const float d = ctx.Sample(kMainTex, in.uv).r;
                          out = {d, d, d, 1};
                          return true;
                      })});
    // Without a screen-space shadow resolve every pixel is lit.
    RegisterIfMissing(kScreenSpaceShadows,
                      {Fullscreen("ScreenSpaceShadows", [](const FragmentInput&, const ShaderContext&, Color& out) {
                          out = {1, 1, 1, 1};
                          return true;
                      })});
    // The 4x box filter: four bilinear taps half a source texel off the destination pixel centre.
    RegisterIfMissing(kSampling,
                      {Fullscreen("BoxDownsample", [](const FragmentInput& in, const ShaderContext& ctx, Color& out) {
                          // The offset is half a texel of the source, not of the target: a source
                          // 256 wide gives dx = 0.5 / 256, about 0.00195. A size of zero gives no
                          // offset and avoids the division.
                          const Engine::Vector2Int size = ctx.TextureSize(kMainTex);
                          const float dx = size.x > 0 ? 0.5f / static_cast<float>(size.x) : 0;
                          const float dy = size.y > 0 ? 0.5f / static_cast<float>(size.y) : 0;
                          Color sum = ctx.Sample(kMainTex, {in.uv.x - dx, in.uv.y - dy}) +
                                      ctx.Sample(kMainTex, {in.uv.x + dx, in.uv.y - dy}) +
                                      ctx.Sample(kMainTex, {in.uv.x - dx, in.uv.y + dy}) +
                                      ctx.Sample(kMainTex, {in.uv.x + dx, in.uv.y + dy});
                          out = sum * 0.25f;
                          return true;
                      })});
    RegisterIfMissing(kFallbackError,
                      {Fullscreen("FallbackError", [](const FragmentInput&, const ShaderContext&, Color& out) {
                          out = {1, 0, 1, 1};
                          return true;
                      })});
    // The same copy, but blended by alpha, so what the target already holds shows through where
    // the source is transparent.
    ShaderPass blend = Fullscreen("BlendRenderTexture", copy);
    blend.blend = Engine::BlendMode::Alpha;
    RegisterIfMissing(kBlendRenderTexture, {blend});

    // Not built with Fullscreen, which turns depth writes off, because depth is the whole result
    // here. The colour mask of 0 discards whatever the fragment returns.
    ShaderPass depthOnly;
    depthOnly.name = "DepthOnly";
    depthOnly.colorMask = 0;
    depthOnly.fragment = [](const FragmentInput&, const ShaderContext&, Color& out) {
        out = {};
        return true;
    };
    RegisterIfMissing(kDepthOnly, {depthOnly});
    ShaderPass normals;
    normals.name = "DepthNormals";
    normals.fragment = [](const FragmentInput& in, const ShaderContext&, Color& out) {
        // Normalised again because interpolation shortens normals. Each component then moves from
        // -1..1 to 0..1, so (0, 0, 1) is stored as (0.5, 0.5, 1).
        const Engine::Vector3 n = in.varyings.normal.Normalized();
        out = {n.x * 0.5f + 0.5f, n.y * 0.5f + 0.5f, n.z * 0.5f + 0.5f, 1};
        return true;
    };
    RegisterIfMissing(kNormals, {normals});
    // The identity table: size x size slices of size x size laid side by side, red along x within a slice,
    // green along y, blue by slice.
    RegisterIfMissing(kGradingLut,
                      {Fullscreen("LutBuilder", [](const FragmentInput& in, const ShaderContext& ctx, Color& out) {
                          // The slice size comes from the target height; the minimum of 2 keeps
                          // last from being zero in the divisions below.
                          const int32_t n = std::max(ctx.targetSize.y, 2);
                          const float last = static_cast<float>(n - 1);
                          // On a 1024 x 32 target pixel (70, 31) gives red 70 % 32 = 6, so 6/31,
                          // green 31/31 and blue 70 / 32 = 2, so 2/31. The clamp holds blue at 1
                          // on targets wider than n slices.
                          out = {static_cast<float>(in.x % n) / last, static_cast<float>(in.y) / last,
                                 static_cast<float>(std::min(in.x / n, n - 1)) / last, 1};
                          return true;
                      })});
}

// Each successful call makes a new material, so properties set on one caller's material do not
// reach another's.
Engine::Ref<Engine::Material> ZForwardShaders::CreateMaterial(const std::string& shaderName, const std::string& owner) {
    Engine::Ref<Engine::Shader> shader = Engine::Shader::Find(shaderName);
    if (!shader) {
        Engine::Log::Error("Missing shader. " + owner + " render pass will not execute. Check for missing reference " +
                           "in the renderer resources.");
        return {};
    }
    // An unsupported program gives an empty reference without a log entry, so callers have to test
    // the result in either case.
    if (!shader->IsSupported()) return {};
    return Engine::MakeObject<Engine::Material>(shader);
}

}  // namespace DWEX::Rendering::Zell
