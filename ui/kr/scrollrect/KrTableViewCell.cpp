/*
 * Switches a cell between its bound and parked states. SetData and Unused mirror each other: both
 * write id and isInUsed, then the layout flag, then the scale, so a subclass that skips the base
 * call leaves the cell half switched.
 */
#include "ui/kr/scrollrect/KrTableViewCell.h"

#include "engine/core/Clone.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"

namespace Travok::UI::KrGUI {

KrTableViewCell::KrTableViewCell(const KrTableViewCell& other)
    : UIBehaviour(other),
      rectTransform(other.rectTransform),
      layoutElement(other.layoutElement),
      id(other.id),
      isInUsed(other.isInUsed),
      preferredSize(other.preferredSize),
      ignoreLayout(other.ignoreLayout),
      m_ReuseIdentifier(other.m_ReuseIdentifier) {}

const std::string& KrTableViewCell::reuseIdentifier() {
    // The name is captured on the first request; renaming the object later doesn't change the
    // identifier.
    if (m_ReuseIdentifier.empty()) m_ReuseIdentifier = Name();
    return m_ReuseIdentifier;
}

void KrTableViewCell::FindParts() {
    // Looks up just the references that are still null, so authored links win and callers needn't
    // wait for Awake.
    if (!layoutElement) layoutElement = GetComponent<Engine::LayoutElement>();
    if (!rectTransform) rectTransform = GetComponent<Engine::RectTransform>();
}

void KrTableViewCell::Awake() {
    FindParts();
    if (layoutElement)
        ignoreLayout = layoutElement->IgnoreLayout();
    else
        Engine::Log::Error("KrTableViewCell needs a LayoutElement on its object to be measured: " + Name(), this);
}

Engine::Vector2 KrTableViewCell::GetSize(KrScrollRect*) {
    FindParts();
    if (!layoutElement) return {0, 0};
    return {layoutElement->PreferredWidth(), layoutElement->PreferredHeight()};
}

void KrTableViewCell::SetData(KrScrollRect*, int32_t index) {
    id = index;
    isInUsed = true;
    FindParts();
    if (layoutElement) layoutElement->SetIgnoreLayout(ignoreLayout);
    if (auto t = GetTransform()) t->SetLocalScale({1, 1, 1});
}

void KrTableViewCell::Unused(KrScrollRect*) {
    id = -1;
    isInUsed = false;
    FindParts();
    if (layoutElement) layoutElement->SetIgnoreLayout(true);
    if (auto t = GetTransform()) t->SetLocalScale({0, 0, 0});
}

void KrTableViewCell::RemapReferences(const Engine::CloneContext& context) {
    UIBehaviour::RemapReferences(context);
    // The copy constructor took over the source's references; without remapping, a clone would
    // resize and park its source's parts.
    rectTransform = context.Remap(rectTransform);
    layoutElement = context.Remap(layoutElement);
}

void KrTableViewCell::VisitFields(Engine::FieldVisitor& v) {
    // id, isInUsed and ignoreLayout are left out: they are run-time state.
    v.Field("rectTransform", rectTransform);
    v.Field("layoutElement", layoutElement);
    v.Field("m_ReuseIdentifier", m_ReuseIdentifier);
}

}  // namespace Travok::UI::KrGUI

ENGINE_REGISTER_TYPE(Travok::UI::KrGUI::KrTableViewCell, "Travok.UI.KrGUI.KrTableViewCell", "Assembly-CSharp")
    .Base<Engine::UIBehaviour>();
