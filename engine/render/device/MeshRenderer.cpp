/*
 * Answers what drawing needs to know about a renderer, computed afresh on each call from its mesh,
 * materials and scene object, with a fallback where one is absent.
 */
#include "engine/render/device/MeshRenderer.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace Engine {

// A non-negative renderQueue overrides the material's; a null or absent material slot gives 2000.
int32_t MeshRenderer::QueueOf(size_t i) const {
    if (renderQueue >= 0) return renderQueue;
    if (i < materials.size() && materials[i]) return materials[i]->RenderQueue();
    return 2000;
}

Matrix4x4 MeshRenderer::LocalToWorld() const {
    auto t = GetTransform();
    if (!t) return Matrix4x4::identity;
    return Matrix4x4::TRS(t->Position(), t->Rotation(), t->LossyScale());
}

Bounds MeshRenderer::WorldBounds() const {
    if (!mesh) {
        Bounds b;
        b.center = LocalToWorld().MultiplyPoint3x4({});
        return b;
    }
    return mesh->GetBounds().Transformed(LocalToWorld());
}

int32_t MeshRenderer::Layer() const {
    SceneObject* o = SceneObjectPtr();
    return o ? o->Layer() : 0;
}

}  // namespace Engine
