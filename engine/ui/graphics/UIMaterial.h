#pragma once
// UIMaterial: what a UI graphic is drawn with: a main texture (none: the graphic's own) and a tint.
// The engine's default UI material draws the graphic's texture untinted.
#include <string>

#include "engine/assets/Texture2D.h"
#include "engine/base/MathTypes.h"
#include "engine/core/Object.h"

namespace Engine {

class UIMaterial : public Object {
public:
    UIMaterial() = default;
    explicit UIMaterial(std::string name) : Object(std::move(name)) {}

    static Ref<UIMaterial> DefaultUI();

    Ref<Texture2D> MainTexture() const noexcept { return m_MainTexture; }
    void SetMainTexture(Ref<Texture2D> t) { m_MainTexture = std::move(t); }
    Color Tint() const noexcept { return m_Tint; }
    void SetTint(Color c) { m_Tint = c; }

private:
    Ref<Texture2D> m_MainTexture;
    Color m_Tint = Color::white;
};

}  // namespace Engine
