#include "render/features/shot/ZCameraShotBlurShader.h"

namespace DWEX::Rendering::Zell {

namespace {
const int32_t& MainTex() {
    static const int32_t id = Engine::PropertyId::Of("_MainTex");
    return id;
}

Engine::Color Diagonals(const Engine::ShaderContext& ctx, Engine::Vector2 uv) {
    const Engine::Vector2Int size = ctx.TextureSize(MainTex());
    const float hx = size.x > 0 ? 0.5f / static_cast<float>(size.x) : 0;
    const float hy = size.y > 0 ? 0.5f / static_cast<float>(size.y) : 0;
    return ctx.Sample(MainTex(), {uv.x - hx, uv.y - hy}) + ctx.Sample(MainTex(), {uv.x + hx, uv.y - hy}) +
           ctx.Sample(MainTex(), {uv.x - hx, uv.y + hy}) + ctx.Sample(MainTex(), {uv.x + hx, uv.y + hy});
}

Engine::ShaderPass FullScreen(const char* name, Engine::FragmentFunction f) {
    Engine::ShaderPass p;
    p.name = name;
    p.depthTest = false;
    p.depthWrite = false;
    p.cull = Engine::CullMode::Off;
    p.fragment = std::move(f);
    return p;
}
}  // namespace

Engine::Ref<Engine::Shader> ZCameraShotBlurShader::Register() {
    auto down = [](const Engine::FragmentInput& in, const Engine::ShaderContext& ctx, Engine::Color& out) {
        out = (ctx.Sample(MainTex(), in.uv) * 4.0f + Diagonals(ctx, in.uv)) * 0.125f;
        return true;
    };
    auto up = [](const Engine::FragmentInput& in, const Engine::ShaderContext& ctx, Engine::Color& out) {
        static const int32_t brightness = Engine::PropertyId::Of("_Brightness");
        const Engine::Color c = Diagonals(ctx, in.uv) * 0.25f;
        const float b = ctx.GetFloat(brightness, 1);
        out = Engine::Color(c.r * b, c.g * b, c.b * b, c.a);
        return true;
    };
    return Engine::Shader::Register(kName, {FullScreen("Down", down), FullScreen("Up", up)});
}

Engine::Ref<Engine::Material> ZCameraShotBlurShader::CreateMaterial() {
    auto shader = Engine::Shader::Find(kName);
    if (!shader) shader = Register();
    return Engine::MakeObject<Engine::Material>(shader);
}

}  // namespace DWEX::Rendering::Zell
