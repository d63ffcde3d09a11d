// The virtualisation passes of ListView: first-index searches, the row and column passes, the page pass and the
// red-dot callbacks.
#include <algorithm>
#include <cmath>

#include "engine/base/Saturate.h"
#include "ui/kr/listview/ListView.h"

namespace Travok::UI::KrGUI {

namespace {

// An incremental search walking further than this many lines uses the prefix index instead.
constexpr int32_t kWalkLines = 64;

// Along picks the component on the scroll axis, Across the other one, so one piece of code serves
// both directions: for (3, 7) in a vertical list Along is 7 and Across is 3.
float Along(Engine::Vector2 v, bool vertical) { return vertical ? v.y : v.x; }
float Across(Engine::Vector2 v, bool vertical) { return vertical ? v.x : v.y; }

}  // namespace

// ---- shared steps ----

void ListView::ReleaseView(ItemInfo& rec) {
    Engine::Ref<ListViewItem> view = rec.item;
    view->SetselectType(m_selectType);
    // Saves the selection while the view still belongs to this record; once parked, the view can
    // be given to another one. The record must hold a view when this is called.
    rec.isSelected = view->isSelected();
    RemoveChildToPool(view);
    rec.item = {};
}

// Moves a displayed view straight from one record to another, without a trip through the pool. The
// donor keeps its selection state, but the view still carries the donor's look: the caller has to
// put it in its slot, call SyncSelection and render it.
void ListView::TakeOver(ItemInfo& rec, ItemInfo& cand) {
    rec.item = cand.item;
    rec.item->SetselectType(m_selectType);
    cand.isSelected = rec.item->isSelected();
    cand.item = {};
}

void ListView::SyncSelection(ListViewItem& view, const ItemInfo& rec) {
    view.SetselectType(m_selectType);
    // The record decides here, the reverse of OnValueChanged. Equal states are skipped, so
    // scrolling does not set a selection that already fits.
    if (view.isSelected() != rec.isSelected) view.SetisSelected(rec.isSelected);
}

void ListView::Render(int32_t index, ListViewItem& view) {
    // The callback receives the game index, not the record index, so looped copies of an item are
    // rendered with the same data.
    if (onItemRender) onItemRender(GameIndex(index), view);
}

void ListView::RecordSize(int32_t index, ListViewItem& view) {
    const Engine::Vector2 r = RealSize(view, index);
    ItemInfo& rec = _virtualItems[static_cast<size_t>(index)];
    // Sizes are stored rounded up to whole units. A height of 48.2 is kept as 49, and a later 48.7
    // gives 49 again, so the line index is left alone.
    const Engine::Vector2 rounded{std::ceil(r.x), std::ceil(r.y)};
    if (rounded.x == rec.size.x && rounded.y == rec.size.y) return;
    rec.size = rounded;
    UpdateLineOf(index);
}

// ---- first-index searches ----

int32_t ListView::GetIndexOnPos1(float& pos, bool forceUpdate) { return IndexOnPos(true, pos, forceUpdate); }
int32_t ListView::GetIndexOnPos2(float& pos, bool forceUpdate) { return IndexOnPos(false, pos, forceUpdate); }

// Finds the line that contains pos, returns the index of its first record and rewrites pos to the
// start of that line. With 3 items per line, extent 50 and gap 10 the lines start at 0, 60 and
// 120; a pos of 75 returns 3 and becomes 60. Near the last position it walks from the first
// displayed view, otherwise it asks the prefix index.
int32_t ListView::IndexOnPos(bool vertical, float& pos, bool force) {
    const int32_t records = static_cast<int32_t>(_virtualItems.size());
    const int32_t n = std::min(_realNumItems, records);
    const int32_t p = std::max(1, _curLineItemCount);
    // Fewer records than one line holds: the answer is the start of the list. Past this point n is
    // at least 1, which the division for lastLine relies on.
    if (n < p) {
        pos = 0;
        return 0;
    }
    const int32_t gap = vertical ? _lineGap : _columnGap;
    // The gap after a line counts as part of that line, so a position inside a gap belongs to the
    // line before it. A negative gap, where lines overlap, adds nothing.
    const float slack = static_cast<float>(std::max(gap, 0));
    EnsureLines();
    const int32_t lastLine = (n - 1) / p;
    // Past the last line: its first index, at that line's start.
    auto runOut = [&]() {
        pos = static_cast<float>(m_lineStarts.PrefixSum(lastLine));
        return lastLine * p;
    };
    // With a gap of 0 or more a line's span is [top, next top): the prefix index answers the linear scan exactly.
    auto indexed = [&]() {
        if (static_cast<double>(pos) >= m_lineStarts.Total()) return runOut();
        const int32_t line = std::max(0, m_lineStarts.LineAt(pos));
        pos = static_cast<float>(m_lineStarts.PrefixSum(line));
        return line * p;
    };
    // The walks measure a line by its first record, while LinePass advances by its last one. Items
    // that share a line therefore need the same extent along the scroll axis for the two to agree.
    auto extent = [&](int32_t i) { return Along(RealSize(i), vertical); };
    // The walk needs a trustworthy anchor: a displayed view at slot 0 and a _firstIndex inside the
    // records. A forced search does not use the old positions.
    if (!m_displayItemList.empty() && !force && _firstIndex >= 0 && _firstIndex < n) {
        const Engine::Vector3 first = m_displayItemList[0]->Position();
        const float v0 = vertical ? std::ceil(first.y) : first.x;
        if (pos < v0 + static_cast<float>(std::max(0, -gap))) {
            float y = v0;
            int32_t steps = 0;
            for (int32_t i = _firstIndex - p; i >= 0 && i < records; i -= p) {
                // Long jumps switch to the prefix index, but only with a gap of 0 or more, the
                // case it answers; with overlapping lines the walk goes on.
                if (++steps > kWalkLines && gap >= 0) return indexed();
                // Steps back one line at a time: from index 6 at 120, with extent 50, gap 10 and 3
                // per line, index 3 starts at 60, and a pos of 75 stops there.
                y -= extent(i) + static_cast<float>(gap);
                if (pos >= y) {
                    pos = y;
                    return i;
                }
            }
            pos = 0;
            return 0;
        }
        float y = v0;
        int32_t steps = 0;
        for (int32_t i = _firstIndex; i >= 0 && i < n; i += p) {
            if (++steps > kWalkLines && gap >= 0) return indexed();
            const float h = extent(i);
            // Forward test: the line matches while pos lies before its end plus the gap, so the
            // next line takes over exactly at its own start.
            if (pos < y + h + slack) {
                pos = y;
                return i;
            }
            y += h + static_cast<float>(gap);
        }
        return runOut();
    }
    // No usable anchor: the prefix index answers directly, and a negative gap falls back to a scan
    // from record 0.
    if (gap >= 0) return indexed();
    float y = 0;
    for (int32_t i = 0; i < n; i += p) {
        const float h = extent(i);
        if (pos < y + h + slack) {
            pos = y;
            return i;
        }
        y += h + static_cast<float>(gap);
    }
    return runOut();
}

// Searches a page and then a column. With 4 columns, 2 rows, 30 records and a viewport of 400, pos
// 930 lies on page 2, which begins at record 16 and x 800; with columns of 90 and a gap of 10,
// column 1 matches, so 17 is returned and pos becomes 900. The result lies in the top row of a
// page.
int32_t ListView::GetIndexOnPos3(float& pos, bool) {
    // The content moves to negative x when scrolled forward; the search works with the distance.
    pos = std::fabs(pos);
    const int32_t n = std::min(_realNumItems, static_cast<int32_t>(_virtualItems.size()));
    const int32_t p = std::max(1, _curLineItemCount), q = std::max(1, _curLineItemCount2);
    if (n < p) {
        pos = 0;
        return 0;
    }
    const float VW = ViewportSize().x;
    const int64_t P = static_cast<int64_t>(p) * q;
    const int64_t lastPage = (n - 1) / P;
    // A viewport without width would divide by zero, so it counts as page 0; the quotient is
    // saturated before it is clamped to the existing pages.
    int64_t page = VW > 0 ? static_cast<int64_t>(Engine::SaturateCast<int32_t>(std::floor(pos / VW))) : 0;
    page = std::clamp<int64_t>(page, 0, lastPage);
    const int64_t base = page * P;
    float x = VW * static_cast<float>(page);
    const float slack = static_cast<float>(std::max(_columnGap, 0));
    int64_t last = base;
    for (int32_t col = 0; col < p && base + col < n; ++col) {
        const int32_t idx = static_cast<int32_t>(base + col);
        last = idx;
        const float w = RealSize(idx).x;
        if (pos < x + w + slack) {
            pos = x;
            return idx;
        }
        x += w + static_cast<float>(_columnGap);
    }
    // Beyond the last column of the top row: that column's record is returned, with pos just after
    // it.
    pos = x;
    return static_cast<int32_t>(last);
}

// ---- row and column passes ----

bool ListView::HandleScrollColumAndFlowHorizontal(bool forceUpdate) { return LinePass(true, forceUpdate); }
bool ListView::HandleScrollRowAndFlowVertical(bool forceUpdate) { return LinePass(false, forceUpdate); }

// Fills the visible window along one axis. It finds the first line, walks forward from there
// giving each record a view, then releases the views left over and brings the display list into
// record order. An unforced call leaves early when the first index is unchanged. A view is looked
// for in this order: the record's own, one from the old window with the same template, one from
// the pool.
bool ListView::LinePass(bool vertical, bool force) {
    Engine::RectTransform* content = m_rectTransform.Get();
    if (content == nullptr) return false;
    const Engine::Vector2 vp = ViewportSize();
    const int32_t records = static_cast<int32_t>(_virtualItems.size());
    const int32_t n = std::min(_realNumItems, records);
    const int32_t p = std::max(1, _curLineItemCount);
    const float extentC = Along(content->SizeDelta(), vertical);
    const Engine::Vector2 ap = content->AnchoredPosition();
    // Scrolling right moves the content to negative x, so the sign is turned to get a growing
    // position on both axes.
    const float pos0 = vertical ? std::ceil(ap.y) : -std::ceil(ap.x);
    const float end = vertical ? vp.y + pos0 - 0.5f : vp.x + pos0;
    const bool over = vertical ? end > extentC : extentC <= pos0;
    if (over && !force) return false;
    float pos = pos0;
    const int32_t first = IndexOnPos(vertical, pos, force);
    if (first == _firstIndex && !force) return false;
    const int32_t oldFirst = _firstIndex;
    _firstIndex = first;
    const int32_t m = numChildren();
    // Relies on the display list holding consecutive records from oldFirst on: first 12 with 9
    // views means last 20. The reordering loop below keeps that true for the next pass.
    const int32_t oldLast = oldFirst + m - 1;
    // Each pass has its own stamp. A record with updateFlag == S has been placed in this pass;
    // older stamps need no reset.
    const uint32_t S = ++itemInfoVer;
    const float gapAlong = static_cast<float>(vertical ? _lineGap : _columnGap);
    const float gapAcross = static_cast<float>(vertical ? _columnGap : _lineGap);
    int32_t e = first;
    float dx = 0;
    if (first < n && (over || pos < end)) {
        const bool back = oldFirst > first;
        // Reuse starts at the end that scrolls out of sight. Going from 6..14 to a first index of
        // 9, records 9 to 14 keep their views and 15 takes the one of 6, 16 that of 7. Going back,
        // the walk starts at oldLast instead.
        int32_t k = back ? oldLast : oldFirst;
        float a = pos, b = 0, limit = end;
        for (int32_t i = first;;) {
            ItemInfo& rec = _virtualItems[static_cast<size_t>(i)];
            std::string want;
            if (!rec.item || force) {
                want = NameFor(i);
                // On a forced pass the provider may name another template, and a view of the old
                // one cannot be kept. ReleaseView empties the record, so the search below finds a
                // replacement.
                if (rec.item && rec.item->identifyName() != want) ReleaseView(rec);
            }
            bool fresh = false;
            if (!rec.item) {
                bool took = false;
                auto tryTake = [&](int32_t j) {
                    if (j < 0 || j >= records || j == i) return false;
                    ItemInfo& cand = _virtualItems[static_cast<size_t>(j)];
                    // A stamped record is already part of the new window and must keep its view; a
                    // different template name rules the view out as well.
                    if (!cand.item || cand.updateFlag == S || cand.item->identifyName() != want) return false;
                    TakeOver(rec, cand);
                    return true;
                };
                if (back) {
                    for (int32_t j = k; k >= oldFirst && j >= oldFirst; --j) {
                        if (!tryTake(j)) continue;
                        took = true;
                        // The cursor moves only when its own record gave up the view. If that one
                        // was skipped for its template name, it stays available to a later record
                        // that wants that name.
                        if (j == k) --k;
                        break;
                    }
                } else {
                    for (int32_t j = k; k <= oldLast && j <= oldLast; ++j) {
                        if (!tryTake(j)) continue;
                        took = true;
                        if (j == k) ++k;
                        break;
                    }
                }
                if (took) {
                    // numChildren() is out of range for SetChildIndex and so means the end of the
                    // list.
                    SetChildIndex(rec.item, back ? i - first : numChildren());
                } else {
                    Engine::Ref<ListViewItem> view = pool->Get(want);
                    rec.item = view;
                    if (back)
                        InternalAddChildAt(view, std::min(i - first, numChildren()));
                    else
                        AddChild(view);
                }
                SyncSelection(*rec.item, rec);
                fresh = true;
            }
            ListViewItem& view = *rec.item;
            if (fresh || force) {
                // Rendered before measuring, since the callback fills the view and may change its
                // size.
                Render(i, view);
                // Collects how much the columns have grown, by their first items, for the content
                // width. This must come before RecordSize, which stores the new size in the
                // record.
                if (!vertical && i % p == 0) dx += std::ceil(RealSize(view, i).x) - RealSize(i).x;
                RecordSize(i, view);
            }
            const Engine::Vector2 vs = RealSize(view, i);
            view.SetSize(vs.x, vs.y);
            rec.updateFlag = S;
            if (vertical)
                view.SetXY(b, a);
            else
                view.SetXY(a, b);
            const Engine::Vector2 rs = RealSize(i);
            // The first line may be partly scrolled out, so the limit is extended by its extent.
            // With pos0 75, a viewport of 200 and lines of 50 plus 10, the first line starts at
            // 60, the limit is 324.5 and lines are placed up to the one at 300.
            if (i == first) limit += Along(rs, vertical);
            if (i % p == p - 1) {
                a += Along(rs, vertical) + gapAlong;
                b = 0;
            } else {
                b += Across(rs, vertical) + gapAcross;
            }
            ++i;
            e = i;
            // The position a is constant within a line, so a line that was begun is filled. When a
            // forced pass reaches past the content's end, the limit is ignored and the rest of the
            // records are placed.
            if (!(i < n && (over || a < limit))) break;
        }
    }
    // Views whose records left the window go back to the pool.
    for (int32_t j = std::max(0, oldFirst); j <= oldLast && j < records; ++j) {
        ItemInfo& rec = _virtualItems[static_cast<size_t>(j)];
        if (rec.item && rec.updateFlag != S) ReleaseView(rec);
    }
    // Slot j has to hold record first + j: the next pass derives oldLast from it, and the search
    // takes slot 0 as its anchor.
    for (int32_t j = 0; j < numChildren(); ++j) {
        const int32_t r = first + j;
        if (r >= records) break;
        const Engine::Ref<ListViewItem>& want = _virtualItems[static_cast<size_t>(r)].item;
        if (want && !(m_displayItemList[static_cast<size_t>(j)] == want)) SetChildIndex(want, j);
    }
    if (vertical) {
        if (!m_displayItemList.empty()) {
            ListViewItem& last = *m_displayItemList.back();
            const float bottom = last.Position().y + last.size().y;
            const Engine::Vector2 now = content->SizeDelta();
            if (bottom - now.y > 0) {
                content->SetSizeDelta({now.x, bottom});
                const Engine::Vector3 lp = content->LocalPosition();
                content->SetLocalPosition({lp.x, lp.y + (bottom - now.y), 0});
            }
        }
    } else {
        SetDeltaContentSize(dx, 0);
    }
    // One past the last placed record, which is the form GetViewLastIndex expects.
    lastItemIndex = e;
    if (e < 1 || m_displayItemList.empty()) return false;
    const Engine::Vector3 lp = content->LocalPosition();
    const Engine::Vector3 fp = m_displayItemList[0]->Position();
    // True when empty space shows before the first view, for example with the content at y 0 and
    // the first view at 60.
    return vertical ? (lp.y <= 0 && fp.y > -lp.y) : (lp.x >= 0 && fp.x > lp.x);
}

// ---- page pass ----

void ListView::HandleScrollPagenation(bool forceUpdate) {
    Engine::RectTransform* content = m_rectTransform.Get();
    if (content == nullptr) return;
    float pos = content->AnchoredPosition().x;
    const int32_t first = GetIndexOnPos3(pos, false);
    if (first == _firstIndex && !forceUpdate) return;
    const int32_t oldFirst = _firstIndex;
    _firstIndex = first;
    const int32_t records = static_cast<int32_t>(_virtualItems.size());
    const int32_t n = std::min(_realNumItems, records);
    const int32_t p = std::max(1, _curLineItemCount), q = std::max(1, _curLineItemCount2);
    const int64_t P = static_cast<int64_t>(p) * q;
    const int64_t page = first / P;
    // The window spans the current page and the next, because both can be visible during a swipe.
    const int64_t start = page * P, end = start + 2 * P;
    const int32_t c0 = first % p;
    const uint32_t S = ++itemInfoVer;
    const int64_t stop = std::min<int64_t>(end, n);
    for (int64_t idx = start; idx < stop; ++idx) {
        const int32_t col = static_cast<int32_t>(idx % p);
        // Takes the current page from column c0 on and the next page up to c0. With 4 columns, 2
        // rows and first 17, that is 17 to 19, 21 to 23, 24, 25, 28 and 29. Stamping them all
        // beforehand shows the loop below which views are free to move.
        if ((idx < start + P && col >= c0) || (idx >= start + P && col <= c0))
            _virtualItems[static_cast<size_t>(idx)].updateFlag = S;
    }
    // Views live only in the old and the new window: the candidates' walk ends with them.
    const int64_t oldStart = oldFirst >= 0 ? (oldFirst / P) * P : 0;
    const int32_t bound = static_cast<int32_t>(std::min<int64_t>(records, std::max(oldStart + 2 * P, end)));
    int32_t r = std::max(0, oldFirst);
    int32_t slot = 0;
    Engine::Ref<ListViewItem> prev;
    for (int64_t idx64 = start; idx64 < stop; ++idx64) {
        const int32_t idx = static_cast<int32_t>(idx64);
        ItemInfo& rec = _virtualItems[static_cast<size_t>(idx)];
        if (rec.updateFlag != S) continue;
        if (rec.item) {
            prev = rec.item;
            // -1 marks the slot as unknown. The linear lookup behind prev is postponed until a
            // record really needs to be inserted.
            slot = -1;
            if (forceUpdate) {
                Render(idx, *rec.item);
                RecordSize(idx, *rec.item);
            }
            continue;
        }
        // r is not reset between records, so the old window is walked once in total. A donor is
        // left empty, and the next search steps over it.
        for (; r < bound; ++r) {
            ItemInfo& cand = _virtualItems[static_cast<size_t>(r)];
            if (cand.item && cand.updateFlag != S) {
                TakeOver(rec, cand);
                break;
            }
        }
        if (slot == -1) slot = GetChildIndex(prev) + 1;
        if (!rec.item) {
            Engine::Ref<ListViewItem> view = pool->Get(NameFor(idx));
            rec.item = view;
            InternalAddChildAt(view, std::clamp(slot, 0, numChildren()));
        } else {
            // Returns the slot in which the view landed, which can be one lower than asked; the
            // increment below then points behind it.
            slot = SetChildIndexBefore(rec.item, slot);
        }
        SyncSelection(*rec.item, rec);
        ++slot;
        Render(idx, *rec.item);
        RecordSize(idx, *rec.item);
    }
    const float VW = ViewportSize().x;
    float left = VW * static_cast<float>(page), x = left, y = 0, rowH = 0;
    // Unstamped records are walked too, since their sizes still move x and y for those that
    // follow.
    for (int64_t idx64 = start; idx64 < stop; ++idx64) {
        const int32_t idx = static_cast<int32_t>(idx64);
        ItemInfo& rec = _virtualItems[static_cast<size_t>(idx)];
        if (rec.updateFlag == S && rec.item) rec.item->SetXY(x, y);
        const Engine::Vector2 rs = RealSize(idx);
        rowH = std::max(rowH, rs.y);
        if (idx % p == p - 1) {
            // The last cell of the first page: the next page starts one viewport further and at
            // the top. For page 2 with a width of 400, left goes from 800 to 1200.
            if (idx64 == start + P - 1) {
                left += VW;
                y = 0;
            } else {
                y += rowH + static_cast<float>(_lineGap);
            }
            x = left;
            rowH = 0;
        } else {
            x += rs.x + static_cast<float>(_columnGap);
        }
    }
    // Starts where the donor walk ended: the records it passed are empty or stamped, so unused
    // views can only follow.
    for (int32_t j = std::min(r, records); j < bound; ++j) {
        ItemInfo& rec = _virtualItems[static_cast<size_t>(j)];
        if (rec.item && rec.updateFlag != S) ReleaseView(rec);
    }
}

// ---- scroll handler and red dots ----

void ListView::OnScroll(Engine::Vector2) {
    // The window is updated first, because the red dots are computed from its first and last
    // index.
    HandleScroll(false);
    RefreshTabRedDots();
}

void ListView::RefreshTabRedDots() {
    // Both callbacks must be set; with just one, neither is called.
    if (!luaCalculateLeftRedDots || !luaCalculateRightRedDots) return;
    luaCalculateLeftRedDots(_firstIndex);
    luaCalculateRightRedDots(GetViewLastIndex() - 1);
}

// Steps back from lastItemIndex over views that do not end before the viewport's edge, three at
// most. With the edge at 275 and views of 50 starting at 180, 240 and 300, the last two are
// dropped and the result is one past the view at 180.
int32_t ListView::GetViewLastIndex() {
    int32_t r = lastItemIndex;
    if (_layout == ListLayoutType::Pagination || !m_rectTransform) return r;
    const bool vertical = IsVertical();
    const Engine::Vector2 vp = ViewportSize();
    const Engine::Vector2 ap = m_rectTransform->AnchoredPosition();
    const float edge = vertical ? vp.y + ap.y : vp.x - ap.x;
    for (int step = 0; step < 3; ++step) {
        // No view to measure: the answer stands.
        if (r < 1 || r - 1 >= static_cast<int32_t>(_virtualItems.size())) return r;
        const ItemInfo& rec = _virtualItems[static_cast<size_t>(r - 1)];
        if (!rec.item) return r;
        Engine::Vector2 s = RealSize(rec.identifyName, -1);
        // A template that reports no size is replaced by the size last stored for the record.
        if (s.x * s.x + s.y * s.y < 1e-10f) s = rec.size;
        const Engine::Vector3 at = rec.item->Position();
        if ((vertical ? at.y + s.y : at.x + s.x) < edge) return r;
        --r;
    }
    return r;
}

}  // namespace Travok::UI::KrGUI
