/*
 * Stores hand-set layout sizes and asks for a rebuild when one really changes. The size setters go
 * through SetValue, while the flag and the priority make their own comparison; each then calls
 * SetDirty, which marks the object's rect with LayoutRebuilder. VisitFields hands the same values
 * to a field visitor by name.
 */
#include "engine/ui/layout/LayoutElement.h"

#include <cmath>

#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/core/LayoutRebuilder.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/core/UiFields.h"

namespace Engine {

void LayoutElement::SetDirty() {
    // Without a scene object nothing is marked; a setter has still stored its value by then.
    if (SceneObjectPtr() == nullptr) return;
    LayoutRebuilder::MarkLayoutForRebuild(GetRectTransform());
}

void LayoutElement::SetValue(float& field, float v) {
    // NaN and infinities are dropped and the old value stays. NaN compares unequal even to itself,
    // so the equality test alone would let it through. Negative values pass, which lets a caller
    // unset a size again with -1.
    if (field == v || !std::isfinite(v)) return;
    field = v;
    SetDirty();
}

void LayoutElement::SetIgnoreLayout(bool on) {
    if (m_IgnoreLayout == on) return;
    m_IgnoreLayout = on;
    SetDirty();
}
void LayoutElement::SetMinWidth(float v) { SetValue(m_MinWidth, v); }
void LayoutElement::SetMinHeight(float v) { SetValue(m_MinHeight, v); }
void LayoutElement::SetPreferredWidth(float v) { SetValue(m_PreferredWidth, v); }
void LayoutElement::SetPreferredHeight(float v) { SetValue(m_PreferredHeight, v); }
void LayoutElement::SetFlexibleWidth(float v) { SetValue(m_FlexibleWidth, v); }
void LayoutElement::SetFlexibleHeight(float v) { SetValue(m_FlexibleHeight, v); }
void LayoutElement::SetLayoutPriority(int v) {
    if (m_LayoutPriority == v) return;
    m_LayoutPriority = v;
    SetDirty();
}

void LayoutElement::VisitFields(FieldVisitor& v) {
    v.Field("m_IgnoreLayout", m_IgnoreLayout);
    UiFields::FiniteField(v, *this, "m_MinWidth", m_MinWidth);
    UiFields::FiniteField(v, *this, "m_MinHeight", m_MinHeight);
    UiFields::FiniteField(v, *this, "m_PreferredWidth", m_PreferredWidth);
    UiFields::FiniteField(v, *this, "m_PreferredHeight", m_PreferredHeight);
    UiFields::FiniteField(v, *this, "m_FlexibleWidth", m_FlexibleWidth);
    UiFields::FiniteField(v, *this, "m_FlexibleHeight", m_FlexibleHeight);
    v.Field("m_LayoutPriority", m_LayoutPriority);
}

}  // namespace Engine

ENGINE_REGISTER_TYPE(Engine::LayoutElement, "Engine.UI.LayoutElement", "Engine.UI").Base<Engine::UIBehaviour>();
