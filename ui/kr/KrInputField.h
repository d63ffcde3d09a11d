#pragma once
// KrInputField: the engine input field made usable inside a scroll view: drags scroll the view instead of
// selecting, a tap without a drag still activates the field, and while typing the view follows the caret line.
// Without a scroll view it behaves as the engine field.
#include <string_view>

#include "engine/ui/core/RectTransform.h"
#include "engine/ui/text/TextGenerator.h"
#include "engine/ui/widgets/InputField.h"
#include "engine/ui/widgets/ScrollRect.h"

namespace Travok::UI::KrGUI {

class KrInputField : public Engine::InputField {
public:
    KrInputField() = default;
    KrInputField(const KrInputField& other)
        : Engine::InputField(other), m_ScrollRect(other.m_ScrollRect) {}

    Engine::Ref<Engine::ScrollRect> scrollRect() const noexcept { return m_ScrollRect; }
    void SetscrollRect(Engine::Ref<Engine::ScrollRect> s);

    // Activates and runs the per-frame update at once; with an event the press places the caret, without one
    // the caret goes after the last character.
    void ActivateInputField(Engine::PointerEventData* eventData);
    using Engine::InputField::ActivateInputField;

    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnBeginDrag(Engine::PointerEventData& eventData) override;
    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnEndDrag(Engine::PointerEventData& eventData) override;
    void OnPointerClick(Engine::PointerEventData& eventData) override;
    // Caret following.
    void LayoutComplete() override;
    virtual void Append(std::u16string_view input);
    virtual void Append(char16_t input);

    void RemapReferences(const Engine::CloneContext& context) override;
    void VisitFields(Engine::FieldVisitor& v);

protected:
    void SendOnValueChanged() override;

private:
    void RunUpdateNow();

    Engine::Ref<Engine::ScrollRect> m_ScrollRect;
    bool m_UseDrag = false;
    // The field's own generation of its shown text: the label redraws only after the layout pass.
    Engine::TextGenerator m_InputGenerator;
};

}  // namespace Travok::UI::KrGUI
