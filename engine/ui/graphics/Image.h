#pragma once
// Image: a graphic that draws a sprite, simple, nine-sliced, tiled or filled; also a layout element.
//
// Vertex orders (quads bottom-left, top-left, top-right, bottom-right; triangles 0, 1, 2 and 2, 3, 0):
//   Simple   one quad (the sprite's rectangle; preserve aspect fits it inside the rectangle, centred by pivot).
//   Sliced   nine quads column by column from the left, each column bottom-up (block = 3 x column + row);
//            without fill centre the middle block is left out: 36 or 32 vertices, degenerate quads kept. A sprite
//            without border draws as simple.
//   Tiled    tiles of the sprite's size (its centre between the borders) over the rectangle, partial tiles cut;
//            at most 65,000 vertices: tiles are enlarged evenly when more would be needed.
//   Filled   horizontal (origin left or right), vertical (bottom or top), radial 90, 180, 360; the amount is
//            clamped to [0, 1] and 0 draws nothing.
// Sizes in units: sprite pixels / (sprite pixels per unit / canvas reference pixels per unit) / multiplier.
#include <cstdint>

#include "engine/assets/Sprite.h"
#include "engine/ui/core/LayoutInterfaces.h"
#include "engine/ui/graphics/MaskableGraphic.h"

namespace Engine {

class Image : public MaskableGraphic, public ILayoutElement {
public:
    enum class Type : int32_t { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod : int32_t { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    enum class OriginHorizontal : int32_t { Left = 0, Right = 1 };
    enum class OriginVertical : int32_t { Bottom = 0, Top = 1 };
    enum class Origin90 : int32_t { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
    enum class Origin180 : int32_t { Bottom = 0, Left = 1, Top = 2, Right = 3 };
    enum class Origin360 : int32_t { Bottom = 0, Right = 1, Top = 2, Left = 3 };
    static constexpr int32_t kMaxTiledVertices = 65000;

    Image();
    Image(const Image&) = default;

    Ref<Sprite> sprite() const noexcept { return m_Sprite; }
    virtual void SetSprite(Ref<Sprite> s);
    Ref<Sprite> overrideSprite() const { return activeSprite(); }
    void SetOverrideSprite(Ref<Sprite> s);
    // The override sprite when set, else the sprite.
    Ref<Sprite> activeSprite() const { return m_OverrideSprite ? m_OverrideSprite : m_Sprite; }

    Type type() const noexcept { return m_Type; }
    void SetType(Type t);
    bool preserveAspect() const noexcept { return m_PreserveAspect; }
    void SetPreserveAspect(bool on);
    bool fillCenter() const noexcept { return m_FillCenter; }
    void SetFillCenter(bool on);
    FillMethod fillMethod() const noexcept { return m_FillMethod; }
    void SetFillMethod(FillMethod m);
    float fillAmount() const noexcept { return m_FillAmount; }
    void SetFillAmount(float amount);  // clamped to [0, 1]; NaN counts as 0
    bool fillClockwise() const noexcept { return m_FillClockwise; }
    void SetFillClockwise(bool on);
    int32_t fillOrigin() const noexcept { return m_FillOrigin; }
    void SetFillOrigin(int32_t origin);
    float pixelsPerUnitMultiplier() const noexcept { return m_PixelsPerUnitMultiplier; }
    void SetPixelsPerUnitMultiplier(float m);  // at least 0.01
    // Sprite pixels per unit over the canvas's reference pixels per unit (100 without a canvas).
    float pixelsPerUnit() const;
    float multipliedPixelsPerUnit() const { return pixelsPerUnit() * m_PixelsPerUnitMultiplier; }
    bool hasBorder() const;

    Ref<Texture2D> mainTexture() const override;
    // The sprite's size in units.
    void SetNativeSize() override;

    // ILayoutElement
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float MinWidth() const override { return 0; }
    float PreferredWidth() const override;
    float FlexibleWidth() const override { return -1; }
    float MinHeight() const override { return 0; }
    float PreferredHeight() const override;
    float FlexibleHeight() const override { return -1; }
    int LayoutPriority() const override { return 0; }

    void VisitFields(FieldVisitor& v);

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    using MaskableGraphic::OnPopulateMesh;

private:
    void GenerateSimpleSprite(VertexHelper& vh, bool preserveAspect);
    void GenerateSlicedSprite(VertexHelper& vh);
    void GenerateTiledSprite(VertexHelper& vh);
    void GenerateFilledSprite(VertexHelper& vh, bool preserveAspect);
    Vector4 GetDrawingDimensions(bool shouldPreserveAspect) const;

    Ref<Sprite> m_Sprite;
    Ref<Sprite> m_OverrideSprite;
    Type m_Type = Type::Simple;
    bool m_PreserveAspect = false;
    bool m_FillCenter = true;
    FillMethod m_FillMethod = FillMethod::Radial360;
    float m_FillAmount = 1.0f;
    bool m_FillClockwise = true;
    int32_t m_FillOrigin = 0;
    float m_PixelsPerUnitMultiplier = 1.0f;
};

}  // namespace Engine
