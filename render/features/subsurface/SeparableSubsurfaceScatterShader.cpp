/*
 * Implements the two blur passes as a CPU fragment program, one function serving both axes. For
 * each pass the setup step reads the texture, scale and taps from the context once, and the
 * returned program then uses that snapshot for every pixel.
 */
#include "render/features/subsurface/SeparableSubsurfaceScatterShader.h"

#include <memory>

namespace DWEX::Rendering::Zell {

namespace {
Engine::ShaderPass BlurPass(const char* name, int axis) {
    Engine::ShaderPass p;
    p.name = name;
    p.cull = Engine::CullMode::Off;
    p.depthWrite = false;
    p.setup = [axis](const Engine::ShaderContext& ctx) -> std::unique_ptr<Engine::FragmentProgram> {
        static const int32_t mainTex = Engine::PropertyId::Of("_MainTex"), kernelId = Engine::PropertyId::Of("_Kernel"),
                             scaleId = Engine::PropertyId::Of("_SSSScale");
        struct State {
            Engine::TextureView src;
            Engine::Vector4 taps[11];
            float sx, sy, du, dv;
        } s;
        s.src = ctx.View(mainTex);
        const Engine::Vector2Int size = s.src.size;
        // Without a source there is no size to divide by, so the program returns false and writes
        // no colour.
        if (size.x <= 0 || size.y <= 0) return Engine::MakeFragmentProgram([](const Engine::FragmentInput&, Engine::Color&) {
            return false;
        });
        const float scale = ctx.GetFloat(scaleId);
        for (int32_t k = 0; k < 11; ++k) s.taps[k] = ctx.GetVectorElement(kernelId, k);
        s.sx = static_cast<float>(size.x);
        s.sy = static_cast<float>(size.y);
        // Converts an offset in pixels to texture coordinates. With scale 12.5 and width 64, a tap
        // at w = 2 moves 25 / 64 in u, and the other axis stays at 0.
        s.du = axis == 0 ? scale / s.sx : 0;
        s.dv = axis == 1 ? scale / s.sy : 0;
        // The state is captured by value because the program outlives this setup call.
        return Engine::MakeFragmentProgram([s](const Engine::FragmentInput& in, Engine::Color& out) {
            // The half addresses the pixel centre. Target coordinates are divided by the source
            // size, so both must have the same size to line up.
            const float u = (static_cast<float>(in.x) + 0.5f) / s.sx;
            const float v = (static_cast<float>(in.y) + 0.5f) / s.sy;
            Engine::Color sum(0, 0, 0, 0);
            for (const Engine::Vector4& tap : s.taps) {
                const Engine::Color c = s.src.Sample({u + tap.w * s.du, v + tap.w * s.dv});
                sum.r += tap.x * c.r;
                sum.g += tap.y * c.g;
                sum.b += tap.z * c.b;
            }
            // Alpha is taken unblurred from the pixel itself; the taps carry weights for three
            // channels only.
            sum.a = s.src.Sample({u, v}).a;
            out = sum;
            return true;
        });
    };
    return p;
}
}  // namespace

Engine::Ref<Engine::Shader> SeparableSubsurfaceScatterShader::Register() {
    // The position in this list is the pass index that a draw selects.
    return Engine::Shader::Register(kName, {BlurPass("BlurX", 0), BlurPass("BlurY", 1)});
}

}  // namespace DWEX::Rendering::Zell
