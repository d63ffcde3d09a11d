#include "engine/ui/graphics/Mask.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/graphics/Graphic.h"
#include "engine/ui/graphics/MaskableGraphic.h"

namespace Engine {

Graphic* Mask::graphic() const {
    const SceneObject* o = SceneObjectPtr();
    if (!o) return nullptr;
    for (const auto& c : o->Components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && !g->IsDestroyed()) return g;
    return nullptr;
}

bool Mask::MaskEnabled() const {
    const Graphic* g = graphic();
    return IsActive() && g && g->IsActive();
}

Rect Mask::WorldRect() const {
    const RectTransform* rt = GetRectTransform();
    if (!rt) return Rect::zero;
    const auto c = rt->GetWorldCorners();
    float x0 = c[0].x, y0 = c[0].y, x1 = x0, y1 = y0;
    for (const Vector3& p : c) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

bool Mask::IsRaycastLocationValid(Vector2 screenPoint) const {
    if (!IsActive()) return true;
    const RectTransform* rt = GetRectTransform();
    if (!rt) return true;
    Vector3 local;
    if (!rt->TryInverseTransformPoint({screenPoint.x, screenPoint.y, 0}, local)) return false;
    return rt->GetRect().Contains({local.x, local.y});
}

void Mask::SetShowMaskGraphic(bool on) {
    if (m_ShowMaskGraphic == on) return;
    m_ShowMaskGraphic = on;
    if (auto* g = dynamic_cast<MaskableGraphic*>(graphic())) g->RecalculateClipping();
    if (Graphic* g = graphic()) g->SetMaterialDirty();
}

void Mask::DirtyBelow() {
    SceneObject* o = SceneObjectPtr();
    if (!o) return;
    for (const Ref<MaskableGraphic>& g : o->GetComponentsInChildren<MaskableGraphic>()) {
        g->RecalculateClipping();
        g->SetMaterialDirty();
    }
}

void Mask::OnEnable() { DirtyBelow(); }
void Mask::OnDisable() { DirtyBelow(); }

void Mask::VisitFields(FieldVisitor& v) { v.Field("m_ShowMaskGraphic", m_ShowMaskGraphic); }

}  // namespace Engine

ENGINE_REGISTER_TYPE(Engine::Mask, "Engine.UI.Mask", "Engine.UI").Base<Engine::UIBehaviour>();
