#pragma once
// RenderTrace: what the device was asked to do, as plain records comparable with ==, each printable as one
// line with names instead of ids. One table lists every traced operation (commands and context actions);
// the enum, the names, the printer and the command executor are all expanded from it.
//
// Record fields: n[0..3] interned names (0 prints "none", kCameraTargetName prints "camera"), i[0..3] ints,
// f[0..3] floats. The format string of an operation says how they print:
//   %n0..%n3 a name, %i0..%i3 an int, %f0..%f3 a float, %g0..%g3 a format name from an int, %b0..%b3 a bool.
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

// X(name, format): the command buffer's commands.
#define ENGINE_RENDER_COMMANDS(X)                                                             \
    X(GetTemporaryRT, "GetTemporaryRT %n0 %i0x%i1 depth=%i2 format=%g3 filter=%n1")           \
    X(ReleaseTemporaryRT, "ReleaseTemporaryRT %n0")                                           \
    X(SetRenderTarget, "SetRenderTarget %n0 depth=%n1 load=%n2 store=%n3")                    \
    X(ClearRenderTarget, "ClearRenderTarget depth=%b0 color=%b1 (%f0, %f1, %f2, %f3)")        \
    X(Blit, "Blit %n0 -> %n1 material=%n2 pass=%i0")                                          \
    X(CopyTexture, "CopyTexture %n0 -> %n1")                                                  \
    X(DrawMesh, "DrawMesh %n0 material=%n1 submesh=%i0 pass=%i1")                             \
    X(DrawMeshInstanced, "DrawMeshInstanced %n0 material=%n1 submesh=%i0 pass=%i1 count=%i2") \
    X(DrawRenderer, "DrawRenderer %n0 material=%n1 submesh=%i0 pass=%i1")                     \
    X(SetGlobalFloat, "SetGlobalFloat %n0 %f0")                                               \
    X(SetGlobalInt, "SetGlobalInt %n0 %i0")                                                   \
    X(SetGlobalVector, "SetGlobalVector %n0 (%f0, %f1, %f2, %f3)")                            \
    X(SetGlobalColor, "SetGlobalColor %n0 (%f0, %f1, %f2, %f3)")                              \
    X(SetGlobalMatrix, "SetGlobalMatrix %n0")                                                 \
    X(SetGlobalTexture, "SetGlobalTexture %n0 %n1")                                           \
    X(SetGlobalVectorArray, "SetGlobalVectorArray %n0 count=%i0")                             \
    X(SetGlobalFloatArray, "SetGlobalFloatArray %n0 count=%i0")                               \
    X(SetGlobalMatrixArray, "SetGlobalMatrixArray %n0 count=%i0")                             \
    X(SetGlobalBuffer, "SetGlobalBuffer %n0 %n1")                                             \
    X(EnableShaderKeyword, "EnableShaderKeyword %n0")                                         \
    X(DisableShaderKeyword, "DisableShaderKeyword %n0")                                       \
    X(SetComputeFloatParam, "SetComputeFloatParam %n1 %n0 %f0")                               \
    X(SetComputeIntParam, "SetComputeIntParam %n1 %n0 %i0")                                   \
    X(SetComputeVectorParam, "SetComputeVectorParam %n1 %n0 (%f0, %f1, %f2, %f3)")            \
    X(SetComputeVectorArrayParam, "SetComputeVectorArrayParam %n1 %n0 count=%i0")             \
    X(SetComputeMatrixParam, "SetComputeMatrixParam %n1 %n0")                                 \
    X(SetComputeTextureParam, "SetComputeTextureParam %n1 kernel=%n2 %n0 %n3")                \
    X(SetComputeBufferParam, "SetComputeBufferParam %n1 kernel=%n2 %n0 %n3")                  \
    X(EnableComputeKeyword, "EnableComputeKeyword %n1 %n0")                                   \
    X(DisableComputeKeyword, "DisableComputeKeyword %n1 %n0")                                 \
    X(DispatchCompute, "DispatchCompute %n1 kernel=%n2 (%i0, %i1, %i2)")                      \
    X(SetViewProjectionMatrices, "SetViewProjectionMatrices")                                 \
    X(SetViewport, "SetViewport (%f0, %f1, %f2, %f3)")                                        \
    X(BeginSample, "BeginSample %n0")                                                         \
    X(EndSample, "EndSample %n0")

// X(name, format): what the render context and the pipeline do around the commands.
#define ENGINE_RENDER_ACTIONS(X)                                            \
    X(ExecuteCommandBuffer, "ExecuteCommandBuffer %n0")                     \
    X(DrawRenderers, "DrawRenderers %n0 queue=%i0..%i1 mask=%i2 count=%i3") \
    X(DrawSkybox, "DrawSkybox %n0")                                         \
    X(DrawShadows, "DrawShadows light=%i0 cascade=%i1 casters=%i2")         \
    X(InvokeOnRenderObjectCallbacks, "InvokeOnRenderObjectCallbacks")       \
    X(Submit, "Submit")                                                     \
    X(BeginCamera, "BeginCamera %n0")                                       \
    X(EndCamera, "EndCamera %n0")                                           \
    X(BeginPass, "BeginPass %n0 event=%i0")                                 \
    X(EndPass, "EndPass %n0")

enum class TraceOp : int32_t {
#define ENGINE_TRACE_ENUM(name, format) name,
    ENGINE_RENDER_COMMANDS(ENGINE_TRACE_ENUM) ENGINE_RENDER_ACTIONS(ENGINE_TRACE_ENUM)
#undef ENGINE_TRACE_ENUM
        Count
};
const char* TraceOpName(TraceOp op) noexcept;

// The name field that prints "camera".
inline constexpr int32_t kCameraTargetName = -1;

struct TraceRecord {
    TraceOp op = TraceOp::Submit;
    int32_t n[4]{};
    int32_t i[4]{};
    float f[4]{};
    friend bool operator==(const TraceRecord&, const TraceRecord&) = default;
};

// One line, as tests compare them.
std::string PrintRecord(const TraceRecord& r);

class RenderTrace {
public:
    void Add(const TraceRecord& r) {
        if (m_Enabled) m_Records.push_back(r);
    }
    const std::vector<TraceRecord>& Records() const noexcept { return m_Records; }
    std::vector<std::string> Lines() const;
    // The lines joined with '\n'.
    std::string Text() const;
    // Keeps capacity, so steady frames do not allocate.
    void Clear() noexcept { m_Records.clear(); }
    bool Enabled() const noexcept { return m_Enabled; }
    void SetEnabled(bool on) noexcept { m_Enabled = on; }

private:
    std::vector<TraceRecord> m_Records;
    bool m_Enabled = true;
};

}  // namespace Engine
