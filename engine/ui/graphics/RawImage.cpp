#include "engine/ui/graphics/RawImage.h"

#include <cmath>

#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/core/UiFields.h"

namespace Engine {

RawImage::RawImage() = default;

void RawImage::SetTexture(Ref<Texture2D> t) {
    if (m_Texture == t) return;
    m_Texture = std::move(t);
    SetVerticesDirty();
    SetMaterialDirty();
}

void RawImage::SetUvRect(Rect r) {
    if (m_UVRect == r) return;
    m_UVRect = r;
    SetVerticesDirty();
}

Ref<Texture2D> RawImage::mainTexture() const {
    if (m_Texture) return m_Texture;
    return MaskableGraphic::mainTexture();
}

void RawImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    const Ref<Texture2D> t = mainTexture();
    if (!rt || !t) return;
    const float w = std::round(static_cast<float>(t->Width()) * m_UVRect.width);
    const float h = std::round(static_cast<float>(t->Height()) * m_UVRect.height);
    rt->SetAnchorMax(rt->AnchorMin());
    rt->SetSizeDelta({w, h});
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const Ref<Texture2D> t = mainTexture();
    if (!t) return;
    const Rect r = GetPixelAdjustedRect();
    const Rect uv = m_UVRect;
    const Color32 c(m_Color);
    vh.AddVert({r.XMin(), r.YMin(), 0}, c, {uv.XMin(), uv.YMin()});
    vh.AddVert({r.XMin(), r.YMax(), 0}, c, {uv.XMin(), uv.YMax()});
    vh.AddVert({r.XMax(), r.YMax(), 0}, c, {uv.XMax(), uv.YMax()});
    vh.AddVert({r.XMax(), r.YMin(), 0}, c, {uv.XMax(), uv.YMin()});
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

void RawImage::VisitFields(FieldVisitor& v) {
    MaskableGraphic::VisitFields(v);
    v.Field("m_Texture", m_Texture);
    UiFields::Checked(
        v, *this, "m_UVRect", m_UVRect,
        [](const Rect& r) {
            return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
        },
        "is not finite");
}

}  // namespace Engine

ENGINE_REGISTER_TYPE(Engine::RawImage, "Engine.UI.RawImage", "Engine.UI").Base<Engine::MaskableGraphic>();
