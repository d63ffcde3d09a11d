// Displayed views, item count, records and selection of ListView.
#include <algorithm>
#include <exception>
#include <string>

#include "engine/base/Exceptions.h"
#include "engine/base/Format.h"
#include "engine/core/Object.h"
#include "engine/log/Log.h"
#include "ui/kr/listview/ListView.h"

namespace Travok::UI::KrGUI {

namespace {

std::string InvalidIndex(int32_t index, size_t count) {
    return "Invalid child index: " + std::to_string(index) + ">" + std::to_string(count);
}

}  // namespace

// ---- displayed views ----

Engine::Ref<ListViewItem> ListView::AddItemFromPool() { return AddItemFromPool(DefaultName()); }

// Throws through the pool's Get when the name has no pool; otherwise the view joins the end of the
// display list.
Engine::Ref<ListViewItem> ListView::AddItemFromPool(std::string_view identifyName) {
    return AddChild(pool->Get(identifyName));
}

Engine::Ref<ListViewItem> ListView::AddChild(const Engine::Ref<ListViewItem>& child) {
    return InternalAddChildAt(child, static_cast<int32_t>(m_displayItemList.size()));
}

Engine::Ref<ListViewItem> ListView::AddChildAt(const Engine::Ref<ListViewItem>& child, int32_t index) {
    return InternalAddChildAt(child, index);
}

// The index may equal the count, which means append: with 4 views, 0 to 4 pass and 5 throws. A
// view that is already displayed is only moved, without a second Init and without raising the
// bounds flag.
Engine::Ref<ListViewItem> ListView::InternalAddChildAt(const Engine::Ref<ListViewItem>& child, int32_t index) {
    const size_t count = m_displayItemList.size();
    if (index < 0 || static_cast<size_t>(index) > count) throw Engine::ArgumentException(InvalidIndex(index, count));
    if (!child) throw Engine::ArgumentNullException("child");
    if (GetChildIndex(child) >= 0) {
        SetChildIndex(child, index);
        return child;
    }
    child->GetTransform()->SetLocalScale({1, 1, 1});
    m_displayItemList.push_back(child);  // the index is only validated: the next pass orders the list
    // Init ties the view to this list: its selection changes arrive in OnValueChanged, which
    // copies them into the records.
    child->Init(m_selectType, [this](ListViewItem& item) { OnValueChanged(item); }, onItemClicked);
    SetBoundsChangedFlag();
    return child;
}

void ListView::SetChildIndex(const Engine::Ref<ListViewItem>& child, int32_t index) {
    const int32_t old = GetChildIndex(child);
    if (old == index) return;
    if (old < 0) throw Engine::ArgumentException("Not a child for this List");
    m_displayItemList.erase(m_displayItemList.begin() + old);
    // The test runs after the erase, so the size is already one smaller. Moving slot 0 to 3 among
    // 4 views finds 3 left, fails the test and appends, which is slot 3 again. A negative or too
    // large index also appends.
    if (index >= 0 && static_cast<size_t>(index) < m_displayItemList.size())
        m_displayItemList.insert(m_displayItemList.begin() + index, child);
    else
        m_displayItemList.push_back(child);
}

// Puts the child directly in front of the view now at index. Taking out a child that stands
// earlier shifts that view down by one, hence index - 1: in A B C D E, moving B (1) before E (4)
// targets slot 3 and gives A C D B E.
int32_t ListView::SetChildIndexBefore(const Engine::Ref<ListViewItem>& child, int32_t index) {
    const int32_t old = GetChildIndex(child);
    if (old < 0) throw Engine::ArgumentException("Not a child of this container");
    return _SetChildIndex(child, old, old < index ? index - 1 : index);
}

int32_t ListView::_SetChildIndex(const Engine::Ref<ListViewItem>& child, int32_t oldIndex, int32_t index) {
    const int32_t cnt = static_cast<int32_t>(m_displayItemList.size());
    const int32_t t = std::min(cnt, index);
    if (oldIndex == t) return t;
    m_displayItemList.erase(m_displayItemList.begin() + oldIndex);
    if (index < cnt && t >= 0)
        m_displayItemList.insert(m_displayItemList.begin() + t, child);
    else
        m_displayItemList.push_back(child);
    // Descending render order mirrors the slot: with 5 views, slot 1 becomes 3 and slot 4 becomes
    // 0. The returned value stays the unmirrored one.
    if (_childrenRenderOrder == ChildrenRenderOrder::Descent) SetChildIndex(child, t < cnt - 1 ? cnt - 1 - t : 0);
    SetBoundsChangedFlag();
    return t;
}

Engine::Ref<ListViewItem> ListView::GetChildAt(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_displayItemList.size())
        throw Engine::ArgumentException(InvalidIndex(index, m_displayItemList.size()));
    return m_displayItemList[static_cast<size_t>(index)];
}

