/*
 * Shows or hides two marker objects according to the scroll position of a KrScrollRect. Awake
 * finds the view and sets the first state; enabling and disabling then add and remove OnScroll as
 * a listener on the view's value.
 */
#include "ui/kr/scrollrect/KrScrollArrow.h"

#include "engine/core/Clone.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"

namespace Travok::UI::KrGUI {

KrScrollArrow::KrScrollArrow(const KrScrollArrow& other)
    : UIBehaviour(other), start(other.start), end(other.end), krScrollRect(other.krScrollRect) {}

void KrScrollArrow::Awake() {
    // A reference that is already set wins; the search through the parents is the fallback.
    if (!krScrollRect) krScrollRect = GetComponentInParent<KrScrollRect>(true);
    OnScroll({0, 0});
}

void KrScrollArrow::Listen(bool on) {
    if (!krScrollRect) return;
    // Remove has to match what Add stored, so both use a delegate made from the same object and
    // method.
    const auto d = Engine::MakeDelegate(this, &KrScrollArrow::OnScroll);
    if (on)
        krScrollRect->onValueChanged().Add(d);
    else
        krScrollRect->onValueChanged().Remove(d);
}

void KrScrollArrow::OnEnable() { Listen(true); }
void KrScrollArrow::OnDisable() { Listen(false); }

void KrScrollArrow::OnScroll(Engine::Vector2) {
    if (!krScrollRect) return;
    // Both stay hidden when nothing needs scrolling. Otherwise a position of 0 shows the end
    // marker, 1 the start marker and 0.4 both.
    bool showStart = false, showEnd = false;
    if (krScrollRect->scrollingNeeded()) {
        const float p = krScrollRect->direction == KrScrollRect::Direction::Horizontal
                            ? krScrollRect->horizontalNormalizedPosition()
                            : krScrollRect->verticalNormalizedPosition();
        showStart = p > 0;
        showEnd = p < 1;
    }
    if (start) start->SetActive(showStart);
    if (end) end->SetActive(showEnd);
}

void KrScrollArrow::RemapReferences(const Engine::CloneContext& context) {
    UIBehaviour::RemapReferences(context);
    start = context.Remap(start);
    end = context.Remap(end);
    krScrollRect = context.Remap(krScrollRect);
}

void KrScrollArrow::VisitFields(Engine::FieldVisitor& v) {
    v.Field("start", start);
    v.Field("end", end);
    v.Field("krScrollRect", krScrollRect);
}

}  // namespace Travok::UI::KrGUI

ENGINE_REGISTER_TYPE(Travok::UI::KrGUI::KrScrollArrow, "Travok.UI.KrGUI.KrScrollArrow", "Assembly-CSharp")
    .Base<Engine::UIBehaviour>();
