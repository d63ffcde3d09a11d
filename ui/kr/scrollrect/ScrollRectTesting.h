/*
 * Builds a whole view from a short description and checks it from outside. A ViewSpec becomes a
 * JSON scene document, the fixture's Build parses and instantiates it, and the test then drives
 * the view through its public members. Templates in the document use RecordingCell, whose calls
 * end up in one shared journal that Build empties. Invariants compares the visible cells and the
 * remaining children of the content with the view's item window, and is meant to be called once
 * the frame has been stepped.
 */
#pragma once
// Test support for the recycling views: a scene document with a canvas, a view, its content and cell
// templates; a cell subclass that records what the view asks of it (the game code); invariant checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Format.h"
#include "engine/serial/Document.h"
#include "engine/ui/events/EventTesting.h"
#include "testing/TestPlayer.h"
#include "ui/kr/scrollrect/KrGridView.h"
#include "ui/kr/scrollrect/KrTableView.h"

namespace Travok::UI::KrGUI::Testing {

// Every SetData and Unused the views call, as "set:<id>" and "unused:<name>".
inline std::vector<std::string>& Journal() {
    // A static inside an inline function is one object for the whole program, so cells and tests
    // in different source files share this journal.
    static std::vector<std::string> journal;
    return journal;
}

// Runs the base method before recording, so the cell's state has already changed when the entry is
// written. The defaulted copy also copies bindings, so a clone starts from its source's count.
class RecordingCell : public KrTableViewCell {
public:
    RecordingCell() = default;
    RecordingCell(const RecordingCell&) = default;
    int32_t bindings = 0;
    void SetData(KrScrollRect* view, int32_t index) override {
        KrTableViewCell::SetData(view, index);
        ++bindings;
        Journal().push_back("set:" + std::to_string(index));
    }
    void Unused(KrScrollRect* view) override {
        KrTableViewCell::Unused(view);
        Journal().push_back("unused");
    }
};

struct CellSpec {
    std::string name;
    std::string reuseId;  // empty: none stored
    float width = 200, height = 50;
};

// The defaults describe a vertical table 300 high with cells of 50, so six lines fill the view.
struct ViewSpec {
    bool grid = false;
    bool horizontal = false;
    float viewWidth = 200, viewHeight = 300;
    std::vector<CellSpec> cells{{"Cell", "cell", 200, 50}};
    int32_t constraintCount = 1;
    float gridCellSize = 0;  // > 0: the grid group's authored cell size
    bool contentHorizontalGroup = false;
    bool withScrollbar = false;
    std::string viewFields;  // extra fields of the view component, ", "-prefixed JSON members
};

// The canvas covers the 800 x 600 screen; the view is centred on it.
inline std::string SceneDocument(const ViewSpec& s) {
    std::string cells, refs, firstRef = "null";
    // Each template takes a block of ten ids: the first uses 100 for the object, 101 for the
    // rectangle, 102 for the layout element and 103 for the cell, and the second starts at 110.
    // Ids below 100 belong to the fixed objects.
    int id = 100;
    for (const CellSpec& c : s.cells) {
        // An empty identifier omits the field entirely, which leaves the cell to fall back on its
        // object's name.
        const std::string reuse = c.reuseId.empty() ? "" : "\"m_ReuseIdentifier\": \"" + c.reuseId + "\"";
        // Templates are inactive children of the root, not of the content, so they are neither
        // shown nor laid out. Doubled braces are Format's escape for a literal brace.
        cells += Engine::Format(
            R"(, {{"id": {0}, "name": "{1}", "parent": 1, "active": false, "components": [
    {{"id": {2}, "type": "Engine.RectTransform", "fields": {{"m_AnchorMin": {{"x": 0, "y": 1}},
      "m_AnchorMax": {{"x": 0, "y": 1}}, "m_Pivot": {{"x": 0, "y": 1}}, "m_SizeDelta": {{"x": {3}, "y": {4}}}}}}},
    {{"id": {5}, "type": "Engine.UI.LayoutElement", "fields": {{"m_PreferredWidth": {3}, "m_PreferredHeight": {4}}}}},
    {{"id": {6}, "type": "Tests.RecordingCell", "fields": {{{7}}}}}]}})",
            id, c.name, id + 1, c.width, c.height, id + 2, id + 3, reuse);
        // A grid takes one template, the first, while a table takes the full list; both refer to
        // the cell component, hence id + 3.
        if (refs.empty()) firstRef = Engine::Format("{{\"ref\": {0}}}", id + 3);
        refs += (refs.empty() ? "" : ", ") + Engine::Format("{{\"ref\": {0}}}", id + 3);
        id += 10;
    }
    const std::string direction = s.horizontal ? "0" : "1";
    std::string viewComponent;
    if (s.grid) {
        viewComponent = Engine::Format(
            R"({{"id": 13, "type": "Travok.UI.KrGUI.KrGridView", "fields": {{"m_Content": {{"ref": 21}},
      "m_Viewport": {{"ref": 11}}, "direction": {0}, "m_Template": {1}, "m_ConstraintCount": {2}{3}}}}})",
            direction, firstRef, s.constraintCount, s.viewFields);
    } else {
        viewComponent = Engine::Format(
            R"({{"id": 13, "type": "Travok.UI.KrGUI.KrTableView", "fields": {{"m_Content": {{"ref": 21}},
      "m_Viewport": {{"ref": 11}}, "direction": {0}, "m_TableViewCells": [{1}]{2}}}}})",
            direction, refs, s.viewFields);
    }
    if (s.withScrollbar) {
        // The component text ends in two braces, one closing "fields" and one the component.
        // Inserting before both puts the scroll bar among the fields; changing the tail of either
        // literal above would break this.
        viewComponent.insert(viewComponent.size() - 2, R"(, "m_Scrollbar": {"ref": 52})");
    }
    std::string contentExtra;
    if (s.contentHorizontalGroup) contentExtra += R"(, {"id": 22, "type": "Engine.UI.HorizontalLayoutGroup"})";
    if (s.grid && s.gridCellSize > 0)
        contentExtra += Engine::Format(
            R"(, {{"id": 23, "type": "Engine.UI.GridLayoutGroup",
      "fields": {{"m_CellSize": {{"x": {0}, "y": {0}}}}}}})",
            s.gridCellSize);
    // Anchors the content to the edge where the list begins: the middle of the left side or the
    // middle of the top.
    const std::string contentAnchor = s.horizontal ? R"("x": 0, "y": 0.5)" : R"("x": 0.5, "y": 1)";
    std::string scrollbar;
    // This literal doesn't go through Format itself, so its braces are single; it is later
    // inserted as an argument, which isn't parsed again.
    if (s.withScrollbar)
        scrollbar = R"(, {"id": 50, "name": "Scrollbar", "parent": 10, "components": [
    {"id": 51, "type": "Engine.RectTransform", "fields": {"m_SizeDelta": {"x": 20, "y": 100}}},
    {"id": 52, "type": "Travok.UI.KrGUI.KrScrollbar", "fields": {"m_Direction": 3}}]})";
    // "Authored" is a child that the content already has before the view makes its first cell.
    return Engine::Format(R"({{"objects": [
  {{"id": 1, "name": "Root", "components": [
    {{"id": 2, "type": "Engine.RectTransform"}}, {{"id": 3, "type": "Engine.Canvas"}},
    {{"id": 4, "type": "Engine.UI.GraphicRaycaster"}}]}},
  {{"id": 10, "name": "View", "parent": 1, "components": [
    {{"id": 11, "type": "Engine.RectTransform", "fields": {{"m_SizeDelta": {{"x": {0}, "y": {1}}}}}}},
    {{"id": 12, "type": "Engine.UI.Image"}}, {2}]}},
  {{"id": 20, "name": "Content", "parent": 10, "components": [
    {{"id": 21, "type": "Engine.RectTransform", "fields": {{"m_AnchorMin": {{{3}}}, "m_AnchorMax": {{{3}}},
      "m_SizeDelta": {{"x": {0}, "y": 0}}}}}}{4}]}},
  {{"id": 30, "name": "Authored", "parent": 20, "components": [{{"id": 31, "type": "Engine.RectTransform"}}]}}{5}{6}
]}})",
                          s.viewWidth, s.viewHeight, viewComponent, contentAnchor, contentExtra, cells, scrollbar);
}