// Linear in the number of displayed views; -1 means the view is not displayed, and callers use
// that as their membership test.
int32_t ListView::GetChildIndex(const Engine::Ref<ListViewItem>& child) const {
    for (size_t i = 0; i < m_displayItemList.size(); ++i)
        if (m_displayItemList[i] == child) return static_cast<int32_t>(i);
    return -1;
}

// A view that is not displayed is ignored here, while RemoveChildAt throws for a bad index.
void ListView::RemoveChild(const Engine::Ref<ListViewItem>& child, bool destroy) {
    const int32_t at = GetChildIndex(child);
    if (at >= 0) RemoveChildAt(at, destroy);
}

Engine::Ref<ListViewItem> ListView::RemoveChildAt(int32_t index, bool destroy) {
    // The local handle keeps the view reachable after its slot is erased, so it can be returned
    // even when its scene object has been handed to Destroy.
    Engine::Ref<ListViewItem> view = GetChildAt(index);
    if (destroy) Engine::Object::Destroy(view->GetSceneObject());
    m_displayItemList.erase(m_displayItemList.begin() + index);
    SetBoundsChangedFlag();
    return view;
}

void ListView::RemoveChildToPool(const Engine::Ref<ListViewItem>& child) {
    if (!child) throw Engine::ArgumentException("Try to Remove Invalid child: Can not remove null");
    // The view leaves the display list before it is parked, so a later Get cannot hand out a view
    // that still occupies a slot.
    RemoveChild(child, false);
    pool->Put(child->identifyName(), child);
}

// GetChildAt returns a handle by value, so it outlives the erase; a reference into the display
// list would not.
void ListView::RemoveChildToPoolAt(int32_t index) { RemoveChildToPool(GetChildAt(index)); }

void ListView::RemoveChildrenToPool(int32_t beginIndex, int32_t endIndex) {
    const int32_t count = numChildren();
    // A negative or too large end means the last view. On an empty list it becomes -1, and with a
    // beginIndex of 0 the loop does not run.
    if (endIndex < 0 || endIndex >= count) endIndex = count - 1;
    // The list closes up after each removal, so the same slot is emptied repeatedly: 2 to 4
    // removes slot 2 three times, which takes the old views 2, 3 and 4.
    for (int32_t k = beginIndex; k <= endIndex; ++k) RemoveChildToPoolAt(beginIndex);
}

// ---- item count ----

int32_t ListView::itemCount() const noexcept { return m_isVirtual ? totalCount : numChildren(); }

