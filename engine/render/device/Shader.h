#pragma once
// Shaders: the project's programs, C++ functions registered by shader name.
//
//   Varyings, VertexInput, FragmentInput   what flows through a pass
//   ShaderContext                          values, keywords, matrices and samplers a program reads
//   ShaderPass                             one named pass: programs and fixed-function state
//   Shader                                 a registered shader: passes, queue, support flag
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/render/device/Matrix4x4.h"
#include "engine/render/device/PixelImage.h"
#include "engine/render/device/PropertySheet.h"

namespace Engine {

enum class BlendMode : int32_t { Off = 0, Alpha = 1, Additive = 2, Premultiplied = 3, Multiply = 4 };
enum class CullMode : int32_t { Off = 0, Front = 1, Back = 2 };
enum class CompareFunction : int32_t {
    Disabled = 0,
    Never = 1,
    Less = 2,
    Equal = 3,
    LessEqual = 4,
    Greater = 5,
    NotEqual = 6,
    GreaterEqual = 7,
    Always = 8
};
enum class StencilOp : int32_t {
    Keep = 0,
    Zero = 1,
    Replace = 2,
    IncrementSaturate = 3,
    DecrementSaturate = 4,
    Invert = 5,
    IncrementWrap = 6,
    DecrementWrap = 7
};

// Stencil state is carried and recorded; no pass of the project reads the stencil, so it is not tested.
struct StencilState {
    bool enabled = false;
    int32_t reference = 0;
    uint8_t readMask = 0xFF, writeMask = 0xFF;
    CompareFunction compare = CompareFunction::Always;
    StencilOp passOperation = StencilOp::Keep;
    StencilOp failOperation = StencilOp::Keep;
    StencilOp zFailOperation = StencilOp::Keep;
    friend bool operator==(const StencilState&, const StencilState&) = default;
};
const char* BlendModeName(BlendMode b) noexcept;

struct Varyings {
    Vector4 position;  // clip space
    Vector3 worldPosition;
    Vector3 normal;
    Vector2 uv;
    Color color{1, 1, 1, 1};
    Vector4 custom;  // free for the program
};

struct VertexInput {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
    Color color{1, 1, 1, 1};
    int32_t instanceId = 0;
};

struct FragmentInput {
    int32_t x = 0, y = 0;  // pixel in the target, bottom-left origin
    Vector2 uv;            // interpolated (full-screen: pixel centre over the viewport)
    float depth = 0;       // device depth in [0, 1]
    Varyings varyings;
    int32_t instanceId = 0;
};

class Material;

// A texture resolved once for a draw: sampling skips the property lookups. Unbound (or released): samples read
// transparent black, size 0 (a released texture keeps its size, as ShaderContext::TextureSize reports it).
struct TextureView {
    const PixelImage* image = nullptr;
    SamplerState sampler;
    Vector2Int size;
    Vector2 texel;  // 1 / size, 0 when unbound

    bool Bound() const noexcept { return size.x > 0; }
    ENGINE_ALWAYS_INLINE Color Sample(Vector2 uv) const noexcept {
        return image ? image->Sample(uv, 0, sampler) : Color(0, 0, 0, 0);
    }
    Color Sample(Vector2 uv, SamplerState s) const noexcept {
        return image ? image->Sample(uv, 0, s) : Color(0, 0, 0, 0);
    }
    // Taps shared by several samples (see PixelImage::TapU); Sample(u, v, uv) equals Sample(uv).
    PixelImage::LinearTap TapU(float u) const noexcept { return image ? image->TapU(u) : PixelImage::LinearTap{-1, 0}; }
    PixelImage::LinearTap TapV(float v) const noexcept { return image ? image->TapV(v) : PixelImage::LinearTap{-1, 0}; }
    ENGINE_ALWAYS_INLINE Color Sample(PixelImage::LinearTap u, PixelImage::LinearTap v, Vector2 uv) const noexcept {
        return image ? image->Sample(u, v, uv, 0, sampler) : Color(0, 0, 0, 0);
    }
    ENGINE_ALWAYS_INLINE Lanes4 SampleLanes(PixelImage::LinearTap u, PixelImage::LinearTap v, Vector2 uv) const noexcept {
        return image ? image->SampleLanes(u, v, uv, 0, sampler) : Lanes4{0, 0, 0, 0};
    }
    // A tap dx, dy texels away.
    ENGINE_ALWAYS_INLINE Color SampleOffset(Vector2 uv, float dx, float dy) const noexcept {
        return Sample({uv.x + dx * texel.x, uv.y + dy * texel.y});
    }
    Color Load(int32_t x, int32_t y, int32_t slice = 0) const noexcept {
        return image ? image->Read(x, y, slice) : Color(0, 0, 0, 0);
    }
};

// What a running program reads. Lookups go through the draw's block, then the material, then the globals.
class ShaderContext {
public:
    const PropertySheet* block = nullptr;
    const PropertySheet* material = nullptr;
    const PropertySheet* globals = nullptr;
    const KeywordSet* localKeywords = nullptr;
    const KeywordSet* globalKeywords = nullptr;
    Matrix4x4 model, view, projection;  // projection is the device projection of the draw
    Vector2Int targetSize;
    int32_t instanceId = 0;

