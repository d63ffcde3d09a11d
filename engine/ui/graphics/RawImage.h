#pragma once
// RawImage: a graphic that draws a texture through a rectangle of texture coordinates, as one quad
// (bottom-left, top-left, top-right, bottom-right).
#include "engine/ui/graphics/MaskableGraphic.h"

namespace Engine {

class RawImage : public MaskableGraphic {
public:
    RawImage();
    RawImage(const RawImage&) = default;

    Ref<Texture2D> texture() const noexcept { return m_Texture; }
    void SetTexture(Ref<Texture2D> t);
    Rect uvRect() const noexcept { return m_UVRect; }
    void SetUvRect(Rect r);

    // The texture, else the material's, else white.
    Ref<Texture2D> mainTexture() const override;
    // The texture's size times the size of the coordinate rectangle.
    void SetNativeSize() override;
    void VisitFields(FieldVisitor& v);

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    using MaskableGraphic::OnPopulateMesh;

private:
    Ref<Texture2D> m_Texture;
    Rect m_UVRect{0, 0, 1, 1};
};

}  // namespace Engine
