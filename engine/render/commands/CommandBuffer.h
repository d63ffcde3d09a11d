/*
 * Declares the data that passes from code that records rendering work to code that runs it. A
 * recorder fills a CommandBuffer through its methods; a reader walks Commands() in order, switches
 * on each op and reads the slots that op uses. For array commands it passes the command back to
 * Vectors, Floats or Matrices of the same buffer to get the elements. Targets are named by
 * RenderTargetIdentifier, which can stand for a property whose texture isn't known until the
 * commands run.
 */
#pragma once
// Command buffers: lists of render commands run later by a RenderContext (or at once by ExecuteNow).
//
//   RenderTargetIdentifier  a target: a property id (named temporary or global texture), a texture, the
//                           camera target, or none
//   RenderCommand           one recorded command (the op names come from ENGINE_RENDER_COMMANDS)
//   CommandBuffer           the recorder
//   CommandBufferPool       named buffers reused between frames
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/device/ComputeBuffer.h"
#include "engine/render/device/ComputeShader.h"
#include "engine/render/device/Material.h"
#include "engine/render/device/Mesh.h"
#include "engine/render/device/MeshRenderer.h"
#include "engine/render/device/RenderTexture.h"
#include "engine/render/device/RenderTrace.h"

namespace Engine {

// Stored as a plain integer in RenderCommand::ints[0], with the store action in ints[1], so
// readers cast the numbers back.
enum class RenderBufferLoadAction : int32_t { Load = 0, Clear = 1, DontCare = 2 };
enum class RenderBufferStoreAction : int32_t { Store = 0, Resolve = 1, StoreAndResolve = 2, DontCare = 3 };

// The converting constructors are deliberately implicit to callers: a property id, a name or a
// texture can be passed wherever a target is expected.
struct RenderTargetIdentifier {
    enum class Kind : int32_t { None = 0, Property = 1, Texture = 2, CameraTarget = 3 };
    Kind kind = Kind::None;
    // Stays 0 for the camera target and for none; TraceName supplies the camera's printed name
    // from a constant.
    int32_t nameId = 0;  // property id, or the texture's interned name
    Ref<Texture> texture;
    int32_t depthSlice = 0;  // slice of a 3D or cube target

    RenderTargetIdentifier() = default;
    RenderTargetIdentifier(int32_t propertyId) : kind(Kind::Property), nameId(propertyId) {}
    RenderTargetIdentifier(std::string_view propertyName) : RenderTargetIdentifier(PropertyId::Of(propertyName)) {}
    // Needed for string literals: going from const char* to string_view and then to an identifier
    // would take two user-defined conversions, and C++ applies only one implicitly.
    RenderTargetIdentifier(const char* propertyName) : RenderTargetIdentifier(std::string_view(propertyName)) {}
    RenderTargetIdentifier(const Ref<Texture>& t);
    // Lets a reference to a derived texture type convert in one step, for the same reason. It goes
    // through the Ref<Texture> constructor, so a null reference still becomes None.
    template <class T>
    requires std::is_base_of_v<Texture, T> RenderTargetIdentifier(const Ref<T>& t)
        : RenderTargetIdentifier(Ref<Texture>(t)) {}
    static RenderTargetIdentifier CameraTarget();
    static RenderTargetIdentifier None() { return {}; }
    // Returns a changed copy, so a shared identifier can be used for several slices in a row
    // without being altered.
    RenderTargetIdentifier WithSlice(int32_t slice) const {
        RenderTargetIdentifier r = *this;
        r.depthSlice = slice;
        return r;
    }
    bool IsNone() const noexcept { return kind == Kind::None; }
    // The name the trace prints (kCameraTargetName for the camera, 0 for none).
    int32_t TraceName() const noexcept;
    // Textures are compared by identity, not by content. The kind counts too, so a texture passed
    // directly and the same texture named by a property id are unequal, as are two slices of one
    // target.
    friend bool operator==(const RenderTargetIdentifier& a, const RenderTargetIdentifier& b) {
        return a.kind == b.kind && a.nameId == b.nameId && a.texture.Get() == b.texture.Get() &&
               a.depthSlice == b.depthSlice;
    }
};

enum class CommandOp : int32_t {
// Expands the shared command list into enumerators, using only the name and ignoring the format.
// Adding or moving an entry in that list changes the numeric values here.
#define ENGINE_COMMAND_ENUM(name, format) name,
    ENGINE_RENDER_COMMANDS(ENGINE_COMMAND_ENUM)
#undef ENGINE_COMMAND_ENUM
};

// One wide record serves every op, and the slots change meaning with it. Read a slot only as the
// method that recorded the op wrote it; the others hold defaults.
struct RenderCommand {
    CommandOp op = CommandOp::BeginSample;
    int32_t id = 0;  // property, keyword or sample name
    // Draws keep the submesh in [0] and the pass in [1], with the instance count in [2] when
    // instanced. Dispatches keep group counts in [0] to [2] and the kernel in [3]. Blits keep the
    // pass in [0].
    int32_t ints[4]{};
    // Holds a vector, a colour, a viewport as x, y, width, height, or a single float in x.
    Vector4 vector;
    // For Blit and CopyTexture, depth holds the source and target the destination.
    RenderTargetIdentifier target, depth;
    RenderTextureDesc desc;
    FilterMode filter = FilterMode::Bilinear;
    // The first holds a model, global or view matrix, or the clear depth in element (0, 0). The
    // second is used only for the projection.
    Matrix4x4 matrix, matrix2;
    Ref<Material> material;
    Ref<Mesh> mesh;
    Ref<MeshRenderer> renderer;
    Ref<ComputeShader> compute;
    Ref<ComputeBuffer> buffer;
    std::shared_ptr<const PropertyBlock> block;
    // Range in the buffer's array store (vector, float or matrix arrays; instance matrices).
    uint32_t arrayStart = 0, arrayCount = 0;
};

class CommandBuffer {
public:
    explicit CommandBuffer(std::string name = "Unnamed command buffer") : m_Name(std::move(name)) {}