    const ShaderValue* Find(int32_t id) const noexcept;
    float GetFloat(int32_t id, float fallback = 0) const noexcept;
    int32_t GetInt(int32_t id, int32_t fallback = 0) const noexcept;
    Vector4 GetVector(int32_t id, Vector4 fallback = {}) const noexcept;
    Color GetColor(int32_t id, Color fallback = {}) const noexcept;
    Matrix4x4 GetMatrix(int32_t id) const noexcept;
    // Element i of a vector array (zero outside).
    Vector4 GetVectorElement(int32_t id, int32_t i) const noexcept;
    float GetFloatElement(int32_t id, int32_t i) const noexcept;
    Matrix4x4 GetMatrixElement(int32_t id, int32_t i) const noexcept;
    bool IsKeywordEnabled(int32_t id) const noexcept;
    bool IsKeywordEnabled(std::string_view name) const { return IsKeywordEnabled(PropertyId::Of(name)); }

    // The texture bound under the id (none, released: transparent black, logged once per draw).
    Color Sample(int32_t textureId, Vector2 uv) const;
    Color Sample(int32_t textureId, Vector2 uv, SamplerState sampler) const;
    Color Sample3D(int32_t textureId, Vector3 uvw) const;
    Color SampleCube(int32_t textureId, Vector3 direction) const;
    // Texel fetch without filtering.
    Color Load(int32_t textureId, int32_t x, int32_t y, int32_t slice = 0) const;
    // Size of the bound texture (0 when none).
    Vector2Int TextureSize(int32_t textureId) const;
    // The texture under the id, for a program's per-draw set-up (a released one is logged here, once).
    TextureView View(int32_t textureId) const;