// The player is declared before the scene, so it is constructed first and outlives it. The view,
// table and grid references all point into the tree under root and are renewed by each Build.
class ViewFixture : public ::testing::Test {
protected:
    ::Testing::TestPlayer player;
    Engine::UiTesting::Scene scene{800, 600};
    Engine::Ref<Engine::SceneObject> root;
    Engine::Ref<KrScrollRect> view;
    Engine::Ref<KrTableView> table;
    Engine::Ref<KrGridView> grid;

    void Build(const ViewSpec& spec) {
        Journal().clear();
        // Lets a test call Build again without the previous tree staying beside the new one.
        if (root) Engine::Object::DestroyImmediate(root);
        const auto roots = Engine::Document::Parse(SceneDocument(spec)).Instantiate();
        // A failed ASSERT leaves Build, not the calling test, which would carry on with references
        // that weren't renewed.
        ASSERT_EQ(roots.size(), 1u);
        root = roots[0];
        view = root->GetComponentInChildren<KrScrollRect>();
        ASSERT_TRUE(view);
        table = view.As<KrTableView>();
        grid = view.As<KrGridView>();
    }

    Engine::RectTransform& Content() const { return *view->content(); }
    float ContentPos() const {
        const Engine::Vector2 p = view->content()->AnchoredPosition();
        return view->direction == KrScrollRect::Direction::Vertical ? p.y : p.x;
    }
    std::vector<int32_t> Ids() const {
        std::vector<int32_t> out;
        for (const auto& c : view->visibleCells())
            out.push_back(c ? c->id : -99);
        return out;
    }
    static std::vector<int32_t> Range(int32_t a, int32_t b) {
        std::vector<int32_t> v;
        // The end is exclusive: Range(0, 3) gives 0, 1, 2.
        for (int32_t i = a; i < b; ++i)
            v.push_back(i);
        return v;
    }
    // Screen rectangle of a visible cell: (min corner, max corner).
    std::pair<Engine::Vector3, Engine::Vector3> CellBox(int32_t id) const {
        for (const auto& c : view->visibleCells())
            if (c && c->id == id) {
                const auto corners = c->GetRectTransform()->GetWorldCorners();
                // Taking the minimum and maximum over the corners makes the result independent of
                // their order.
                Engine::Vector3 lo = corners[0], hi = corners[0];
                for (const auto& p : corners) {
                    lo = Engine::Vector3::Min(lo, p);
                    hi = Engine::Vector3::Max(hi, p);
                }
                return {lo, hi};
            }
        ADD_FAILURE() << "no visible cell " << id;
        // ADD_FAILURE doesn't stop the test, so the caller goes on with a box of default values.
        return {};
    }
    // 300 is the middle of the 600 high screen; a view 300 high has its top at 450.
    float ViewTop() const { return 300 + view->GetRectTransform()->GetRect().height / 2; }

