/*
 * Scrolls a long list through a small window of live cells and recycles those that leave the view.
 * The window covers the indices from itemTypeStart up to, but not including, itemTypeEnd, with its
 * cells in order in m_VirtualContent. Idle cells wait in pools keyed by reuse identifier, and
 * m_Taken holds a cell between leaving its pool and joining the window. UpdateBounds measures view
 * and content, and UpdateItems then adds or parks lines at both ends. ReloadData and RefreshCells
 * rebuild the window, or leave a flag for OnEnable while the view is inactive.
 */
#include "ui/kr/scrollrect/KrScrollRect.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/base/Saturate.h"
#include "engine/core/Clone.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/player/Application.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "engine/ui/core/Canvas.h"
#include "engine/ui/core/LayoutRebuilder.h"
#include "engine/ui/core/UiFields.h"

namespace Travok::UI::KrGUI {

using Engine::Bounds;
using Engine::Ref;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// Rounds up so that a part-filled line counts: 7 items at 3 per line make 3 lines. Callers pass
// LineSize, which is at least 1, so there is no division by zero.
int32_t CeilLines(int32_t count, int32_t perLine) {
    return Engine::CeilToInt(static_cast<float>(count) / static_cast<float>(perLine));
}

const char* ExceptionKind(const std::exception& e) {
    if (const auto* engineError = dynamic_cast<const Engine::Exception*>(&e)) return engineError->TypeName();
    return "std::exception";
}

}  // namespace

KrScrollRect::KrScrollRect() = default;

// Settings and references are copied, but not the window, the pools or the index range, so a copy
// starts without cells of its own.
KrScrollRect::KrScrollRect(const KrScrollRect& other)
    : UIBehaviour(other),
      ICanvasElement(other),
      ILayoutElement(other),
      ILayoutGroup(other),
      direction(other.direction),
      totalCount(other.totalCount),
      threshold(other.threshold),
      reverseDirection(other.reverseDirection),
      rubberScale(other.rubberScale),
      m_Content(other.m_Content),
      m_Viewport(other.m_Viewport),
      m_Scrollbar(other.m_Scrollbar),
      m_MovementType(other.m_MovementType),
      m_Elasticity(other.m_Elasticity),
      m_CanScroll(other.m_CanScroll),
      m_Inertia(other.m_Inertia),
      m_Snap(other.m_Snap),
      m_SnapLerp(other.m_SnapLerp),
      m_DecelerationRate(other.m_DecelerationRate),
      m_ScrollSensitivity(other.m_ScrollSensitivity),
      m_ScrollbarVisibility(other.m_ScrollbarVisibility) {}

// Takes the element out of the rebuild queue so that the registry does not call into a destroyed
// object.
KrScrollRect::~KrScrollRect() { Engine::CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this); }

// ---- derived values ----

int32_t KrScrollRect::LineSize() const { return std::max<int32_t>(1, contentConstraintCount()); }
int32_t KrScrollRect::StartLine() const { return CeilLines(itemTypeStart, LineSize()); }
int32_t KrScrollRect::CurrentLines() const { return CeilLines(itemTypeEnd - itemTypeStart, LineSize()); }
int32_t KrScrollRect::TotalLines() const { return CeilLines(totalCount, LineSize()); }

int32_t KrScrollRect::ReusableCount(std::string_view reuseIdentifier) const {
    const auto it = m_reusableCells.find(reuseIdentifier);
    return it == m_reusableCells.end() ? 0 : static_cast<int32_t>(it->second.size());
}

// A view without content counts as inactive, so reloads and refreshes are put off instead of
// running with nothing to fill.
bool KrScrollRect::IsActive() const { return UIBehaviour::IsActive() && m_Content; }

Engine::RectTransform* KrScrollRect::viewRect() const {
    if (Engine::RectTransform* v = viewport()) return v;
    return GetRectTransform();
}

// ---- the pool ----

Ref<KrTableViewCell> KrScrollRect::GetReusableCell(std::string_view reuseIdentifier) {
    // Parking appends to the back and this takes from the front, so the cell idle longest is
    // reused first. The list node itself moves to m_Taken, which keeps the cell in exactly one
    // list until AdoptCell or SettleTaken moves it on.
    const auto it = m_reusableCells.find(reuseIdentifier);
    if (it == m_reusableCells.end() || it->second.empty()) return {};
    CellList& pool = it->second;
    m_Taken.splice(m_Taken.end(), pool, pool.begin());
    return m_Taken.back();
}

// Creates the pool on first use, where GetReusableCell only looks one up.
KrScrollRect::CellList& KrScrollRect::PoolOf(const std::string& id) {
    auto it = m_reusableCells.find(std::string_view(id));
    if (it == m_reusableCells.end()) it = m_reusableCells.emplace(id, CellList()).first;
    return it->second;
}

