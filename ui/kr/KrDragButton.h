/*
 * Turns the three drag callbacks into stored events that carry only eventData.position. Whether
 * the pointer counts as outside is asked of isInBtn() anew in each call, so one drag can raise the
 * out event on some steps and not on others. Nothing about the drag is kept between calls.
 */
#pragma once
// KrDragButton: a KrButton that also reports drags, each event with the pointer's screen position; the "out"
// events come first while the pointer is outside the button.
#include "engine/base/MathTypes.h"
#include "ui/kr/KrButton.h"

namespace Travok::UI::KrGUI {

class KrDragButton : public KrButton,
                     public Engine::IBeginDragHandler,
                     public Engine::IDragHandler,
                     public Engine::IEndDragHandler {
public:
    class ButtonDragEvent : public KrEvents::SerialEvent2<Engine::Vector2> {};

    KrDragButton() = default;
    KrDragButton(const KrDragButton&) = default;

    // The getters return references, so listeners can be added to the stored event in place.
    ButtonDragEvent& onDrag() noexcept { return m_OnDrag; }
    ButtonDragEvent& onDragOut() noexcept { return m_OnDragOut; }
    ButtonDragEvent& onDragBegin() noexcept { return m_OnDragBegin; }
    ButtonDragEvent& onDragEnd() noexcept { return m_OnDragEnd; }
    ButtonDragEvent& onDragOutEnd() noexcept { return m_OnDragOutEnd; }
    // The setters assign the whole event and so replace what was stored before.
    void SetonDrag(const ButtonDragEvent& e) { m_OnDrag = e; }
    void SetonDragOut(const ButtonDragEvent& e) { m_OnDragOut = e; }
    void SetonDragBegin(const ButtonDragEvent& e) { m_OnDragBegin = e; }
    void SetonDragEnd(const ButtonDragEvent& e) { m_OnDragEnd = e; }
    void SetonDragOutEnd(const ButtonDragEvent& e) { m_OnDragOutEnd = e; }

    void OnBeginDrag(Engine::PointerEventData& eventData) override { m_OnDragBegin.Invoke(eventData.position); }
    void OnDrag(Engine::PointerEventData& eventData) override {
        // The out event comes in addition to the general one: a step outside the button raises
        // m_OnDragOut and then m_OnDrag.
        if (!isInBtn()) m_OnDragOut.Invoke(eventData.position);
        m_OnDrag.Invoke(eventData.position);
    }
    void OnEndDrag(Engine::PointerEventData& eventData) override {
        if (!isInBtn()) m_OnDragOutEnd.Invoke(eventData.position);
        m_OnDragEnd.Invoke(eventData.position);
    }

    void VisitFields(Engine::FieldVisitor& v);

private:
    ButtonDragEvent m_OnDrag, m_OnDragOut, m_OnDragBegin, m_OnDragEnd, m_OnDragOutEnd;
};

}  // namespace Travok::UI::KrGUI
