/*
 * Routes pointer input either to the engine field or to the scroll view, depending on whether
 * m_ScrollRect is set. With a scroll view, a press does nothing yet, a drag moves the view and a
 * click without a drag activates the field. A text change asks for a layout rebuild, and
 * LayoutComplete then moves the view if the caret line is out of sight.
 */
#include "ui/kr/KrInputField.h"

#include <cmath>

#include "engine/base/Saturate.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "engine/ui/events/EventData.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/text/Text.h"

namespace Travok::UI::KrGUI {

void KrInputField::SetscrollRect(Engine::Ref<Engine::ScrollRect> s) { m_ScrollRect = std::move(s); }

void KrInputField::RunUpdateNow() {
    Engine::BaseEventData e(Engine::EventSystem::current());
    OnUpdateSelected(e);
}

void KrInputField::ActivateInputField(Engine::PointerEventData* eventData) {
    Engine::InputField::ActivateInputField();
    // This runs before the caret is placed, so the positions set below are the ones that last.
    RunUpdateNow();
    if (eventData) {
        Engine::InputField::OnPointerDown(*eventData);
    } else {
        const auto end = static_cast<int32_t>(textUnits().size());
        // Caret and focus get the same index, so nothing is selected.
        SetCaretPosition(end);
        SetSelectionFocusPosition(end);
    }
}

void KrInputField::OnPointerDown(Engine::PointerEventData& eventData) {
    if (m_ScrollRect) return;  // the click decides, once it is clear there was no drag
    Engine::InputField::OnPointerDown(eventData);
}

void KrInputField::OnBeginDrag(Engine::PointerEventData& eventData) {
    if (!m_ScrollRect) {
        Engine::InputField::OnBeginDrag(eventData);
        return;
    }
    m_ScrollRect->OnBeginDrag(eventData);
    // Marks the gesture as a scroll until OnEndDrag, so that OnPointerClick can tell it from a
    // tap.
    m_UseDrag = true;
}

void KrInputField::OnDrag(Engine::PointerEventData& eventData) {
    if (!m_ScrollRect) {
        Engine::InputField::OnDrag(eventData);
        return;
    }
    m_ScrollRect->OnDrag(eventData);
}

void KrInputField::OnEndDrag(Engine::PointerEventData& eventData) {
    if (!m_ScrollRect) {
        Engine::InputField::OnEndDrag(eventData);
        return;
    }
    m_ScrollRect->OnEndDrag(eventData);
    m_UseDrag = false;
}

void KrInputField::OnPointerClick(Engine::PointerEventData& eventData) {
    if (!m_ScrollRect) {
        Engine::InputField::OnPointerClick(eventData);
        return;
    }
    // A click that arrives before OnEndDrag belongs to the drag and must not activate the field.
    if (m_UseDrag) return;
    ActivateInputField(&eventData);
}

void KrInputField::SendOnValueChanged() {
    Engine::InputField::SendOnValueChanged();
    if (!m_ScrollRect) return;
    // Registering the field is what brings the later LayoutComplete call, where the caret line is
    // followed.
    Engine::CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(Engine::SharedCanvasElement(this));
}

void KrInputField::LayoutComplete() {
    if (!m_ScrollRect) return;
    Engine::Text* label = textComponent();
    Engine::RectTransform* content = m_ScrollRect->content();
    auto* viewRect = m_ScrollRect->SceneObjectPtr() ? m_ScrollRect->GetComponent<Engine::RectTransform>().Get() : nullptr;
    Engine::RectTransform* own = GetComponent<Engine::RectTransform>().Get();
    if (!label || !content || !viewRect || !own) return;
    const Engine::RectTransform* labelRect = label->rectTransform();
    // The generator works in pixels, so the label's size is scaled up here and the line's top is
    // scaled back below.
    const Engine::Vector2 extents = (labelRect ? labelRect->GetRect().Size() : Engine::Vector2()) * label->pixelsPerUnit();
    m_InputGenerator.Populate(label->text(), label->GetGenerationSettings(extents));
    const auto& lines = m_InputGenerator.lines();
    if (lines.empty()) return;
    // The label holds only the drawn part of the text, so the caret is counted from the first
    // drawn character and kept from going negative.
    const int32_t c = std::max(caretPosition() - firstDrawnCharacter(), 0);
    std::size_t line = 0;
    for (std::size_t k = 0; k < lines.size(); ++k)
        if (lines[k].startCharIdx <= c) line = k;
    const float t = lines[line].topY / label->pixelsPerUnit();
    const float h = viewRect->SizeDelta().y;
    const Engine::Rect r = own->GetRect();
    const float m = r.YMin() + r.height;
    // The height of the view's top edge in the field's own space: with the field's top at 0 and
    // the content moved up by 100, it is -100.
    const float v = static_cast<float>(Engine::SaturateToInt32(std::floor(m - content->AnchoredPosition().y)));
    const float f = static_cast<float>(label->fontSize());
    // The line is fully visible when its top is not above the view and its bottom, one font size
    // lower, is not below it.
    if (t <= v && t >= v - h + f) return;
    // A field exactly as tall as the view has nothing to scroll to.
    const float room = own->SizeDelta().y - h;
    if (room == 0) return;
    // Position 1 is the top. For a line top at -280, field top 0, font size 20, view 200 and field
    // 600, this gives (280 + 20 - 200) / 400 = 0.25, so 0.75. Lines within the first view height
    // give a negative amount, which is raised to 0 and shows the top.
    m_ScrollRect->SetVerticalNormalizedPosition(1 - std::max(0.0f, (std::fabs(t - m) + f - h) / room));
}

void KrInputField::Append(std::u16string_view input) {
    for (char16_t ch : input) Append(ch);
}

// Sends the unit through ProcessKey as a text key, so it takes the same path as typed input.
void KrInputField::Append(char16_t input) {
    Engine::KeyEvent key;
    key.kind = Engine::KeyEvent::Kind::Text;
    key.text = std::u16string(1, input);
    ProcessKey(key);
}

void KrInputField::RemapReferences(const Engine::CloneContext& context) {
    Engine::InputField::RemapReferences(context);
    m_ScrollRect = context.Remap(m_ScrollRect);
}

void KrInputField::VisitFields(Engine::FieldVisitor& v) {
    Engine::InputField::VisitFields(v);
    v.Field("m_ScrollRect", m_ScrollRect);
}

}  // namespace Travok::UI::KrGUI

ENGINE_REGISTER_TYPE(Travok::UI::KrGUI::KrInputField, "Travok.UI.KrGUI.KrInputField", "Assembly-CSharp")
    .Base<Engine::InputField>();
