/*
 * Combines a shader with property values, enabled keywords and an optional render queue. Values
 * live in a PropertySheet keyed by integer id; the overloads that take a name turn it into an id
 * with PropertyId::Of and then do the same as the id forms, so a value set by name can be read by
 * id. Questions about passes and the default queue go to the shader.
 */
#pragma once
// Material: a shader with values and local keywords. Setters take ids or names.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/render/device/Shader.h"

namespace Engine {

class Material : public Object {
public:
    // ArgumentNullException for no shader.
    explicit Material(const Ref<Shader>& shader);
    // Carries over values, keywords and the queue override along with the shader, so the copy
    // starts with the same settings.
    Material(const Material& other);

    const Ref<Shader>& GetShader() const noexcept { return m_Shader; }
    void SetShader(const Ref<Shader>& shader);
    // -1: the shader's queue.
    int32_t RenderQueue() const noexcept {
        // Zero counts as an override, and any negative number means none. After
        // SetRenderQueue(3000) this returns 3000; after SetRenderQueue(-1) it returns the shader's
        // queue again, or 2000 if there is no shader.
        return m_RenderQueue >= 0 ? m_RenderQueue : (m_Shader ? m_Shader->RenderQueue() : 2000);
    }
    void SetRenderQueue(int32_t q) noexcept { m_RenderQueue = q; }
    int32_t PassCount() const noexcept { return m_Shader ? m_Shader->PassCount() : 0; }
    // Without a shader the answer is -1, and PassCount is 0 to match.
    int32_t FindPass(std::string_view name) const noexcept { return m_Shader ? m_Shader->FindPass(name) : -1; }

    // Returns the material's own sheet, so writes through the reference change this material
    // directly. The reference must not outlive the material.
    PropertySheet& Values() noexcept { return m_Values; }
    const PropertySheet& Values() const noexcept { return m_Values; }
    void SetFloat(int32_t id, float v) { m_Values.SetFloat(id, v); }
    // The name is resolved on each call, so code that sets the same property often can keep the id
    // and use the other overload.
    void SetFloat(std::string_view n, float v) { m_Values.SetFloat(PropertyId::Of(n), v); }
    void SetInt(int32_t id, int32_t v) { m_Values.SetInt(id, v); }
    void SetInt(std::string_view n, int32_t v) { m_Values.SetInt(PropertyId::Of(n), v); }
    void SetVector(int32_t id, Vector4 v) { m_Values.SetVector(id, v); }
    void SetVector(std::string_view n, Vector4 v) { m_Values.SetVector(PropertyId::Of(n), v); }
    void SetColor(int32_t id, Color c) { m_Values.SetColor(id, c); }
    void SetColor(std::string_view n, Color c) { m_Values.SetColor(PropertyId::Of(n), c); }
    void SetMatrix(int32_t id, const Matrix4x4& m) { m_Values.SetMatrix(id, m); }
    void SetMatrix(std::string_view n, const Matrix4x4& m) { m_Values.SetMatrix(PropertyId::Of(n), m); }
    void SetTexture(int32_t id, const Ref<Texture>& t) { m_Values.SetTexture(id, t); }
    void SetTexture(std::string_view n, const Ref<Texture>& t) { m_Values.SetTexture(PropertyId::Of(n), t); }
    void SetBuffer(int32_t id, const Ref<ComputeBuffer>& b) { m_Values.SetBuffer(id, b); }
    void SetVectorArray(int32_t id, std::span<const Vector4> v) { m_Values.SetVectorArray(id, v); }
    void SetVectorArray(std::string_view n, std::span<const Vector4> v) {
        m_Values.SetVectorArray(PropertyId::Of(n), v);
    }
    void SetFloatArray(int32_t id, std::span<const float> v) { m_Values.SetFloatArray(id, v); }
    void SetMatrixArray(int32_t id, std::span<const Matrix4x4> v) { m_Values.SetMatrixArray(id, v); }
    float GetFloat(int32_t id) const noexcept { return m_Values.GetFloat(id); }
    // Unlike the id getters, the name getters are not noexcept, as they go through PropertyId::Of
    // first.
    float GetFloat(std::string_view n) const { return m_Values.GetFloat(PropertyId::Of(n)); }
    int32_t GetInt(int32_t id) const noexcept { return m_Values.GetInt(id); }
    Vector4 GetVector(int32_t id) const noexcept { return m_Values.GetVector(id); }
    Vector4 GetVector(std::string_view n) const { return m_Values.GetVector(PropertyId::Of(n)); }
    Color GetColor(int32_t id) const noexcept { return m_Values.GetColor(id); }
    Color GetColor(std::string_view n) const { return m_Values.GetColor(PropertyId::Of(n)); }
    Matrix4x4 GetMatrix(int32_t id) const noexcept { return m_Values.GetMatrix(id); }
    Ref<Texture> GetTexture(int32_t id) const noexcept { return m_Values.GetTexture(id); }
    Ref<Texture> GetTexture(std::string_view n) const { return m_Values.GetTexture(PropertyId::Of(n)); }
    bool HasProperty(int32_t id) const noexcept { return m_Values.Has(id); }
    bool HasProperty(std::string_view n) const { return m_Values.Has(PropertyId::Of(n)); }

    // Keyword names get their ids from PropertyId::Of just as property names do, but are kept in a
    // separate set. A keyword and a property of the same name therefore do not affect each other.
    void EnableKeyword(std::string_view name) { m_Keywords.Enable(PropertyId::Of(name)); }
    void DisableKeyword(std::string_view name) { m_Keywords.Disable(PropertyId::Of(name)); }
    bool IsKeywordEnabled(std::string_view name) const { return m_Keywords.IsEnabled(PropertyId::Of(name)); }
    void SetKeyword(std::string_view name, bool on) { on ? EnableKeyword(name) : DisableKeyword(name); }
    // Names of the enabled keywords, sorted.
    std::vector<std::string> ShaderKeywords() const { return m_Keywords.Names(); }
    // Drops the keywords only; values and the queue override remain.
    void ClearKeywords() noexcept { m_Keywords.Clear(); }
    const KeywordSet& Keywords() const noexcept { return m_Keywords; }

private:
    // The constructor and SetShader both reject null, and the accessors above still test for it
    // before use.
    Ref<Shader> m_Shader;
    PropertySheet m_Values;
    KeywordSet m_Keywords;
    // Any negative value means that the shader decides.
    int32_t m_RenderQueue = -1;
};

}  // namespace Engine
