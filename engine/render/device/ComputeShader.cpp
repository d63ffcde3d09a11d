/*
 * Keeps a process-wide table of kernel lists by name and runs a kernel over a grid of thread
 * groups on the CPU. Find copies a registered list into a new instance with its own values,
 * keywords and bindings. Dispatch points a KernelContext at those and at the device's globals,
 * then hands each group its own copy, through which the kernel looks up its inputs. The lock
 * covers the table only, not the instances.
 */
#include "engine/render/device/ComputeShader.h"

#include <map>
#include <mutex>

#include "engine/base/Exceptions.h"
#include "engine/render/device/ComputeBuffer.h"
#include "engine/render/device/DeviceTexture.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/device/RenderTexture.h"

namespace Engine {

namespace {
// The transparent comparator std::less<> lets a string_view be looked up without building a
// string.
struct Programs {
    std::mutex lock;
    std::map<std::string, std::vector<ComputeKernel>, std::less<>> byName;
};
// Made on first use and not deleted, so it stays usable while other static objects are being
// destroyed.
Programs& ThePrograms() {
    static Programs* p = new Programs();
    return *p;
}
}  // namespace

// The exception names the first axis that fails: (0, 0, 1) reports threadGroupsX.
void CheckGroupCounts(int32_t x, int32_t y, int32_t z) {
    if (x < 1) throw ArgumentNamedException("The thread group count must be at least 1.", "threadGroupsX");
    if (y < 1) throw ArgumentNamedException("The thread group count must be at least 1.", "threadGroupsY");
    if (z < 1) throw ArgumentNamedException("The thread group count must be at least 1.", "threadGroupsZ");
}

// ---- KernelContext ----

const ShaderValue* KernelContext::Find(int32_t id) const noexcept {
    // The kernel's bindings come first, then the shader's values, then the globals, so a local
    // entry hides a global one with the same id. The first hit ends the search whatever kind of
    // value it holds. Each sheet may be null.
    if (bindings)
        if (const ShaderValue* v = bindings->Find(id)) return v;
    if (values)
        if (const ShaderValue* v = values->Find(id)) return v;
    return globals ? globals->Find(id) : nullptr;
}
float KernelContext::GetFloat(int32_t id) const noexcept {
    const ShaderValue* v = Find(id);
    return v ? v->vector.x : 0.0f;
}
// Numbers are kept as floats in vector.x, so the cast cuts off the fraction: 2.7 gives 2.
int32_t KernelContext::GetInt(int32_t id) const noexcept {
    const ShaderValue* v = Find(id);
    return v ? static_cast<int32_t>(v->vector.x) : 0;
}
Vector4 KernelContext::GetVector(int32_t id) const noexcept {
    const ShaderValue* v = Find(id);
    return v ? v->vector : Vector4();
}
Matrix4x4 KernelContext::GetMatrix(int32_t id) const noexcept {
    const ShaderValue* v = Find(id);
    return v ? v->matrix : Matrix4x4::identity;
}
Vector4 KernelContext::GetVectorElement(int32_t id, int32_t i) const noexcept {
    const ShaderValue* v = Find(id);
    if (!v || i < 0 || static_cast<size_t>(i) >= v->vectors.size()) return {};
    return v->vectors[static_cast<size_t>(i)];
}
// On if either the shader or the device has it enabled. The name is interned on each call.
bool KernelContext::IsKeywordEnabled(std::string_view name) const {
    const int32_t id = PropertyId::Of(name);
    return (keywords && keywords->IsEnabled(id)) || (globalKeywords && globalKeywords->IsEnabled(id));
}
const PixelImage* KernelContext::ReadTexture(int32_t id) const {
    const ShaderValue* v = Find(id);
    return v ? ImageOf(v->texture.Get()) : nullptr;
}
SamplerState KernelContext::SamplerFor(int32_t id) const {
    const ShaderValue* v = Find(id);
    return v ? SamplerOf(v->texture.Get()) : SamplerState();
}
// A render texture that is not created gives null as well, so kernels must test the result.
// Dispatch creates beforehand only those in the kernel's own bindings.
PixelImage* KernelContext::WriteTexture(int32_t id) const {
    const ShaderValue* v = Find(id);
    auto* rt = v ? dynamic_cast<RenderTexture*>(v->texture.Get()) : nullptr;
    if (!rt || !rt->Descriptor().enableRandomWrite || !rt->IsCreated()) return nullptr;
    return &rt->Image();
}
// A released buffer looks the same to a kernel as one that was not bound.
ComputeBuffer* KernelContext::Buffer(int32_t id) const {
    const ShaderValue* v = Find(id);
    return v && v->buffer && v->buffer->IsValid() ? v->buffer.Get() : nullptr;
}

// ---- ComputeShader ----

ComputeShader::ComputeShader(std::string name, std::vector<ComputeKernel> kernels)
    : Object(std::move(name)), m_Kernels(std::move(kernels)), m_Bindings(m_Kernels.size()) {}

// Registering a name again replaces its list. Instances made earlier keep the kernels they copied.
void ComputeShader::Register(std::string name, std::vector<ComputeKernel> kernels) {
    Programs& p = ThePrograms();
    std::lock_guard g(p.lock);
    p.byName[std::move(name)] = std::move(kernels);
}

Ref<ComputeShader> ComputeShader::Find(std::string_view name) {
    Programs& p = ThePrograms();
    std::lock_guard g(p.lock);
    auto it = p.byName.find(name);
    if (it == p.byName.end()) return {};
    // The copy is made under the lock, because a Register on another thread could replace the list
    // meanwhile.
    return MakeObject<ComputeShader>(std::string(name), it->second);
}

// With duplicate names the first kernel wins. The result is the index that Kernel, Bindings and
// Dispatch take.
int32_t ComputeShader::FindKernel(std::string_view name) const {
    for (size_t i = 0; i < m_Kernels.size(); ++i)
        if (m_Kernels[i].name == name) return static_cast<int32_t>(i);
    throw ArgumentException("Kernel '" + std::string(name) + "' not found.");
}

bool ComputeShader::HasKernel(std::string_view name) const noexcept {
    for (const auto& k : m_Kernels)
        if (k.name == name) return true;
    return false;
}

const ComputeKernel& ComputeShader::Kernel(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_Kernels.size())
        throw ArgumentNamedException("Kernel index " + std::to_string(index) + " is out of range.", "kernelIndex");
    return m_Kernels[static_cast<size_t>(index)];
}

