/*
 * Checks that sampling through a ShaderContext gives the same colours with and without bound
 * images. Single-colour textures sit in the block, material and globals, and the colour that comes
 * back tells which sheet answered.
 */
#include "engine/render/device/Shader.h"

#include <gtest/gtest.h>

#include "engine/render/device/RenderDevice.h"
#include "engine/render/device/RenderTexture.h"

namespace Engine {
namespace {

Ref<RenderTexture> Filled(const char* name, Color c) {
    auto t = MakeObject<RenderTexture>(RenderTextureDesc(4, 4, GraphicsFormat::RGBA16F, 0), name);
    t->Create();
    t->Image().Fill(c);
    return t;
}

// Images bound for a draw must read exactly what the sheet lookups give: the block over the material over
// the globals, and nothing stale once the draw ends.
TEST(ShaderContextImages, BoundImagesFollowTheLookupOrderAndEndWithTheDraw) {
    RenderDevice::Reset();
    RenderDevice::SetMode(RenderMode::Execute);
    const int32_t main = PropertyId::Of("_MainTex"), other = PropertyId::Of("_OtherTex");
    // Red, green and blue stand for globals, material and block, so testing one channel is enough
    // to name the winner.
    auto a = Filled("A", {1, 0, 0, 1}), b = Filled("B", {0, 1, 0, 1}), c = Filled("C", {0, 0, 1, 1});
    PropertySheet globals, material;
    PropertyBlock block;
    globals.SetTexture(main, a);
    globals.SetTexture(other, a);
    material.SetTexture(main, b);
    block.SetTexture(main, c);
    ShaderContext ctx;
    ctx.block = &block;
    ctx.material = &material;
    ctx.globals = &globals;
    const Vector2 uv{0.5f, 0.5f};
    for (bool bound : {false, true}) {
        if (bound) ctx.BindImages();
        EXPECT_EQ(ctx.Sample(main, uv).b, 1.0f) << bound;
        EXPECT_EQ(ctx.Sample(other, uv).r, 1.0f) << bound;
        EXPECT_EQ(ctx.Sample(PropertyId::Of("_Missing"), uv).a, 0.0f) << bound;
    }
    ctx.UnbindImages();
    // Removing the block's blue entry must uncover the material's green. The unbind has to come
    // first, since the bound table would otherwise still answer with blue.
    block.Remove(main);
    EXPECT_EQ(ctx.Sample(main, uv).g, 1.0f);
    ctx.BindImages();
    EXPECT_EQ(ctx.Sample(main, uv).g, 1.0f);
    ctx.UnbindImages();
    RenderDevice::Reset();
}

}  // namespace
}  // namespace Engine