    const std::string& Name() const noexcept { return m_Name; }
    // The cached id belongs to the old name, so it has to be reset here or NameId would go on
    // returning it.
    void SetName(std::string n) {
        m_Name = std::move(n);
        m_NameId = 0;
    }
    int32_t NameId() const;
    // Keeps capacity.
    void Clear() noexcept;
    // Counts commands, not the array elements stored beside them.
    size_t Size() const noexcept { return m_Commands.size(); }
    // The reference shows later recording too, but pointers and iterators into it may become
    // invalid as soon as another command is added.
    const std::vector<RenderCommand>& Commands() const noexcept { return m_Commands; }
    // The command must come from this buffer and its op must use this store; neither is checked.
    // The span points into the store, so it may dangle after more vectors are recorded. The same
    // holds for Floats and Matrices.
    std::span<const Vector4> Vectors(const RenderCommand& c) const noexcept {
        return {m_Vectors.data() + c.arrayStart, c.arrayCount};
    }
    std::span<const float> Floats(const RenderCommand& c) const noexcept {
        return {m_Floats.data() + c.arrayStart, c.arrayCount};
    }
    std::span<const Matrix4x4> Matrices(const RenderCommand& c) const noexcept {
        return {m_Matrices.data() + c.arrayStart, c.arrayCount};
    }

    // ---- temporaries ----
    void GetTemporaryRT(int32_t id, const RenderTextureDesc& desc, FilterMode filter = FilterMode::Bilinear);
    void GetTemporaryRT(int32_t id, int32_t width, int32_t height, int32_t depthBits = 0,
                        FilterMode filter = FilterMode::Bilinear, GraphicsFormat format = GraphicsFormat::RGBA8,
                        bool randomWrite = false);
    void ReleaseTemporaryRT(int32_t id);

    // ---- targets ----
    void SetRenderTarget(const RenderTargetIdentifier& color,
                         RenderBufferLoadAction load = RenderBufferLoadAction::Load,
                         RenderBufferStoreAction store = RenderBufferStoreAction::Store);
    // A second identifier selects this overload and a load action selects the one above. They
    // can't be confused, as a scoped enum doesn't convert to the integer that an identifier
    // accepts.
    void SetRenderTarget(const RenderTargetIdentifier& color, const RenderTargetIdentifier& depth,
                         RenderBufferLoadAction load = RenderBufferLoadAction::Load,
                         RenderBufferStoreAction store = RenderBufferStoreAction::Store);
    // The default depth of 1 is the far end for a test that keeps smaller or equal depths, as the
    // rasterizer's does.
    void ClearRenderTarget(bool clearDepth, bool clearColor, Color color, float depth = 1.0f);
    // pass -1: every pass in order. No material: a plain copy.
    void Blit(const RenderTargetIdentifier& source, const RenderTargetIdentifier& dest,
              const Ref<Material>& material = {}, int32_t pass = -1);
    void CopyTexture(const RenderTargetIdentifier& source, const RenderTargetIdentifier& dest);

