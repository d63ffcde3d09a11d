#pragma once
// TextMoreInfoEffect: a KrText that, when its text does not fit one row, draws the visible characters again
// followed by a marker such as "...".
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/MathTypes.h"
#include "engine/ui/text/TextGenerator.h"
#include "ui/kr/text/KrText.h"

enum class TextMoreInfoAligment : int32_t { OneRow_With_RectTransform_X = 0 };

class TextMoreInfoEffect : public Travok::UI::KrGUI::KrText {
public:
    TextMoreInfoEffect() = default;
    TextMoreInfoEffect(const TextMoreInfoEffect& other)
        : Travok::UI::KrGUI::KrText(other),
          moreInfoAligment(other.moreInfoAligment),
          moreInfoText(other.moreInfoText),
          moreInfoOffsetX(other.moreInfoOffsetX) {}

    void ModifyMesh(Engine::Text& text, Engine::VertexHelper& vh);
    void OneRow_With_RectTransform_X(Engine::Text& text, Engine::VertexHelper& vh);
    // Runs the step of the current alignment.
    void PostDealTextEffect(Engine::Text& text, Engine::VertexHelper& vh);

    TextMoreInfoAligment moreInfoAligment = TextMoreInfoAligment::OneRow_With_RectTransform_X;
    std::string moreInfoText = "...";
    Engine::Vector2 moreInfoOffsetX{0, 0};

    void VisitFields(Engine::FieldVisitor& v);

protected:
    void OnPopulateMesh(Engine::VertexHelper& vh) override;
    using Travok::UI::KrGUI::KrText::OnPopulateMesh;

private:
    std::vector<Engine::UIVertex> tempVertes = std::vector<Engine::UIVertex>();
    Engine::Vector3 m_BoundsMin{}, m_BoundsMax{};
    Engine::TextGenerator m_Wider;   // the text again at 1.5 times the rectangle
    Engine::TextGenerator m_Marker;  // the marker
};
