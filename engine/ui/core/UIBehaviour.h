#pragma once
// UIBehaviour: the base of every UI component, with the steps the UI calls on it.
#include "engine/core/Component.h"

namespace Engine {

class RectTransform;

class UIBehaviour : public Component {
public:
    // Enabled on an active object of a loaded scene.
    virtual bool IsActive() const { return IsActiveAndEnabled(); }
    bool IsDestroyedBehaviour() const noexcept { return IsDestroyed(); }

    // The object's rect transform, or null when it has a plain transform (or none).
    RectTransform* GetRectTransform() const noexcept;

    // Steps the UI calls (public so the UI's own machinery can reach them; not for game code).
    // The object's rectangle changed (once per change, never without one).
    virtual void OnRectTransformDimensionsChange() {}
    // A canvas group on the object or above changed.
    virtual void OnCanvasGroupChanged() {}
    // An animation wrote properties of the object.
    virtual void OnDidApplyAnimationProperties() {}
    // The object moved under another canvas (or none).
    virtual void OnCanvasHierarchyChanged() {}

protected:
    UIBehaviour() = default;
    UIBehaviour(const UIBehaviour&) = default;
};

}  // namespace Engine
