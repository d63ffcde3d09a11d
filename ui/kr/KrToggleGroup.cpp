/*
 * Switches the other members off when one toggle reports itself on, and keeps the index of the
 * selected one. The list holds weak references, and an index is a position among the members still
 * alive. Registration appends at once, while a routine at the end of the frame prunes and sorts
 * the list, switches a member on if one is required and settles m_Selected. Until that routine
 * runs, a new member sits at the end of the list.
 */
#include "ui/kr/KrToggleGroup.h"

#include <algorithm>

#include "engine/base/Exceptions.h"
#include "engine/base/Format.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "ui/kr/KrToggle.h"

namespace Travok::UI::KrGUI {

namespace {
Engine::Ref<KrToggle> RefOf(KrToggle* t) {
    return Engine::Ref<KrToggle>(std::static_pointer_cast<KrToggle>(t->shared_from_this()));
}
// A toggle without a scene object or transform counts as index 0 and sorts among the first.
int SiblingIndex(KrToggle* t) {
    Engine::SceneObject* o = t->SceneObjectPtr();
    Engine::Transform* tr = o ? o->TransformPtr() : nullptr;
    return tr ? tr->GetSiblingIndex() : 0;
}
}  // namespace

// The strong reference ends with each loop pass, so the returned pointers keep nothing alive.
// Expired entries leave no gap: with {a, destroyed, c} stored, c has index 1.
std::vector<KrToggle*> KrToggleGroup::Toggles() const {
    std::vector<KrToggle*> out;
    for (const auto& w : m_Toggles)
        if (Engine::Ref<KrToggle> t = w.Lock()) out.push_back(t.Get());
    return out;
}

void KrToggleGroup::DropDestroyed() {
    std::erase_if(m_Toggles, [](const Engine::WeakRef<KrToggle>& w) { return !w.Lock(); });
}

KrToggle* KrToggleGroup::MemberAt(int32_t index) const {
    const std::vector<KrToggle*> members = Toggles();
    if (index < 0 || static_cast<std::size_t>(index) >= members.size())
        throw Engine::ArgumentOutOfRangeException("index");
    return members[static_cast<std::size_t>(index)];
}

void KrToggleGroup::Setselected(int32_t value) {
    if (value == m_Selected) return;
    KrToggle* target = MemberAt(value);
    // Stored here because NotifyToggleOn records an index only when callbacks are on, and this
    // path passes false.
    m_Selected = value;
    for (KrToggle* t : Toggles()) t->Set(false, false);
    target->Set(true, false);
}

void KrToggleGroup::ValidateToggleIsInGroup(KrToggle* toggle) const {
    const std::vector<KrToggle*> members = Toggles();
    if (!toggle || std::find(members.begin(), members.end(), toggle) == members.end())
        throw Engine::ArgumentException(Engine::Format("Toggle {0} is not part of ToggleGroup {1}",
                                                       toggle ? toggle->ToString() : std::string("null"),
                                                       ToString()));
}

// Does not switch the toggle itself on. For b in {a, b, c} with callbacks, a goes off, m_Selected
// becomes 1 and is announced, then c goes off, so listeners run before later members change.
// Without callbacks m_Selected keeps its old value.
void KrToggleGroup::NotifyToggleOn(KrToggle* toggle, bool sendCallback) {
    ValidateToggleIsInGroup(toggle);
    const std::vector<KrToggle*> members = Toggles();
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (members[i] == toggle) {
            if (sendCallback) {
                m_Selected = static_cast<int32_t>(i);
                onValueChanged.Invoke(m_Selected);
            }
        } else {
            members[i]->Set(false, sendCallback);
        }
    }
}

void KrToggleGroup::NotifyToggleOn(int32_t index, bool sendCallback) {
    KrToggle* member = MemberAt(index);
    if (!member->isOn()) NotifyToggleOn(member, sendCallback);
}

void KrToggleGroup::RegisterToggle(KrToggle* toggle) {
    if (!toggle) return;
    const std::vector<KrToggle*> members = Toggles();
    if (std::find(members.begin(), members.end(), toggle) == members.end()) m_Toggles.emplace_back(RefOf(toggle));
    // Started for a repeated registration too, which therefore also sorts the list again.
    StartCoroutine(AfterRegistration());
}

Engine::Routine KrToggleGroup::AfterRegistration() {
    co_await Engine::WaitForEndOfFrame();
    // Members destroyed meanwhile are gone; the sort is stable so equal indices keep their order.
    DropDestroyed();
    // SiblingIndex dereferences its argument, so expired entries must be removed before this sort.
    std::stable_sort(m_Toggles.begin(), m_Toggles.end(),
                     [](const Engine::WeakRef<KrToggle>& a, const Engine::WeakRef<KrToggle>& b) {
                         return SiblingIndex(a.Lock().Get()) < SiblingIndex(b.Lock().Get());
                     });
    EnsureValidState();
    // Read after EnsureValidState, which announces its own change of index, so that change is not
    // announced again below.
    const int32_t before = m_Selected;
    const std::vector<KrToggle*> members = Toggles();
    // The first member that is on wins; with none on, m_Selected stays as it was.
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (members[i]->isOn()) {
            m_Selected = static_cast<int32_t>(i);
            break;
        }
    }
    if (m_Selected != before) onValueChanged.Invoke(m_Selected);
}

void KrToggleGroup::UnregisterToggle(KrToggle* toggle) {
    std::erase_if(m_Toggles, [toggle](const Engine::WeakRef<KrToggle>& w) {
        Engine::Ref<KrToggle> t = w.Lock();
        return !t || t.Get() == toggle;
    });
}

void KrToggleGroup::EnsureValidState() {
    if (m_AllowSwitchOff || AnyTogglesOn()) return;
    const std::vector<KrToggle*> members = Toggles();
    if (members.empty()) return;
    members[0]->Set(true, true);
    // Records index 0 and raises the event from here, on top of whatever Set leads to.
    NotifyToggleOn(members[0], true);
}

bool KrToggleGroup::AnyTogglesOn() const {
    for (KrToggle* t : Toggles())
        if (t->isOn()) return true;
    return false;
}

std::vector<KrToggle*> KrToggleGroup::ActiveToggles() const {
    std::vector<KrToggle*> out;
    for (KrToggle* t : Toggles())
        if (t->isOn()) out.push_back(t);
    return out;
}

void KrToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool old = m_AllowSwitchOff;
    // While this is true EnsureValidState returns early, so it cannot switch member 0 back on
    // during the loop.
    m_AllowSwitchOff = true;
    try {
        for (KrToggle* t : Toggles()) t->Set(false, sendCallback);
    } catch (...) {
        m_AllowSwitchOff = old;
        throw;
    }
    m_AllowSwitchOff = old;
}

// m_Toggles is not visited, so membership has to come from RegisterToggle calls.
void KrToggleGroup::VisitFields(Engine::FieldVisitor& v) {
    v.Field("onValueChanged", onValueChanged);
    v.Field("m_AllowSwitchOff", m_AllowSwitchOff);
    v.Field("m_Selected", m_Selected);
}

}  // namespace Travok::UI::KrGUI

ENGINE_REGISTER_TYPE(Travok::UI::KrGUI::KrToggleGroup, "Travok.UI.KrGUI.KrToggleGroup", "Assembly-CSharp")
    .Base<Engine::UIBehaviour>();
