#pragma once
// MeshRenderer: draws a mesh with one material per sub-mesh, from its scene object's transform.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/device/Material.h"
#include "engine/render/device/Mesh.h"

namespace Engine {

enum class ShadowCastingMode : int32_t { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };
enum class LightProbeUsage : int32_t { Off = 0, BlendProbes = 1 };

class MeshRenderer : public Component {
public:
    Ref<Mesh> mesh;
    std::vector<Ref<Material>> materials;
    // -1: each material's own queue.
    int32_t renderQueue = -1;
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    LightProbeUsage lightProbeUsage = LightProbeUsage::BlendProbes;
    std::shared_ptr<PropertyBlock> propertyBlock;  // none: no per-renderer values

    Ref<Material> SharedMaterial() const { return materials.empty() ? Ref<Material>() : materials[0]; }
    void SetMaterial(const Ref<Material>& m) { materials.assign(1, m); }
    int32_t QueueOf(size_t materialIndex) const;
    Matrix4x4 LocalToWorld() const;
    // The mesh bounds in world space (empty at the object's position without a mesh).
    Bounds WorldBounds() const;
    int32_t Layer() const;
};

}  // namespace Engine
