/*
 * Supplies the scrolling base class with grid cells cloned from one template, while a layout group
 * on the content places them. The base asks for a cell by index through InstantiateNextItem, and
 * GetSize tells it how far one line reaches along the scroll axis. CheckLayout copies constraint,
 * cell size and spacing into the layout components, so the spacing and column setters run it
 * before they reload. Setting the template or the cell-size flag only stores the value.
 */
#include "ui/kr/scrollrect/KrGridView.h"

#include <exception>

#include "engine/core/Clone.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "engine/ui/core/UiFields.h"
#include "engine/ui/layout/ContentSizeFitter.h"
#include "engine/ui/layout/GridLayoutGroup.h"

namespace Travok::UI::KrGUI {

using Engine::Ref;

KrGridView::KrGridView(const KrGridView& other)
    : KrScrollRect(other),
      m_Template(other.m_Template),
      m_GridSpacing(other.m_GridSpacing),
      m_ConstraintCount(other.m_ConstraintCount),
      m_UseKrTableViewCellSize(other.m_UseKrTableViewCellSize),
      m_ContentConstraintCount(other.m_ContentConstraintCount) {}

// The result is the advance of one line, cell plus gap: a template 100 high with a vertical
// spacing of 10 gives 110 in a vertical grid.
float KrGridView::GetSize(KrTableViewCell&) {
    // Every cell measures as the template.
    if (!m_Template) return contentSpacing();
    return contentSpacing() + m_Template->GetSize(this)[Axis()];
}

float KrGridView::contentSpacing() const {
    return direction == Direction::Horizontal ? m_GridSpacing.x : m_GridSpacing.y;
}

void KrGridView::SetGridSpacing(Engine::Vector2 spacing) {
    // The distance is compared squared, so a change shorter than 0.00001 units costs no reload.
    if ((spacing - m_GridSpacing).SqrMagnitude() < 1e-10f) return;
    m_GridSpacing = spacing;
    CheckLayout();
    ReloadData(0, true);
}

void KrGridView::ChangeColumnSize(int32_t columnSize) {
    if (columnSize == m_ConstraintCount) return;
    m_ConstraintCount = columnSize;
    // The layout group gets the new count before the reload adds cells, so they are placed in
    // lines of the right length. The reload starts at offset 0 and drops the scroll position.
    CheckLayout();
    ReloadData(0, true);
}

void KrGridView::CheckLayout() {
    Engine::RectTransform* c = content();
    if (c == nullptr || c->SceneObjectPtr() == nullptr) return;
    Engine::SceneObject* o = c->SceneObjectPtr();
    Ref<Engine::GridLayoutGroup> grid = o->GetComponent<Engine::GridLayoutGroup>();
    if (!grid) grid = o->AddComponent<Engine::GridLayoutGroup>();
    // A vertical grid fills row by row and a horizontal one column by column. Consecutive indices
    // therefore share a line, which the base needs when it adds or removes a line at a time.
    if (direction == Direction::Vertical) {
        grid->SetConstraint(Engine::GridLayoutGroup::Constraint::FixedColumnCount);
        grid->SetStartAxis(Engine::GridLayoutGroup::Axis::Horizontal);
    } else {
        grid->SetConstraint(Engine::GridLayoutGroup::Constraint::FixedRowCount);
        grid->SetStartAxis(Engine::GridLayoutGroup::Axis::Vertical);
    }
    // With the flag off the layout group keeps its own cell size while GetSize still measures the
    // template, so the two need to agree.
    if (m_Template && m_UseKrTableViewCellSize) grid->SetCellSize(m_Template->GetSize(this));
    grid->SetSpacing(m_GridSpacing);
    grid->SetConstraintCount(contentConstraintCount());
    Ref<Engine::ContentSizeFitter> fitter = o->GetComponent<Engine::ContentSizeFitter>();
    if (!fitter) fitter = o->AddComponent<Engine::ContentSizeFitter>();
    fitter->SetHorizontalFit(Engine::ContentSizeFitter::FitMode::PreferredSize);
    fitter->SetVerticalFit(Engine::ContentSizeFitter::FitMode::PreferredSize);
}

Ref<KrTableViewCell> KrGridView::InstantiateNextItem(int32_t itemIdx) {
    Ref<KrTableViewCell> cell;
    try {
        if (!m_Template || m_Template->SceneObjectPtr() == nullptr) {
            Engine::Log::Error("The object of the cell template is missing", this);
            return {};
        }
        cell = GetReusableCell(m_Template->reuseIdentifier());
        if (!cell) {
            const Ref<Engine::SceneObject> made =
                Engine::Instantiate(m_Template->GetSceneObject(), m_Content->GetTransform(), false);
            cell = made->GetComponent<KrTableViewCell>();
            if (!cell) throw Engine::NullReferenceException();
            made->SetActive(true);
        }
        // The index is set before the delegate runs, so the handler gets a cell that is already
        // bound.
        cell->SetData(this, itemIdx);
        if (cellOnUseDelegate) cellOnUseDelegate(*cell);
        return cell;
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("KrGridView InstantiateNextItem error: ") + e.what(), this);
        // A handler that throws would leave the cell outside both window and pool; this puts it
        // back for reuse.
        ReturnUnboundCell(cell);
        return {};
    }
}

void KrGridView::RemapReferences(const Engine::CloneContext& context) {
    KrScrollRect::RemapReferences(context);
    m_Template = context.Remap(m_Template);
}

void KrGridView::VisitFields(Engine::FieldVisitor& v) {
    KrScrollRect::VisitFields(v);
    v.Field("m_Template", m_Template);
    Engine::UiFields::FiniteField(v, *this, "m_GridSpacing", m_GridSpacing);
    v.Field("m_ConstraintCount", m_ConstraintCount);
    v.Field("m_UseKrTableViewCellSize", m_UseKrTableViewCellSize);
    v.Field("m_ContentConstraintCount", m_ContentConstraintCount);
}

}  // namespace Travok::UI::KrGUI

ENGINE_REGISTER_TYPE(Travok::UI::KrGUI::KrGridView, "Travok.UI.KrGUI.KrGridView", "Assembly-CSharp")
    .Base<Travok::UI::KrGUI::KrScrollRect>();
