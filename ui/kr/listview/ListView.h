/*
 * Keeps one record per item and binds live views to the records in range as the content scrolls.
 * Game code supplies callbacks and an item count; a relayout derives line positions and content
 * size from them, and the passes then place views. Configuration, records, displayed views and the
 * line index are shared by these steps, so a changed size or spacing must reach the relayout
 * before positions are read again.
 */
#pragma once
// ListView: a virtualised list beside a scroll view; only the items covering the viewport (plus one line)
// have view objects, taken from and given back to per-template pools.
//
//   enumerations      ListLayoutType, VertAlignType, AlignType, ChildrenRenderOrder (all start at 1)
//   ItemInfo          one record per item index
//   ListView          configuration and relayout (ListView.cpp), displayed views, item count and selection
//                     (ListViewItems.cpp), the passes and first-index searches (ListViewPasses.cpp), scrolling
//                     to an index and step scrolling (ListViewScroll.cpp)
//
// Line positions come from a prefix index of line extents, so a pass or a scroll-to never walks the records
// from index 0. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/core/Routine.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/core/UIBehaviour.h"
#include "engine/ui/widgets/ScrollRect.h"
#include "ui/kr/listview/LineExtentIndex.h"
#include "ui/kr/listview/ListViewItem.h"
#include "ui/kr/listview/ListViewItemPool.h"

namespace Travok::UI::KrGUI {

// Three kinds of int32_t index meet here and the compiler cannot tell them apart: a record index
// into _virtualItems, a child index into m_displayItemList, and the game index that GameIndex
// derives from a record index. With totalCount 10, record 23 stands for game item 3, while its
// view may be child 2.
class ListView : public Engine::UIBehaviour {
public:
    using ListSelectionMode = KrGUI::ListSelectionMode;
    // The numbers are the saved form: a scene document stores 1 for SingleColumn, so renumbering
    // would change what existing documents mean. A number outside the range, such as 9, is refused
    // on load and the field keeps its default.
    enum class ListLayoutType : int32_t { SingleColumn = 1, SingleRow = 2, FlowHorizontal = 3, FlowVertical = 4, Pagination = 5 };
    enum class VertAlignType : int32_t { Top = 1, Middle = 2, Bottom = 3 };
    enum class AlignType : int32_t { Left = 1, Center = 2, Right = 3 };
    enum class ChildrenRenderOrder : int32_t { Ascent = 1, Descent = 2, Arch = 3 };

    // Selection and size live here and not only on the view, because a view is handed on to other
    // records while the record stays with its index.
    struct ItemInfo {
        Engine::Ref<ListViewItem> item;
        std::string identifyName;
        bool isSelected = false;
        Engine::Vector2 size{0, 0};
        Engine::Vector2 luaSize{0, 0};
        uint32_t updateFlag = 0;
    };

    using SizeMap = std::map<std::string, Engine::Vector2, std::less<>>;

    ListView() = default;
    // Written by hand because the unique_ptr pool deletes the implicit copy constructor. Such a
    // copy takes over only what it names, so a new field has to be added to its definition or the
    // copy starts with the field's default.
    ListView(const ListView& other);

    // ---- configuration ----
    int32_t layout() const noexcept { return static_cast<int32_t>(_layout); }
    void Setlayout(int32_t value);
    int32_t verticalAlign() const noexcept { return static_cast<int32_t>(_verticalAlign); }
    void SetverticalAlign(int32_t value);
    int32_t align() const noexcept { return static_cast<int32_t>(_align); }
    void Setalign(int32_t value);
    int32_t selectType() const noexcept { return static_cast<int32_t>(m_selectType); }
    void SetselectType(int32_t value);
    void SetLayoutAndAlign(int32_t layout, int32_t verticalAlign, int32_t align);
    int32_t constraintCount() const noexcept { return m_constraintCount; }
    void SetconstraintCount(int32_t value);
    Engine::Vector2 ItemSpace() const noexcept { return m_itemSpace; }
    void SetItemSpace(Engine::Vector2 value);
    int32_t childrenRenderOrder() const noexcept { return static_cast<int32_t>(_childrenRenderOrder); }
    void SetchildrenRenderOrder(int32_t value) { _childrenRenderOrder = static_cast<ChildrenRenderOrder>(value); }
    bool checkOverSize() const noexcept { return m_checkOverSize; }
    void SetcheckOverSize(bool on) noexcept { m_checkOverSize = on; }
    bool isVirtual() const noexcept { return m_isVirtual; }
    int32_t firstItemIndex() const noexcept { return _firstIndex; }
    float ScrollAniTime() const noexcept { return m_scrollAniTime; }
    void SetScrollAniTime(float t) noexcept { m_scrollAniTime = t; }
    const Engine::Ref<ListViewItem>& defaultItemTemplate() const noexcept { return m_defaultItemTemplate; }
    void SetdefaultItemTemplate(Engine::Ref<ListViewItem> t) { m_defaultItemTemplate = std::move(t); }

