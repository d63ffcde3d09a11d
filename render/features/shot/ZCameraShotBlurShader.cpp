/*
 * Builds the two blur passes as fragment lambdas and hands out materials for them, registering the
 * shader by name on first need. Both passes take their samples through one sampler object,
 * constructed during pass setup and captured by value, so the texture and its offsets are read
 * once per setup and not once per pixel.
 */
#include "render/features/shot/ZCameraShotBlurShader.h"

namespace DWEX::Rendering::Zell {

namespace {
const int32_t& MainTex() {
    static const int32_t id = Engine::PropertyId::Of("_MainTex");
    return id;
}

// The four taps half a texel away diagonally, summed.
struct Diagonals {
    Engine::TextureView src;
    float hx, hy;
    explicit Diagonals(const Engine::ShaderContext& ctx) : src(ctx.View(MainTex())) {
        // The offsets are half a source texel in UV units, so 640 wide gives 0.5 / 640 = 0.00078.
        // A zero size gives a zero offset instead of a division by zero.
        const Engine::Vector2Int size = src.size;
        hx = size.x > 0 ? 0.5f / static_cast<float>(size.x) : 0;
        hy = size.y > 0 ? 0.5f / static_cast<float>(size.y) : 0;
    }
    Engine::Color operator()(Engine::Vector2 uv) const {
        return src.Sample({uv.x - hx, uv.y - hy}) + src.Sample({uv.x + hx, uv.y - hy}) +
               src.Sample({uv.x - hx, uv.y + hy}) + src.Sample({uv.x + hx, uv.y + hy});
    }
};

Engine::ShaderPass FullScreen(const char* name, Engine::FragmentSetup setup) {
    Engine::ShaderPass p;
    p.name = name;
    p.depthTest = false;
    p.depthWrite = false;
    p.cull = Engine::CullMode::Off;
    p.setup = std::move(setup);
    return p;
}
}  // namespace

Engine::Ref<Engine::Shader> ZCameraShotBlurShader::Register() {
    auto down = [](const Engine::ShaderContext& ctx) {
        return Engine::MakeFragmentProgram([d = Diagonals(ctx)](const Engine::FragmentInput& in, Engine::Color& out) {
            // The weights are 4/8 for the centre and 1/8 for each diagonal, which sum to 1, so a
            // constant image keeps its colour.
            out = (d.src.Sample(in.uv) * 4.0f + d(in.uv)) * 0.125f;
            return true;
        });
    };
    auto up = [](const Engine::ShaderContext& ctx) {
        static const int32_t brightness = Engine::PropertyId::Of("_Brightness");
        return Engine::MakeFragmentProgram(
            [d = Diagonals(ctx), b = ctx.GetFloat(brightness, 1)](const Engine::FragmentInput& in, Engine::Color& out) {
                const Engine::Color c = d(in.uv) * 0.25f;
                // Brightness scales the colour but leaves alpha alone; an unset property counts as
                // 1.
                out = Engine::Color(c.r * b, c.g * b, c.b * b, c.a);
                return true;
            });
    };
    return Engine::Shader::Register(kName, {FullScreen("Down", down), FullScreen("Up", up)});
}

Engine::Ref<Engine::Material> ZCameraShotBlurShader::CreateMaterial() {
    auto shader = Engine::Shader::Find(kName);
    if (!shader) shader = Register();
    return Engine::MakeObject<Engine::Material>(shader);
}

}  // namespace DWEX::Rendering::Zell