// Changes the count while keeping what exists: records and views below the new count survive,
// unlike in SetItemCountEx, which starts over. In virtual mode the record vector grows but is not
// cut when the count drops, so loops over it must be bounded by _realNumItems as well as by its
// size.
void ListView::SetitemCount(int32_t value) {
    if (value < 0) throw Engine::ArgumentOutOfRangeException("value");
    totalCount = value;
    MarkLinesStale();
    if (m_isVirtual) {
        // The product is formed in 64 bits and then saturated, since the count times LoopMul() can
        // exceed the int32 range.
        _realNumItems = Engine::SaturateCast<int32_t>(static_cast<int64_t>(value) * (_loop ? LoopMul() : 1));
        const int32_t have = static_cast<int32_t>(_virtualItems.size());
        if (have < _realNumItems) {
            _itemSize = RealSize(DefaultName(), -1);
            _virtualItems.reserve(static_cast<size_t>(_realNumItems));
            // Appends only the missing records: going from 10 to 15 creates 10 to 14 and leaves
            // the first ten with their sizes and selection.
            for (int32_t i = have; i < _realNumItems; ++i) {
                ItemInfo rec;
                rec.identifyName = ItemProvider ? ItemProvider(i) : DefaultName();
                if (rec.identifyName.empty()) rec.identifyName = DefaultName();
                rec.size = RealSize(rec.identifyName, i);
                _virtualItems.push_back(std::move(rec));
            }
        } else {
            // Surplus records stay in the vector, so their selection is wiped now; otherwise a
            // later growth would bring it back.
            for (int32_t i = _realNumItems; i < have; ++i) {
                ItemInfo& rec = _virtualItems[static_cast<size_t>(i)];
                rec.isSelected = false;
                if (rec.item) {
                    rec.item->SetselectType(m_selectType);
                    rec.item->ClearSelected();
                }
            }
        }
        if (ItemProvider) {
            // The provider is asked again for every record in use, since existing ones may now
            // need another template. Records with an unchanged name keep their measured size.
            for (int32_t i = 0; i < _realNumItems; ++i) {
                ItemInfo& rec = _virtualItems[static_cast<size_t>(i)];
                std::string name = ItemProvider(i);
                if (name.empty()) name = DefaultName();
                if (name == rec.identifyName) continue;
                // The size is that of the new template (a view of it answers for a zero map size).
                Engine::Ref<ListViewItem> view = pool->Get(name);
                rec.identifyName = name;
                rec.size = RealSize(*view, i);
                // The view was borrowed just for measuring. Without this Put, each changed record
                // would take one view out of circulation.
                pool->Put(name, view);
            }
        }
    } else {
        // Without virtualisation each item has a live view, and record i mirrors display slot i.
        _realNumItems = value;
        if (numChildren() < value) {
            for (int32_t i = numChildren(); i < value; ++i) {
                Engine::Ref<ListViewItem> view = ItemProvider ? AddItemFromPool(NameFor(i)) : AddItemFromPool();
                ItemInfo rec;
                rec.item = view;
                rec.size = view->size();
                rec.identifyName = view->identifyName();
                _virtualItems.push_back(std::move(rec));
            }
        } else {
            // With an unchanged count this removes nothing, because the range is empty, but the
            // records are still rebuilt from the displayed views.
            RemoveChildrenToPool(value, -1);
            _virtualItems.clear();
            for (int32_t i = 0; i < numChildren(); ++i) {
                ItemInfo rec;
                rec.item = m_displayItemList[static_cast<size_t>(i)];
                rec.identifyName = rec.item->identifyName();
                rec.size = RealSize(rec.identifyName, i);
                _virtualItems.push_back(std::move(rec));
            }
        }
    }
    RefreshVirtualList(nullptr);
}

// Sets the count from scratch. In virtual mode each view is parked, the records are dropped and
// built anew, and selection and earlier sizes are lost; the content also moves back to its origin.
void ListView::SetItemCountEx(int32_t value) {
    if (value < 0) throw Engine::ArgumentOutOfRangeException("value");
    MarkLinesStale();
    if (m_isVirtual) {
        totalCount = value;
        _realNumItems = Engine::SaturateCast<int32_t>(static_cast<int64_t>(value) * (_loop ? LoopMul() : 1));
        for (ItemInfo& rec : _virtualItems) {
            rec.isSelected = false;
            if (rec.item) {
                // Deselected before parking, because the pool may hand the same view to a
                // different record next.
                rec.item->ClearSelected();
                // Goes to the pool directly instead of through RemoveChildToPool, which would
                // search the display list for each view; the list is emptied in one step
                // afterwards.
                pool->Put(rec.item->identifyName(), rec.item);
                rec.item = {};
            }
        }
        m_displayItemList.clear();
        _virtualItems.clear();
        _virtualItems.reserve(static_cast<size_t>(_realNumItems));
        for (int32_t i = 0; i < _realNumItems; ++i) {
            ItemInfo rec;
            rec.identifyName = ItemProvider ? ItemProvider(i) : DefaultName();
            if (rec.identifyName.empty()) rec.identifyName = DefaultName();
            rec.size = RealSize(rec.identifyName, i);
            _virtualItems.push_back(std::move(rec));
        }
    } else {
        // The displayed views go back to the pool rather than staying on screen without a record.
        for (const auto& view : std::vector<Engine::Ref<ListViewItem>>(m_displayItemList))
            pool->Put(view->identifyName(), view);
        m_displayItemList.clear();
        m_displayItemList.reserve(static_cast<size_t>(value));
    }
    if (m_rectTransform) m_rectTransform->SetLocalPosition({0, 0, 0});
    RefreshVirtualList(nullptr);
}