    // ---- refresh ----
    void SetBoundsChangedFlag();
    void SetVirtualListChangedFlag(bool layoutChanged);
    void RefreshVirtualList();
    void RefreshVirtualList(const void* param);
    void CheckVirtualList();
    void RealRefreshVirtualList(const void* param);
    void HandleScroll(bool forceUpdate);
    void HandleAlign(float contentWidth, float contentHeight);
    void SetContentSize(float aWidth, float aHeight);
    void SetDeltaContentSize(float deltaX, float deltaY);
    void ResizeItem(int32_t index, Engine::Vector2 size);
    void ScreenOrientationChangeResetSizePool(const SizeMap* newItemSizeDict);
    void LockScrollPos();
    // Clears only the flag: the content is not moved here, and sizeBeforeLock and
    // contentPosBeforeLock keep their last values.
    void UnlockScrollPos() noexcept { scrollLock = false; }

    // ---- displayed views ----
    int32_t numChildren() const noexcept { return static_cast<int32_t>(m_displayItemList.size()); }
    Engine::Ref<ListViewItem> AddItemFromPool();
    Engine::Ref<ListViewItem> AddItemFromPool(std::string_view identifyName);
    Engine::Ref<ListViewItem> AddChild(const Engine::Ref<ListViewItem>& child);
    Engine::Ref<ListViewItem> AddChildAt(const Engine::Ref<ListViewItem>& child, int32_t index);
    void SetChildIndex(const Engine::Ref<ListViewItem>& child, int32_t index);
    int32_t SetChildIndexBefore(const Engine::Ref<ListViewItem>& child, int32_t index);
    Engine::Ref<ListViewItem> GetChildAt(int32_t index) const;
    int32_t GetChildIndex(const Engine::Ref<ListViewItem>& child) const;
    void RemoveChild(const Engine::Ref<ListViewItem>& child, bool destroy);
    Engine::Ref<ListViewItem> RemoveChildAt(int32_t index, bool destroy);
    void RemoveChildToPool(const Engine::Ref<ListViewItem>& child);
    void RemoveChildToPoolAt(int32_t index);
    void RemoveChildrenToPool(int32_t beginIndex, int32_t endIndex);

    // ---- item count and records ----
    int32_t itemCount() const noexcept;
    // A non-virtual list has its views as soon as this returns (count 3, three children). For a
    // virtual list, step a frame before reading the views; 30 items of 60 units in a 300-unit
    // viewport then give six.
    void SetitemCount(int32_t value);
    int32_t ItemCountEx() const noexcept { return itemCount(); }
    void SetItemCountEx(int32_t value);
    void RefreshListview(int32_t startIndex, int32_t endIndex);
    void RealRefreshListview(int32_t startIndex, int32_t endIndex);
    const std::vector<ItemInfo>& virtualItems() const noexcept { return _virtualItems; }
    // Hands out the live vector, not a copy. Adding or removing children inside a loop over it can
    // invalidate the loop's iterators, so copy it first in that case.
    const std::vector<Engine::Ref<ListViewItem>>& displayItems() const noexcept { return m_displayItemList; }

    // ---- selection ----
    void ClearSelection();
    void AddSelection(int32_t index, bool scrollItToView);
    void RemoveSelection(int32_t index);
    std::vector<int32_t> GetSelection();
    std::vector<int32_t>& GetSelection(std::vector<int32_t>& result);

    // ---- lifecycle ----
    void Init();
    void ClearAll();

    // ---- passes ----
    bool HandleScrollColumAndFlowHorizontal(bool forceUpdate);
    bool HandleScrollRowAndFlowVertical(bool forceUpdate);
    void HandleScrollPagenation(bool forceUpdate);
    // pos is an in-out argument and may come back changed; keep a copy if the original position is
    // still needed.
    int32_t GetIndexOnPos1(float& pos, bool forceUpdate);
    int32_t GetIndexOnPos2(float& pos, bool forceUpdate);
    int32_t GetIndexOnPos3(float& pos, bool forceUpdate);
    void OnScroll(Engine::Vector2 position);
    void RefreshTabRedDots();
    int32_t GetViewLastIndex();

