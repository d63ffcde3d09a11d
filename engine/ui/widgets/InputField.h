#pragma once
// InputField: an editable text on a text component, with placeholder, character limit, line type, caret and
// selection.
//
// Focus: a click (or select, or submit) activates it; deselecting deactivates it and raises onEndEdit. While
// focused, the keys the input module queued for this frame are applied when the field updates as the selection:
// typed text replaces the selection and is cut at the character limit, backspace and delete remove the
// selection or one unit, arrows, home and end move the caret (with shift the selection's focus). Every change
// of the text raises onValueChanged through SendOnValueChanged (overridable). A press places the caret at the
// nearest character boundary of the text's last generation; a drag moves the selection's focus.
// Positions count UTF-16 units and are clamped to the text before they are used.
#include <cstdint>
#include <string>

#include "engine/base/Delegate.h"
#include "engine/ui/core/CanvasUpdateRegistry.h"
#include "engine/ui/events/SimulatedInputModule.h"
#include "engine/ui/widgets/Selectable.h"

namespace Engine {

class Text;

class InputField : public Selectable,
                   public IUpdateSelectedHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IPointerClickHandler,
                   public ISubmitHandler,
                   public ICanvasElement {
public:
    enum class LineType : int32_t { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };

    InputField() = default;
    InputField(const InputField& other);
    ~InputField() override;

    // UTF-8 views of the text.
    std::string text() const;
    void SetText(const std::string& value) { SetText(value, true); }
    void SetTextWithoutNotify(const std::string& value) { SetText(value, false); }
    const std::u16string& textUnits() const noexcept { return m_Text; }

    Text* textComponent() const noexcept;
    void SetTextComponent(const Ref<Text>& t);
    Graphic* placeholder() const noexcept;
    void SetPlaceholder(const Ref<Graphic>& g);
    int32_t characterLimit() const noexcept { return m_CharacterLimit; }
    void SetCharacterLimit(int32_t n);
    LineType lineType() const noexcept { return m_LineType; }
    void SetLineType(LineType t) { m_LineType = t; }
    bool multiLine() const noexcept { return m_LineType != LineType::SingleLine; }
    bool readOnly() const noexcept { return m_ReadOnly; }
    void SetReadOnly(bool on) { m_ReadOnly = on; }

    int32_t caretPosition() const noexcept { return ClampPos(m_CaretSelectPosition); }
    void SetCaretPosition(int32_t pos);
    int32_t selectionAnchorPosition() const noexcept { return ClampPos(m_CaretPosition); }
    void SetSelectionAnchorPosition(int32_t pos) { m_CaretPosition = ClampPos(pos); }
    int32_t selectionFocusPosition() const noexcept { return ClampPos(m_CaretSelectPosition); }
    void SetSelectionFocusPosition(int32_t pos) { m_CaretSelectPosition = ClampPos(pos); }
    // The first unit drawn (a long single line scrolls).
    int32_t firstDrawnCharacter() const noexcept { return m_DrawStart; }

    bool isFocused() const noexcept { return m_AllowInput; }
    void ActivateInputField();
    void DeactivateInputField();
    void SelectAll();
    void MoveTextEnd(bool shift);
    void MoveTextStart(bool shift);

    Event<const std::string&>& onValueChanged() noexcept { return m_OnValueChanged; }
    Event<const std::string&>& onEndEdit() noexcept { return m_OnEndEdit; }

    // Applies one key (the per-frame step applies the queued ones).
    void ProcessKey(const KeyEvent& key);
    // The unit boundary nearest a point in the text component's local space.
    int32_t GetCharacterIndexFromPosition(Vector2 localPosition) const;

    void OnUpdateSelected(BaseEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

    void Rebuild(CanvasUpdate executing) override;
    Transform* GetElementTransform() const override;
    void LayoutComplete() override {}
    void GraphicUpdateComplete() override {}
    bool IsDestroyed() const override { return Object::IsDestroyed(); }

    void RemapReferences(const CloneContext& context) override;
    void VisitFields(FieldVisitor& v);

protected:
    void OnEnable() override;
    void OnDisable() override;
    virtual void SendOnValueChanged();
    void SendOnEndEdit();
    void UpdateLabel();

private:
    void SetText(const std::string& value, bool sendCallback);
    int32_t ClampPos(int32_t pos) const noexcept;
    bool HasSelection() const noexcept { return caretPosition() != selectionAnchorPosition(); }
    void DeleteSelection();
    void Insert(std::u16string_view units);
    bool LocalPointOnText(const PointerEventData& e, Vector2& local) const;

    std::u16string m_Text;
    Ref<Text> m_TextComponent;
    Ref<Graphic> m_Placeholder;
    int32_t m_CharacterLimit = 0;
    LineType m_LineType = LineType::SingleLine;
    bool m_ReadOnly = false;
    int32_t m_CaretPosition = 0;        // selection anchor
    int32_t m_CaretSelectPosition = 0;  // selection focus and caret
    int32_t m_DrawStart = 0;
    bool m_AllowInput = false;
    Event<const std::string&> m_OnValueChanged;
    Event<const std::string&> m_OnEndEdit;
};

}  // namespace Engine
