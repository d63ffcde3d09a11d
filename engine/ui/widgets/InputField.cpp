/*
 * Keeps an editable UTF-16 text with a selection anchor and a focus, and mirrors it into a text
 * component and a placeholder. Focus is the flag m_AllowInput: ActivateInputField sets it,
 * DeactivateInputField clears it and reports the end of the edit, and keys and drags are ignored
 * without it. Queued keys go from OnUpdateSelected to ProcessKey, which edits the text and then
 * notifies and refreshes the label once if the text differs. Presses and drags go through
 * GetCharacterIndexFromPosition, which reads the label's generated layout.
 */
#include "engine/ui/widgets/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Utf16.h"
#include "engine/core/Clone.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "engine/ui/core/RectTransformUtility.h"
#include "engine/ui/core/UiFields.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/text/Text.h"

namespace Engine {

// A copy takes the text and settings but starts unfocused, with both positions at 0 and no
// listeners, as those members are left to their defaults. The two component references still name
// the original's objects until RemapReferences runs.
InputField::InputField(const InputField& other)
    : Selectable(other),
      ICanvasElement(other),
      m_Text(other.m_Text),
      m_TextComponent(other.m_TextComponent),
      m_Placeholder(other.m_Placeholder),
      m_CharacterLimit(other.m_CharacterLimit),
      m_LineType(other.m_LineType),
      m_ReadOnly(other.m_ReadOnly) {}

// Repeats the unregistering of OnDisable, so the registry holds no entry for a field that is gone.
InputField::~InputField() { CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this); }

std::string InputField::text() const { return Utf16::ToUtf8(m_Text); }
Text* InputField::textComponent() const noexcept { return m_TextComponent ? m_TextComponent.Get() : nullptr; }
void InputField::SetTextComponent(const Ref<Text>& t) {
    m_TextComponent = t;
    UpdateLabel();
}
Graphic* InputField::placeholder() const noexcept { return m_Placeholder ? m_Placeholder.Get() : nullptr; }
void InputField::SetPlaceholder(const Ref<Graphic>& g) {
    m_Placeholder = g;
    UpdateLabel();
}

// The length itself is a valid position, the one after the last unit. For "abc", -1 gives 0, 3
// stays 3 and 7 gives 3.
int32_t InputField::ClampPos(int32_t pos) const noexcept {
    const int32_t n = static_cast<int32_t>(m_Text.size());
    return pos < 0 ? 0 : (pos > n ? n : pos);
}

void InputField::SetCaretPosition(int32_t pos) {
    m_CaretPosition = m_CaretSelectPosition = ClampPos(pos);
}

// Zero means no limit, and negative values become zero. A lower limit cuts the present text at
// once and reports it, while raising it changes nothing in the text.
void InputField::SetCharacterLimit(int32_t n) {
    m_CharacterLimit = std::max(0, n);
    if (m_CharacterLimit > 0 && static_cast<int32_t>(m_Text.size()) > m_CharacterLimit) {
        m_Text.resize(static_cast<size_t>(m_CharacterLimit));
        SendOnValueChanged();
        UpdateLabel();
    }
}

// Shared by the public setters and by loading. Line breaks go before the limit is applied, so they
// use up no room: on a single line with limit 3, "a\nbcd" becomes "abc".
void InputField::SetText(const std::string& value, bool sendCallback) {
    std::u16string units = Utf16::FromUtf8(value);
    if (!multiLine()) std::erase_if(units, [](char16_t c) { return c == u'\n' || c == u'\r'; });
    if (m_CharacterLimit > 0 && static_cast<int32_t>(units.size()) > m_CharacterLimit)
        units.resize(static_cast<size_t>(m_CharacterLimit));
    // Setting an equal text raises no event and leaves the caret alone.
    if (units == m_Text) return;
    m_Text = std::move(units);
    // Positions past the new end move to it.
    m_CaretPosition = ClampPos(m_CaretPosition);
    m_CaretSelectPosition = ClampPos(m_CaretSelectPosition);
    // The handler runs before the label is refreshed. UpdateLabel reads m_Text afresh, so a text
    // set inside the handler is the one shown.
    if (sendCallback) SendOnValueChanged();
    UpdateLabel();
}

void InputField::SendOnValueChanged() { m_OnValueChanged.Invoke(text()); }
void InputField::SendOnEndEdit() { m_OnEndEdit.Invoke(text()); }

