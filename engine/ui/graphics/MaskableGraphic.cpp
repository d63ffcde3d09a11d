#include "engine/ui/graphics/MaskableGraphic.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/graphics/CanvasRenderer.h"
#include "engine/ui/graphics/Mask.h"

namespace Engine {

MaskableGraphic::MaskableGraphic() { setUseLegacyMeshGeneration(false); }

void MaskableGraphic::SetMaskable(bool on) {
    if (m_Maskable == on) return;
    m_Maskable = on;
    RecalculateClipping();
    SetMaterialDirty();
}

bool MaskableGraphic::IsMaskGraphic() const {
    const SceneObject* o = SceneObjectPtr();
    if (!o) return false;
    for (const auto& c : o->Components())
        if (auto* m = dynamic_cast<Mask*>(c.get()); m && m->MaskEnabled()) return true;
    return false;
}

std::optional<Rect> MaskableGraphic::ComputeClipRect() const {
    if (!m_Maskable) return std::nullopt;
    std::optional<Rect> clip;
    const SceneObject* self = SceneObjectPtr();
    if (!self) return clip;
    // Masks on ancestors only: a mask's own graphic is not clipped by itself.
    for (const SceneObject* o = self->ParentPtr(); o; o = o->ParentPtr()) {
        for (const auto& c : o->Components()) {
            auto* m = dynamic_cast<Mask*>(c.get());
            if (!m || !m->MaskEnabled()) continue;
            const Rect r = m->WorldRect();
            if (!clip) {
                clip = r;
            } else {
                const float x0 = std::max(clip->XMin(), r.XMin()), y0 = std::max(clip->YMin(), r.YMin());
                const float x1 = std::max(x0, std::min(clip->XMax(), r.XMax()));
                const float y1 = std::max(y0, std::min(clip->YMax(), r.YMax()));
                clip = Rect::MinMaxRect(x0, y0, x1, y1);
            }
        }
    }
    return clip;
}

void MaskableGraphic::RecalculateClipping() {
    CanvasRenderer* r = canvasRenderer();
    if (!r) return;
    const std::optional<Rect> clip = ComputeClipRect();
    if (clip)
        r->EnableRectClipping(*clip);
    else
        r->DisableRectClipping();
    // A mask that hides its graphic keeps it out of the picture.
    const SceneObject* o = SceneObjectPtr();
    bool hide = false;
    if (o)
        for (const auto& c : o->Components())
            if (auto* m = dynamic_cast<Mask*>(c.get()); m && m->MaskEnabled() && !m->showMaskGraphic()) hide = true;
    r->SetHideGraphic(hide);
}

void MaskableGraphic::Rebuild(CanvasUpdate update) {
    Graphic::Rebuild(update);
    if (update == CanvasUpdate::PreRender) RecalculateClipping();
}

void MaskableGraphic::OnEnable() {
    Graphic::OnEnable();
    RecalculateClipping();
}

void MaskableGraphic::OnTransformParentChanged() {
    Graphic::OnTransformParentChanged();
    if (IsActive()) RecalculateClipping();
}

void MaskableGraphic::VisitFields(FieldVisitor& v) {
    Graphic::VisitFields(v);
    v.Field("m_Maskable", m_Maskable);
}

}  // namespace Engine

ENGINE_REGISTER_TYPE(Engine::MaskableGraphic, "Engine.UI.MaskableGraphic", "Engine.UI").Base<Engine::Graphic>();
