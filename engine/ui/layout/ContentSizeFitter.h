/*
 * Declares a component with one fit mode per axis. A new mode, enabling and a change of the
 * rectangle mark the layout dirty, and the two layout calls do the resizing.
 */
#pragma once
// ContentSizeFitter: sizes its own rectangle to the minimum or preferred size of its layout elements.
#include <cstdint>

#include "engine/ui/core/LayoutInterfaces.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/core/UIBehaviour.h"

namespace Engine {

class FieldVisitor;

class ContentSizeFitter : public UIBehaviour, public ILayoutSelfController {
public:
    // VisitFields passes the first and last values as the accepted range, so a mode added at the
    // end must also change the bounds there.
    enum class FitMode : int32_t { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    ContentSizeFitter() = default;
    // Copies the modes but not the tracker, so a copy starts without claims on the source's
    // rectangle.
    ContentSizeFitter(const ContentSizeFitter& other) : UIBehaviour(other), m_HorizontalFit(other.m_HorizontalFit), m_VerticalFit(other.m_VerticalFit) {}

    FitMode HorizontalFit() const noexcept { return m_HorizontalFit; }
    void SetHorizontalFit(FitMode m);
    FitMode VerticalFit() const noexcept { return m_VerticalFit; }
    void SetVerticalFit(FitMode m);

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    void OnRectTransformDimensionsChange() override { SetDirty(); }
    void VisitFields(FieldVisitor& v);

protected:
    void OnEnable() override { SetDirty(); }
    void OnDisable() override;
    void SetDirty();

private:
    void HandleSelfFittingAlongAxis(int axis);

    FitMode m_HorizontalFit = FitMode::Unconstrained;
    FitMode m_VerticalFit = FitMode::Unconstrained;
    DrivenRectTransformTracker m_Tracker;
};

}  // namespace Engine
