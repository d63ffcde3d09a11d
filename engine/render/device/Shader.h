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

// The standard vertex program: clip = projection * view * model * position.
Varyings StandardVertex(const VertexInput& in, const ShaderContext& ctx);

struct ShaderPass {
    std::string name;
    std::string lightMode;  // the pass tag DrawRenderers selects by; empty: the pass name
    FragmentFunction fragment;
    VertexFunction vertex;  // empty: StandardVertex
    BlendMode blend = BlendMode::Off;
    uint8_t colorMask = 0xF;  // bits r, g, b, a
    bool depthTest = true;    // less-equal
    bool depthWrite = true;
    CullMode cull = CullMode::Back;
    StencilState stencil;
    std::vector<std::string> keywords;  // local keywords the pass declares
    const std::string& Tag() const noexcept { return lightMode.empty() ? name : lightMode; }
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
