#pragma once
// KrRating: a star rating built from two rows of star images under layout groups: a background row of
// `total` stars and a highlight row on top filled up to a fractional `current`.
#include <cstdint>

#include "engine/assets/Sprite.h"
#include "engine/ui/core/UIBehaviour.h"
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"

namespace Travok::UI::KrGUI {

class KrRating : public Engine::UIBehaviour {
public:
    KrRating() = default;
    KrRating(const KrRating&) = default;

    Engine::Ref<Engine::Sprite> backgroundImage() const noexcept { return m_BackgroundImage; }
    void SetbackgroundImage(Engine::Ref<Engine::Sprite> s);
    Engine::Ref<Engine::Sprite> highlightImage() const noexcept { return m_HighlightImage; }
    void SethighlightImage(Engine::Ref<Engine::Sprite> s);
    Engine::Ref<Engine::HorizontalOrVerticalLayoutGroup> background() const noexcept { return m_Background; }
    void Setbackground(Engine::Ref<Engine::HorizontalOrVerticalLayoutGroup> g) { m_Background = std::move(g); }
    Engine::Ref<Engine::HorizontalOrVerticalLayoutGroup> highlight() const noexcept { return m_Highlight; }
    void Sethighlight(Engine::Ref<Engine::HorizontalOrVerticalLayoutGroup> g) { m_Highlight = std::move(g); }
    float spacing() const;
    void Setspacing(float value);
    int32_t total() const noexcept { return m_Total; }
    // At least 0; rebuilds the rows (the current value is not re-clamped).
    void Settotal(int32_t value);
    float current() const noexcept { return m_Current; }
    // Clamped to [0, total].
    void Setcurrent(float value);

    void UpdateDisplay();
    void UpdateCurrent();
    void UpdateSpacing();

    void RemapReferences(const Engine::CloneContext& context) override;
    void VisitFields(Engine::FieldVisitor& v);

protected:
    void Awake() override;

private:
    static void UpdateSprite(const Engine::Ref<Engine::Sprite>& sprite, Engine::HorizontalOrVerticalLayoutGroup* row);
    void UpdateStar(const Engine::Ref<Engine::Sprite>& sprite, Engine::HorizontalOrVerticalLayoutGroup* row);

    Engine::Ref<Engine::Sprite> m_BackgroundImage;
    Engine::Ref<Engine::Sprite> m_HighlightImage;
    Engine::Ref<Engine::HorizontalOrVerticalLayoutGroup> m_Background;
    Engine::Ref<Engine::HorizontalOrVerticalLayoutGroup> m_Highlight;
    float m_Spacing = 0;
    int32_t m_Total = 0;
    float m_Current = 0;
};

}  // namespace Travok::UI::KrGUI