void KrScrollRect::StoreCellForReuse(const Ref<KrTableViewCell>& cell) {
    if (!cell || !cell->IsInUsed()) return;
    try {
        CellList& pool = PoolOf(cell->reuseIdentifier());
        // A cell from the window moves together with its list node. The move comes before the
        // handler below, so a handler that throws cannot keep the cell in the window.
        const auto it = std::find(m_VirtualContent.begin(), m_VirtualContent.end(), cell);
        if (it != m_VirtualContent.end())
            pool.splice(pool.end(), m_VirtualContent, it);
        else
            pool.push_back(cell);
        if (cellOnUnuseDelegate) cellOnUnuseDelegate(*cell);
        cell->Unused(this);
    } catch (const std::exception& e) {
        Engine::Log::Error("ScrollRect回池报错", this);
        Engine::Log::Error(e.what(), this);
        Engine::Log::Error(ExceptionKind(e), this);
    }
}

void KrScrollRect::ParkCell(CellList::iterator it) {
    // Holds its own reference, because the list node may move to a pool or be erased below.
    const Ref<KrTableViewCell> cell = *it;
    StoreCellForReuse(cell);
    // A cell that was not marked in use, or whose handlers threw before it moved, still leaves the window.
    const auto still = std::find(m_VirtualContent.begin(), m_VirtualContent.end(), cell);
    if (still != m_VirtualContent.end()) {
        if (cell) {
            CellList& pool = PoolOf(cell->reuseIdentifier());
            pool.splice(pool.end(), m_VirtualContent, still);
            if (cell->IsInUsed()) cell->Unused(this);
        } else {
            // An empty entry has no identifier and so no pool to go to.
            m_VirtualContent.erase(still);
        }
    }
}

void KrScrollRect::ParkAllCells() {
    // The loop ends because ParkCell takes the entry out of the window. Working from the back,
    // cells 5, 6 and 7 enter the pool as 7, 6, 5, and are handed out again in that order.
    while (!m_VirtualContent.empty())
        ParkCell(std::prev(m_VirtualContent.end()));
}

void KrScrollRect::AdoptCell(const Ref<KrTableViewCell>& cell, bool atEnd) {
    // A reused cell is moved over from m_Taken; a new clone was never there and is inserted
    // instead.
    const auto pos = atEnd ? m_VirtualContent.end() : m_VirtualContent.begin();
    const auto taken = std::find(m_Taken.begin(), m_Taken.end(), cell);
    if (taken != m_Taken.end())
        m_VirtualContent.splice(pos, m_Taken, taken);
    else
        m_VirtualContent.insert(pos, cell);
    // Whatever is still in m_Taken was not adopted and goes back to its pool, so nothing is
    // stranded between the lists.
    SettleTaken();
    // Sibling order has to follow window order, since a layout group places children in that
    // order. The index ChildCount - 1 is the last place.
    if (Engine::SceneObject* o = cell->SceneObjectPtr()) {
        if (atEnd)
            o->SetSiblingIndex(o->ParentPtr() ? o->ParentPtr()->ChildCount() - 1 : 0);
        else
            o->SetSiblingIndex(0);
    }
}

void KrScrollRect::SettleTaken() {
    while (!m_Taken.empty()) {
        const Ref<KrTableViewCell> cell = m_Taken.front();
        if (!cell) {
            m_Taken.pop_front();
            continue;
        }
        CellList& pool = PoolOf(cell->reuseIdentifier());
        pool.splice(pool.end(), m_Taken, m_Taken.begin());
        if (cell->IsInUsed()) cell->Unused(this);
    }
}

void KrScrollRect::ReturnUnboundCell(const Ref<KrTableViewCell>& cell) {
    if (!cell) return;
    const auto taken = std::find(m_Taken.begin(), m_Taken.end(), cell);
    // A new clone is not in m_Taken yet, so it is added first and then reaches the pool the same
    // way as a reused cell.
    if (taken == m_Taken.end()) m_Taken.push_back(cell);
    SettleTaken();
}

// ---- adding and removing one line ----

void KrScrollRect::MoveContentBy(float s) {
    // A positive s raises y in a vertical list and lowers x in a horizontal one: 50 gives (0, 50)
    // or (-50, 0). The stored previous and start positions get the same delta, so later
    // differences against them do not count this correction as scrolling.
    if (s == 0) return;
    const Vector2 delta = direction == Direction::Vertical ? Vector2(0, s) : Vector2(-s, 0);
    if (Engine::RectTransform* c = content()) c->SetAnchoredPosition(c->AnchoredPosition() + delta);
    m_PrevPosition += delta;
    m_ContentStartPosition += delta;
}

