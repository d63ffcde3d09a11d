#pragma once
// Sprite: a rectangle of a texture with a pivot, nine-slice border and pixels-per-unit scale.
// A sprite packed into an atlas carries the atlas's tag.
#include <string>

#include "engine/assets/Texture2D.h"
#include "engine/base/MathTypes.h"
#include "engine/core/Object.h"

namespace Engine {

class Sprite : public Object {
public:
    static constexpr float kDefaultPixelsPerUnit = 100.0f;

    Sprite() = default;
    // rect in texture pixels (from the bottom-left corner), pivot relative to the rect (0.5, 0.5 is the
    // centre), border as (left, bottom, right, top) pixels. Raises ArgumentException for a rect outside the
    // texture or a pixels-per-unit of 0 or less; ArgumentNullException for no texture.
    static Ref<Sprite> Create(const Ref<Texture2D>& texture, const Engine::Rect& rect,
                              Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = kDefaultPixelsPerUnit,
                              Vector4 border = {}, std::string name = "");

    const Engine::Rect& Rect() const noexcept { return m_Rect; }
    Ref<Texture2D> Texture() const noexcept { return m_Texture; }
    Vector4 Border() const noexcept { return m_Border; }
    float PixelsPerUnit() const noexcept { return m_PixelsPerUnit; }
    Vector2 Pivot() const noexcept { return m_Pivot; }
    // Empty for a sprite that is not packed into an atlas.
    const std::string& AtlasTag() const noexcept { return m_AtlasTag; }
    bool Packed() const noexcept { return !m_AtlasTag.empty(); }

private:
    friend class SpriteAtlas;
    Ref<Texture2D> m_Texture;
    Engine::Rect m_Rect;
    Vector2 m_Pivot{0.5f, 0.5f};
    float m_PixelsPerUnit = kDefaultPixelsPerUnit;
    Vector4 m_Border{};
    std::string m_AtlasTag;
};

}  // namespace Engine