// The placeholder is enabled exactly while the text is empty. Callers use this after a change, as
// nothing here watches m_Text.
void InputField::UpdateLabel() {
    if (Text* t = textComponent()) t->SetText(Utf16::ToUtf8(m_Text));
    if (Graphic* p = placeholder()) p->SetEnabled(m_Text.empty());
    m_DrawStart = std::min(m_DrawStart, static_cast<int32_t>(m_Text.size()));
}

void InputField::ActivateInputField() {
    if (!IsActive() || !IsInteractable() || textComponent() == nullptr) return;
    if (m_AllowInput) return;
    // Set before selecting the object: selection can lead to OnSelect, which calls this method
    // again, and that nested call then returns at the check above.
    m_AllowInput = true;
    if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject().Get() != SceneObjectPtr())
        es->SetSelectedGameObject(GetSceneObject());
}

void InputField::DeactivateInputField() {
    if (!m_AllowInput) return;
    // Cleared before the event, so a handler that deactivates again, or a later OnDisable, raises
    // no second end edit. The selection collapses to its focus.
    m_AllowInput = false;
    m_CaretPosition = m_CaretSelectPosition = ClampPos(m_CaretSelectPosition);
    SendOnEndEdit();
}

void InputField::SelectAll() {
    m_CaretPosition = 0;
    m_CaretSelectPosition = static_cast<int32_t>(m_Text.size());
}
void InputField::MoveTextEnd(bool shift) {
    m_CaretSelectPosition = static_cast<int32_t>(m_Text.size());
    if (!shift) m_CaretPosition = m_CaretSelectPosition;
}
void InputField::MoveTextStart(bool shift) {
    m_CaretSelectPosition = 0;
    if (!shift) m_CaretPosition = 0;
}

// The anchor may lie on either side of the focus. With anchor 4 and focus 1 in "abcdef", units 1
// to 3 go, leaving "aef" with the caret at 1.
void InputField::DeleteSelection() {
    const int32_t a = selectionAnchorPosition(), b = selectionFocusPosition();
    const int32_t lo = std::min(a, b), hi = std::max(a, b);
    if (lo == hi) return;
    m_Text.erase(static_cast<size_t>(lo), static_cast<size_t>(hi - lo));
    m_CaretPosition = m_CaretSelectPosition = lo;
}

// Changes text and positions only; ProcessKey does the notifying. Line breaks pass only in
// MultiLineNewline, which is narrower than SetText, where MultiLineSubmit keeps them too.
void InputField::Insert(std::u16string_view units) {
    std::u16string accepted;
    for (char16_t c : units) {
        if ((c == u'\n' || c == u'\r') && m_LineType != LineType::MultiLineNewline) continue;
        accepted.push_back(c);
    }
    // Returns before the deletion, so input made up only of refused line breaks leaves the
    // selection intact.
    if (accepted.empty()) return;
    // The selection goes first so that its units count as room. With limit 4, text "abcd" and "bc"
    // selected, "xyz" finds room for 2 and gives "axyd" with the caret at 3.
    DeleteSelection();
    if (m_CharacterLimit > 0) {
        const int32_t room = m_CharacterLimit - static_cast<int32_t>(m_Text.size());
        if (room <= 0) return;
        if (static_cast<int32_t>(accepted.size()) > room) accepted.resize(static_cast<size_t>(room));
    }
    const int32_t at = caretPosition();
    m_Text.insert(static_cast<size_t>(at), accepted);
    m_CaretPosition = m_CaretSelectPosition = at + static_cast<int32_t>(accepted.size());
}