void ListView::RefreshListview(int32_t startIndex, int32_t endIndex) {
    const std::string name = GetSceneObject() ? GetSceneObject()->Name() : std::string();
    // A call made from inside a running refresh, for example from a callback, is logged and
    // dropped, not queued.
    if (_refreshingFlag) {
        Engine::Log::Error(Engine::Format("RefreshVirtualList is refreshing name = {0}", name));
        return;
    }
    _refreshingFlag = true;
    try {
        // A std::exception is stopped here so that the flag below is reset. If it escaped,
        // _refreshingFlag would stay set and each later refresh would be refused.
        RealRefreshListview(startIndex, endIndex);
    } catch (const std::exception&) {
        Engine::Log::Error(Engine::Format("RefreshVirtualList Exception  name = {0}", name));
    }
    // The guard is lifted first, so that the postponed work does not run under it.
    _refreshingFlag = false;
    RunPendingAfterGuard();
}

void ListView::RealRefreshListview(int32_t startIndex, int32_t endIndex) {
    // Equal bounds are valid and mean one record. The test precedes the clamping below, which
    // turns -3 to 50 on 20 items into 0 to 19.
    if (endIndex < startIndex) {
        Engine::Log::Error("[Listview] UpdateListview start index must less than end index.");
        return;
    }
    const int32_t count = std::min(itemCount(), static_cast<int32_t>(_virtualItems.size()));
    if (endIndex >= count) endIndex = count - 1;
    if (startIndex < 0) startIndex = 0;
    bool changed = false;
    for (int32_t i = startIndex; i <= endIndex; ++i) {
        ItemInfo& rec = _virtualItems[static_cast<size_t>(i)];
        std::string name = ItemProvider ? ItemProvider(i) : DefaultName();
        if (name.empty()) name = DefaultName();
        // Same template, so the record keeps its size and its line needs no update.
        if (name == rec.identifyName) continue;
        rec.size = RealSize(name, -1);
        rec.identifyName = std::move(name);
        // The line index is built from record sizes, so it has to follow the new size before the
        // next search.
        UpdateLineOf(i);
        changed = true;
    }
    if (changed) {
        if (_refreshingFlag) {
            _virtualListChanged = 2;  // the guard's owner runs the relayout when it lets go
        } else {
            SetVirtualListChangedFlag(true);
        }
    }
    // Forced, so the views in the window are rendered again even if no template name changed.
    HandleScroll(true);
}

// ---- selection ----

void ListView::ClearSelection() {
    // In virtual mode most state lives in the records, since items outside the window have no
    // view; both the record and its view, if there is one, are cleared. Otherwise the view alone
    // holds the selection.
    if (m_isVirtual) {
        const int32_t n = std::min(_realNumItems, static_cast<int32_t>(_virtualItems.size()));
        for (int32_t i = 0; i < n; ++i) {
            ItemInfo& rec = _virtualItems[static_cast<size_t>(i)];
            if (rec.item) {
                rec.item->SetselectType(m_selectType);
                rec.item->ClearSelected();
            }
            rec.isSelected = false;
        }
    } else {
        for (const auto& view : m_displayItemList) {
            view->SetselectType(m_selectType);
            view->ClearSelected();
        }
    }
}

// The index counts records, so in a looped list it names one particular copy and not a game index.
// In Single mode the old selection is dropped before the new one is set. Mode None and a bad index
// log a warning and change nothing.
void ListView::AddSelection(int32_t index, bool scrollItToView) {
    if (m_selectType == ListSelectionMode::None) {
        Engine::Log::Warning("Current Selection Type is [None]");
        return;
    }
    const int32_t records = m_isVirtual ? static_cast<int32_t>(_virtualItems.size()) : numChildren();
    if (index < 0 || index >= records) {
        Engine::Log::Warning("Input Selection Index invalid");
        return;
    }
    CheckVirtualList();
    if (m_selectType == ListSelectionMode::Single) ClearSelection();
    if (scrollItToView) ScrollToView(index, false, false, 0);
    _lastSelectedIndex = index;
    if (m_isVirtual) {
        // Checked again because CheckVirtualList and ScrollToView have run since the first check,
        // and the records may have changed under them.
        if (index >= static_cast<int32_t>(_virtualItems.size())) return;
        ItemInfo& rec = _virtualItems[static_cast<size_t>(index)];
        if (rec.item && !rec.item->isSelected()) rec.item->SetisSelected(true);
        // Written after the view, so the record ends up true whatever the view's change callback
        // may have stored in it.
        rec.isSelected = true;
    } else {
        Engine::Ref<ListViewItem> view = GetChildAt(index);
        if (!view->isSelected()) view->SetisSelected(true);
    }
}

