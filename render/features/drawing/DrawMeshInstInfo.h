#pragma once
// The three kinds of queued draw requests of game code:
//   DrawMeshInstInfo  an instanced mesh draw, recycled through a process-wide pool
//   DrawMeshInfo      a single mesh draw; its kind comes from the factory that made it
//   DrawBlitInfo      a blit; its kind comes from the factory that made it
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/commands/CommandBuffer.h"
#include "engine/render/device/Material.h"
#include "engine/render/device/Matrix4x4.h"
#include "engine/render/device/Mesh.h"

namespace DWEX::Rendering::Zell {

using MatrixArray = std::shared_ptr<const std::vector<Engine::Matrix4x4>>;
using PropertyBlockRef = std::shared_ptr<const Engine::PropertyBlock>;

class DrawMeshInstInfo {
public:
    using Ptr = std::shared_ptr<DrawMeshInstInfo>;

    Engine::Ref<Engine::Mesh> mesh;
    int32_t submeshIndex = 0;
    Engine::Ref<Engine::Material> mat;
    int32_t shaderPass = -1;
    MatrixArray matrixArray;
    int32_t count = 0;
    PropertyBlockRef properties;

    DrawMeshInstInfo() = default;
    DrawMeshInstInfo(Engine::Ref<Engine::Mesh> _mesh, int32_t _submeshIndex, Engine::Ref<Engine::Material> _mat,
                     int32_t _shaderPass, MatrixArray _matrixArray, PropertyBlockRef _properties, int32_t _count);

    // A filled record, the pool's last one when it has any. A negative count takes the array's length.
    static Ptr New(Engine::Ref<Engine::Mesh> mesh, int32_t subMeshIndex, Engine::Ref<Engine::Material> material,
                   int32_t shaderPass, MatrixArray _matrixArray, PropertyBlockRef properties, int32_t _count);
    // Every record of the list back to the pool (in list order, so the last one comes out first).
    static void ClearList(std::vector<Ptr>& list);
    static void ClearCache();
    static std::vector<Ptr>& cacheDrawInfos();

    // The instances a draw may read: count within the array (none without one).
    int32_t DrawableCount() const noexcept;

private:
    void Fill(Engine::Ref<Engine::Mesh> m, int32_t sub, Engine::Ref<Engine::Material> material, int32_t pass,
              MatrixArray matrices, PropertyBlockRef block, int32_t n);
};

class DrawMeshInfo {
public:
    Engine::Ref<Engine::Mesh> mesh;
    Engine::Matrix4x4 matrix = Engine::Matrix4x4::identity;
    Engine::Ref<Engine::Material> mat;
    int32_t submeshIndex = 0;
    int32_t shaderPass = -1;
    PropertyBlockRef properties;

    // Kind 0: skipped by the pass.
    DrawMeshInfo() = default;
    int32_t type() const noexcept { return _type; }

    // Kind 1: sub-mesh 0, all passes.
    static DrawMeshInfo Create(Engine::Ref<Engine::Mesh> mesh, const Engine::Matrix4x4& matrix,
                               Engine::Ref<Engine::Material> mat);
    // Kind 2.
    static DrawMeshInfo CreateWithSubmesh(Engine::Ref<Engine::Mesh> mesh, const Engine::Matrix4x4& matrix,
                                          Engine::Ref<Engine::Material> mat, int32_t submeshIndex);
    // Kind 3.
    static DrawMeshInfo CreateWithPass(Engine::Ref<Engine::Mesh> mesh, const Engine::Matrix4x4& matrix,
                                       Engine::Ref<Engine::Material> mat, int32_t submeshIndex, int32_t shaderPass);
    // Kind 4.
    static DrawMeshInfo CreateWithProperties(Engine::Ref<Engine::Mesh> mesh, const Engine::Matrix4x4& matrix,
                                             Engine::Ref<Engine::Material> mat, int32_t submeshIndex,
                                             int32_t shaderPass, PropertyBlockRef properties);

private:
    int32_t _type = 0;
};

class DrawBlitInfo {
public:
    Engine::RenderTargetIdentifier source;
    Engine::RenderTargetIdentifier dest;
    Engine::Ref<Engine::Material> mat;
    int32_t pass = -1;

    DrawBlitInfo() = default;
    int32_t type() const noexcept { return _type; }

    // Kind 1: source to dest.
    static DrawBlitInfo ToDestination(const Engine::RenderTargetIdentifier& source,
                                      const Engine::RenderTargetIdentifier& dest, Engine::Ref<Engine::Material> mat,
                                      int32_t pass);
    // Kind 2: source to the pass's colour target with one pass.
    static DrawBlitInfo ToColorTarget(const Engine::RenderTargetIdentifier& source, Engine::Ref<Engine::Material> mat,
                                      int32_t pass);
    // Kind 3: source to the pass's colour target with every pass.
    static DrawBlitInfo ToColorTargetAllPasses(const Engine::RenderTargetIdentifier& source,
                                               Engine::Ref<Engine::Material> mat);
    // Kind 4: the colour target onto itself with every pass.
    static DrawBlitInfo ColorTargetOntoItself(Engine::Ref<Engine::Material> mat);

private:
    int32_t _type = 0;
};

}  // namespace DWEX::Rendering::Zell
