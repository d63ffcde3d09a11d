/*
 * Mirrors a raw image's geometry after the base class has updated it, and yields an empty mesh
 * when there is no texture and culling is on.
 */
#include "ui/kr/images/KrRawImage.h"

#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "ui/kr/images/KrImage.h"

namespace Travok::UI::KrGUI {

void KrRawImage::UpdateGeometry() {
    Engine::RawImage::UpdateGeometry();
    // Has to follow the base update, because the flip is applied to what the canvas renderer
    // holds.
    if (m_flipVertical || m_flipHorizontal) KrApplyFlip(canvasRenderer(), m_flipVertical, m_flipHorizontal);
}

void KrRawImage::OnPopulateMesh(Engine::VertexHelper& vh) {
    // With culling off, a missing texture still goes through the base mesh.
    if (!texture() && m_CullNoneSprite) {
        vh.Clear();
        return;
    }
    Engine::RawImage::OnPopulateMesh(vh);
}

void KrRawImage::VisitFields(Engine::FieldVisitor& v) {
    Engine::RawImage::VisitFields(v);
    v.Field("m_flipVertical", m_flipVertical);
    v.Field("m_flipHorizontal", m_flipHorizontal);
    v.Field("m_CullNoneSprite", m_CullNoneSprite);
}

}  // namespace Travok::UI::KrGUI

ENGINE_REGISTER_TYPE(Travok::UI::KrGUI::KrRawImage, "Travok.UI.KrGUI.KrRawImage", "Assembly-CSharp")
    .Base<Engine::RawImage>();