float KrScrollRect::NewItemAtEnd() {
    // A negative totalCount means a list without an end, so this stop applies only from 0 upwards.
    if (totalCount >= 0 && itemTypeEnd >= totalCount) return 0;
    const int32_t per = LineSize();
    // A part-filled last line is completed before a new one begins: with 3 per line, 7 visible
    // cells call for 2 more, while 6 call for 3.
    const int32_t count = per - (VisibleCount() % per);
    float size = 0;
    for (int32_t i = 0; i < count; ++i) {
        const Ref<KrTableViewCell> cell = InstantiateNextItem(itemTypeEnd);
        if (cell) {
            size = std::max(size, GetSize(*cell));
            AdoptCell(cell, true);
        } else {
            SettleTaken();
        }
        // In an endless list the index could reach the top of its range; leaving here avoids an
        // overflow.
        if (itemTypeEnd == std::numeric_limits<int32_t>::max()) break;
        ++itemTypeEnd;
        if (totalCount >= 0 && itemTypeEnd >= totalCount) break;
    }
    // The margin grows to at least one and a half lines, so a size of 100 raises it to 150.
    // UpdateItems deletes only beyond that margin, which keeps a line just added from being
    // removed at once.
    threshold = std::max(threshold, size * 1.5f);
    // In a reversed list, growth at the end would push the visible cells away, so the content
    // moves back by the same size. NewItemAtStart does this for the normal order.
    if (reverseDirection) MoveContentBy(-size);
    return size;
}

float KrScrollRect::NewItemAtStart() {
    const int32_t per = LineSize();
    // A bounded list needs a whole line before the window: with 3 per line, a start of 3 can go to
    // 0, but a start of 2 adds nothing. An endless list may go below 0.
    if (totalCount >= 0 && itemTypeStart - per < 0) return 0;
    float size = 0;
    for (int32_t i = 0; i < per; ++i) {
        if (itemTypeStart == std::numeric_limits<int32_t>::min()) break;
        // The index drops before the cell is made, and each cell is put in front of the last. From
        // a start of 6 with 3 per line, cells 5, 4 and 3 are added and end up as 3, 4, 5.
        --itemTypeStart;
        const Ref<KrTableViewCell> cell = InstantiateNextItem(itemTypeStart);
        if (!cell) {
            SettleTaken();
            break;
        }
        size = std::max(size, GetSize(*cell));
        AdoptCell(cell, false);
    }
    threshold = std::max(threshold, size * 1.5f);
    if (!reverseDirection) MoveContentBy(size);
    return size;
}

float KrScrollRect::DeleteItemAtEnd() {
    const bool moving = m_Dragging || VelocityNonZero();
    // During a drag or glide, a bounded list keeps its end cells while less than one full line
    // lies before the window.
    if ((moving && totalCount >= 0 && itemTypeStart < LineSize()) || m_VirtualContent.empty()) return 0;
    const int32_t per = LineSize();
    float size = 0;
    for (int32_t i = 0; i < per && !m_VirtualContent.empty(); ++i) {
        const auto last = std::prev(m_VirtualContent.end());
        // Measured before parking, because ParkCell takes the entry out of the list.
        if (*last) size = std::max(size, GetSize(**last));
        ParkCell(last);
        --itemTypeEnd;
        // Stops at a line boundary, so a part-filled last line goes on its own: with 3 per line
        // and an end of 8, indices 7 and 6 are parked and the end becomes 6.
        if (itemTypeEnd % per == 0) break;
    }
    if (reverseDirection) MoveContentBy(size);
    return size;
}

float KrScrollRect::DeleteItemAtStart() {
    const bool moving = m_Dragging || VelocityNonZero();
    // During a drag or glide, a bounded list keeps its start cells once at most one item is left
    // after the window.
    if ((moving && totalCount >= 0 && itemTypeEnd >= totalCount - 1) || m_VirtualContent.empty()) return 0;
    const int32_t per = LineSize();
    float size = 0;
    // There is no boundary test as in DeleteItemAtEnd: the window is taken to start on a line
    // boundary, so a full line goes each time.
    for (int32_t i = 0; i < per && !m_VirtualContent.empty(); ++i) {
        const auto first = m_VirtualContent.begin();
        if (*first) size = std::max(size, GetSize(**first));
        ParkCell(first);
        ++itemTypeStart;
    }
    if (!reverseDirection) MoveContentBy(-size);
    return size;
}

