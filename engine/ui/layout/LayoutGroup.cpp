/*
 * Collects the children a group lays out, holds the group's total sizes, and turns a distance from
 * the start edge into an anchored placement. CalculateLayoutInputHorizontal has to run first in a
 * pass, since it refills m_RectChildren and clears m_Tracker; derived groups then report totals
 * through SetLayoutInputForAxis and place children with the SetChildAlongAxis family. Axis 0 is
 * horizontal and 1 is vertical throughout.
 */
#include "engine/ui/layout/LayoutGroup.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/core/LayoutRebuilder.h"
#include "engine/ui/core/UiCast.h"
#include "engine/ui/core/UiFields.h"

namespace Engine {

// Copies the settings only. The child list, the tracker and the totals describe the source's own
// children, so the copy starts without them until its first input calculation.
LayoutGroup::LayoutGroup(const LayoutGroup& other)
    : UIBehaviour(other), m_Padding(other.m_Padding), m_ChildAlignment(other.m_ChildAlignment) {}

void LayoutGroup::SetPadding(RectOffset p) { SetProperty(m_Padding, p); }
void LayoutGroup::SetChildAlignment(TextAnchor a) { SetProperty(m_ChildAlignment, a); }

void LayoutGroup::CalculateLayoutInputHorizontal() {
    // Emptied before the early return, so that a group without a scene object keeps no raw
    // pointers from an earlier pass.
    m_RectChildren.clear();
    const SceneObject* o = SceneObjectPtr();
    if (o == nullptr) return;
    for (const auto& child : o->Children()) {
        if (child->IsDestroyed() || !child->ActiveInHierarchy()) continue;
        auto* rt = UiCast<RectTransform>(child->TransformPtr());
        if (rt == nullptr) continue;
        bool ignored = false;
        for (const auto& c : child->Components()) {
            auto* ig = UiCast<ILayoutIgnorer>(c.get());
            // One enabled ignorer is enough to leave the child out; a disabled one has no say,
            // even with its flag set.
            if (ig != nullptr && c->IsActiveAndEnabled() && ig->IgnoreLayout()) {
                ignored = true;
                break;
            }
        }
        if (!ignored) m_RectChildren.push_back(rt);
    }
    // Drops the records of children that have left the group; those placed later in the pass are
    // added again.
    m_Tracker.Clear();
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    // Relies on the anchors being numbered row by row, three to a row, from 0. Value 4 gives 4 % 3
    // = 1 and 4 / 3 = 1, so 0.5 on both axes.
    const int a = static_cast<int>(m_ChildAlignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const RectTransform* rt = GetRectTransform();
    const float required = requiredSpaceWithoutPadding +
                           static_cast<float>(axis == 0 ? m_Padding.Horizontal() : m_Padding.Vertical());
    const float available = rt ? rt->GetRect().Size()[axis] : 0.0f;
    // Negative when the content is larger than the group: centred content then overflows both ends
    // equally. With height 100, padding 5 + 5 and content 54 the surplus is 36, and middle
    // alignment starts at 5 + 18 = 23.
    const float surplus = available - required;
    return static_cast<float>(axis == 0 ? m_Padding.left : m_Padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    m_TotalMinSize[axis] = totalMin;
    m_TotalPreferredSize[axis] = totalPreferred;
    m_TotalFlexibleSize[axis] = totalFlexible;
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos) {
    SetChildAlongAxisWithScale(rect, axis, pos, 1.0f);
}
void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size) {
    SetChildAlongAxisWithScale(rect, axis, pos, size, 1.0f);
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float scaleFactor) {
    if (rect == nullptr) return;
    m_Tracker.Add(this, rect,
                  DrivenTransformProperties::Anchors |
                      (axis == 0 ? DrivenTransformProperties::AnchoredPositionX : DrivenTransformProperties::AnchoredPositionY));
    const Vector2 size = rect->SizeDelta();
    const Vector2 pivot = rect->Pivot();
    Vector2 anchored = rect->AnchoredPosition();
    // Position counts from the top-left anchor to the pivot. As y points up, the vertical distance
    // is negated and the pivot's share is taken from the top: pos 5, height 20 and pivot 0.5 give
    // -5 - 10 = -15.
    anchored[axis] = axis == 0 ? pos + size[axis] * pivot[axis] * scaleFactor
                               : -pos - size[axis] * (1.0f - pivot[axis]) * scaleFactor;
    rect->SetPlacement(Vector2(0, 1), Vector2(0, 1), anchored, size, pivot);
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float size, float scaleFactor) {
    if (rect == nullptr) return;
    m_Tracker.Add(this, rect,
                  DrivenTransformProperties::Anchors |
                      (axis == 0 ? DrivenTransformProperties::AnchoredPositionX | DrivenTransformProperties::SizeDeltaX
                                 : DrivenTransformProperties::AnchoredPositionY | DrivenTransformProperties::SizeDeltaY));
    Vector2 sizeDelta = rect->SizeDelta();
    // Both anchors end up on one point, where the size delta is the full size of the rect, so the
    // size can be stored as it is.
    sizeDelta[axis] = size;
    const Vector2 pivot = rect->Pivot();
    Vector2 anchored = rect->AnchoredPosition();
    anchored[axis] = axis == 0 ? pos + size * pivot[axis] * scaleFactor : -pos - size * (1.0f - pivot[axis]) * scaleFactor;
    rect->SetPlacement(Vector2(0, 1), Vector2(0, 1), anchored, sizeDelta, pivot);
}

bool LayoutGroup::IsRootLayoutGroup() const {
    const RectTransform* rt = GetRectTransform();
    return rt == nullptr || !LayoutRebuilder::HasActiveLayoutGroup(rt->ParentRect());
}

void LayoutGroup::SetDirty() {
    if (!IsActive()) return;
    LayoutRebuilder::MarkLayoutForRebuild(GetRectTransform());
}

void LayoutGroup::OnDisable() {
    // SetDirty returns early for an inactive component, so the mark below is made directly.
    m_Tracker.Clear();
    // No longer a group: the parent's group (if any) lays this object out as a plain child.
    if (SceneObjectPtr() != nullptr) LayoutRebuilder::MarkLayoutForRebuild(GetRectTransform());
}

void LayoutGroup::OnRectTransformDimensionsChange() {
    // A nested group can be resized by the group above it during a pass; marking then would queue
    // another rebuild for a change the layout made itself.
    if (IsRootLayoutGroup()) SetDirty();
}

void LayoutGroup::VisitGroupFields(FieldVisitor& v) {
    v.Field("m_Padding", m_Padding);
    // The bounds span the values for which GetAlignmentOnAxis yields 0, 0.5 or 1.
    UiFields::EnumField(v, *this, "m_ChildAlignment", m_ChildAlignment, TextAnchor::UpperLeft, TextAnchor::LowerRight);
}

}  // namespace Engine

ENGINE_REGISTER_TYPE(Engine::LayoutGroup, "Engine.UI.LayoutGroup", "Engine.UI").Base<Engine::UIBehaviour>();
