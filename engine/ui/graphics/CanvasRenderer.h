#pragma once
// CanvasRenderer: what a graphic last handed over to be drawn: mesh, colour, texture, material and clip rectangle.
// The picture of a canvas (CanvasPicture) draws from these.
#include <optional>

#include "engine/assets/Texture2D.h"
#include "engine/base/MathTypes.h"
#include "engine/core/Component.h"
#include "engine/ui/graphics/UIMaterial.h"
#include "engine/ui/graphics/UIMesh.h"

namespace Engine {

class CanvasRenderer : public Component {
public:
    CanvasRenderer();
    CanvasRenderer(const CanvasRenderer&) = default;

    void SetMesh(const UIMesh& mesh) { m_Mesh = mesh; }
    const UIMesh& GetMesh() const noexcept { return m_Mesh; }
    void Clear() { m_Mesh.Clear(); }

    Color GetColor() const noexcept { return m_Color; }
    void SetColor(Color c) { m_Color = c; }
    float GetAlpha() const noexcept { return m_Color.a; }
    void SetAlpha(float a) { m_Color.a = a; }

    Ref<Texture2D> GetTexture() const noexcept { return m_Texture; }
    void SetTexture(Ref<Texture2D> t) { m_Texture = std::move(t); }
    Ref<UIMaterial> GetMaterial() const noexcept { return m_Material; }
    void SetMaterial(Ref<UIMaterial> m) { m_Material = std::move(m); }

    // World rectangle outside which nothing of this renderer is drawn.
    void EnableRectClipping(Rect worldRect) { m_Clip = worldRect; }
    void DisableRectClipping() { m_Clip.reset(); }
    bool HasRectClipping() const noexcept { return m_Clip.has_value(); }
    const std::optional<Rect>& ClipRect() const noexcept { return m_Clip; }

    // Culled renderers draw nothing.
    bool Cull() const noexcept { return m_Cull; }
    void SetCull(bool on) { m_Cull = on; }
    // Drawn with its colour but nothing visible (a mask's hidden graphic).
    bool HideGraphic() const noexcept { return m_Hide; }
    void SetHideGraphic(bool on) { m_Hide = on; }

private:
    UIMesh m_Mesh;
    Color m_Color = Color::white;
    Ref<Texture2D> m_Texture;
    Ref<UIMaterial> m_Material;
    std::optional<Rect> m_Clip;
    bool m_Cull = false;
    bool m_Hide = false;
};

}  // namespace Engine