    // ---- scrolling ----
    void StopMovement();
    void SetScrollRectVPos(float pos);
    void SetScrollRectHPos(float pos);
    float GetScrollRectVPos();
    float GetScrollRectHPos();
    void ResetContentPos();
    void ScrollToView(int32_t index) { ScrollToView(index, false, false, 0); }
    // The third argument is ignoreLoop here but setFirst in the six-argument overload, and both
    // are bool, so a mix-up still compiles. ScrollToView(12) ends up as (12, false, false, {0, 0},
    // false, 0): no animation, no setFirst and no offset.
    void ScrollToView(int32_t index, bool ani, bool ignoreLoop, int32_t loopOver) {
        ScrollToView(index, ani, false, {0, 0}, ignoreLoop, loopOver);
    }
    void ScrollToView(int32_t index, bool ani, bool setFirst, Engine::Vector2 offset, bool ignoreLoop, int32_t loopOver);
    float GetDistance(Engine::Vector2 dest) const;
    int32_t GetDirection(Engine::Vector2 dest) const;
    void SetFinalPos(Engine::Vector2 dest);
    Engine::Vector2 GetVector(float value) const;
    void ScrollForward();
    void ScrollBack();
    bool isScrolling() const noexcept { return m_isScrolling; }

    // Real size look-ups: by identify name (1), by record (2), by view (3).
    Engine::Vector2 RealSize(std::string_view name, int32_t index);
    Engine::Vector2 RealSize(int32_t record);
    Engine::Vector2 RealSize(ListViewItem& view, int32_t index);

    int32_t curLineItemCount() const noexcept { return _curLineItemCount; }
    int32_t curLineItemCount2() const noexcept { return _curLineItemCount2; }
    int32_t realNumItems() const noexcept { return _realNumItems; }
    uint32_t stampCounter() const noexcept { return itemInfoVer; }

    void VisitFields(Engine::FieldVisitor& v);

    // ---- stored fields ----
    std::vector<Engine::Ref<ListViewItem>> m_ViewCells;
    Engine::Ref<Engine::RectTransform> contentComponent;
    Engine::Ref<Engine::ScrollRect> scrollRectComponent;
    bool m_EnableSharePool = false;
    int32_t totalCount = 0;
    bool _loop = false;
    int32_t _fakeLoopMul = 1;

    // ---- game code ----
    std::function<std::string(int32_t)> ItemProvider;
    // May stay empty; views are still created and shown without it. Calling an empty std::function
    // throws, so test each of these callbacks before use.
    std::function<void(int32_t, ListViewItem&)> onItemRender;
    std::function<void(ListViewItem&)> onItemClicked;
    std::function<Engine::Vector2(int32_t)> luaSizeGetter;
    std::function<bool(int32_t)> luaCalculateLeftRedDots, luaCalculateRightRedDots;
    std::function<void(int32_t)> jumpLeftRedDots, jumpRightRedDots;

    std::unique_ptr<ListViewItemPool> pool = std::make_unique<ListViewItemPool>();
    // An exclusive end after a pass: when the highest rendered index is 7, this is 8. It is -1
    // until first set.
    int32_t lastItemIndex = -1;
    // The transparent comparator lets find take the string_view that RealSize receives without
    // building a std::string; operator[] still needs one.
    SizeMap itemsSizeDict;
    std::map<std::string, bool, std::less<>> itemSizeFlexibleDict;
    bool OversizeH = false, OversizeW = false;

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void RemapReferences(const Engine::CloneContext& context) override;

private:
    friend class ListViewTesting;
    void InitData();
    void CreatPool();
    bool IsVertical() const noexcept;
    bool IsHorizontal() const noexcept;
    // Reads a stored multiplier of 0 or below as 1, so multiplying the item count by it never
    // empties or negates the list.
    int32_t LoopMul() const noexcept { return _fakeLoopMul < 1 ? 1 : _fakeLoopMul; }
    // Folds repeated records back onto the game's items: with totalCount 10, records 3, 13 and 23
    // all give 3. The test for a positive count also prevents a modulo by zero. A negative index
    // stays negative, as -1 % 10 is -1 in C++.
    int32_t GameIndex(int32_t index) const noexcept { return totalCount > 0 ? index % totalCount : index; }
    std::string NameFor(int32_t index);  // game index, default name for none
    const std::string& DefaultName() const;
    Engine::Vector2 ViewportSize() const;
    Engine::Ref<ListViewItem> InternalAddChildAt(const Engine::Ref<ListViewItem>& child, int32_t index);
    int32_t _SetChildIndex(const Engine::Ref<ListViewItem>& child, int32_t oldIndex, int32_t index);
    void OnValueChanged(ListViewItem& item);
    void ReleaseView(ItemInfo& rec);
    void TakeOver(ItemInfo& rec, ItemInfo& cand);
    // The record is const and the view is not: selection flows from record to view here, so change
    // the record first.
    void SyncSelection(ListViewItem& view, const ItemInfo& rec);
    void Render(int32_t index, ListViewItem& view);
    void RecordSize(int32_t index, ListViewItem& view);
    bool LinePass(bool vertical, bool force);
    int32_t IndexOnPos(bool vertical, float& pos, bool force);
    void GuardedRefresh(void (ListView::*body)(), const char* busyFormat, const char* failFormat);
    // Adapts the relayout to GuardedRefresh, which accepts only member functions without
    // parameters; RealRefreshVirtualList takes a pointer and cannot be passed directly.
    void RunRelayout() { RealRefreshVirtualList(nullptr); }
    void RunPendingAfterGuard();
    // Prefix index of line extents along the scroll axis: by each line's first item (content size, searches)
    // and by its last item (scroll-to targets). Rebuilt when marked stale.
    void MarkLinesStale() noexcept { m_linesStale = true; }
    void EnsureLines();
    void UpdateLineOf(int32_t record);
    // Returns double because extents are summed over many lines; a float sum stops holding every
    // whole unit above 16,777,216.
    double LineExtent(int32_t record, bool vertical);
    Engine::Routine ScrollToWithAni(Engine::Vector2 dest);
    Engine::Routine ScrollForwardOrBackWithAnim(float moveAmount);
    void StopRoutines();

