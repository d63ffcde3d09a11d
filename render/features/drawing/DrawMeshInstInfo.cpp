/*
 * Builds the queued draw records and recycles the instanced ones. New takes a record from a shared
 * stack or allocates one, Fill overwrites its public fields, and ClearList strips drained records
 * and returns them to the stack. The mesh and blit records are plain values instead: their
 * factories set the fields a kind uses, leave the rest at their defaults and stamp _type, by which
 * the pass later picks the matching command overload.
 */
#include "render/features/drawing/DrawMeshInstInfo.h"

#include <algorithm>

namespace DWEX::Rendering::Zell {

DrawMeshInstInfo::DrawMeshInstInfo(Engine::Ref<Engine::Mesh> _mesh, int32_t _submeshIndex,
                                   Engine::Ref<Engine::Material> _mat, int32_t _shaderPass, MatrixArray _matrixArray,
                                   PropertyBlockRef _properties, int32_t _count) {
    Fill(std::move(_mesh), _submeshIndex, std::move(_mat), _shaderPass, std::move(_matrixArray),
         std::move(_properties), _count);
}

void DrawMeshInstInfo::Fill(Engine::Ref<Engine::Mesh> m, int32_t sub, Engine::Ref<Engine::Material> material,
                            int32_t pass, MatrixArray matrices, PropertyBlockRef block, int32_t n) {
    mesh = std::move(m);
    submeshIndex = sub;
    mat = std::move(material);
    shaderPass = pass;
    // The length is read before matrices is moved from, because the moved-from pointer is null and
    // would give 0. With 10 matrices, n = -1 stores 10, n = 0 stores 0 and n = 25 stays 25, to be
    // limited later by DrawableCount.
    const auto length = matrices ? static_cast<int32_t>(std::min<size_t>(matrices->size(), INT32_MAX)) : 0;
    matrixArray = std::move(matrices);
    properties = std::move(block);
    count = n < 0 ? length : n;
}

std::vector<DrawMeshInstInfo::Ptr>& DrawMeshInstInfo::cacheDrawInfos() {
    // Built on first use and kept until process exit, so the pool outlives scenes and carries over
    // between tests unless ClearCache runs.
    static std::vector<Ptr> pool;
    return pool;
}

DrawMeshInstInfo::Ptr DrawMeshInstInfo::New(Engine::Ref<Engine::Mesh> mesh, int32_t subMeshIndex,
                                            Engine::Ref<Engine::Material> material, int32_t shaderPass,
                                            MatrixArray _matrixArray, PropertyBlockRef properties, int32_t _count) {
    auto& pool = cacheDrawInfos();
    Ptr info;
    if (!pool.empty()) {
        info = std::move(pool.back());
        pool.pop_back();
    } else {
        info = std::make_shared<DrawMeshInstInfo>();
    }
    // Each field is assigned here, so a recycled record keeps nothing from its earlier use.
    info->Fill(std::move(mesh), subMeshIndex, std::move(material), shaderPass, std::move(_matrixArray),
               std::move(properties), _count);
    return info;
}

// Ownership moves to the pool: a caller that keeps a pointer to a listed record will see it
// refilled by a later New. Null entries are dropped.
void DrawMeshInstInfo::ClearList(std::vector<Ptr>& list) {
    auto& pool = cacheDrawInfos();
    for (auto& info : list) {
        if (!info) continue;
        // A pooled record holds no game objects alive.
        info->mesh = {};
        info->mat = {};
        info->matrixArray.reset();
        info->properties.reset();
        pool.push_back(std::move(info));
    }
    list.clear();
}

// Releases the pooled records only; those still in a queue stay alive through their own pointers.
void DrawMeshInstInfo::ClearCache() { cacheDrawInfos().clear(); }

int32_t DrawMeshInstInfo::DrawableCount() const noexcept {
    // Negative counts must leave here, since the cast to size_t below would turn them into huge
    // values and yield the whole array. Otherwise the smaller number wins: count 25 over 10
    // matrices gives 10.
    if (!matrixArray || count <= 0) return 0;
    return static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(count), matrixArray->size()));
}

DrawMeshInfo DrawMeshInfo::Create(Engine::Ref<Engine::Mesh> mesh, const Engine::Matrix4x4& matrix,
                                  Engine::Ref<Engine::Material> mat) {
    DrawMeshInfo d;
    d.mesh = std::move(mesh);
    d.matrix = matrix;
    d.mat = std::move(mat);
    d._type = 1;
    return d;
}

DrawMeshInfo DrawMeshInfo::CreateWithSubmesh(Engine::Ref<Engine::Mesh> mesh, const Engine::Matrix4x4& matrix,
                                             Engine::Ref<Engine::Material> mat, int32_t submeshIndex) {
    DrawMeshInfo d = Create(std::move(mesh), matrix, std::move(mat));
    d.submeshIndex = submeshIndex;
    // Stamped after the nested factory, which has already written its own lower kind; the longer
    // factories below do the same.
    d._type = 2;
    return d;
}

DrawMeshInfo DrawMeshInfo::CreateWithPass(Engine::Ref<Engine::Mesh> mesh, const Engine::Matrix4x4& matrix,
                                          Engine::Ref<Engine::Material> mat, int32_t submeshIndex,
                                          int32_t shaderPass) {
    DrawMeshInfo d = CreateWithSubmesh(std::move(mesh), matrix, std::move(mat), submeshIndex);
    d.shaderPass = shaderPass;
    d._type = 3;
    return d;
}

DrawMeshInfo DrawMeshInfo::CreateWithProperties(Engine::Ref<Engine::Mesh> mesh, const Engine::Matrix4x4& matrix,
                                                Engine::Ref<Engine::Material> mat, int32_t submeshIndex,
                                                int32_t shaderPass, PropertyBlockRef properties) {
    DrawMeshInfo d = CreateWithPass(std::move(mesh), matrix, std::move(mat), submeshIndex, shaderPass);
    d.properties = std::move(properties);
    d._type = 4;
    return d;
}

DrawBlitInfo DrawBlitInfo::ToDestination(const Engine::RenderTargetIdentifier& source,
                                         const Engine::RenderTargetIdentifier& dest,
                                         Engine::Ref<Engine::Material> mat, int32_t pass) {
    DrawBlitInfo b;
    b.source = source;
    b.dest = dest;
    b.mat = std::move(mat);
    b.pass = pass;
    b._type = 1;
    return b;
}

// dest stays at its default, as the target is known only to the pass, which supplies its own
// colour target when recording.
DrawBlitInfo DrawBlitInfo::ToColorTarget(const Engine::RenderTargetIdentifier& source,
                                         Engine::Ref<Engine::Material> mat, int32_t pass) {
    DrawBlitInfo b;
    b.source = source;
    b.mat = std::move(mat);
    b.pass = pass;
    b._type = 2;
    return b;
}

DrawBlitInfo DrawBlitInfo::ToColorTargetAllPasses(const Engine::RenderTargetIdentifier& source,
                                                  Engine::Ref<Engine::Material> mat) {
    DrawBlitInfo b;
    b.source = source;
    b.mat = std::move(mat);
    b._type = 3;
    return b;
}

DrawBlitInfo DrawBlitInfo::ColorTargetOntoItself(Engine::Ref<Engine::Material> mat) {
    DrawBlitInfo b;
    b.mat = std::move(mat);
    b._type = 4;
    return b;
}

}  // namespace DWEX::Rendering::Zell
