#pragma once
// IMeshModifier and BaseMeshEffect: components that change a graphic's vertices after it populated them.
// Enabled modifiers on the graphic's object run in component order at every mesh rebuild.
#include "engine/ui/core/UIBehaviour.h"
#include "engine/ui/graphics/UIMesh.h"
#include "engine/ui/graphics/VertexHelper.h"

namespace Engine {

class Graphic;

class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    // The legacy path hands the mesh itself.
    virtual void ModifyMesh(UIMesh& mesh) = 0;
    virtual void ModifyMesh(VertexHelper& vh) = 0;
};

class BaseMeshEffect : public UIBehaviour, public IMeshModifier {
public:
    // The graphic on the same object, or null.
    Graphic* graphic() const;
    // Through a mesh builder made from the mesh.
    void ModifyMesh(UIMesh& mesh) override;
    void ModifyMesh(VertexHelper& vh) override = 0;

protected:
    BaseMeshEffect() = default;
    BaseMeshEffect(const BaseMeshEffect&) = default;
    // Enabling, disabling and animating an effect redraws its graphic.
    void OnEnable() override;
    void OnDisable() override;
    void OnDidApplyAnimationProperties() override;
    void DirtyGraphic();
};

}  // namespace Engine