    // ---- draws ----
    void DrawMesh(const Ref<Mesh>& mesh, const Matrix4x4& matrix, const Ref<Material>& material, int32_t subMesh = 0,
                  int32_t pass = -1, std::shared_ptr<const PropertyBlock> block = {});
    // ArgumentOutOfRangeException when count exceeds the matrices or the device's instance limit; 0 draws nothing.
    void DrawMeshInstanced(const Ref<Mesh>& mesh, int32_t subMesh, const Ref<Material>& material, int32_t pass,
                           std::span<const Matrix4x4> matrices, int32_t count,
                           std::shared_ptr<const PropertyBlock> block = {});
    void DrawRenderer(const Ref<MeshRenderer>& renderer, const Ref<Material>& material, int32_t subMesh = 0,
                      int32_t pass = -1);

    // ---- globals ----
    void SetGlobalFloat(int32_t id, float v);
    void SetGlobalInt(int32_t id, int32_t v);
    void SetGlobalVector(int32_t id, Vector4 v);
    void SetGlobalColor(int32_t id, Color c);
    void SetGlobalMatrix(int32_t id, const Matrix4x4& m);
    void SetGlobalTexture(int32_t id, const RenderTargetIdentifier& texture);
    void SetGlobalVectorArray(int32_t id, std::span<const Vector4> values);
    void SetGlobalFloatArray(int32_t id, std::span<const float> values);
    void SetGlobalMatrixArray(int32_t id, std::span<const Matrix4x4> values);
    void SetGlobalBuffer(int32_t id, const Ref<ComputeBuffer>& buffer);
    void EnableShaderKeyword(std::string_view keyword);
    void DisableShaderKeyword(std::string_view keyword);
    // Records exactly one command either way, so a keyword can follow a condition without a branch
    // at the call site.
    void SetKeyword(std::string_view keyword, bool on) {
        on ? EnableShaderKeyword(keyword) : DisableShaderKeyword(keyword);
    }

    // ---- compute ----
    void SetComputeFloatParam(const Ref<ComputeShader>& cs, int32_t id, float v);
    void SetComputeIntParam(const Ref<ComputeShader>& cs, int32_t id, int32_t v);
    void SetComputeVectorParam(const Ref<ComputeShader>& cs, int32_t id, Vector4 v);
    void SetComputeVectorArrayParam(const Ref<ComputeShader>& cs, int32_t id, std::span<const Vector4> v);
    void SetComputeMatrixParam(const Ref<ComputeShader>& cs, int32_t id, const Matrix4x4& m);
    void SetComputeTextureParam(const Ref<ComputeShader>& cs, int32_t kernel, int32_t id,
                                const RenderTargetIdentifier& texture);
    void SetComputeBufferParam(const Ref<ComputeShader>& cs, int32_t kernel, int32_t id,
                               const Ref<ComputeBuffer>& buffer);
    void EnableComputeKeyword(const Ref<ComputeShader>& cs, std::string_view keyword);
    void DisableComputeKeyword(const Ref<ComputeShader>& cs, std::string_view keyword);
    // ArgumentException for a zero group count.
    void DispatchCompute(const Ref<ComputeShader>& cs, int32_t kernel, int32_t groupsX, int32_t groupsY,
                         int32_t groupsZ);

    // ---- camera state and markers ----
    void SetViewProjectionMatrices(const Matrix4x4& view, const Matrix4x4& projection);
    // Pixels, (0, 0) bottom-left.
    void SetViewport(const Rect& pixels);
    void BeginSample(std::string_view name);
    void EndSample(std::string_view name);

    // Appends every command of another buffer.
    void Append(const CommandBuffer& other);

private:
    // Every method that records a single command goes through here; Append copies finished
    // commands instead.
    RenderCommand& Add(CommandOp op);
    std::string m_Name;
    mutable int32_t m_NameId = 0;
    std::vector<RenderCommand> m_Commands;
    // The three stores only grow between calls to Clear, which keeps the offsets held by recorded
    // commands valid.
    std::vector<Vector4> m_Vectors;
    std::vector<float> m_Floats;
    std::vector<Matrix4x4> m_Matrices;
};

// Buffers by name, reused: Get returns a cleared buffer, Release gives it back.
class CommandBufferPool {
public:
    // The name labels the buffer and isn't a search key: any idle buffer may be returned, renamed
    // to match.
    static std::shared_ptr<CommandBuffer> Get(std::string_view name = "");
    // The caller still holds its pointer afterwards but must stop using it, because the next Get
    // may hand the buffer to someone else. Null is ignored.
    static void Release(const std::shared_ptr<CommandBuffer>& buffer);
    static void Clear();
};

}  // namespace Engine