void ListView::RemoveSelection(int32_t index) {
    if (m_selectType == ListSelectionMode::None) return;
    const int32_t records = m_isVirtual ? static_cast<int32_t>(_virtualItems.size()) : numChildren();
    if (index < 0 || index >= records) {
        Engine::Log::Warning("Input Selection Index invalid");
        return;
    }
    if (m_isVirtual) {
        ItemInfo& rec = _virtualItems[static_cast<size_t>(index)];
        // An item outside the window has no view; clearing its record is enough, since
        // SyncSelection applies the record to the view it gets later.
        if (rec.item && rec.item->isSelected()) rec.item->SetisSelected(false);
        rec.isSelected = false;
    } else {
        Engine::Ref<ListViewItem> view = GetChildAt(index);
        if (view->isSelected()) view->SetisSelected(false);
    }
}

std::vector<int32_t> ListView::GetSelection() {
    std::vector<int32_t> result;
    GetSelection(result);
    return result;
}

// Appends to the caller's vector without clearing it, so leftovers from an earlier call would
// remain in the result.
std::vector<int32_t>& ListView::GetSelection(std::vector<int32_t>& result) {
    if (m_isVirtual) {
        const int32_t n = std::min(_realNumItems, static_cast<int32_t>(_virtualItems.size()));
        for (int32_t i = 0; i < n; ++i) {
            if (!_virtualItems[static_cast<size_t>(i)].isSelected) continue;
            if (_loop) {
                const int32_t g = GameIndex(i);
                // Several copies of one looped item can be selected. If records 3 and 13 both map
                // to game index 3, it is reported once.
                if (std::find(result.begin(), result.end(), g) == result.end()) result.push_back(g);
            } else {
                result.push_back(i);
            }
        }
    } else {
        for (int32_t i = 0; i < numChildren(); ++i)
            if (m_displayItemList[static_cast<size_t>(i)]->isSelected()) result.push_back(i);
    }
    return result;
}

// Carries a change made on a view into its record, matched by the view's address. Without this,
// the choice would be lost to the list once the view serves another record. Without virtualisation
// there is nothing to do, as GetSelection reads the views.
void ListView::OnValueChanged(ListViewItem& item) {
    if (!m_isVirtual) return;
    const int32_t n = std::min(itemCount(), static_cast<int32_t>(_virtualItems.size()));
    if (item.isSelected()) {
        if (m_selectType == ListSelectionMode::Single) {
            // The scan does not stop at the match, because any other selected record, before or
            // after it, still has to be cleared.
            for (int32_t i = 0; i < n; ++i) {
                ItemInfo& rec = _virtualItems[static_cast<size_t>(i)];
                if (rec.item.Get() == &item) {
                    rec.isSelected = true;
                } else if (rec.isSelected) {
                    // The record is cleared ahead of its view, so if ClearSelected calls back
                    // here, the deselect branch finds the record already in its final state.
                    rec.isSelected = false;
                    if (rec.item) rec.item->ClearSelected();
                }
            }
            return;
        }
        for (int32_t i = 0; i < n; ++i) {
            ItemInfo& rec = _virtualItems[static_cast<size_t>(i)];
            if (rec.item.Get() != &item) continue;
            // Single was handled above, so in a mode other than Multiple the record stays false
            // although the view reports itself selected.
            rec.isSelected = m_selectType == ListSelectionMode::Multiple;
            return;
        }
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        ItemInfo& rec = _virtualItems[static_cast<size_t>(i)];
        if (rec.item.Get() == &item) {
            rec.isSelected = false;
            return;
        }
    }
}

}  // namespace Travok::UI::KrGUI