bool KrScrollRect::UpdateItems(const Bounds& view, const Bounds& contentBounds) {
    const int32_t start = itemTypeStart, end = itemTypeEnd, visible = VisibleCount();
    const Vector3 vmin = view.Min(), vmax = view.Max();
    const Vector3 cmin = contentBounds.Min(), cmax = contentBounds.Max();
    // Each loop stops at the first step that does nothing (a size of 0 or less).
    auto run = [](auto&& condition, auto&& step) {
        // The bounds were measured before any change, so the running total stands in for the new
        // edge without a layout pass after each line.
        float done = 0;
        while (condition(done)) {
            const float s = step();
            if (!(s > 0)) break;
            done += s;
        }
    };
    if (direction == Direction::Horizontal) {
        // Deletion comes before addition, so that parked cells can be reused at the other end.
        // With a view edge at 500, a content edge at 900, a threshold of 150 and lines of 100, the
        // limit falls from 750 to 650, 550 and 450, so three lines go and the content ends at 600.
        run([&](float r) { return vmax.x < cmax.x - threshold - r; }, [&] { return DeleteItemAtEnd(); });
        run([&](float r) { return vmin.x > cmin.x + threshold + r; }, [&] { return DeleteItemAtStart(); });
        run([&](float a) { return vmax.x > cmax.x + a; }, [&] { return NewItemAtEnd(); });
        run([&](float a) { return vmin.x < cmin.x - a; }, [&] { return NewItemAtStart(); });
    } else {
        // Later items of a vertical list lie lower, so the end is tested against the minimum y and
        // the start against the maximum.
        run([&](float r) { return vmin.y > cmin.y + threshold + r; }, [&] { return DeleteItemAtEnd(); });
        run([&](float r) { return vmax.y < cmax.y - threshold - r; }, [&] { return DeleteItemAtStart(); });
        run([&](float a) { return vmin.y < cmin.y - a; }, [&] { return NewItemAtEnd(); });
        run([&](float a) { return vmax.y > cmax.y + a; }, [&] { return NewItemAtStart(); });
    }
    return start != itemTypeStart || end != itemTypeEnd || visible != VisibleCount();
}

// ---- bounds ----

Bounds KrScrollRect::GetBounds() const {
    Engine::RectTransform* c = content();
    Engine::RectTransform* view = viewRect();
    if (c == nullptr || view == nullptr) return Bounds();
    Vector3 lo{}, hi{};
    bool first = true;
    // The corners are taken into the view's local space, so the result can be compared with
    // m_ViewBounds. If the view's transform cannot be inverted, the bounds come back empty.
    for (const Vector3& corner : c->GetWorldCorners()) {
        Vector3 local;
        if (!view->TryInverseTransformPoint(corner, local)) return Bounds();
        // The first corner seeds both limits; starting from zero would stretch the box to the
        // origin.
        lo = first ? local : Vector3::Min(lo, local);
        hi = first ? local : Vector3::Max(hi, local);
        first = false;
    }
    Bounds b;
    b.SetMinMax(lo, hi);
    return b;
}

Bounds KrScrollRect::GetBounds4Item(int32_t index) const {
    Engine::RectTransform* view = viewRect();
    // Only indices inside the window have a live cell to measure; any other gives empty bounds.
    if (content() == nullptr || view == nullptr || index < itemTypeStart || index >= itemTypeEnd) return Bounds();
    for (const auto& cell : m_VirtualContent) {
        if (!cell || cell->id != index) continue;
        Engine::RectTransform* rt = cell->rectTransform ? cell->rectTransform.Get() : cell->GetRectTransform();
        if (rt == nullptr) return Bounds();
        Vector3 lo{}, hi{};
        bool first = true;
        for (const Vector3& corner : rt->GetWorldCorners()) {
            Vector3 local;
            if (!view->TryInverseTransformPoint(corner, local)) return Bounds();
            lo = first ? local : Vector3::Min(lo, local);
            hi = first ? local : Vector3::Max(hi, local);
            first = false;
        }
        Bounds b;
        b.SetMinMax(lo, hi);
        return b;
    }
    return Bounds();
}

void KrScrollRect::UpdateBounds(bool updateItems) {
    if (Engine::RectTransform* view = viewRect()) {
        const Engine::Rect vr = view->GetRect();
        m_ViewBounds = Bounds(Vector3(vr.Center().x, vr.Center().y, 0), Vector3(vr.width, vr.height, 0));
    }
    m_ContentBounds = GetBounds();
    Engine::RectTransform* c = content();
    if (c == nullptr) return;
    if (Engine::Application::IsPlaying() && updateItems && UpdateItems(m_ViewBounds, m_ContentBounds)) {
        // Cells were added or parked, so the layout has to run before the content is measured
        // again; otherwise the bounds would describe the old cells.
        Engine::Canvas::ForceUpdateCanvases();
        m_ContentBounds = GetBounds();
    }
    Vector3 size = m_ContentBounds.Size();
    Vector3 centre = m_ContentBounds.center;
    const Vector2 pivot = c->Pivot();
    // Content smaller than the view is treated as if it filled it, with its pivot edge held in
    // place. For a vertical pivot of 1, a view of 500 and content of 300, the centre drops by 200
    // * 0.5 = 100 and the top edge stays where it was.
    const Vector3 excess = m_ViewBounds.Size() - size;
    if (excess.x > 0) {
        centre.x -= excess.x * (pivot.x - 0.5f);
        size.x = m_ViewBounds.Size().x;
    }
    if (excess.y > 0) {
        centre.y -= excess.y * (pivot.y - 0.5f);
        size.y = m_ViewBounds.Size().y;
    }
    m_ContentBounds = Bounds(centre, size);
}