// Applies one key to the text or the positions. The copy taken beforehand decides on the
// notification, so caret moves, refused input and replacing a selection with the same units report
// nothing. Read-only blocks edits but not movement.
void InputField::ProcessKey(const KeyEvent& key) {
    if (!m_AllowInput) return;
    m_CaretPosition = ClampPos(m_CaretPosition);
    m_CaretSelectPosition = ClampPos(m_CaretSelectPosition);
    const std::u16string before = m_Text;
    switch (key.kind) {
        case KeyEvent::Kind::Text:
            if (!m_ReadOnly) Insert(key.text);
            break;
        case KeyEvent::Kind::Backspace:
            if (m_ReadOnly) break;
            if (HasSelection()) {
                DeleteSelection();
            } else if (caretPosition() > 0) {
                const int32_t at = caretPosition() - 1;
                m_Text.erase(static_cast<size_t>(at), 1);
                m_CaretPosition = m_CaretSelectPosition = at;
            }
            break;
        case KeyEvent::Kind::Delete:
            if (m_ReadOnly) break;
            if (HasSelection())
                DeleteSelection();
            else if (caretPosition() < static_cast<int32_t>(m_Text.size()))
                m_Text.erase(static_cast<size_t>(caretPosition()), 1);
            break;
        case KeyEvent::Kind::Left:
            // Without shift, an arrow collapses a selection to its edge on that side instead of
            // moving one unit. With anchor 1 and focus 4, left gives 1 and right gives 4.
            if (HasSelection() && !key.shift) {
                m_CaretPosition = m_CaretSelectPosition = std::min(caretPosition(), selectionAnchorPosition());
            } else {
                m_CaretSelectPosition = ClampPos(m_CaretSelectPosition - 1);
                if (!key.shift) m_CaretPosition = m_CaretSelectPosition;
            }
            break;
        case KeyEvent::Kind::Right:
            if (HasSelection() && !key.shift) {
                m_CaretPosition = m_CaretSelectPosition = std::max(caretPosition(), selectionAnchorPosition());
            } else {
                m_CaretSelectPosition = ClampPos(m_CaretSelectPosition + 1);
                if (!key.shift) m_CaretPosition = m_CaretSelectPosition;
            }
            break;
        case KeyEvent::Kind::Home: MoveTextStart(key.shift); break;
        case KeyEvent::Kind::End: MoveTextEnd(key.shift); break;
        case KeyEvent::Kind::Return:
            // Return adds a line feed only in an editable MultiLineNewline field. Otherwise it
            // ends the edit, and the early return skips the change check, since the text was not
            // touched.
            if (m_LineType == LineType::MultiLineNewline && !m_ReadOnly) {
                Insert(u"\n");
            } else {
                DeactivateInputField();
                return;
            }
            break;
    }
    if (m_Text != before) {
        SendOnValueChanged();
        UpdateLabel();
    }
}

void InputField::OnUpdateSelected(BaseEventData& e) {
    if (!m_AllowInput) return;
    // Copied: a handler of a change may queue more keys or deactivate the field.
    const std::vector<KeyEvent> keys = SimulatedInputModule::PendingKeys();
    for (const KeyEvent& k : keys) {
        // A return key or a handler can end the edit midway; the keys after it in the batch are
        // then not applied.
        if (!m_AllowInput) break;
        ProcessKey(k);
    }
    e.Use();
}

bool InputField::LocalPointOnText(const PointerEventData& e, Vector2& local) const {
    const Text* t = textComponent();
    return t != nullptr && RectTransformUtility::ScreenPointToLocalPointInRectangle(t->rectTransform(), e.position, nullptr, local);
}

// Finds the line first, then the first character whose middle lies right of the point. With
// characters 10 wide starting at 0, x 14 is past the middle of the first (5) but not of the second
// (15), so the result is 1. Without a component or generated lines it returns 0.
int32_t InputField::GetCharacterIndexFromPosition(Vector2 local) const {
    Text* t = textComponent();
    if (t == nullptr) return 0;
    TextGenerator& gen = t->cachedTextGenerator();
    const auto& lines = gen.lines();
    const auto& chars = gen.characters();
    if (lines.empty() || chars.empty()) return 0;
    // The generator's positions are scaled by pixels per unit, so the local point is brought to
    // that scale; 1 stands in for a scale that is not positive.
    const float ppu = t->pixelsPerUnit() > 0 ? t->pixelsPerUnit() : 1.0f;
    const Vector2 p = local * ppu;
    // The line under the point (the last one below everything, the first one above).
    size_t line = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Lines run from top to bottom with y pointing up, so the search ends at the first line
        // whose top is below the point.
        if (p.y > lines[i].topY) break;
        line = i;
    }
    const int32_t count = static_cast<int32_t>(chars.size()) - 1;  // the last entry marks the end
    const int32_t start = std::clamp(lines[line].startCharIdx, 0, std::max(0, count));
    // A line ends where the next one starts, and the last line ends at the end mark.
    const int32_t end = line + 1 < lines.size() ? std::clamp(lines[line + 1].startCharIdx, start, count) : count;
    for (int32_t i = start; i < end; ++i) {
        const UICharInfo& c = chars[static_cast<size_t>(i)];
        if (p.x < c.cursorPos.x + c.charWidth * 0.5f) return ClampPos(m_DrawStart + i);
    }
    // Past the line's last character: after it (before a line feed ending the line).
    int32_t after = end;
    // Without this step, a press right of a line that ends in a line feed would put the caret
    // after the feed, which is the start of the next line.
    if (line + 1 < lines.size() && after > start && after - 1 < static_cast<int32_t>(m_Text.size()) && m_Text[static_cast<size_t>(after - 1)] == u'\n')
        --after;
    return ClampPos(m_DrawStart + after);
}

