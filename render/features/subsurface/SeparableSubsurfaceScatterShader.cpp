#include "render/features/subsurface/SeparableSubsurfaceScatterShader.h"

namespace DWEX::Rendering::Zell {

namespace {
Engine::ShaderPass BlurPass(const char* name, int axis) {
    Engine::ShaderPass p;
    p.name = name;
    p.cull = Engine::CullMode::Off;
    p.depthWrite = false;
    p.fragment = [axis](const Engine::FragmentInput& in, const Engine::ShaderContext& ctx, Engine::Color& out) {
        static const int32_t mainTex = Engine::PropertyId::Of("_MainTex"), kernelId = Engine::PropertyId::Of("_Kernel"),
                             scaleId = Engine::PropertyId::Of("_SSSScale");
        const Engine::Vector2Int size = ctx.TextureSize(mainTex);
        if (size.x <= 0 || size.y <= 0) return false;
        const float scale = ctx.GetFloat(scaleId);
        const float u = (static_cast<float>(in.x) + 0.5f) / static_cast<float>(size.x);
        const float v = (static_cast<float>(in.y) + 0.5f) / static_cast<float>(size.y);
        const float du = axis == 0 ? scale / static_cast<float>(size.x) : 0;
        const float dv = axis == 1 ? scale / static_cast<float>(size.y) : 0;
        Engine::Color sum(0, 0, 0, 0);
        for (int32_t k = 0; k < 11; ++k) {
            const Engine::Vector4 tap = ctx.GetVectorElement(kernelId, k);
            const Engine::Color c = ctx.Sample(mainTex, {u + tap.w * du, v + tap.w * dv});
            sum.r += tap.x * c.r;
            sum.g += tap.y * c.g;
            sum.b += tap.z * c.b;
        }
        sum.a = ctx.Sample(mainTex, {u, v}).a;
        out = sum;
        return true;
    };
    return p;
}
}  // namespace

Engine::Ref<Engine::Shader> SeparableSubsurfaceScatterShader::Register() {
    return Engine::Shader::Register(kName, {BlurPass("BlurX", 0), BlurPass("BlurY", 1)});
}

}  // namespace DWEX::Rendering::Zell
