/*
 * Arranges children in a row or a column. For each axis CalcAlongAxis measures the children,
 * caches their sizes and reports the totals, and SetChildrenAlongAxis later uses that cache and
 * those totals to place them, so measuring has to come first. Both methods have two branches:
 * along the stacking direction sizes add up, across it the largest child decides. The horizontal
 * and vertical groups differ only in the isVertical flag they pass.
 */
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/core/Mathf.h"
#include "engine/ui/core/UiFields.h"
#include "engine/ui/layout/LayoutUtility.h"

namespace Engine {

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand,
                                                    float& min, float& preferred, float& flexible) const {
    // A child whose size is not controlled counts with its present size delta as both minimum and
    // preferred, without asking its layout elements.
    if (!controlSize) {
        min = child->SizeDelta()[axis];
        preferred = min;
        flexible = 0;
    } else {
        LayoutUtility::GetSizes(child, axis, min, preferred, flexible);
    }
    // A weight of at least 1 gives the child a share of spare space. If its size is not
    // controlled, only its cell grows and the child is aligned inside it.
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float combinedPadding = static_cast<float>(axis == 0 ? m_Padding.Horizontal() : m_Padding.Vertical());
    const bool controlSize = axis == 0 ? m_ChildControlWidth : m_ChildControlHeight;
    const bool useScale = axis == 0 ? m_ChildScaleWidth : m_ChildScaleHeight;
    const bool forceExpand = axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True across the stacking direction: for a row (isVertical false) on axis 1, for a column on
    // axis 0.
    const bool alongOtherAxis = isVertical != (axis == 1);
    auto& cache = m_ChildSizes[axis];
    cache.clear();
    for (RectTransform* child : m_RectChildren) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        // Cached before scaling, because SetChildrenAlongAxis applies the scale itself and would
        // otherwise count it twice.
        cache.push_back({min, preferred, flexible});
        if (useScale) {
            const float s = child->LocalScale()[axis];
            min *= s;
            preferred *= s;
            flexible *= s;
        }
        if (alongOtherAxis) {
            // Padding 10 with children of 30 and 50 gives 60, set by the larger child.
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + m_Spacing;
            totalPreferred += preferred + m_Spacing;
            totalFlexible += flexible;
        }
    }
    if (!alongOtherAxis && !m_RectChildren.empty()) {
        // The loop adds a spacing after each child, so the last one is taken off. Padding 10,
        // children of 30 and 50 and spacing 5 give 10 + 35 + 55 - 5 = 95. An empty group added
        // none and keeps its bare padding.
        totalMin -= m_Spacing;
        totalPreferred -= m_Spacing;
    }
    // Keeps preferred from falling below minimum, which the interpolation during placement relies
    // on.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const RectTransform* self = GetRectTransform();
    if (self == nullptr) return;
    const float size = self->GetRect().Size()[axis];
    const bool controlSize = axis == 0 ? m_ChildControlWidth : m_ChildControlHeight;
    const bool useScale = axis == 0 ? m_ChildScaleWidth : m_ChildScaleHeight;
    const bool forceExpand = axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
    const float alignment = GetAlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical != (axis == 1);
    const int n = static_cast<int>(m_RectChildren.size());
    const float padding = static_cast<float>(axis == 0 ? m_Padding.Horizontal() : m_Padding.Vertical());

    const auto& cache = m_ChildSizes[axis];
    // When the cached count does not match the children, sizes are measured again instead of read
    // from the cache.
    const bool cached = cache.size() == m_RectChildren.size();
    // Children and cached sizes go through the same mapping, so they stay paired when reversed: of
    // 3 children, position 0 takes entry 2.
    auto index = [&](int k) { return static_cast<size_t>(m_ReverseArrangement ? n - 1 - k : k); };
    auto childAt = [&](int k) { return m_RectChildren[index(k)]; };
    auto sizesOf = [&](int k, float& min, float& preferred, float& flexible) {
        if (cached) {
            const ChildSizes& c = cache[index(k)];
            min = c.min;
            preferred = c.preferred;
            flexible = c.flexible;
        } else {
            GetChildSizes(childAt(k), axis, controlSize, forceExpand, min, preferred, flexible);
        }
    };

    if (alongOtherAxis) {
        const float innerSize = size - padding;
        for (int k = 0; k < n; ++k) {
            RectTransform* child = childAt(k);
            float min, preferred, flexible;
            sizesOf(k, min, preferred, flexible);
            const float scale = useScale ? child->LocalScale()[axis] : 1.0f;
            // A flexible child fills the inner size, others stop at their preferred size. With
            // size 100, padding 10 and preferred 60, the result is 90 if flexible and 60 if not.
            const float required = Mathf::Clamp(innerSize, min, flexible > 0 ? size : preferred);
            const float start = GetStartOffset(axis, required * scale);
            if (controlSize) {
                SetChildAlongAxisWithScale(child, axis, start, required, scale);
            } else {
                // The child keeps its size and is moved within its cell: a cell of 90, a child of
                // 50 and alignment 0.5 shift it by 20.
                const float offsetInCell = (required - child->SizeDelta()[axis]) * alignment;
                SetChildAlongAxisWithScale(child, axis, start + offsetInCell, scale);
            }
        }
        return;
    }

    float pos = static_cast<float>(axis == 0 ? m_Padding.left : m_Padding.top);
    float itemFlexibleMultiplier = 0;
    const float surplus = size - GetTotalPreferredSize(axis);
    if (surplus > 0) {
        // Spare space goes to the flexible children by weight: a surplus of 60 over a total of 3
        // is 20 per unit, so weight 2 gains 40. With no flexible child the whole block is aligned
        // instead, and padding is subtracted because the preferred total includes it.
        if (GetTotalFlexibleSize(axis) == 0)
            pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - padding);
        else if (GetTotalFlexibleSize(axis) > 0)
            itemFlexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
    }
    float minMaxLerp = 0;
    // Equal totals would divide by zero, and then the factor can stay 0. Otherwise it says how far
    // sizes move from minimum to preferred: totals of 100 and 200 in a size of 150 give 0.5, so a
    // child between 20 and 60 gets 40. Below the minimum total the clamp holds 0, and children
    // keep their minimum even if they overflow.
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
        minMaxLerp = Clamp01((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
    for (int k = 0; k < n; ++k) {
        RectTransform* child = childAt(k);
        float min, preferred, flexible;
        sizesOf(k, min, preferred, flexible);
        const float scale = useScale ? child->LocalScale()[axis] : 1.0f;
        float childSize = Mathf::Lerp(min, preferred, minMaxLerp);
        childSize += flexible * itemFlexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxisWithScale(child, axis, pos, childSize, scale);
        } else {
            const float offsetInCell = (childSize - child->SizeDelta()[axis]) * alignment;
            SetChildAlongAxisWithScale(child, axis, pos + offsetInCell, scale);
        }
        // Advances by the scaled cell, not by the child's own size: a cell of 100 at scale 0.5
        // with spacing 5 moves on by 55.
        pos += childSize * scale + m_Spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::VisitFields(FieldVisitor& v) {
    VisitGroupFields(v);
    UiFields::FiniteField(v, *this, "m_Spacing", m_Spacing);
    v.Field("m_ChildForceExpandWidth", m_ChildForceExpandWidth);
    v.Field("m_ChildForceExpandHeight", m_ChildForceExpandHeight);
    v.Field("m_ChildControlWidth", m_ChildControlWidth);
    v.Field("m_ChildControlHeight", m_ChildControlHeight);
    v.Field("m_ChildScaleWidth", m_ChildScaleWidth);
    v.Field("m_ChildScaleHeight", m_ChildScaleHeight);
    v.Field("m_ReverseArrangement", m_ReverseArrangement);
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    // The base step runs before CalcAlongAxis goes through m_RectChildren; the vertical input does
    // not repeat it.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}
// Height is the cross direction of a row, so the tallest child decides it.
void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }
void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, false); }
void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, false); }

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    // Width is the cross direction of a column, so here the widest child decides and the heights
    // add up in the vertical call.
    CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }
void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, true); }
void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, true); }

}  // namespace Engine

ENGINE_REGISTER_TYPE(Engine::HorizontalOrVerticalLayoutGroup, "Engine.UI.HorizontalOrVerticalLayoutGroup", "Engine.UI")
    .Base<Engine::LayoutGroup>();
ENGINE_REGISTER_TYPE(Engine::HorizontalLayoutGroup, "Engine.UI.HorizontalLayoutGroup", "Engine.UI")
    .Base<Engine::HorizontalOrVerticalLayoutGroup>();
ENGINE_REGISTER_TYPE(Engine::VerticalLayoutGroup, "Engine.UI.VerticalLayoutGroup", "Engine.UI")
    .Base<Engine::HorizontalOrVerticalLayoutGroup>();
