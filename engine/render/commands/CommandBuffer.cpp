/*
 * Records rendering work as a flat list of commands. Each recording method checks its arguments
 * where it has rules to keep, appends one command through Add, and fills the slots that its op
 * uses. Array data of varying length goes to the vector, float and matrix stores, and the command
 * keeps only a start and a count into one of them. Append must therefore move those ranges when it
 * joins two buffers. The pool at the end recycles whole buffers under a mutex, so their storage
 * can be used again.
 */
#include "engine/render/commands/CommandBuffer.h"

#include <mutex>

#include "engine/base/Exceptions.h"
#include "engine/render/device/RenderDevice.h"

namespace Engine {

// A null texture gives kind None with name 0, so it compares equal to a default-built identifier.
// A real one also interns its name, which TraceName later returns without touching the texture.
RenderTargetIdentifier::RenderTargetIdentifier(const Ref<Texture>& t)
    : kind(t ? Kind::Texture : Kind::None), nameId(t ? PropertyId::Of(t->Name()) : 0), texture(t) {}

RenderTargetIdentifier RenderTargetIdentifier::CameraTarget() {
    RenderTargetIdentifier r;
    r.kind = Kind::CameraTarget;
    return r;
}

// Property and texture targets share the default case, because both constructors put an interned
// name in nameId.
int32_t RenderTargetIdentifier::TraceName() const noexcept {
    switch (kind) {
        case Kind::None:
            return 0;
        case Kind::CameraTarget:
            return kCameraTargetName;
        default:
            return nameId;
    }
}

int32_t CommandBuffer::NameId() const {
    // 0 means "not looked up yet", so the name is interned at the first call and the id is reused
    // until SetName resets it.
    if (m_NameId == 0) m_NameId = PropertyId::Of(m_Name);
    return m_NameId;
}

// The three array stores must be emptied together with the commands, since the commands hold
// offsets into them. The name and its cached id stay.
void CommandBuffer::Clear() noexcept {
    m_Commands.clear();
    m_Vectors.clear();
    m_Floats.clear();
    m_Matrices.clear();
}

// The reference points into m_Commands and is valid only until the next Add, which may move the
// vector's storage. Callers fill the command at once and don't keep the reference. A fresh element
// is default-built, so slots that an op doesn't set hold their defaults.
RenderCommand& CommandBuffer::Add(CommandOp op) {
    m_Commands.emplace_back();
    m_Commands.back().op = op;
    return m_Commands.back();
}

void CommandBuffer::GetTemporaryRT(int32_t id, const RenderTextureDesc& desc, FilterMode filter) {
    // Validation comes before Add, so a description that it rejects by throwing leaves no
    // half-filled command in the list.
    desc.Validate();
    auto& c = Add(CommandOp::GetTemporaryRT);
    c.id = id;
    c.desc = desc;
    c.filter = filter;
}

void CommandBuffer::GetTemporaryRT(int32_t id, int32_t width, int32_t height, int32_t depthBits, FilterMode filter,
                                   GraphicsFormat format, bool randomWrite) {
    // Builds a description and hands it to the other overload, so both forms go through the same
    // validation and record the same command.
    RenderTextureDesc d(width, height, format, depthBits);
    d.enableRandomWrite = randomWrite;
    GetTemporaryRT(id, d, filter);
}

void CommandBuffer::ReleaseTemporaryRT(int32_t id) { Add(CommandOp::ReleaseTemporaryRT).id = id; }

void CommandBuffer::SetRenderTarget(const RenderTargetIdentifier& color, RenderBufferLoadAction load,
                                    RenderBufferStoreAction store) {
    // The default-built identifier has kind None, which records that no depth target was named.
    SetRenderTarget(color, RenderTargetIdentifier(), load, store);
}

void CommandBuffer::SetRenderTarget(const RenderTargetIdentifier& color, const RenderTargetIdentifier& depth,
                                    RenderBufferLoadAction load, RenderBufferStoreAction store) {
    auto& c = Add(CommandOp::SetRenderTarget);
    c.target = color;
    c.depth = depth;
    // One load and one store action are recorded for the whole call, so colour and depth can't be
    // given different ones here.
    c.ints[0] = static_cast<int32_t>(load);
    c.ints[1] = static_cast<int32_t>(store);
}

void CommandBuffer::ClearRenderTarget(bool clearDepth, bool clearColor, Color color, float depth) {
    auto& c = Add(CommandOp::ClearRenderTarget);
    c.ints[0] = clearDepth;
    c.ints[1] = clearColor;
    c.vector = {color.r, color.g, color.b, color.a};
    // The four colour channels fill the vector slot, so the clear depth travels in element (0, 0)
    // of the otherwise unused matrix. Code that runs this op must read it from there.
    c.matrix.At(0, 0) = depth;
}

void CommandBuffer::Blit(const RenderTargetIdentifier& source, const RenderTargetIdentifier& dest,
                         const Ref<Material>& material, int32_t pass) {
    auto& c = Add(CommandOp::Blit);
    c.depth = source;  // the source travels in the depth slot; blits have no depth target
    c.target = dest;
    // The material may be null here, unlike in DrawMesh, because a blit without one is a valid
    // plain copy.
    c.material = material;
    c.ints[0] = pass;
}

void CommandBuffer::CopyTexture(const RenderTargetIdentifier& source, const RenderTargetIdentifier& dest) {
    auto& c = Add(CommandOp::CopyTexture);
    // Same convention as Blit: the source sits in the depth slot and the destination in target.
    c.depth = source;
    c.target = dest;
}

void CommandBuffer::DrawMesh(const Ref<Mesh>& mesh, const Matrix4x4& matrix, const Ref<Material>& material,
                             int32_t subMesh, int32_t pass, std::shared_ptr<const PropertyBlock> block) {
    // Both checks run before Add, so a rejected call leaves the buffer as it was.
    if (!mesh) throw ArgumentNullException("mesh");
    if (!material) throw ArgumentNullException("material");
    auto& c = Add(CommandOp::DrawMesh);
    c.mesh = mesh;
    c.matrix = matrix;
    c.material = material;
    c.ints[0] = subMesh;
    c.ints[1] = pass;
    // The property block is shared rather than copied. The command keeps it alive, but a change
    // made to it through another pointer before the buffer runs would show in the draw.
    c.block = std::move(block);
}

void CommandBuffer::DrawMeshInstanced(const Ref<Mesh>& mesh, int32_t subMesh, const Ref<Material>& material,
                                      int32_t pass, std::span<const Matrix4x4> matrices, int32_t count,
                                      std::shared_ptr<const PropertyBlock> block) {
    if (!mesh) throw ArgumentNullException("mesh");
    if (!material) throw ArgumentNullException("material");
    // The sign is tested first, so the cast to size_t sees only counts of zero or more. Fewer
    // instances than matrices is allowed: with 10 matrices and a count of 4, the first 4 are used.
    if (count < 0 || static_cast<size_t>(count) > matrices.size())
        throw ArgumentOutOfRangeException("count", "The instance count exceeds the matrices given.");
    if (count > RenderDevice::Capabilities().maxInstancesPerDraw)
        throw ArgumentOutOfRangeException("count",
                                          "The instance count exceeds the device's limit of " +
                                              std::to_string(RenderDevice::Capabilities().maxInstancesPerDraw) + ".");
    // An empty draw records nothing, but only after the checks above, so a null mesh throws even
    // when the count is 0.
    if (count == 0) return;
    auto& c = Add(CommandOp::DrawMeshInstanced);
    c.mesh = mesh;
    c.material = material;
    c.ints[0] = subMesh;
    c.ints[1] = pass;
    c.ints[2] = count;
    c.block = std::move(block);
    // The start must be taken before the insert below, while the store's size is still the index
    // of the first new matrix. With 6 matrices already stored and a count of 4, the range is start
    // 6, count 4, and the store grows to 10.
    c.arrayStart = static_cast<uint32_t>(m_Matrices.size());
    c.arrayCount = static_cast<uint32_t>(count);
    m_Matrices.insert(m_Matrices.end(), matrices.begin(), matrices.begin() + count);
}

void CommandBuffer::DrawRenderer(const Ref<MeshRenderer>& renderer, const Ref<Material>& material, int32_t subMesh,
                                 int32_t pass) {
    // Only the renderer is required. A null material is recorded as it is.
    if (!renderer) throw ArgumentNullException("renderer");
    auto& c = Add(CommandOp::DrawRenderer);
    c.renderer = renderer;
    c.material = material;
    c.ints[0] = subMesh;
    c.ints[1] = pass;
}

void CommandBuffer::SetGlobalFloat(int32_t id, float v) {
    auto& c = Add(CommandOp::SetGlobalFloat);
    c.id = id;
    // A float travels in vector.x, while SetGlobalInt uses ints[0] and so keeps every int32_t
    // value exact.
    c.vector.x = v;
}
void CommandBuffer::SetGlobalInt(int32_t id, int32_t v) {
    auto& c = Add(CommandOp::SetGlobalInt);
    c.id = id;
    c.ints[0] = v;
}
void CommandBuffer::SetGlobalVector(int32_t id, Vector4 v) {
    auto& c = Add(CommandOp::SetGlobalVector);
    c.id = id;
    c.vector = v;
}
void CommandBuffer::SetGlobalColor(int32_t id, Color col) {
    auto& c = Add(CommandOp::SetGlobalColor);
    c.id = id;
    // The channels are stored in r, g, b, a order with no colour space conversion at this point.
    c.vector = {col.r, col.g, col.b, col.a};
}
void CommandBuffer::SetGlobalMatrix(int32_t id, const Matrix4x4& m) {
    auto& c = Add(CommandOp::SetGlobalMatrix);
    c.id = id;
    c.matrix = m;
}
void CommandBuffer::SetGlobalTexture(int32_t id, const RenderTargetIdentifier& t) {
    auto& c = Add(CommandOp::SetGlobalTexture);
    c.id = id;
    // The identifier is stored, not looked up, so a property id is resolved only when the command
    // is run.
    c.target = t;
}
void CommandBuffer::SetGlobalVectorArray(int32_t id, std::span<const Vector4> v) {
    auto& c = Add(CommandOp::SetGlobalVectorArray);
    c.id = id;
    // The values are copied into m_Vectors, so the caller's array may go away once this returns.
    // The float and matrix versions do the same with their own stores. An empty span still records
    // a command, with a count of 0.
    c.arrayStart = static_cast<uint32_t>(m_Vectors.size());
    c.arrayCount = static_cast<uint32_t>(v.size());
    m_Vectors.insert(m_Vectors.end(), v.begin(), v.end());
}
void CommandBuffer::SetGlobalFloatArray(int32_t id, std::span<const float> v) {
    auto& c = Add(CommandOp::SetGlobalFloatArray);
    c.id = id;
    c.arrayStart = static_cast<uint32_t>(m_Floats.size());
    c.arrayCount = static_cast<uint32_t>(v.size());
    m_Floats.insert(m_Floats.end(), v.begin(), v.end());
}
void CommandBuffer::SetGlobalMatrixArray(int32_t id, std::span<const Matrix4x4> v) {
    auto& c = Add(CommandOp::SetGlobalMatrixArray);
    c.id = id;
    c.arrayStart = static_cast<uint32_t>(m_Matrices.size());
    c.arrayCount = static_cast<uint32_t>(v.size());
    m_Matrices.insert(m_Matrices.end(), v.begin(), v.end());
}
void CommandBuffer::SetGlobalBuffer(int32_t id, const Ref<ComputeBuffer>& b) {
    auto& c = Add(CommandOp::SetGlobalBuffer);
    c.id = id;
    c.buffer = b;
}
void CommandBuffer::EnableShaderKeyword(std::string_view k) {
    // Keywords are interned through PropertyId like property names, so the command carries an id
    // and needs no string.
    Add(CommandOp::EnableShaderKeyword).id = PropertyId::Of(k);
}
void CommandBuffer::DisableShaderKeyword(std::string_view k) {
    Add(CommandOp::DisableShaderKeyword).id = PropertyId::Of(k);
}

namespace {
void NeedCompute(const Ref<ComputeShader>& cs) {
    if (!cs) throw ArgumentNullException("computeShader");
}
// Also covers the null check, so callers need only this one. Valid kernels run from 0 to
// KernelCount() - 1, and a shader with 3 kernels rejects 3.
void NeedKernel(const Ref<ComputeShader>& cs, int32_t kernel) {
    NeedCompute(cs);
    if (kernel < 0 || kernel >= cs->KernelCount()) throw ArgumentOutOfRangeException("kernelIndex");
}
}  // namespace

void CommandBuffer::SetComputeFloatParam(const Ref<ComputeShader>& cs, int32_t id, float v) {
    // This and the other parameter setters without a kernel argument check only the shader; the
    // value is recorded for the shader as a whole.
    NeedCompute(cs);
    auto& c = Add(CommandOp::SetComputeFloatParam);
    c.compute = cs;
    c.id = id;
    c.vector.x = v;
}
void CommandBuffer::SetComputeIntParam(const Ref<ComputeShader>& cs, int32_t id, int32_t v) {
    NeedCompute(cs);
    auto& c = Add(CommandOp::SetComputeIntParam);
    c.compute = cs;
    c.id = id;
    c.ints[0] = v;
}
void CommandBuffer::SetComputeVectorParam(const Ref<ComputeShader>& cs, int32_t id, Vector4 v) {
    NeedCompute(cs);
    auto& c = Add(CommandOp::SetComputeVectorParam);
    c.compute = cs;
    c.id = id;
    c.vector = v;
}
void CommandBuffer::SetComputeVectorArrayParam(const Ref<ComputeShader>& cs, int32_t id, std::span<const Vector4> v) {
    NeedCompute(cs);
    auto& c = Add(CommandOp::SetComputeVectorArrayParam);
    c.compute = cs;
    c.id = id;
    c.arrayStart = static_cast<uint32_t>(m_Vectors.size());
    c.arrayCount = static_cast<uint32_t>(v.size());
    m_Vectors.insert(m_Vectors.end(), v.begin(), v.end());
}
void CommandBuffer::SetComputeMatrixParam(const Ref<ComputeShader>& cs, int32_t id, const Matrix4x4& m) {
    NeedCompute(cs);
    auto& c = Add(CommandOp::SetComputeMatrixParam);
    c.compute = cs;
    c.id = id;
    c.matrix = m;
}
void CommandBuffer::SetComputeTextureParam(const Ref<ComputeShader>& cs, int32_t kernel, int32_t id,
                                           const RenderTargetIdentifier& t) {
    NeedKernel(cs, kernel);
    auto& c = Add(CommandOp::SetComputeTextureParam);
    c.compute = cs;
    // The kernel goes in ints[3] in every command that has one, because DispatchCompute needs
    // ints[0] to ints[2] for its group counts.
    c.ints[3] = kernel;
    c.id = id;
    c.target = t;
}
void CommandBuffer::SetComputeBufferParam(const Ref<ComputeShader>& cs, int32_t kernel, int32_t id,
                                          const Ref<ComputeBuffer>& b) {
    NeedKernel(cs, kernel);
    auto& c = Add(CommandOp::SetComputeBufferParam);
    c.compute = cs;
    c.ints[3] = kernel;
    c.id = id;
    c.buffer = b;
}
void CommandBuffer::EnableComputeKeyword(const Ref<ComputeShader>& cs, std::string_view k) {
    NeedCompute(cs);
    auto& c = Add(CommandOp::EnableComputeKeyword);
    c.compute = cs;
    c.id = PropertyId::Of(k);
}
void CommandBuffer::DisableComputeKeyword(const Ref<ComputeShader>& cs, std::string_view k) {
    NeedCompute(cs);
    auto& c = Add(CommandOp::DisableComputeKeyword);
    c.compute = cs;
    c.id = PropertyId::Of(k);
}
void CommandBuffer::DispatchCompute(const Ref<ComputeShader>& cs, int32_t kernel, int32_t x, int32_t y, int32_t z) {
    NeedKernel(cs, kernel);
    // Both checks come before Add, so a dispatch they reject isn't recorded.
    CheckGroupCounts(x, y, z);
    auto& c = Add(CommandOp::DispatchCompute);
    c.compute = cs;
    c.ints[0] = x;
    c.ints[1] = y;
    c.ints[2] = z;
    c.ints[3] = kernel;
}

void CommandBuffer::SetViewProjectionMatrices(const Matrix4x4& view, const Matrix4x4& projection) {
    auto& c = Add(CommandOp::SetViewProjectionMatrices);
    // View goes in matrix and projection in matrix2. The order matters to the code that runs the
    // command, as both slots have the same type.
    c.matrix = view;
    c.matrix2 = projection;
}

void CommandBuffer::SetViewport(const Rect& r) { Add(CommandOp::SetViewport).vector = {r.x, r.y, r.width, r.height}; }

// Begin and end are independent commands matched by name id alone. Nothing here checks that they
// pair up or nest, so the caller has to keep them balanced.
void CommandBuffer::BeginSample(std::string_view name) { Add(CommandOp::BeginSample).id = PropertyId::Of(name); }
void CommandBuffer::EndSample(std::string_view name) { Add(CommandOp::EndSample).id = PropertyId::Of(name); }

void CommandBuffer::Append(const CommandBuffer& other) {
    for (const RenderCommand& src : other.m_Commands) {
        // The copy shares its textures, meshes and other references with the source command. Only
        // the array data needs moving.
        m_Commands.push_back(src);
        RenderCommand& c = m_Commands.back();
        // A command without array elements is complete after the plain copy.
        if (c.arrayCount == 0) continue;
        // Re-home the array range in this buffer's stores.
        const bool vectors = c.op == CommandOp::SetGlobalVectorArray || c.op == CommandOp::SetComputeVectorArrayParam;
        // Every op with a range that isn't named in these two tests is taken to use the matrix
        // store, as DrawMeshInstanced and SetGlobalMatrixArray do. A new op that stores vectors or
        // floats must be added here, or its range would be read from the wrong store.
        const bool floats = c.op == CommandOp::SetGlobalFloatArray;
        if (vectors) {
            // If this buffer already holds 5 vectors and the source range is start 2, count 3,
            // elements 2 to 4 of the other store are copied to 5 to 7 here and the start becomes
            // 5. The lookup uses src, whose range still refers to the other buffer.
            const auto start = static_cast<uint32_t>(m_Vectors.size());
            auto s = other.Vectors(src);
            m_Vectors.insert(m_Vectors.end(), s.begin(), s.end());
            c.arrayStart = start;
        } else if (floats) {
            const auto start = static_cast<uint32_t>(m_Floats.size());
            auto s = other.Floats(src);
            m_Floats.insert(m_Floats.end(), s.begin(), s.end());
            c.arrayStart = start;
        } else {
            const auto start = static_cast<uint32_t>(m_Matrices.size());
            auto s = other.Matrices(src);
            m_Matrices.insert(m_Matrices.end(), s.begin(), s.end());
            c.arrayStart = start;
        }
    }
}

// ---- pool ----

namespace {
struct Pool {
    std::mutex lock;
    std::vector<std::shared_ptr<CommandBuffer>> free;
};
Pool& ThePool() {
    // The pool is allocated once and never deleted, so it can still be used by code that runs
    // while other static objects are being destroyed. The static local makes the first call
    // thread-safe.
    static Pool* p = new Pool();
    return *p;
}
}  // namespace

std::shared_ptr<CommandBuffer> CommandBufferPool::Get(std::string_view name) {
    Pool& p = ThePool();
    std::shared_ptr<CommandBuffer> b;
    {
        // The lock covers only the removal from the free list. Clearing, naming or building a
        // buffer happens outside it, so other threads wait as briefly as possible.
        std::lock_guard g(p.lock);
        if (!p.free.empty()) {
            // The buffer released last is taken first, whatever name it had before.
            b = std::move(p.free.back());
            p.free.pop_back();
        }
    }
    if (!b) b = std::make_shared<CommandBuffer>();
    // Release doesn't empty buffers, so old commands and the references they hold are dropped
    // here.
    b->Clear();
    // Setting the name would reset the cached name id, so an unchanged name is left alone.
    if (b->Name() != name) b->SetName(std::string(name));
    return b;
}

void CommandBufferPool::Release(const std::shared_ptr<CommandBuffer>& buffer) {
    if (!buffer) return;
    Pool& p = ThePool();
    std::lock_guard g(p.lock);
    // A buffer released twice is kept once. Without this scan two later Get calls could return the
    // same buffer to two users.
    for (const auto& f : p.free)
        if (f == buffer) return;
    p.free.push_back(buffer);
}

void CommandBufferPool::Clear() {
    Pool& p = ThePool();
    std::lock_guard g(p.lock);
    // Only idle buffers are dropped. Those in use stay with their holders and may still be
    // released into the pool later.
    p.free.clear();
}

}  // namespace Engine