PropertySheet& ComputeShader::Bindings(int32_t kernel) {
    // Called only for its range check. The constructor makes one binding sheet per kernel, so an
    // index valid for one is valid for the other.
    Kernel(kernel);
    return m_Bindings[static_cast<size_t>(kernel)];
}
const PropertySheet& ComputeShader::Bindings(int32_t kernel) const {
    Kernel(kernel);
    return m_Bindings[static_cast<size_t>(kernel)];
}

void ComputeShader::Dispatch(int32_t kernel, int32_t gx, int32_t gy, int32_t gz) {
    // Group counts and kernel index are checked before the early return, so bad arguments throw
    // even when the device does not execute.
    CheckGroupCounts(gx, gy, gz);
    const ComputeKernel& k = Kernel(kernel);
    if (!k.function || !RenderDevice::Executes()) return;
    // Written textures take their storage before the groups run, so groups never race to allocate it.
    for (auto& [id, v] : m_Bindings[static_cast<size_t>(kernel)].Values()) {
        auto* rt = dynamic_cast<RenderTexture*>(v.texture.Get());
        if (rt && rt->Descriptor().enableRandomWrite) {
            if (!rt->IsCreated()) rt->Create();
            rt->Image().TexelsForWrite();
        }
    }
    KernelContext base;
    base.groupSize = k.threadGroupSize;
    base.groupCount = {gx, gy, gz};
    base.values = &m_Values;
    base.bindings = &m_Bindings[static_cast<size_t>(kernel)];
    base.globals = &RenderDevice::Globals();
    base.keywords = &m_Keywords;
    base.globalKeywords = &RenderDevice::GlobalKeywords();
    // Multiplied in 64 bits because 2048 x 2048 x 512 is already 2^31, too large for int32_t. The
    // limit of 2^30 keeps the later cast exact.
    const int64_t total = static_cast<int64_t>(gx) * gy * gz;
    if (total > (1 << 30)) throw ArgumentException("The dispatch has too many thread groups.");
    RenderDevice::ParallelFor(static_cast<int32_t>(total), [&](int32_t i) {
        // Groups run in parallel, so each needs its own copy to hold its groupId. The sheets
        // behind the pointers are shared.
        KernelContext ctx = base;
        // x runs fastest, then y, then z. With gx = 4 and gy = 3, index 17 becomes (1, 1, 1), as 1
        // + 1*4 + 1*12 = 17.
        ctx.groupId = {i % gx, (i / gx) % gy, i / (gx * gy)};
        k.function(ctx);
    });
}

}  // namespace Engine
