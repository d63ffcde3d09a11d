#pragma once
// Mask: clips the maskable graphics below it to its graphic's rectangle, and lets raycasts through only inside
// it. ICanvasRaycastFilter is what a mask (or any component) implements to filter raycasts.
#include "engine/base/MathTypes.h"
#include "engine/ui/core/UIBehaviour.h"

namespace Engine {

class Graphic;
class FieldVisitor;

class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vector2 screenPoint) const = 0;
};

class Mask : public UIBehaviour, public ICanvasRaycastFilter {
public:
    Mask() = default;
    Mask(const Mask&) = default;

    bool showMaskGraphic() const noexcept { return m_ShowMaskGraphic; }
    void SetShowMaskGraphic(bool on);
    // The graphic on the same object, or null.
    Graphic* graphic() const;
    // Enabled with a graphic that is active.
    bool MaskEnabled() const;
    // The mask graphic's rectangle in world space (the bounds of its world corners).
    Rect WorldRect() const;

    bool IsRaycastLocationValid(Vector2 screenPoint) const override;
    void VisitFields(FieldVisitor& v);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Masked graphics below redraw with their new clipping.
    void DirtyBelow();
    bool m_ShowMaskGraphic = true;
};

}  // namespace Engine