void KrScrollRect::SetLayoutVertical() {
    // Only measures: it adds or parks no cells and leaves out the widening done in UpdateBounds,
    // so callers get the content's real size.
    if (Engine::RectTransform* view = viewRect()) {
        const Engine::Rect vr = view->GetRect();
        m_ViewBounds = Bounds(Vector3(vr.Center().x, vr.Center().y, 0), Vector3(vr.width, vr.height, 0));
    }
    m_ContentBounds = GetBounds();
}

void KrScrollRect::SetContentAnchoredPosition(Vector2 position) {
    Engine::RectTransform* c = content();
    if (c == nullptr) return;
    const Vector2 current = c->AnchoredPosition();
    // Movement across the scroll direction is dropped by keeping the current coordinate.
    if (direction == Direction::Vertical)
        position.x = current.x;
    else
        position.y = current.y;
    if ((position - current).SqrMagnitude() >= 1e-10f) {
        c->SetAnchoredPosition(position);
        UpdateBounds(true);
    }
}

float KrScrollRect::ViewSizeOnAxis() {
    Engine::RectTransform* view = viewRect();
    if (view == nullptr) return 0;
    const Engine::Rect r = view->GetRect();
    return direction == Direction::Horizontal ? r.width : r.height;
}

float KrScrollRect::ContentSizeOnAxis() const {
    Engine::RectTransform* c = content();
    if (c == nullptr) return 0;
    const Engine::Rect r = c->GetRect();
    return direction == Direction::Horizontal ? r.width : r.height;
}

void KrScrollRect::SetContentAxisPosition(float value) {
    Engine::RectTransform* c = content();
    if (c == nullptr) return;
    Vector2 p = c->AnchoredPosition();
    // Unlike SetContentAnchoredPosition, this updates no bounds and so cannot add or park cells
    // while a reload is still placing the content.
    p[Axis()] = value;
    c->SetAnchoredPosition(p);
}

void KrScrollRect::EnsureLayoutHasRebuilt() {
    // Skipped while a layout rebuild is running, as forcing the canvases there would re-enter it.
    // Rebuild sets the flag and OnDisable clears it.
    if (!m_HasRebuiltLayout && !Engine::CanvasUpdateRegistry::IsRebuildingLayout())
        Engine::Canvas::ForceUpdateCanvases();
}

// ---- reload and refresh ----

void KrScrollRect::WarnFirstLine(int32_t first) const {
    // With 3 per line, a start of 4 falls in the middle of a line. Endless lists are not checked.
    if (totalCount >= 0 && first % LineSize() != 0)
        Engine::Log::Warning("Grid will become strange since we can't fill items in the first line", this);
}

void KrScrollRect::ReloadData(int32_t offset, bool fillViewRect) {
    if (!IsActive()) {
        // Only the flag is kept, not the offset: OnEnable later reloads from 0.
        m_NeedReload = true;
        return;
    }
    // An empty list starts at 0 whatever the offset asked.
    if (totalCount > 0)
        offset = std::clamp(offset, 0, totalCount - 1);
    else if (totalCount == 0)
        offset = 0;
    StopMovement();
    // A reversed list counts the offset from its end: 20 items and an offset of 5 give 15. The
    // subtraction is done in 64 bits and saturated, so it cannot wrap.
    const int32_t first = reverseDirection ? Engine::SaturateToInt32(int64_t{totalCount} - offset) : offset;
    itemTypeStart = itemTypeEnd = first;
    WarnFirstLine(first);
    // The old cells go to the pools before the fill, which can then reuse them instead of making
    // new ones.
    ParkAllCells();

    const float toFill = ViewSizeOnAxis() + contentSpacing();
    if (toFill > 0) {
        float filled = 0;
        while (filled < toFill) {
            const float s = AddInOrder();
            // A size of 0 or less means that no further line could be added; without this exit the
            // loop would not end.
            if (!(s > 0)) break;
            filled += s;
        }
        // The items ran out before the view was full, so the gap is filled from the other side of
        // the offset.
        if (filled < toFill && fillViewRect) {
            const int32_t startBefore = itemTypeStart, endBefore = itemTypeEnd;
            while (filled < toFill) {
                const float s = AddAgainstOrder();
                if (!(s > 0)) break;
                filled += s;
            }
            // Counts the items added on the other side. An offset of 18 with 3 such items becomes
            // 15, the item now nearest the start.
            const int32_t k = reverseDirection ? itemTypeEnd - endBefore : startBefore - itemTypeStart;
            const int32_t fresh = std::max(offset - k, 0);
            // Either nothing was added there or the offset was already 0, so the content stays
            // where it is.
            if (fresh == offset) return;
            if (m_Snap) {
                // A snapping view starts again from the lower offset to begin on an item. Passing
                // false rules out another fill from the other side, so this recurses only once.
                ReloadData(fresh, false);
                return;
            }
            // Brings both bounds up to date first, since the new position is computed from them.
            SetLayoutVertical();
            const int axis = Axis();
            // The gap changes sign with the axis: with maxima of 700 and 500 and a spacing of 10,
            // the position becomes 210 in a horizontal list and 190 in a vertical one.
            const float spacing = direction == Direction::Vertical ? -contentSpacing() : contentSpacing();
            SetContentAxisPosition(m_ContentBounds.Max()[axis] - m_ViewBounds.Max()[axis] + spacing);
            UpdateBounds(false);
            UpdateScrollbar({0, 0});
            return;
        }
    }
    SetContentAxisPosition(0);
    UpdateScrollbar({0, 0});
}

