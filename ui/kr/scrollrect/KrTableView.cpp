/*
 * Supplies a recycling list with cells made from templates and sets up the layout that places
 * them. BuildTemplateMap indexes the templates by reuse identifier; it has to run before
 * InstantiateNextItem, which takes a parked cell or clones a template and then binds it to an
 * index. CheckLayout fits the content's layout components to the scroll direction, while
 * ResetTableView finds the viewport, content and scrollbar among the child objects. Cloning and
 * field visiting carry only the settings and template references, as the map is derived from them.
 */
#include "ui/kr/scrollrect/KrTableView.h"

#include <exception>

#include "engine/core/Clone.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/player/Application.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "engine/ui/core/UiFields.h"
#include "engine/ui/graphics/Mask.h"
#include "engine/ui/layout/ContentSizeFitter.h"
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"

namespace Travok::UI::KrGUI {

using Engine::Ref;

// The template map, the default identifier and the built flag are left out on purpose of the list
// above: they belong to the source's templates and are built anew for the copy. The copied
// references still name the source's templates until RemapReferences runs.
KrTableView::KrTableView(const KrTableView& other)
    : KrScrollRect(other),
      m_TableViewCells(other.m_TableViewCells),
      m_ContentLayoutSetEnable(other.m_ContentLayoutSetEnable),
      m_childAlignment(other.m_childAlignment),
      m_CellSpacing(other.m_CellSpacing) {}

// Can be called again, because it starts from an empty map. Null entries are skipped and the first
// template with an identifier wins: for null, "a", "b", "a" the map holds the first "a" and "b",
// the last one is logged, and the default is "a".
void KrTableView::BuildTemplateMap() {
    m_TableViewCellMap.clear();
    m_DefaultReuseIdentifier.clear();
    for (const auto& cell : m_TableViewCells) {
        if (!cell) continue;
        const std::string& id = cell->reuseIdentifier();
        if (m_TableViewCellMap.find(std::string_view(id)) != m_TableViewCellMap.end()) {
            Engine::Log::Error("Several cell templates share the reuse identifier \"" + id +
                                   "\"; check the reuse identifier settings of the cell templates",
                               this);
            continue;
        }
        m_TableViewCellMap.emplace(id, cell);
    }
    for (const auto& cell : m_TableViewCells)
        if (cell) {
            m_DefaultReuseIdentifier = cell->reuseIdentifier();
            break;
        }
    m_MapBuilt = true;
}

// Builds the map even if InitInEditor has done so before, which picks up templates changed in
// between.
void KrTableView::Awake() {
    KrScrollRect::Awake();
    BuildTemplateMap();
}

void KrTableView::InitInEditor() {
    if (!m_MapBuilt) BuildTemplateMap();
}

// The space a cell takes along the scroll axis, spacing included: a cell of 50 with a spacing of
// 10 counts as 60. A size delegate replaces the cell's own measure but not the spacing.
float KrTableView::GetSize(KrTableViewCell& item) {
    if (getCellSizeDelegate) return contentSpacing() + getCellSizeDelegate(*this, item);
    return contentSpacing() + item.GetSize(this)[Axis()];
}

// Returns a null reference when no cell can be had: unknown identifier, lost template, application
// not playing, or an exception. The caller has to allow for that.
Ref<KrTableViewCell> KrTableView::InstantiateNextItem(int32_t itemIdx) {
    Ref<KrTableViewCell> cell;
    // The delegates and SetData can run game code, so exceptions derived from std::exception end
    // here and cost one cell instead of the whole fill.
    try {
        std::string fromDelegate;
        if (getCellReuseIdentifierDelegate) fromDelegate = getCellReuseIdentifierDelegate(itemIdx);
        const std::string& id = fromDelegate.empty() ? m_DefaultReuseIdentifier : fromDelegate;
        cell = GetReusableCell(id);
        if (!cell) {
            const auto found = m_TableViewCellMap.find(std::string_view(id));
            if (found == m_TableViewCellMap.end()) {
                Engine::Log::Error("No cell matches the reuse identifier \"" + id +
                                       "\"; check the reuse identifier setting, or whether the cell template exists",
                                   this);
                return {};
            }
            // Only cloning depends on play mode; a parked cell found above is bound in either
            // case.
            if (!Engine::Application::IsPlaying()) return {};
            const Ref<KrTableViewCell>& prototype = found->second;
            // The map holds references, and a template can lose its object after the map was
            // built.
            if (!prototype || prototype->SceneObjectPtr() == nullptr) {
                Engine::Log::Error("The object of the cell template \"" + id + "\" is missing", this);
                return {};
            }
            const Ref<Engine::SceneObject> made =
                Engine::Instantiate(prototype->GetSceneObject(), m_Content->GetTransform(), false);
            cell = made->GetComponent<KrTableViewCell>();
            if (!cell) throw Engine::NullReferenceException();
            // A clone takes over the active state of its template, which may be kept inactive in
            // the scene.
            made->SetActive(true);
        }
        // Binding comes first, so the callback sees a cell that already has its index and data.
        cell->SetData(this, itemIdx);
        if (cellOnUseDelegate) cellOnUseDelegate(*cell);
        return cell;
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("KrTableView InstantiateNextItem error: ") + e.what(), this);
        // If SetData or the callback threw, the cell exists but is not in use, so it is handed
        // back here.
        ReturnUnboundCell(cell);
        return {};
    }
}

