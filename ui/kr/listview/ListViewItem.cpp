/*
 * Runs a view's selection, placement and click handling. Init stores the mode and handlers,
 * attaches the button and clears the selection; a click then changes the state by mode, updates
 * the marker and calls the handlers. OnRelease detaches all of it, so a reused view needs Init
 * again. SetisSelected called from code changes only the state and marker, without calling a
 * handler.
 */
#include "ui/kr/listview/ListViewItem.h"

#include "engine/core/Clone.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "ui/kr/KrButton.h"

namespace Travok::UI::KrGUI {

// Leaves out the handlers, the cached transform and the click delegate with its flag: the delegate
// is bound to the source object, so the copy must bind its own through Init.
ListViewItem::ListViewItem(const ListViewItem& other)
    : ModulePoolItemBase(other),
      m_selectedSceneObject(other.m_selectedSceneObject),
      m_button(other.m_button),
      sizeFlexible(other.sizeFlexible),
      m_identifyName(other.m_identifyName),
      m_id(other.m_id),
      m_selectType(other.m_selectType),
      m_isSelected(other.m_isSelected) {}

void ListViewItem::SetSizeFlexible(bool on) {
    sizeFlexible = on;
    // Collapses the view until a real size is set; switching the flag off does not restore the old
    // size.
    if (on) SetSize(0, 0);
}

void ListViewItem::SetisSelected(bool on) {
    if (m_isSelected == on) return;
    m_isSelected = on;
    UpdateSelectedUI();
}

void ListViewItem::UpdateSelectedUI() {
    if (m_selectedSceneObject) m_selectedSceneObject->SetActive(m_isSelected);
}

Engine::RectTransform* ListViewItem::RectTransform() {
    if (!m_rectTransform) m_rectTransform = GetComponent<Engine::RectTransform>();
    if (!m_rectTransform) throw Engine::InvalidOperationException("ListViewItem needs a RectTransform.");
    return m_rectTransform.Get();
}

Engine::Vector2 ListViewItem::size() { return RectTransform()->SizeDelta(); }

void ListViewItem::SetSize(float w, float h, bool) { RectTransform()->SetSizeDelta({w, h}); }

Engine::Vector3 ListViewItem::Position() {
    Engine::RectTransform* rt = RectTransform();
    const Engine::Vector3 p = rt->LocalPosition();
    const Engine::Vector2 s = rt->SizeDelta();
    return {p.x - s.x / 2, -(p.y + s.y / 2), p.z};
}

void ListViewItem::SetXY(float x, float y) {
    Engine::RectTransform* rt = RectTransform();
    const Engine::Vector2 s = rt->SizeDelta();
    // Converts a top-left corner with y down into a centre with y up. A 200 by 50 view at (0, 60)
    // gets local (100, -85), and Position turns that back into (0, 60). Set the size first, as a
    // later resize shifts the corner.
    rt->SetLocalPosition({x + s.x / 2, -(y + s.y / 2), 0});
}

void ListViewItem::ClearSelected() {
    if (m_isSelected) SetisSelected(false);
}

void ListViewItem::Init(ListSelectionMode type, Handler onValueChanged, Handler onClicked) {
    m_selectType = type;
    m_onValueChanged = std::move(onValueChanged);
    m_onClicked = std::move(onClicked);
    CheckHasRayCastTarget();
    ClearSelected();
}

void ListViewItem::CheckHasRayCastTarget() {
    // Without the flag a second Init would add a second listener, and one click would toggle
    // twice.
    if (!m_button || hasBindDefaultClickEvt) return;
    if (m_clickDelegate.IsEmpty()) m_clickDelegate = Engine::Delegate<void()>::Bind(this, &ListViewItem::OnClicked);
    m_button->onClick().AddListener(m_clickDelegate);
    hasBindDefaultClickEvt = true;
}

void ListViewItem::RemoveSelfClickEvent() {
    if (!m_button) return;
    if (!m_clickDelegate.IsEmpty()) m_button->onClick().RemoveListener(m_clickDelegate);
    hasBindDefaultClickEvt = false;
}

void ListViewItem::OnClicked() {
    switch (m_selectType) {
        case ListSelectionMode::None:
            if (m_isSelected) SetisSelected(false);
            if (m_onValueChanged) m_onValueChanged(*this);
            break;
        case ListSelectionMode::Multiple:
            SetisSelected(!m_isSelected);
            if (m_onValueChanged) m_onValueChanged(*this);
            break;
        case ListSelectionMode::Single:
            // Clicking the selected item again skips the value handler, but the click handler
            // below still runs.
            if (!m_isSelected) {
                SetisSelected(true);
                if (m_onValueChanged) m_onValueChanged(*this);
            }
            break;
    }
    if (m_onClicked) m_onClicked(*this);
}

void ListViewItem::OnRelease() {
    RemoveSelfClickEvent();
    m_onValueChanged = nullptr;
    m_onClicked = nullptr;
}

void ListViewItem::OnDestroy() {
    RemoveSelfClickEvent();
    m_onValueChanged = nullptr;
    m_onClicked = nullptr;
}

void ListViewItem::RemapReferences(const Engine::CloneContext& context) {
    ModulePoolItemBase::RemapReferences(context);
    // The copy constructor copied references to the template's own marker and button; remapping
    // points them at the clone's.
    m_selectedSceneObject = context.Remap(m_selectedSceneObject);
    m_button = context.Remap(m_button);
}

void ListViewItem::VisitFields(Engine::FieldVisitor& v) {
    ModulePoolItemBase::VisitFields(v);
    // These strings are the keys used in scene documents. The mode is absent because Init supplies
    // it.
    v.Field("m_selectedSceneObject", m_selectedSceneObject);
    v.Field("m_identifyName", m_identifyName);
    v.Field("sizeFlexible", sizeFlexible);
    v.Field("m_button", m_button);
}

}  // namespace Travok::UI::KrGUI

ENGINE_REGISTER_TYPE(Travok::UI::KrGUI::ListViewItem, "Travok.UI.KrGUI.ListViewItem", "Assembly-CSharp")
    .Base<Travok::UI::KrGUI::ModulePoolItemBase>();