void KrScrollRect::ClampStartIndex() {
    if (totalCount > 0)
        itemTypeStart = std::clamp(itemTypeStart, 0, totalCount - 1);
    else if (totalCount == 0)
        itemTypeStart = 0;
}

void KrScrollRect::RefreshCells() {
    // The flag swallows a single refresh and clears itself, so the next call runs normally.
    if (m_initByFrame) {
        m_initByFrame = false;
        return;
    }
    // A mark left by MarkListRefreshIdx turns this call into an in-place re-bind, which keeps the
    // cells in the window.
    if (m_startRefreshIdx >= 0) {
        RefreshCellByIdx();
        return;
    }
    if (!IsActive()) {
        m_NeedRefresh = true;
        return;
    }
    ClampStartIndex();
    StopMovement();
    // The window is emptied but keeps its start index, so a refresh shows the same part of the
    // list, where ReloadData goes to a given offset.
    itemTypeEnd = itemTypeStart;
    WarnFirstLine(itemTypeStart);
    ParkAllCells();
    // Fills at least the length the content had, so that the current scroll position stays
    // covered.
    const float toFill = std::max(ContentSizeOnAxis(), ViewSizeOnAxis() + contentSpacing());
    float filled = 0;
    bool ranOut = false;
    while (filled < toFill) {
        const float s = AddInOrder();
        if (!(s > 0)) {
            ranOut = true;
            break;
        }
        filled += s;
    }
    // Reached when the list has become too short to fill forwards; the rest is filled from the
    // other side and the content is moved to suit.
    if (ranOut) {
        while (filled < toFill) {
            const float s = AddAgainstOrder();
            if (!(s > 0)) break;
            filled += s;
        }
        if (m_CanScroll) {
            SetLayoutVertical();
            const int axis = Axis();
            SetContentAxisPosition(m_ContentBounds.Max()[axis] - m_ViewBounds.Max()[axis]);
        }
        UpdateBounds(false);
    }
    UpdateScrollbar({0, 0});
    Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(GetRectTransform());
    EnsureLayoutHasRebuilt();
}

void KrScrollRect::ClearCells() {
    if (!Engine::Application::IsPlaying()) return;
    ParkAllCells();
    // The item count is cleared too, so it has to be set again before a reload can show anything.
    itemTypeStart = itemTypeEnd = totalCount = 0;
}

void KrScrollRect::MarkListRefreshIdx(int32_t startIdx) {
    if (startIdx < 0) return;
    StopMovement();
    if (startIdx < itemTypeStart || startIdx >= itemTypeEnd) {
        // For an index outside the window the mark falls on the first cell, so the next
        // RefreshCells re-binds the whole window.
        m_startRefreshIdx = itemTypeStart;
        return;
    }
    m_startRefreshIdx = startIdx;
    // Only the index range changes here; the cells keep their old data until RefreshCells sees the
    // mark.
    itemTypeStart = startIdx;
    itemTypeEnd = Engine::SaturateToInt32(int64_t{startIdx} + VisibleCount());
}