void KrTableView::CheckLayout() {
    Engine::RectTransform* c = content();
    if (c == nullptr) return;
    Engine::SceneObject* o = c->SceneObjectPtr();
    if (o == nullptr) return;
    const bool vertical = direction == Direction::Vertical;
    // A group of the other kind cannot share the object with the one this direction needs.
    if (vertical) {
        // Removal is immediate because the group for this direction may be added to the same
        // object further down in this call.
        if (auto wrong = o->GetComponent<Engine::HorizontalLayoutGroup>()) Engine::Object::DestroyImmediate(wrong);
    } else {
        if (auto wrong = o->GetComponent<Engine::VerticalLayoutGroup>()) Engine::Object::DestroyImmediate(wrong);
    }
    Ref<Engine::ContentSizeFitter> fitter = o->GetComponent<Engine::ContentSizeFitter>();
    if (!fitter) fitter = o->AddComponent<Engine::ContentSizeFitter>();
    Ref<Engine::HorizontalOrVerticalLayoutGroup> group;
    if (vertical) {
        Ref<Engine::VerticalLayoutGroup> g = o->GetComponent<Engine::VerticalLayoutGroup>();
        if (!g) g = o->AddComponent<Engine::VerticalLayoutGroup>();
        group = g;
        // With m_ContentLayoutSetEnable on, the authored fit modes and child flags stay as they
        // are; alignment and spacing are still written below.
        if (!m_ContentLayoutSetEnable) {
            // The content grows with its cells along the scroll axis, six cells of 50 making 300,
            // and keeps its own size across it.
            fitter->SetVerticalFit(Engine::ContentSizeFitter::FitMode::PreferredSize);
            fitter->SetHorizontalFit(Engine::ContentSizeFitter::FitMode::Unconstrained);
        }
    } else {
        Ref<Engine::HorizontalLayoutGroup> g = o->GetComponent<Engine::HorizontalLayoutGroup>();
        if (!g) g = o->AddComponent<Engine::HorizontalLayoutGroup>();
        group = g;
        if (!m_ContentLayoutSetEnable) {
            fitter->SetHorizontalFit(Engine::ContentSizeFitter::FitMode::PreferredSize);
            fitter->SetVerticalFit(Engine::ContentSizeFitter::FitMode::Unconstrained);
        }
    }
    group->SetChildAlignment(m_childAlignment);
    // The group then only positions the cells and leaves their sizes alone, so sizes read by
    // GetSize stay the cells' own.
    if (!m_ContentLayoutSetEnable) {
        group->SetChildControlWidth(false);
        group->SetChildControlHeight(false);
        group->SetChildForceExpandWidth(false);
        group->SetChildForceExpandHeight(false);
    }
    group->SetSpacing(m_CellSpacing);
}