    void ResetWarnings() noexcept { m_Warned.store(false); }
    // For the length of one draw: the images bound under the block's, material's and globals' texture ids are
    // resolved once, so samples skip the sheet lookups and the texture's type test. Call before the pixel
    // work starts (not thread-safe), end with UnbindImages; the draws of the rasteriser do both.
    void BindImages() const;
    void UnbindImages() const noexcept { m_BoundCount = 0; }
    ShaderContext() = default;
    ShaderContext(const ShaderContext& o);
    ShaderContext& operator=(const ShaderContext& o);

private:
    const PixelImage* ImageFor(int32_t id, SamplerState* sampler) const;
    struct BoundImage {
        int32_t id = 0;
        const PixelImage* image = nullptr;
        SamplerState sampler;
    };
    static constexpr int32_t kMaxBoundImages = 24;
    mutable std::atomic<bool> m_Warned{false};
    mutable BoundImage m_Bound[kMaxBoundImages];
    mutable int32_t m_BoundCount = 0;
};

// false discards the fragment.
using FragmentFunction = std::function<bool(const FragmentInput&, const ShaderContext&, Color&)>;
using VertexFunction = std::function<Varyings(const VertexInput&, const ShaderContext&)>;

// One row of a full-screen draw: pixels x0 <= x < x1 of row y; uv.x = (x - originX + 0.5) / width, uv.y = v.
struct FragmentRow {
    int32_t y = 0, x0 = 0, x1 = 0;
    int32_t originX = 0;
    float width = 1;
    float v = 0;
    float depth = 0;
};

// A pass's program bound to one draw: made once by the pass's set-up, then run by all the draw's tiles at once
// (so const, no shared writes). Rows are one call each, so a program's per-pixel work is inlined, not dispatched.
class FragmentProgram {
public:
    virtual ~FragmentProgram() = default;
    // false discards.
    virtual bool Shade(const FragmentInput& in, Color& out) const = 0;
    // out[i] and keep[i] for pixel x0 + i of the row.
    virtual void ShadeRow(const FragmentRow& row, Color* out, bool* keep) const = 0;
};

template <class F>
class FragmentLambda final : public FragmentProgram {
public:
    explicit FragmentLambda(F f) : m_F(std::move(f)) {}
    bool Shade(const FragmentInput& in, Color& out) const override { return m_F(in, out); }
    void ShadeRow(const FragmentRow& row, Color* out, bool* keep) const override {
        FragmentInput in;
        in.y = row.y;
        in.depth = row.depth;
        for (int32_t x = row.x0; x < row.x1; ++x) {
            in.x = x;
            in.uv = {(static_cast<float>(x - row.originX) + 0.5f) / row.width, row.v};
            in.varyings.uv = in.uv;
            const auto i = static_cast<size_t>(x - row.x0);
            keep[i] = m_F(in, out[i]);
        }
    }

private:
    F m_F;
};

// f(const FragmentInput&, Color&) -> bool, holding what the set-up resolved (values, ShaderContext::View).
template <class F>
std::unique_ptr<FragmentProgram> MakeFragmentProgram(F f) {
    return std::make_unique<FragmentLambda<F>>(std::move(f));
}

// Per-draw set-up: reads the draw's context once (property values, keywords, TextureViews) and returns the
// program its pixels run. The context outlives the program; the set-up runs before the tiles, on one thread.
using FragmentSetup = std::function<std::unique_ptr<FragmentProgram>(const ShaderContext&)>;

// The standard vertex program: clip = projection * view * model * position.
Varyings StandardVertex(const VertexInput& in, const ShaderContext& ctx);

struct ShaderPass {
    std::string name;
    std::string lightMode;  // the pass tag DrawRenderers selects by; empty: the pass name
    FragmentFunction fragment;
    FragmentSetup setup;  // when set, used instead of fragment
    VertexFunction vertex;  // empty: StandardVertex
    BlendMode blend = BlendMode::Off;
    uint8_t colorMask = 0xF;  // bits r, g, b, a
    bool depthTest = true;    // less-equal
    bool depthWrite = true;
    CullMode cull = CullMode::Back;
    StencilState stencil;
    std::vector<std::string> keywords;  // local keywords the pass declares
    const std::string& Tag() const noexcept { return lightMode.empty() ? name : lightMode; }
    bool HasProgram() const noexcept { return static_cast<bool>(setup) || static_cast<bool>(fragment); }
    // The program for one draw: the set-up's, or the fragment function over the context.
    std::unique_ptr<FragmentProgram> Bind(const ShaderContext& ctx) const;
};

class Shader : public Object {
public:
    Shader(std::string name, std::vector<ShaderPass> passes, int32_t renderQueue = 2000);

    // Registers (or replaces) a shader under its name and returns it.
    static Ref<Shader> Register(std::string name, std::vector<ShaderPass> passes, int32_t renderQueue = 2000);
    // None when no shader has the name.
    static Ref<Shader> Find(std::string_view name);
    static void ClearRegistry();

    bool IsSupported() const noexcept { return m_Supported; }
    void SetSupported(bool on) noexcept { m_Supported = on; }
    int32_t PassCount() const noexcept { return static_cast<int32_t>(m_Passes.size()); }
    // -1 when missing.
    int32_t FindPass(std::string_view name) const noexcept;
    const ShaderPass& Pass(int32_t index) const { return m_Passes.at(static_cast<size_t>(index)); }
    int32_t RenderQueue() const noexcept { return m_RenderQueue; }

private:
    std::vector<ShaderPass> m_Passes;
    int32_t m_RenderQueue;
    bool m_Supported = true;
};

}  // namespace Engine
