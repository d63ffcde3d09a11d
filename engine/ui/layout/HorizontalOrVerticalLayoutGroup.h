#pragma once
// HorizontalOrVerticalLayoutGroup and its two forms: children in a row or a column.
//
// Along the layout axis children follow each other with spacing; the surplus over the preferred sizes goes to
// flexible children (in proportion to their flexible size), or, with no flexible child, moves the block by the
// child alignment. Below the preferred total, sizes are lerped between minimum and preferred. Across the axis
// each child gets the inner size clamped between its minimum and (when flexible) the whole size or its
// preferred size. Without size control a child keeps its size and sits in its cell by the alignment.
#include "engine/ui/layout/LayoutGroup.h"

namespace Engine {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float Spacing() const noexcept { return m_Spacing; }
    void SetSpacing(float v) { SetProperty(m_Spacing, v); }
    bool ChildForceExpandWidth() const noexcept { return m_ChildForceExpandWidth; }
    void SetChildForceExpandWidth(bool on) { SetProperty(m_ChildForceExpandWidth, on); }
    bool ChildForceExpandHeight() const noexcept { return m_ChildForceExpandHeight; }
    void SetChildForceExpandHeight(bool on) { SetProperty(m_ChildForceExpandHeight, on); }
    bool ChildControlWidth() const noexcept { return m_ChildControlWidth; }
    void SetChildControlWidth(bool on) { SetProperty(m_ChildControlWidth, on); }
    bool ChildControlHeight() const noexcept { return m_ChildControlHeight; }
    void SetChildControlHeight(bool on) { SetProperty(m_ChildControlHeight, on); }
    bool ChildScaleWidth() const noexcept { return m_ChildScaleWidth; }
    void SetChildScaleWidth(bool on) { SetProperty(m_ChildScaleWidth, on); }
    bool ChildScaleHeight() const noexcept { return m_ChildScaleHeight; }
    void SetChildScaleHeight(bool on) { SetProperty(m_ChildScaleHeight, on); }
    bool ReverseArrangement() const noexcept { return m_ReverseArrangement; }
    void SetReverseArrangement(bool on) { SetProperty(m_ReverseArrangement, on); }

    void VisitFields(FieldVisitor& v);

protected:
    HorizontalOrVerticalLayoutGroup() = default;
    HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup&) = default;

    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

    float m_Spacing = 0;
    bool m_ChildForceExpandWidth = true;
    bool m_ChildForceExpandHeight = true;
    bool m_ChildControlWidth = true;
    bool m_ChildControlHeight = true;
    bool m_ChildScaleWidth = false;
    bool m_ChildScaleHeight = false;
    bool m_ReverseArrangement = false;

private:
    struct ChildSizes {
        float min, preferred, flexible;
    };
    // Sizes asked for by the input calculation, reused when the same pass sets the children.
    std::vector<ChildSizes> m_ChildSizes[2];
    void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min, float& preferred,
                       float& flexible) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() = default;
    HorizontalLayoutGroup(const HorizontalLayoutGroup&) = default;
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() = default;
    VerticalLayoutGroup(const VerticalLayoutGroup&) = default;
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

}  // namespace Engine
