#pragma once
// Button and Toggle: the plain selectable controls.
//   Button  a click or a submit presses it: when active and interactable it records the profiler marker
//           "Button.onClick" and raises onClick.
//   Toggle  a click or submit flips isOn; the checkmark graphic fades to the state; a change records
//           "Toggle.value" and raises onValueChanged (unless set without notifying).
#include "engine/base/Delegate.h"
#include "engine/ui/widgets/Selectable.h"

namespace Engine {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    Button() = default;
    Button(const Button& other) : Selectable(other) {}

    Event<>& onClick() noexcept { return m_OnClick; }
    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

private:
    void Press();
    Event<> m_OnClick;
};

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    enum class ToggleTransition : int32_t { None = 0, Fade = 1 };

    Toggle() = default;
    Toggle(const Toggle& other);

    bool isOn() const noexcept { return m_IsOn; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    Graphic* graphic() const noexcept;
    void SetGraphic(const Ref<Graphic>& g);
    ToggleTransition toggleTransition() const noexcept { return m_ToggleTransition; }
    void SetToggleTransition(ToggleTransition t) { m_ToggleTransition = t; }
    Event<bool>& onValueChanged() noexcept { return m_OnValueChanged; }

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

    void RemapReferences(const CloneContext& context) override;
    void VisitFields(FieldVisitor& v);

protected:
    void OnEnable() override;

private:
    void Set(bool value, bool sendCallback);
    void PlayEffect(bool instant);
    void InternalToggle();

    bool m_IsOn = true;
    Ref<Graphic> m_Graphic;
    ToggleTransition m_ToggleTransition = ToggleTransition::Fade;
    Event<bool> m_OnValueChanged;
};

}  // namespace Engine