void InputField::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !IsActive() || !IsInteractable()) return;
    // Read before the base call, which may select the object and so activate the field through
    // OnSelect.
    const bool hadFocus = m_AllowInput;
    Selectable::OnPointerDown(e);
    Vector2 local;
    if (hadFocus && LocalPointOnText(e, local)) SetCaretPosition(GetCharacterIndexFromPosition(local));
    if (!hadFocus) {
        // The first press focuses; the caret then goes where the press was.
        ActivateInputField();
        if (LocalPointOnText(e, local)) SetCaretPosition(GetCharacterIndexFromPosition(local));
    }
    e.Use();
}

void InputField::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !IsActive() || !IsInteractable()) return;
}

void InputField::OnDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !m_AllowInput) return;
    Vector2 local;
    if (!LocalPointOnText(e, local)) return;
    // Only the focus moves; the anchor stays where the press put it, so dragging back across it
    // turns the selection round.
    m_CaretSelectPosition = GetCharacterIndexFromPosition(local);
    e.Use();
}

void InputField::OnEndDrag(PointerEventData&) {}

void InputField::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    ActivateInputField();
}

void InputField::OnSubmit(BaseEventData&) {
    if (!IsActive() || !IsInteractable()) return;
    if (!m_AllowInput) ActivateInputField();
}

void InputField::OnSelect(BaseEventData& e) {
    Selectable::OnSelect(e);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
    // The edit ends before the base class handles the deselection.
    DeactivateInputField();
    Selectable::OnDeselect(e);
}

void InputField::Rebuild(CanvasUpdate executing) {
    if (executing == CanvasUpdate::LatePreRender) m_DrawStart = std::min(m_DrawStart, static_cast<int32_t>(m_Text.size()));
}

Transform* InputField::GetElementTransform() const { return SceneObjectPtr() ? SceneObjectPtr()->TransformPtr() : nullptr; }

void InputField::OnEnable() {
    Selectable::OnEnable();
    UpdateLabel();
}

void InputField::OnDisable() {
    // Disabling a focused field also ends its edit, so listeners get the end event here too.
    DeactivateInputField();
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    Selectable::OnDisable();
}

// Swaps the references for the clone's counterparts, so that a cloned field drives its own label.
void InputField::RemapReferences(const CloneContext& context) {
    Selectable::RemapReferences(context);
    m_TextComponent = context.Remap(m_TextComponent);
    m_Placeholder = context.Remap(m_Placeholder);
}

void InputField::VisitFields(FieldVisitor& v) {
    Selectable::VisitFields(v);
    v.Field("m_TextComponent", m_TextComponent);
    v.Field("m_Placeholder", m_Placeholder);
    v.Field("m_CharacterLimit", m_CharacterLimit);
    UiFields::EnumField(v, *this, "m_LineType", m_LineType, LineType::SingleLine, LineType::MultiLineNewline);
    v.Field("m_ReadOnly", m_ReadOnly);
    // The text is visited as UTF-8 through a local, which a reading visitor overwrites.
    std::string t = text();
    v.Field("m_Text", t);
    if (v.IsReading()) {
        m_CharacterLimit = std::max(0, m_CharacterLimit);
        m_Text.clear();
        // Goes through SetText so that loaded text obeys the line type and limit, which is why
        // both are visited before it. No change event is raised. Clearing first makes a non-empty
        // text count as a change, so the label is refreshed.
        SetText(t, false);
    }
}

}  // namespace Engine

ENGINE_REGISTER_TYPE(Engine::InputField, "Engine.UI.InputField", "Engine.UI").Base<Engine::Selectable>();