void KrScrollRect::RefreshCellByIdx() {
    // Clears the mark on every way out, even when a handler throws, so later refreshes take the
    // normal path again.
    struct Reset {
        int32_t& idx;
        ~Reset() { idx = -1; }
    } reset{m_startRefreshIdx};
    // Re-bind from the last cell to the first; cells whose index falls past the end are parked.
    int32_t i = VisibleCount();
    float sum = 0;
    auto it = m_VirtualContent.end();
    while (it != m_VirtualContent.begin()) {
        --it;
        // The index follows from the place in the window: with a start of 10, the third cell gets
        // 10 + 3 - 1 = 12. 64 bits keep the sum from overflowing near the top of the range.
        const int64_t index = int64_t{itemTypeStart} + i - 1;
        --i;
        const Ref<KrTableViewCell> cell = *it;
        if (!cell || (totalCount >= 0 && index >= totalCount)) {
            // Parking moves the node into another list, so the following position is saved first;
            // the decrement at the top of the loop then reaches the cell before the parked one.
            const auto next = std::next(it);
            ParkCell(it);
            it = next;
            // With 12 items and cells for 10 to 14, the end drops to 14, 13 and then 12, matching
            // the item count.
            itemTypeEnd = Engine::SaturateToInt32(index);
            continue;
        }
        cell->SetData(nullptr, static_cast<int32_t>(index));
        // The cell stays in the window, so both handlers run back to back, and listeners see a
        // release and a new use as if it had gone through the pool.
        if (cellOnUnuseDelegate) cellOnUnuseDelegate(*cell);
        if (cellOnUseDelegate) cellOnUseDelegate(*cell);
        sum += cell->GetSize(this)[Axis()];
    }
    SetLayoutVertical();
    const float toFill = std::max(m_ContentBounds.Size()[Axis()], ViewSizeOnAxis() + contentSpacing());
    if (sum < toFill) {
        while (sum < toFill) {
            const float s = AddInOrder();
            if (!(s > 0)) break;
            sum += s;
        }
        Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(GetRectTransform());
        EnsureLayoutHasRebuilt();
    }
}

void KrScrollRect::ResetCellToBottom(int32_t resetCellIdx) {
    if (resetCellIdx < 0 || resetCellIdx < itemTypeStart || resetCellIdx >= itemTypeEnd) return;
    const int32_t at = resetCellIdx - itemTypeStart;
    int32_t i = 0;
    auto chosen = m_VirtualContent.end();
    for (auto it = m_VirtualContent.begin(); it != m_VirtualContent.end(); ++it, ++i) {
        // The cells behind the chosen one each move up a place, and ReduceData is called on them
        // for that.
        if (i > at && *it) (*it)->ReduceData();
        if (i == at) chosen = it;
    }
    // The last cell is already at the bottom, and an empty entry has nothing to move.
    if (chosen == m_VirtualContent.end() || std::next(chosen) == m_VirtualContent.end() || !*chosen) return;
    const Ref<KrTableViewCell> cell = *chosen;
    const Ref<KrTableViewCell>& last = m_VirtualContent.back();
    Engine::SceneObject* o = cell->SceneObjectPtr();
    Engine::SceneObject* lastObject = last ? last->SceneObjectPtr() : nullptr;
    if (o != nullptr && lastObject != nullptr) {
        const int from = o->GetSiblingIndex(), to = lastObject->GetSiblingIndex();
        // Taking an object out shifts later siblings down by one. Moving from 2 to behind the last
        // at 6 therefore needs index 6, while an object that comes after the last needs to + 1.
        o->SetSiblingIndex(from < to ? to : to + 1);
    }
    m_VirtualContent.splice(m_VirtualContent.end(), m_VirtualContent, chosen);
    // The index range is unchanged; the moved cell takes over the last index in it.
    cell->SetData(this, itemTypeEnd - 1);
    if (cellOnUnuseDelegate) cellOnUnuseDelegate(*cell);
}

void KrScrollRect::LoadCellInEnd() {
    SetLayoutVertical();
    float sum = 0;
    for (const auto& cell : m_VirtualContent)
        if (cell) sum += GetSize(*cell);
    const float toFill = std::max(m_ContentBounds.Size()[Axis()], ViewSizeOnAxis() + contentSpacing());
    // Adds at most one line per call and forces the layout only when that line completes the fill,
    // so filling a larger gap takes repeated calls.
    if (sum < toFill) {
        sum += std::max(0.0f, AddInOrder());
        if (sum >= toFill) {
            Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(GetRectTransform());
            EnsureLayoutHasRebuilt();
        }
    }
}

void KrScrollRect::LoadCellInEndNoCheck() {
    // The result is not used: the layout is forced even if no line could be added.
    AddInOrder();
    Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(GetRectTransform());
    EnsureLayoutHasRebuilt();
}

// ---- life cycle ----

void KrScrollRect::Awake() {
    m_reusableCells.clear();
    m_VirtualContent.clear();
    m_Taken.clear();
    if (Engine::RectTransform* c = content()) {
        // The pivot sits on the start edge, top or left, so the content grows away from it as
        // lines are added at the end.
        c->SetPivot(direction == Direction::Vertical ? Vector2(0.5f, 1) : Vector2(0, 0.5f));
        if (Engine::SceneObject* o = c->SceneObjectPtr()) {
            // Children already under the content are not in the window list and would take up
            // places in the layout, so they are removed before any cell is made.
            while (o->ChildCount() > 0) {
                const auto before = o->ChildCount();
                Engine::Object::DestroyImmediate(o->Children().back().get());
                // Leaves the loop if a destroy call did not remove the child, which would
                // otherwise repeat forever.
                if (o->ChildCount() == before) break;
            }
        }
        CheckLayout();
    }
}

