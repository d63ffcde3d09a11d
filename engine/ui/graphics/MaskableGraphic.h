#pragma once
// MaskableGraphic: a graphic that masks above it can clip. Its canvas renderer clips to the intersection of the
// world rectangles of every enabled mask on its ancestors (a sprite mask counts as its rectangle).
#include <optional>

#include "engine/ui/graphics/Graphic.h"

namespace Engine {

class MaskableGraphic : public Graphic {
public:
    bool maskable() const noexcept { return m_Maskable; }
    void SetMaskable(bool on);
    // Whether this graphic is a mask's own graphic (drawn only when the mask shows it).
    bool IsMaskGraphic() const;

    // The clip rectangle in world space from the masks above (none: not clipped; an empty rectangle: clipped
    // away completely).
    std::optional<Rect> ComputeClipRect() const;
    // Hands the clip rectangle to the canvas renderer.
    void RecalculateClipping();
    void RecalculateMasking() { RecalculateClipping(); }

    void Rebuild(CanvasUpdate update) override;
    void VisitFields(FieldVisitor& v);

protected:
    MaskableGraphic();
    MaskableGraphic(const MaskableGraphic&) = default;
    void OnEnable() override;
    void OnTransformParentChanged() override;

    bool m_Maskable = true;
};

}  // namespace Engine
