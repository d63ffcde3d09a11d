#pragma once
// Shader values by property id.
//   ShaderValue    one value of any kind a shader reads
//   PropertySheet  values by id (materials, globals, compute shaders, property blocks)
//   PropertyBlock  per-draw values that override a material's
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/MathTypes.h"
#include "engine/base/Saturate.h"
#include "engine/core/Ref.h"
#include "engine/render/device/Matrix4x4.h"
#include "engine/render/device/PropertyId.h"

namespace Engine {

class Texture;
class ComputeBuffer;

enum class ShaderValueKind : int32_t {
    Float,
    Int,
    Vector,
    Color,
    Matrix,
    Texture,
    VectorArray,
    FloatArray,
    MatrixArray,
    Buffer
};

struct ShaderValue {
    ShaderValueKind kind = ShaderValueKind::Float;
    Vector4 vector;  // Float and Int in x, Vector and Color in all four
    Matrix4x4 matrix;
    Ref<Texture> texture;
    Ref<ComputeBuffer> buffer;
    std::vector<Vector4> vectors;
    std::vector<float> floats;
    std::vector<Matrix4x4> matrices;

    // Typed reads shared by the property sheet and the shader context: the fallback when the value is absent.
    // Int saturates (NaN reads as 0), so a float written into an int slot never overflows the cast.
    static float FloatOr(const ShaderValue* v, float fallback) noexcept { return v ? v->vector.x : fallback; }
    static int32_t IntOr(const ShaderValue* v, int32_t fallback) noexcept {
        return v ? SaturateCast<int32_t>(v->vector.x) : fallback;
    }
    static Vector4 VectorOr(const ShaderValue* v, Vector4 fallback) noexcept { return v ? v->vector : fallback; }
    static Color ColorOr(const ShaderValue* v, Color fallback) noexcept {
        return v ? Color(v->vector.x, v->vector.y, v->vector.z, v->vector.w) : fallback;
    }
    static Matrix4x4 MatrixOr(const ShaderValue* v) noexcept { return v ? v->matrix : Matrix4x4::identity; }
};

class PropertySheet {
public:
    void SetFloat(int32_t id, float v) { Slot(id, ShaderValueKind::Float).vector = {v, 0, 0, 0}; }
    void SetInt(int32_t id, int32_t v) { Slot(id, ShaderValueKind::Int).vector = {static_cast<float>(v), 0, 0, 0}; }
    void SetVector(int32_t id, Vector4 v) { Slot(id, ShaderValueKind::Vector).vector = v; }
    void SetColor(int32_t id, Color c) { Slot(id, ShaderValueKind::Color).vector = {c.r, c.g, c.b, c.a}; }
    void SetMatrix(int32_t id, const Matrix4x4& m) { Slot(id, ShaderValueKind::Matrix).matrix = m; }
    void SetTexture(int32_t id, const Ref<Texture>& t) { Slot(id, ShaderValueKind::Texture).texture = t; }
    void SetBuffer(int32_t id, const Ref<ComputeBuffer>& b) { Slot(id, ShaderValueKind::Buffer).buffer = b; }
    void SetVectorArray(int32_t id, std::span<const Vector4> v) {
        auto& s = Slot(id, ShaderValueKind::VectorArray).vectors;
        s.assign(v.begin(), v.end());
    }
    void SetFloatArray(int32_t id, std::span<const float> v) {
        auto& s = Slot(id, ShaderValueKind::FloatArray).floats;
        s.assign(v.begin(), v.end());
    }
    void SetMatrixArray(int32_t id, std::span<const Matrix4x4> v) {
        auto& s = Slot(id, ShaderValueKind::MatrixArray).matrices;
        s.assign(v.begin(), v.end());
    }

    const ShaderValue* Find(int32_t id) const noexcept {
        auto it = m_Values.find(id);
        return it == m_Values.end() ? nullptr : &it->second;
    }
    bool Has(int32_t id) const noexcept { return m_Values.count(id) != 0; }
    bool Remove(int32_t id) { return m_Values.erase(id) != 0; }
    // Unbinds a texture but keeps its slot, so binding it again does not allocate.
    void ClearTexture(int32_t id) noexcept {
        auto it = m_Values.find(id);
        if (it != m_Values.end()) it->second.texture = {};
    }
    bool Empty() const noexcept { return m_Values.empty(); }
    void Clear() { m_Values.clear(); }
    const std::unordered_map<int32_t, ShaderValue>& Values() const noexcept { return m_Values; }

    float GetFloat(int32_t id, float fallback = 0) const noexcept;
    int32_t GetInt(int32_t id, int32_t fallback = 0) const noexcept;
    Vector4 GetVector(int32_t id, Vector4 fallback = {}) const noexcept;
    Color GetColor(int32_t id, Color fallback = {}) const noexcept;
    Matrix4x4 GetMatrix(int32_t id) const noexcept;
    Ref<Texture> GetTexture(int32_t id) const noexcept;

private:
    ShaderValue& Slot(int32_t id, ShaderValueKind kind) {
        ShaderValue& v = m_Values[id];
        v.kind = kind;
        return v;
    }
    std::unordered_map<int32_t, ShaderValue> m_Values;
};

// Per-draw values; a draw reads the block first, then the material, then the globals.
class PropertyBlock : public PropertySheet {
public:
    bool IsEmpty() const noexcept { return Empty(); }
};

// A small ordered set of keyword ids (interned names).
class KeywordSet {
public:
    void Enable(int32_t id);
    void Disable(int32_t id);
    bool IsEnabled(int32_t id) const noexcept;
    void Clear() noexcept { m_Ids.clear(); }
    const std::vector<int32_t>& Ids() const noexcept { return m_Ids; }
    std::vector<std::string> Names() const;

private:
    std::vector<int32_t> m_Ids;  // sorted
};

}  // namespace Engine
