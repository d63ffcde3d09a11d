/*
 * Resolves what a shader program reads during a draw and keeps the process-wide table of shaders
 * by name. Property reads go through ShaderContext::Find, and samples through ImageFor, which
 * tries the images cached by BindImages before falling back to Find. ShaderPass::Bind gives the
 * program the pixels run, either from the pass's setup or by wrapping its fragment function around
 * the context. The registry's map is shared, so Register, Find and ClearRegistry take its lock.
 */
#include "engine/render/device/Shader.h"

#include <map>
#include <mutex>

#include "engine/log/Log.h"
#include "engine/render/device/DeviceTexture.h"
#include "engine/render/device/Texture3D.h"

namespace Engine {

const char* BlendModeName(BlendMode b) noexcept {
    switch (b) {
        case BlendMode::Off:
            return "Off";
        case BlendMode::Alpha:
            return "Alpha";
        case BlendMode::Additive:
            return "Additive";
        case BlendMode::Premultiplied:
            return "Premultiplied";
        case BlendMode::Multiply:
            return "Multiply";
    }
    return "Off";
}

// ---- ShaderContext ----

ShaderContext::ShaderContext(const ShaderContext& o)
    : block(o.block),
      material(o.material),
      globals(o.globals),
      localKeywords(o.localKeywords),
      globalKeywords(o.globalKeywords),
      model(o.model),
      view(o.view),
      projection(o.projection),
      targetSize(o.targetSize),
      instanceId(o.instanceId) {}

// The warning flag and the bound images are left out, as in the copy constructor: they belong to
// one context's current draw, and std::atomic can't be copied, which is why both are written by
// hand. A new public field must be added in both places.
ShaderContext& ShaderContext::operator=(const ShaderContext& o) {
    block = o.block;
    material = o.material;
    globals = o.globals;
    localKeywords = o.localKeywords;
    globalKeywords = o.globalKeywords;
    model = o.model;
    view = o.view;
    projection = o.projection;
    targetSize = o.targetSize;
    instanceId = o.instanceId;
    return *this;
}

// The first sheet holding the id wins, whatever it holds there: a block entry without a texture
// hides the material's texture under the same id, and sampling it then reads transparent black.
const ShaderValue* ShaderContext::Find(int32_t id) const noexcept {
    if (block)
        if (const ShaderValue* v = block->Find(id)) return v;
    if (material)
        if (const ShaderValue* v = material->Find(id)) return v;
    if (globals) return globals->Find(id);
    return nullptr;
}

float ShaderContext::GetFloat(int32_t id, float fallback) const noexcept {
    return ShaderValue::FloatOr(Find(id), fallback);
}
int32_t ShaderContext::GetInt(int32_t id, int32_t fallback) const noexcept {
    return ShaderValue::IntOr(Find(id), fallback);
}
Vector4 ShaderContext::GetVector(int32_t id, Vector4 fallback) const noexcept {
    return ShaderValue::VectorOr(Find(id), fallback);
}
Color ShaderContext::GetColor(int32_t id, Color fallback) const noexcept {
    return ShaderValue::ColorOr(Find(id), fallback);
}
Matrix4x4 ShaderContext::GetMatrix(int32_t id) const noexcept { return ShaderValue::MatrixOr(Find(id)); }
Vector4 ShaderContext::GetVectorElement(int32_t id, int32_t i) const noexcept {
    const ShaderValue* v = Find(id);
    if (!v || i < 0 || static_cast<size_t>(i) >= v->vectors.size()) return {};
    return v->vectors[static_cast<size_t>(i)];
}
float ShaderContext::GetFloatElement(int32_t id, int32_t i) const noexcept {
    const ShaderValue* v = Find(id);
    if (!v || i < 0 || static_cast<size_t>(i) >= v->floats.size()) return 0;
    return v->floats[static_cast<size_t>(i)];
}
Matrix4x4 ShaderContext::GetMatrixElement(int32_t id, int32_t i) const noexcept {
    const ShaderValue* v = Find(id);
    // Falls back to identity where the vector and float versions give zero.
    if (!v || i < 0 || static_cast<size_t>(i) >= v->matrices.size()) return Matrix4x4::identity;
    return v->matrices[static_cast<size_t>(i)];
}
// Either set is enough, so the local set can't switch off a keyword that is enabled globally.
bool ShaderContext::IsKeywordEnabled(int32_t id) const noexcept {
    return (localKeywords && localKeywords->IsEnabled(id)) || (globalKeywords && globalKeywords->IsEnabled(id));
}

void ShaderContext::BindImages() const {
    m_BoundCount = 0;
    const PropertySheet* sheets[] = {block, material, globals};
    for (const PropertySheet* sheet : sheets) {
        if (!sheet) continue;
        for (const auto& [id, value] : sheet->Values()) {
            // Comparing addresses drops entries hidden by an earlier sheet. If block and material
            // both set an id, Find returns the block's value, so the material's is skipped and the
            // id gets one slot.
            if (!value.texture || Find(id) != &value) continue;
            const Texture* tex = value.texture.Get();
            // Globals hold many textures a draw never samples; only device images are taken from them, so an
            // asset texture is not uploaded for nothing.
            if (sheet == globals && !dynamic_cast<const DeviceTexture*>(tex)) continue;
            const PixelImage* img = ImageOf(tex);
            if (!img) continue;  // the slow path logs the released texture
            // A full table isn't an error: ids left out are still found by ImageFor's slower
            // lookup. Block and material are walked first, so they get slots ahead of the globals.
            if (m_BoundCount == kMaxBoundImages) return;
            m_Bound[m_BoundCount++] = {id, img, SamplerOf(tex)};
        }
    }
}

// Leaves the sampler untouched when there is no texture under the id, so callers pass one that is
// already initialised. A released texture still sets it, though the image is null.
const PixelImage* ShaderContext::ImageFor(int32_t id, SamplerState* sampler) const {
    for (int32_t i = 0; i < m_BoundCount; ++i)
        if (m_Bound[i].id == id) {
            if (sampler) *sampler = m_Bound[i].sampler;
            return m_Bound[i].image;
        }
    const ShaderValue* v = Find(id);
    if (!v || !v->texture) return nullptr;
    const PixelImage* img = ImageOf(v->texture.Get());
    // exchange returns the old flag, so when several threads sample a released texture at once,
    // one of them logs. The image is tested first, so a usable texture doesn't use up the warning.
    if (!img && !m_Warned.exchange(true))
        Log::Warning("A shader sampled the released texture '" + v->texture->Name() + "' as '" + PropertyId::Name(id) +
                     "'; it reads transparent black.");
    if (sampler) *sampler = SamplerOf(v->texture.Get());
    return img;
}

Color ShaderContext::Sample(int32_t id, Vector2 uv) const {
    SamplerState s;
    const PixelImage* img = ImageFor(id, &s);
    return img ? img->Sample(uv, 0, s) : Color(0, 0, 0, 0);
}
Color ShaderContext::Sample(int32_t id, Vector2 uv, SamplerState sampler) const {
    const PixelImage* img = ImageFor(id, nullptr);
    return img ? img->Sample(uv, 0, sampler) : Color(0, 0, 0, 0);
}
Color ShaderContext::Sample3D(int32_t id, Vector3 uvw) const {
    SamplerState s;
    const PixelImage* img = ImageFor(id, &s);
    return img ? img->Sample3D(uvw, s) : Color(0, 0, 0, 0);
}
Color ShaderContext::SampleCube(int32_t id, Vector3 dir) const {
    SamplerState s;
    const PixelImage* img = ImageFor(id, &s);
    if (!img) return {0, 0, 0, 0};
    Vector2 uv;
    const CubemapFace face = Cubemap::FaceOf(dir, uv);
    return img->Sample(uv, static_cast<int32_t>(face), s);
}
Color ShaderContext::Load(int32_t id, int32_t x, int32_t y, int32_t slice) const {
    const PixelImage* img = ImageFor(id, nullptr);
    return img ? img->Read(x, y, slice) : Color(0, 0, 0, 0);
}
Vector2Int ShaderContext::TextureSize(int32_t id) const {
    const ShaderValue* v = Find(id);
    if (!v || !v->texture) return {0, 0};
    return {v->texture->Width(), v->texture->Height()};
}

TextureView ShaderContext::View(int32_t id) const {
    TextureView v;
    const ShaderValue* value = Find(id);
    if (!value || !value->texture) return v;
    v.image = ImageFor(id, &v.sampler);
    v.size = {value->texture->Width(), value->texture->Height()};
    // A 4x2 texture gives (0.25, 0.5); the tests keep a zero size from being divided by.
    v.texel = {v.size.x > 0 ? 1.0f / static_cast<float>(v.size.x) : 0,
               v.size.y > 0 ? 1.0f / static_cast<float>(v.size.y) : 0};
    return v;
}

std::unique_ptr<FragmentProgram> ShaderPass::Bind(const ShaderContext& ctx) const {
    if (setup) return setup(ctx);
    // Calling an empty std::function would throw, so a pass without a program gives a null
    // pointer, which the caller has to test for.
    if (!fragment) return {};
    // Holds pointers to this pass's function and to ctx, not copies, so both must stay alive and
    // in place as long as the program runs.
    return MakeFragmentProgram([f = &fragment, c = &ctx](const FragmentInput& in, Color& out) {
        return (*f)(in, *c, out);
    });
}

Varyings StandardVertex(const VertexInput& in, const ShaderContext& ctx) {
    Varyings o;
    const Vector3 world = ctx.model.MultiplyPoint3x4(in.position);
    o.worldPosition = world;
    o.position = ctx.projection * (ctx.view * Vector4(world.x, world.y, world.z, 1.0f));
    o.normal = ctx.model.MultiplyVector(in.normal).Normalized();
    o.uv = in.uv;
    o.color = in.color;
    return o;
}

// ---- Shader ----

namespace {
struct Registry {
    std::mutex lock;
    // std::less<> lets Find search with a string_view without building a std::string.
    std::map<std::string, Ref<Shader>, std::less<>> shaders;
};
Registry& TheRegistry() {
    // Allocated once and not deleted, so static destructors running at exit can still use the
    // registry.
    static Registry* r = new Registry();
    return *r;
}
}  // namespace

Shader::Shader(std::string name, std::vector<ShaderPass> passes, int32_t renderQueue)
    : Object(std::move(name)), m_Passes(std::move(passes)), m_RenderQueue(renderQueue) {}

Ref<Shader> Shader::Register(std::string name, std::vector<ShaderPass> passes, int32_t renderQueue) {
    // name is copied into the shader because the map key below still needs it. Building the object
    // before taking the lock keeps the locked part short.
    auto shader = MakeObject<Shader>(name, std::move(passes), renderQueue);
    Registry& r = TheRegistry();
    std::lock_guard g(r.lock);
    r.shaders[std::move(name)] = shader;
    return shader;
}

Ref<Shader> Shader::Find(std::string_view name) {
    Registry& r = TheRegistry();
    std::lock_guard g(r.lock);
    auto it = r.shaders.find(name);
    return it == r.shaders.end() ? Ref<Shader>() : it->second;
}

void Shader::ClearRegistry() {
    Registry& r = TheRegistry();
    std::lock_guard g(r.lock);
    r.shaders.clear();
}

int32_t Shader::FindPass(std::string_view name) const noexcept {
    for (size_t i = 0; i < m_Passes.size(); ++i)
        if (m_Passes[i].name == name) return static_cast<int32_t>(i);
    return -1;
}

}  // namespace Engine