    // The invariants that hold after every frame; `consecutive` off allows skipped (unmade) indices.
    ::testing::AssertionResult Invariants(bool consecutive = true) const {
        const auto& cells = view->visibleCells();
        int32_t expected = view->itemTypeStart;
        int previousSibling = -1;
        for (const auto& c : cells) {
            if (!c) return ::testing::AssertionFailure() << "a null visible cell";
            // In the loose mode ids must still rise and stay inside the window: with itemTypeEnd
            // 4, the ids 0, 1, 3 pass, because 3 is at least the expected 2 and below 4.
            if (consecutive ? c->id != expected : (c->id < expected || c->id >= view->itemTypeEnd))
                return ::testing::AssertionFailure() << "cell id " << c->id << " where " << expected << " belongs";
            expected = c->id + 1;
            if (!c->IsInUsed()) return ::testing::AssertionFailure() << "a visible cell marked free";
            const int sibling = c->SceneObjectPtr()->GetSiblingIndex();
            // The layout group places children by sibling order, so a cell with the right id at
            // the wrong index would appear in the wrong place.
            if (sibling <= previousSibling) return ::testing::AssertionFailure() << "cell " << c->id << " out of order";
            previousSibling = sibling;
        }
        // Catches a window that claims more items than there are cells; an empty view is exempt,
        // as it has no last cell to compare.
        if (consecutive && !cells.empty() && expected != view->itemTypeEnd)
            return ::testing::AssertionFailure() << "window ends at " << expected << ", not " << view->itemTypeEnd;
        for (const auto& child : Content().SceneObjectPtr()->Children()) {
            auto cell = child->GetComponent<KrTableViewCell>();
            // Skips children without a cell component, such as "Authored", and the visible cells.
            // What remains is pooled and must show every sign of being parked, since one left over
            // would take room or be drawn.
            if (!cell || std::find(cells.begin(), cells.end(), cell) != cells.end()) continue;
            if (cell->id != -1 || cell->IsInUsed() || cell->GetTransform()->LocalScale().x != 0 ||
                !cell->GetLayoutElement()->IgnoreLayout())
                return ::testing::AssertionFailure() << "pooled cell " << child->Name() << " not free";
        }
        return ::testing::AssertionSuccess();
    }
};

}  // namespace Travok::UI::KrGUI::Testing