    bool m_isVirtual = true;
    ListSelectionMode m_selectType = ListSelectionMode::Single;
    int32_t m_constraintCount = 0;
    // In a single column, x is the gap along the scroll axis: with x = 10, cells 50 high make
    // lines of 60 units.
    Engine::Vector2 m_itemSpace{0, 0};
    ListLayoutType _layout = ListLayoutType::SingleColumn;
    VertAlignType _verticalAlign = VertAlignType::Top;
    AlignType _align = AlignType::Left;
    // Zero matches no enumerator, so code that switches on the order must cope with none of the
    // cases applying until a value is set.
    ChildrenRenderOrder _childrenRenderOrder = static_cast<ChildrenRenderOrder>(0);
    Engine::Ref<ListViewItem> m_defaultItemTemplate;
    bool m_checkOverSize = false;
    int32_t _lastSelectedIndex = -1;
    int32_t _lineGap = 0, _columnGap = 0;
    bool _boundsChanged = false;
    Engine::Vector2 _alignOffset{0, 0};
    // Separate from _layout, which layout() reports and which starts at 1. This one starts at 0,
    // so the two differ until it is first assigned.
    ListLayoutType m_layout = static_cast<ListLayoutType>(0);
    float m_viewPortWidth = 0, m_viewPortHeight = 0;
    std::string m_viewItemIdentifyName;
    int32_t _realNumItems = 0;
    int32_t _firstIndex = 0;
    int32_t _curLineItemCount = 1, _curLineItemCount2 = 1;
    Engine::Vector2 _itemSize{0, 0};
    int32_t _virtualListChanged = 2;
    uint32_t itemInfoVer = 0;
    Engine::Ref<Engine::RectTransform> m_rectTransform;
    Engine::Ref<Engine::ScrollRect> m_scrollRect;
    // Resizing can move the records, so an ItemInfo reference or pointer must not be kept across a
    // change of count, including one made by a game callback.
    std::vector<ItemInfo> _virtualItems;
    std::vector<Engine::Ref<ListViewItem>> m_displayItemList;
    bool scrollLock = false;
    Engine::Vector2 sizeBeforeLock{0, 0}, contentPosBeforeLock{0, 0};
    bool _init = false;
    bool _refreshingFlag = false;
    bool m_runningPending = false;
    float m_scrollAniTime = 0.75f;
    bool m_isScrolling = false;
    Engine::Delegate<void(Engine::Vector2)> m_onScroll;
    LineExtentIndex m_lineStarts, m_lineEnds;
    // Starts true because both indexes begin empty. Marking only raises this flag, so several
    // changes in a row cost no rebuild each; call EnsureLines before reading either index.
    bool m_linesStale = true;
    bool m_linesVertical = true;
    int32_t m_linesPerLine = 1;
    Engine::RoutineHandle m_scrollToRoutine, m_stepRoutine;
};

}  // namespace Travok::UI::KrGUI
