#pragma once
// AspectRatioFitter: keeps its rectangle at a width-to-height ratio.
//   WidthControlsHeight / HeightControlsWidth   one side follows the other
//   FitInParent      the largest rectangle of the ratio inside the parent, centred (anchors stretched)
//   EnvelopeParent   the smallest rectangle of the ratio covering the parent, centred
// It follows at once: when enabled, when its values change and whenever its rectangle changes (a stretched
// rectangle changes with its parent).
#include <cstdint>

#include "engine/ui/core/LayoutInterfaces.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/core/UIBehaviour.h"

namespace Engine {

class FieldVisitor;

class AspectRatioFitter : public UIBehaviour, public ILayoutSelfController {
public:
    enum class AspectMode : int32_t {
        None = 0,
        WidthControlsHeight = 1,
        HeightControlsWidth = 2,
        FitInParent = 3,
        EnvelopeParent = 4,
    };

    AspectRatioFitter() = default;
    AspectRatioFitter(const AspectRatioFitter& other)
        : UIBehaviour(other), m_AspectMode(other.m_AspectMode), m_AspectRatio(other.m_AspectRatio) {}

    AspectMode GetAspectMode() const noexcept { return m_AspectMode; }
    void SetAspectMode(AspectMode m);
    float AspectRatio() const noexcept { return m_AspectRatio; }
    // Clamped to [0.001, 1000]; non-finite values are ignored.
    void SetAspectRatio(float r);

    void SetLayoutHorizontal() override {}
    void SetLayoutVertical() override {}
    void OnRectTransformDimensionsChange() override { UpdateRect(); }
    void VisitFields(FieldVisitor& v);

protected:
    void OnEnable() override { UpdateRect(); }
    void OnDisable() override { m_Tracker.Clear(); }
    void OnTransformParentChanged() override { UpdateRect(); }

private:
    void UpdateRect();
    Vector2 ParentSize() const;

    AspectMode m_AspectMode = AspectMode::None;
    float m_AspectRatio = 1.0f;
    DrivenRectTransformTracker m_Tracker;
    bool m_Updating = false;
};

}  // namespace Engine