// Works in stages and returns at the first missing part, leaving the stages before it applied: no
// mask means no change, and no size fitter means that only the viewport is set.
void KrTableView::ResetTableView() {
    Engine::SceneObject* self = SceneObjectPtr();
    if (self == nullptr) return;
    auto mask = self->GetComponentInChildren<Engine::Mask>(true);
    // The search includes the object itself, and a mask there would hide one further down. The
    // children are therefore searched one by one, and the object's own mask is kept only if they
    // have none.
    if (!mask || mask->SceneObjectPtr() == self) {
        for (const auto& child : self->Children())
            if (auto m = child->GetComponentInChildren<Engine::Mask>(true)) {
                mask = m;
                break;
            }
    }
    if (!mask || mask->GetRectTransform() == nullptr) return;
    Engine::RectTransform* maskRect = mask->GetRectTransform();
    maskRect->SetPlacement({0, 0}, {1, 1}, maskRect->AnchoredPosition(), {0, 0}, {0, 1});
    SetViewport(Ref<Engine::RectTransform>(maskRect));

    // The content is recognised by its size fitter, taking the first one found below a child,
    // inactive objects included.
    Ref<Engine::ContentSizeFitter> fitter;
    for (const auto& child : self->Children())
        if ((fitter = child->GetComponentInChildren<Engine::ContentSizeFitter>(true))) break;
    if (!fitter || fitter->GetRectTransform() == nullptr) return;
    Engine::RectTransform* contentRect = fitter->GetRectTransform();
    if (Engine::SceneObject* holder = contentRect->SceneObjectPtr()) {
        while (holder->ChildCount() > 0) {
            const int before = holder->ChildCount();
            Engine::Object::DestroyImmediate(holder->Children().back().get());
            // Stops the loop if a child could not be removed, which would otherwise repeat for
            // ever.
            if (holder->ChildCount() == before) break;
        }
    }
    contentRect->SetPlacement({0, 0.5f}, {0, 0.5f}, contentRect->AnchoredPosition(), {200, 200}, {0, 0.5f});
    SetContent(Ref<Engine::RectTransform>(contentRect));

    Ref<KrScrollbar> bar;
    for (const auto& child : self->Children())
        if ((bar = child->GetComponentInChildren<KrScrollbar>(true))) break;
    if (bar) {
        SetScrollbar(bar);
        const auto d = bar->direction();
        // The scroll direction follows the bar that was found; without a bar it stays as it was.
        direction = d == Engine::Scrollbar::Direction::BottomToTop || d == Engine::Scrollbar::Direction::TopToBottom
                        ? Direction::Vertical
                        : Direction::Horizontal;
        SetScrollbarVisibility(ScrollbarVisibility::Permanent);
    }
}

// The copied list refers to the source's templates; remapping turns references into the cloned
// hierarchy towards their copies.
void KrTableView::RemapReferences(const Engine::CloneContext& context) {
    KrScrollRect::RemapReferences(context);
    for (auto& cell : m_TableViewCells)
        cell = context.Remap(cell);
}

// The strings name the stored fields, so changing one would detach it from data saved under the
// old name.
void KrTableView::VisitFields(Engine::FieldVisitor& v) {
    KrScrollRect::VisitFields(v);
    Engine::UiFields::EnumField(v, *this, "m_childAlignment", m_childAlignment, Engine::TextAnchor::UpperLeft,
                                Engine::TextAnchor::LowerRight);
    Engine::UiFields::FiniteField(v, *this, "m_CellSpacing", m_CellSpacing);
    v.Field("m_TableViewCells", m_TableViewCells);
    v.Field("m_ContentLayoutSetEnable", m_ContentLayoutSetEnable);
}

}  // namespace Travok::UI::KrGUI

ENGINE_REGISTER_TYPE(Travok::UI::KrGUI::KrTableView, "Travok.UI.KrGUI.KrTableView", "Assembly-CSharp")
    .Base<Travok::UI::KrGUI::KrScrollRect>();