void KrScrollRect::OnEnable() {
    ListenToScrollbar(true);
    Engine::CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(Engine::SharedCanvasElement(this));
    // A pending reload wins over a pending refresh, because it rebuilds the whole window anyway.
    if (m_NeedReload)
        ReloadData(0, true);
    else if (m_NeedRefresh)
        RefreshCells();
    m_NeedReload = m_NeedRefresh = false;
}

void KrScrollRect::OnDisable() {
    Engine::CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    ListenToScrollbar(false);
    m_HasRebuiltLayout = false;
    m_Velocity = {0, 0};
    // Without a scene object there is no transform to mark.
    if (SceneObjectPtr() != nullptr) Engine::LayoutRebuilder::MarkLayoutForRebuild(GetRectTransform());
}

void KrScrollRect::SetDirty() {
    if (!IsActive()) return;
    Engine::LayoutRebuilder::MarkLayoutForRebuild(GetRectTransform());
}

void KrScrollRect::SetDirtyCaching() {
    if (!IsActive()) return;
    // Beyond what SetDirty does, this queues the view itself, so that Rebuild measures the bounds
    // and updates the scrollbar again.
    Engine::CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(Engine::SharedCanvasElement(this));
    Engine::LayoutRebuilder::MarkLayoutForRebuild(GetRectTransform());
}

void KrScrollRect::SetViewport(const Ref<Engine::RectTransform>& v) {
    m_Viewport = v;
    SetDirtyCaching();
}

void KrScrollRect::SetScrollbarVisibility(ScrollbarVisibility v) {
    m_ScrollbarVisibility = v;
    SetDirtyCaching();
}

void KrScrollRect::Rebuild(Engine::CanvasUpdate executing) {
    // Sizes are final only after the layout pass, so measuring in an earlier phase would use old
    // rectangles.
    if (executing != Engine::CanvasUpdate::PostLayout) return;
    UpdateBounds(false);
    UpdateScrollbar({0, 0});
    // Stored last, so that later comparisons start from the state just measured.
    UpdatePrevData();
    m_HasRebuiltLayout = true;
}

Engine::Transform* KrScrollRect::GetElementTransform() const {
    return SceneObjectPtr() ? SceneObjectPtr()->TransformPtr() : nullptr;
}

void KrScrollRect::RemapReferences(const Engine::CloneContext& context) {
    UIBehaviour::RemapReferences(context);
    // References copied from the source still point at its objects; a new reference field needs a
    // line here, or a clone would go on using the original's object.
    m_Content = context.Remap(m_Content);
    m_Viewport = context.Remap(m_Viewport);
    m_Scrollbar = context.Remap(m_Scrollbar);
    _storeCell = context.Remap(_storeCell);
}

void KrScrollRect::VisitFields(Engine::FieldVisitor& v) {
    // The last two values are the ends of the enum's range. The window, pools and indices are
    // runtime state and are not visited.
    Engine::UiFields::EnumField(v, *this, "direction", direction, Direction::Horizontal, Direction::Vertical);
    v.Field("totalCount", totalCount);
    Engine::UiFields::FiniteField(v, *this, "threshold", threshold);
    v.Field("reverseDirection", reverseDirection);
    Engine::UiFields::FiniteField(v, *this, "rubberScale", rubberScale);
    v.Field("m_Content", m_Content);
    Engine::UiFields::EnumField(v, *this, "m_MovementType", m_MovementType, MovementType::Unrestricted,
                                MovementType::Clamped);
    Engine::UiFields::FiniteField(v, *this, "m_Elasticity", m_Elasticity);
    v.Field("m_CanScroll", m_CanScroll);
    v.Field("m_Inertia", m_Inertia);
    v.Field("m_Snap", m_Snap);
    Engine::UiFields::FiniteField(v, *this, "m_SnapLerp", m_SnapLerp);
    Engine::UiFields::FiniteField(v, *this, "m_DecelerationRate", m_DecelerationRate);
    Engine::UiFields::FiniteField(v, *this, "m_ScrollSensitivity", m_ScrollSensitivity);
    v.Field("m_Viewport", m_Viewport);
    v.Field("m_Scrollbar", m_Scrollbar);
    Engine::UiFields::EnumField(v, *this, "m_ScrollbarVisibility", m_ScrollbarVisibility,
                                ScrollbarVisibility::Permanent, ScrollbarVisibility::AutoHide);
    v.Field("m_OnDrag", m_OnDrag);
    v.Field("m_OnDragOut", m_OnDragOut);
    v.Field("m_OnDragBegin", m_OnDragBegin);
    v.Field("m_OnDragEnd", m_OnDragEnd);
    v.Field("m_OnDragOutEnd", m_OnDragOutEnd);
}

}  // namespace Travok::UI::KrGUI

ENGINE_REGISTER_TYPE(Travok::UI::KrGUI::KrScrollRect, "Travok.UI.KrGUI.KrScrollRect", "Assembly-CSharp")
    .Base<Engine::UIBehaviour>();
