#pragma once
// ComputeShader: kernels (C++ functions called once per thread group) registered under a shader name, with
// values, local keywords, and per-kernel textures and buffers.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/render/device/PixelImage.h"
#include "engine/render/device/PropertySheet.h"

namespace Engine {

class ComputeShader;

// What a kernel sees for one thread group: it loops over its own threads (shared memory = its locals).
class KernelContext {
public:
    Vector3Int groupId;
    Vector3Int groupSize;                     // threads per group
    Vector3Int groupCount;                    // of the dispatch
    const PropertySheet* values = nullptr;    // the compute shader's values
    const PropertySheet* bindings = nullptr;  // the kernel's textures and buffers
    const PropertySheet* globals = nullptr;
    const KeywordSet* keywords = nullptr;
    const KeywordSet* globalKeywords = nullptr;

    float GetFloat(int32_t id) const noexcept;
    int32_t GetInt(int32_t id) const noexcept;
    Vector4 GetVector(int32_t id) const noexcept;
    Matrix4x4 GetMatrix(int32_t id) const noexcept;
    Vector4 GetVectorElement(int32_t id, int32_t i) const noexcept;
    bool IsKeywordEnabled(std::string_view name) const;
    // The texture bound to the kernel (or globally) under the id; null when none or released.
    const PixelImage* ReadTexture(int32_t id) const;
    SamplerState SamplerFor(int32_t id) const;
    // Only random-write render textures can be written; others give null.
    PixelImage* WriteTexture(int32_t id) const;
    ComputeBuffer* Buffer(int32_t id) const;

private:
    const ShaderValue* Find(int32_t id) const noexcept;
};

using KernelFunction = std::function<void(const KernelContext&)>;

struct ComputeKernel {
    std::string name;
    Vector3Int threadGroupSize{8, 8, 1};
    KernelFunction function;
};

class ComputeShader : public Object {
public:
    ComputeShader(std::string name, std::vector<ComputeKernel> kernels);
    // Registers a program; Find makes a fresh instance (own values) of the program each call.
    static void Register(std::string name, std::vector<ComputeKernel> kernels);
    static Ref<ComputeShader> Find(std::string_view name);

    // ArgumentException "Kernel 'X' not found." when missing.
    int32_t FindKernel(std::string_view name) const;
    bool HasKernel(std::string_view name) const noexcept;
    int32_t KernelCount() const noexcept { return static_cast<int32_t>(m_Kernels.size()); }
    const ComputeKernel& Kernel(int32_t index) const;
    Vector3Int GetKernelThreadGroupSizes(int32_t kernel) const { return Kernel(kernel).threadGroupSize; }

    PropertySheet& Values() noexcept { return m_Values; }
    const PropertySheet& Values() const noexcept { return m_Values; }
    // ArgumentException for a kernel index that does not exist.
    PropertySheet& Bindings(int32_t kernel);
    const PropertySheet& Bindings(int32_t kernel) const;
    void SetFloat(int32_t id, float v) { m_Values.SetFloat(id, v); }
    void SetInt(int32_t id, int32_t v) { m_Values.SetInt(id, v); }
    void SetVector(int32_t id, Vector4 v) { m_Values.SetVector(id, v); }
    void SetMatrix(int32_t id, const Matrix4x4& m) { m_Values.SetMatrix(id, m); }
    void SetVectorArray(int32_t id, std::span<const Vector4> v) { m_Values.SetVectorArray(id, v); }
    void SetTexture(int32_t kernel, int32_t id, const Ref<Texture>& t) { Bindings(kernel).SetTexture(id, t); }
    void SetBuffer(int32_t kernel, int32_t id, const Ref<ComputeBuffer>& b) { Bindings(kernel).SetBuffer(id, b); }
    void EnableKeyword(std::string_view n) { m_Keywords.Enable(PropertyId::Of(n)); }
    void DisableKeyword(std::string_view n) { m_Keywords.Disable(PropertyId::Of(n)); }
    bool IsKeywordEnabled(std::string_view n) const { return m_Keywords.IsEnabled(PropertyId::Of(n)); }
    const KeywordSet& Keywords() const noexcept { return m_Keywords; }

    // Runs at once (outside command buffers); groups in parallel. ArgumentException for a zero group count.
    void Dispatch(int32_t kernel, int32_t groupsX, int32_t groupsY, int32_t groupsZ);

private:
    std::vector<ComputeKernel> m_Kernels;
    std::vector<PropertySheet> m_Bindings;
    PropertySheet m_Values;
    KeywordSet m_Keywords;
};

// ArgumentException when a group count is below 1.
void CheckGroupCounts(int32_t x, int32_t y, int32_t z);

}  // namespace Engine
