#pragma once
// LayoutGroup: the base of components that place their children (padding, child alignment, the children
// taking part), and RectOffset.
//
// Children that are inactive, not rect transforms, or carry an enabled ILayoutIgnorer that ignores layout take
// no part. The group marks its layout dirty when children are added, removed or reordered, when a child is
// enabled or disabled, when a property changes, when it is enabled or removed, and on its own size change when
// it is the outermost group. Dirt raised during a layout pass waits for the next canvas update.
#include <cstdint>
#include <vector>

#include "engine/ui/core/LayoutInterfaces.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/core/TextAnchor.h"
#include "engine/ui/core/UIBehaviour.h"

namespace Engine {

class FieldVisitor;

// Insets on four sides, in whole units.
struct RectOffset {
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    constexpr RectOffset() = default;
    constexpr RectOffset(int32_t l, int32_t r, int32_t t, int32_t b) : left(l), right(r), top(t), bottom(b) {}
    int32_t Horizontal() const noexcept { return left + right; }
    int32_t Vertical() const noexcept { return top + bottom; }
    friend constexpr bool operator==(const RectOffset& a, const RectOffset& b) {
        return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom;
    }
    template <class V>
    void VisitFields(V& v) {
        v.Field("m_Left", left);
        v.Field("m_Right", right);
        v.Field("m_Top", top);
        v.Field("m_Bottom", bottom);
    }
};

class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutGroup {
public:
    RectOffset Padding() const noexcept { return m_Padding; }
    void SetPadding(RectOffset p);
    TextAnchor ChildAlignment() const noexcept { return m_ChildAlignment; }
    void SetChildAlignment(TextAnchor a);

    // Collects the children taking part (the base of every horizontal input calculation).
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override = 0;
    float MinWidth() const override { return m_TotalMinSize.x; }
    float PreferredWidth() const override { return m_TotalPreferredSize.x; }
    float FlexibleWidth() const override { return m_TotalFlexibleSize.x; }
    float MinHeight() const override { return m_TotalMinSize.y; }
    float PreferredHeight() const override { return m_TotalPreferredSize.y; }
    float FlexibleHeight() const override { return m_TotalFlexibleSize.y; }
    int LayoutPriority() const override { return 0; }

    // The children of the last input calculation.
    const std::vector<RectTransform*>& RectChildren() const noexcept { return m_RectChildren; }
    const DrivenRectTransformTracker& Tracker() const noexcept { return m_Tracker; }

    void OnRectTransformDimensionsChange() override;
    void OnDidApplyAnimationProperties() override { SetDirty(); }

protected:
    LayoutGroup() = default;
    LayoutGroup(const LayoutGroup& other);

    void OnEnable() override { SetDirty(); }
    void OnDisable() override;
    void OnTransformChildrenChanged() override { SetDirty(); }
    void OnTransformParentChanged() override { SetDirty(); }

    float GetTotalMinSize(int axis) const { return m_TotalMinSize[axis]; }
    float GetTotalPreferredSize(int axis) const { return m_TotalPreferredSize[axis]; }
    float GetTotalFlexibleSize(int axis) const { return m_TotalFlexibleSize[axis]; }
    // Where content of this size starts along the axis, after padding and alignment.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    // 0, 0.5 or 1 along the axis (vertical counts from the top).
    float GetAlignmentOnAxis(int axis) const;
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    // Anchors the child at the top-left and places it `pos` from the start edge (keeping or setting its size).
    void SetChildAlongAxis(RectTransform* rect, int axis, float pos);
    void SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size);
    void SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float scaleFactor);
    void SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float size, float scaleFactor);
    bool IsRootLayoutGroup() const;
    void SetDirty();
    // Change-detecting setter: marks the layout dirty only when the value changes.
    template <class T>
    void SetProperty(T& field, const T& value) {
        if (field == value) return;
        field = value;
        SetDirty();
    }
    void VisitGroupFields(FieldVisitor& v);

    RectOffset m_Padding;
    TextAnchor m_ChildAlignment = TextAnchor::UpperLeft;
    DrivenRectTransformTracker m_Tracker;
    std::vector<RectTransform*> m_RectChildren;

private:
    Vector2 m_TotalMinSize{};
    Vector2 m_TotalPreferredSize{};
    Vector2 m_TotalFlexibleSize{};
};

}  // namespace Engine
