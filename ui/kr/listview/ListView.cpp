/*
 * Lays out a scrolling list of records, showing them through pooled cell views. Init binds the
 * content and scroll rects and fills the pool and size map. After that, setters mark what changed
 * and a virtual list is refreshed under a guard that blocks re-entry. A relayout measures the
 * viewport, works out cells per line, takes the content size from the line indexes, aligns the
 * content and runs the scroll passes. Changes that need no immediate refresh wait for Update.
 */
#include "ui/kr/listview/ListView.h"

#include <cmath>
#include <exception>
#include <limits>

#include "engine/base/Exceptions.h"
#include "engine/base/Format.h"
#include "engine/base/Saturate.h"
#include "engine/core/Clone.h"
#include "engine/log/Log.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "engine/ui/core/Mathf.h"
#include "engine/ui/core/UiFields.h"

namespace Travok::UI::KrGUI {

namespace {

// Compares the squared length, so a vector shorter than 0.00001 counts as zero. The RealSize
// overloads use this to detect a size that was not given.
bool NearZero(Engine::Vector2 v) { return v.x * v.x + v.y * v.y < 1e-10f; }

// Floors a quotient to a count of at least 1; infinite and NaN quotients count as 1.
int32_t CountOf(float quotient) {
    const float f = std::floor(quotient);
    if (!std::isfinite(f) || f < 1) return 1;
    return Engine::SaturateCast<int32_t>(f);
}

// Drops the fraction towards zero: 2.7 gives 2 and -2.7 gives -2. NaN gives 0, and an infinity of
// either sign gives the lowest int32.
int32_t Truncate(float v) {
    if (std::isnan(v)) return 0;
    if (std::isinf(v)) return std::numeric_limits<int32_t>::min();
    return Engine::SaturateCast<int32_t>(std::trunc(v));
}

}  // namespace

// Copies the configuration but not the records, displayed views, pool or _init, so the copy builds
// its own runtime state in Init.
ListView::ListView(const ListView& other)
    : Engine::UIBehaviour(other),
      m_ViewCells(other.m_ViewCells),
      contentComponent(other.contentComponent),
      scrollRectComponent(other.scrollRectComponent),
      m_EnableSharePool(other.m_EnableSharePool),
      totalCount(other.totalCount),
      _loop(other._loop),
      _fakeLoopMul(other._fakeLoopMul),
      m_isVirtual(other.m_isVirtual),
      m_selectType(other.m_selectType),
      m_constraintCount(other.m_constraintCount),
      m_itemSpace(other.m_itemSpace),
      _layout(other._layout),
      _verticalAlign(other._verticalAlign),
      _align(other._align),
      m_checkOverSize(other.m_checkOverSize) {}

// ---- configuration ----

void ListView::Setlayout(int32_t value) {
    // 0 means no change and is passed over without an error.
    if (value == 0) return;
    // The unsigned cast turns negative values into huge ones, so a single comparison rejects both
    // -1 and 6.
    if (static_cast<uint32_t>(value) > 5) {
        Engine::Log::Error(Engine::Format("Layout input value is illegal: {0}, ", value) +
                           "SingleColumn = 1,SingleRow = 2,FlowHorizontal = 3,FlowVertical = 4,Pagination = 5");
        return;
    }
    if (static_cast<int32_t>(_layout) == value) return;
    _layout = static_cast<ListLayoutType>(value);
    // Marked before the refresh, because HandleScroll clears the flag at its end; the other way
    // round, Update would lay the list out a second time.
    SetBoundsChangedFlag();
    if (m_isVirtual) SetVirtualListChangedFlag(true);
}

void ListView::SetverticalAlign(int32_t value) {
    if (value == 0) return;
    if (static_cast<uint32_t>(value) > 3) {
        Engine::Log::Error(Engine::Format("Vertical Align input value is illegal: {0}, Top = 1,Middle = 2,Bottom = 3", value));
        return;
    }
    if (static_cast<int32_t>(_verticalAlign) == value) return;
    _verticalAlign = static_cast<VertAlignType>(value);
    SetBoundsChangedFlag();
    if (m_isVirtual) SetVirtualListChangedFlag(true);
}

void ListView::Setalign(int32_t value) {
    if (value == 0) return;
    if (static_cast<uint32_t>(value) > 3) {
        Engine::Log::Error(Engine::Format("Align input value is illegal: {0}, Left = 1,Center = 2,Right = 3", value));
        return;
    }
    if (static_cast<int32_t>(_align) == value) return;
    _align = static_cast<AlignType>(value);
    SetBoundsChangedFlag();
    if (m_isVirtual) SetVirtualListChangedFlag(true);
}

void ListView::SetselectType(int32_t value) {
    if (value == 0) return;
    if (static_cast<uint32_t>(value) > 3) {
        Engine::Log::Error(
            Engine::Format("Selection Type input value is illegal: {0}, None = 1,Single = 2,Multiple = 3,", value));
        return;
    }
    if (static_cast<int32_t>(m_selectType) == value) return;
    m_selectType = static_cast<ListSelectionMode>(value);
    // The old selection may not fit the new mode, for example several entries under Single.
    ClearSelection();
}

// Stores the three settings before one refresh, where the separate setters could run up to three.
// A virtual list is refreshed here even when no value differs.
void ListView::SetLayoutAndAlign(int32_t layout, int32_t verticalAlign, int32_t align) {
    if (static_cast<int32_t>(_layout) != layout) {
        _layout = static_cast<ListLayoutType>(layout);
        SetBoundsChangedFlag();
    }
    if (static_cast<int32_t>(_verticalAlign) != verticalAlign) {
        _verticalAlign = static_cast<VertAlignType>(verticalAlign);
        SetBoundsChangedFlag();
    }
    if (static_cast<int32_t>(_align) != align) {
        _align = static_cast<AlignType>(align);
        SetBoundsChangedFlag();
    }
    if (m_isVirtual) SetVirtualListChangedFlag(true);
}

void ListView::SetconstraintCount(int32_t value) {
    if (m_constraintCount == value) return;
    // A value of 1 or more fixes the cells per line; anything lower makes the relayout derive them
    // from the viewport.
    m_constraintCount = value;
    SetBoundsChangedFlag();
    if (m_isVirtual) SetVirtualListChangedFlag(true);
}

void ListView::SetItemSpace(Engine::Vector2 value) {
    m_itemSpace = value;
    // x is the vertical gap between lines and y the horizontal gap between columns, both cut to
    // whole units.
    _lineGap = Truncate(value.x);
    _columnGap = Truncate(value.y);
    // Line extents include the gap, so the stored sums no longer hold. The relayout itself waits
    // for Update.
    MarkLinesStale();
    SetBoundsChangedFlag();
}

// Pagination is neither vertical nor horizontal, which is how HandleScroll tells it from the line
// layouts.
bool ListView::IsVertical() const noexcept {
    return _layout == ListLayoutType::SingleColumn || _layout == ListLayoutType::FlowHorizontal;
}

bool ListView::IsHorizontal() const noexcept {
    return _layout == ListLayoutType::SingleRow || _layout == ListLayoutType::FlowVertical;
}

// ---- refresh ----

void ListView::SetBoundsChangedFlag() {
    if (scrollRectComponent) _boundsChanged = true;
}

void ListView::SetVirtualListChangedFlag(bool layoutChanged) {
    // 0 means nothing is pending, 1 a plain refresh and 2 a refresh that also recounts cells per
    // line. A pending 2 is not lowered to 1.
    if (layoutChanged || _virtualListChanged == 0) _virtualListChanged = layoutChanged ? 2 : 1;
    RefreshVirtualList(nullptr);
}

void ListView::RefreshVirtualList() {
    if (m_isVirtual)
        SetVirtualListChangedFlag(false);
    else
        Engine::Log::Error("ListView: not virtual list");
}

// Runs a refresh body with re-entry blocked. A nested call is logged and dropped, but a change it
// had marked stays in _virtualListChanged and is picked up once the guard is released.
void ListView::GuardedRefresh(void (ListView::*body)(), const char* busyFormat, const char* failFormat) {
    const std::string name = GetSceneObject() ? GetSceneObject()->Name() : std::string();
    if (_refreshingFlag) {
        Engine::Log::Error(Engine::Format(busyFormat, name));
        return;
    }
    _refreshingFlag = true;
    // Catching here makes sure the flag below is reset after a failed refresh; otherwise later
    // refreshes would be refused.
    try {
        (this->*body)();
    } catch (const std::exception& e) {
        Engine::Log::Error(Engine::Format(failFormat, name, e.what()));
    }
    _refreshingFlag = false;
    // Must come after the reset, since it starts a guarded refresh of its own.
    RunPendingAfterGuard();
}

void ListView::RunPendingAfterGuard() {
    // A change marked while the guard was held runs now, once (not again for what that relayout marks).
    if (m_runningPending || !m_isVirtual || _virtualListChanged == 0) return;
    // The nested refresh ends in this method too, and the flag makes it return there instead of
    // looping.
    m_runningPending = true;
    RefreshVirtualList(nullptr);
    m_runningPending = false;
}

// The unnamed pointer just selects this overload, which runs at once; the one without parameters
// marks the change first and rejects lists that are not virtual.
void ListView::RefreshVirtualList(const void*) {
    GuardedRefresh(&ListView::RunRelayout, "RefreshVirtualList is refreshing name = {0}",
                   "RefreshVirtualList Exception name = {0}\n{1}");
}

void ListView::CheckVirtualList() {
    if (_virtualListChanged != 0) RefreshVirtualList(nullptr);
}

Engine::Vector2 ListView::ViewportSize() const {
    Engine::RectTransform* vp = m_scrollRect ? m_scrollRect->viewport() : nullptr;
    // Without a separate viewport, the scroll rect's own area serves as one.
    if (vp == nullptr && m_scrollRect) vp = m_scrollRect->GetRectTransform();
    if (vp == nullptr) throw Engine::InvalidOperationException("ListView can not find ScrollRect");
    const Engine::Rect r = vp->GetRect();
    return {r.width, r.height};
}

void ListView::RealRefreshVirtualList(const void*) {
    if (!m_scrollRect) Init();
    bool recount = _virtualListChanged == 2;
    // Cleared before the work starts, so a change marked during this pass stays visible to
    // RunPendingAfterGuard.
    _virtualListChanged = 0;
    const Engine::Vector2 vp = ViewportSize();
    const float VW = vp.x, VH = vp.y;
    // Differences of up to 0.1 units do not trigger a recount.
    if (std::fabs(m_viewPortWidth - VW) > 0.1f || std::fabs(m_viewPortHeight - VH) > 0.1f) {
        m_viewPortWidth = VW;
        m_viewPortHeight = VH;
        recount = true;
    }
    bool layoutChanged = false;
    // _layout is the requested layout and m_layout the one last applied.
    if (m_layout != _layout) {
        m_layout = _layout;
        recount = true;
        layoutChanged = true;
    }
    // The first record's cell name is watched because that cell's width decides how many fit in a
    // FlowHorizontal line.
    const std::string& firstName = _virtualItems.empty() ? DefaultName() : _virtualItems[0].identifyName;
    if (firstName != m_viewItemIdentifyName) {
        m_viewItemIdentifyName = firstName;
        recount = true;
    }
    if (recount) {
        const int32_t cg = _columnGap, lg = _lineGap;
        switch (_layout) {
            case ListLayoutType::SingleColumn:
            case ListLayoutType::SingleRow:
                _curLineItemCount = 1;
                break;
            case ListLayoutType::FlowHorizontal: {
                // Index -1 bypasses luaSizeGetter, so the width comes from the size map.
                const float w = _virtualItems.empty() ? _itemSize.x : RealSize(_virtualItems[0].identifyName, -1).x;
                // The added gap makes up for the last cell having none after it: width 320, cells
                // of 100 and gap 10 give 330 / 110 = 3.
                _curLineItemCount = m_constraintCount >= 1 ? m_constraintCount : CountOf((VW + cg) / (w + cg));
                break;
            }
            case ListLayoutType::FlowVertical:
                _curLineItemCount =
                    m_constraintCount >= 1 ? m_constraintCount : CountOf((VH + lg) / (_itemSize.y + lg));
                break;
            default:
                if (m_constraintCount >= 1) {
                    // One constraint sets both columns and rows, so 3 gives pages of 3 by 3.
                    _curLineItemCount = _curLineItemCount2 = m_constraintCount;
                } else {
                    _curLineItemCount = CountOf((VW + cg) / (_itemSize.x + cg));
                    _curLineItemCount2 = CountOf((VH + lg) / (_itemSize.y + lg));
                }
                break;
        }
        // Both counts are used as divisors further down, so neither may be below 1.
        if (_curLineItemCount < 1) _curLineItemCount = 1;
        if (_curLineItemCount2 < 1) _curLineItemCount2 = 1;
        // The line indexes group records by cells per line, so a recount makes them outdated.
        MarkLinesStale();
    }
    // Content size.
    float cw = 0, ch = 0;
    const int32_t n = std::min(_realNumItems, static_cast<int32_t>(_virtualItems.size()));
    const int32_t p = _curLineItemCount;
    if (n > 0) {
        // Rounds up: 10 records at 3 per line need 4 lines, which makes N 12. The 64-bit type
        // keeps these products from overflowing.
        const int64_t lines = (static_cast<int64_t>(n) + p - 1) / p;
        const int64_t N = lines * p;
        const int32_t F = std::min(p, n);
        if (_layout == ListLayoutType::Pagination) {
            const int64_t P = static_cast<int64_t>(p) * _curLineItemCount2;
            // With 3 columns and 2 rows, P is 6 and those 12 places fill 2 pages, each as wide as
            // the viewport.
            const int64_t pages = (N + P - 1) / P;
            cw = VW * static_cast<float>(pages);
            ch = VH;
        } else {
            const bool vertical = IsVertical();
            EnsureLines();
            double along = m_lineStarts.Total();
            const int32_t alongGap = vertical ? _lineGap : _columnGap;
            // Each extent carries a trailing gap and the last one is not wanted: three lines of 50
            // with gap 10 sum to 180, giving 170.
            if (along > 0) along -= alongGap;
            double across = 0;
            const int32_t acrossGap = vertical ? _columnGap : _lineGap;
            // The cross size is measured on the first line alone, which holds F records.
            for (int32_t i = 0; i < F; ++i) {
                const Engine::Vector2 s = RealSize(i);
                across += (vertical ? s.x : s.y) + acrossGap;
            }
            if (across > 0) across -= acrossGap;
            cw = static_cast<float>(vertical ? across : along);
            ch = static_cast<float>(vertical ? along : across);
        }
    }
    HandleAlign(cw, ch);
    // An offset from the old layout has no meaning in the new one, so the list returns to its
    // first item.
    if (layoutChanged && (m_isVirtual || !m_displayItemList.empty())) ScrollToView(0, false, false, 0);
    SetContentSize(cw, ch);
    OversizeH = ch > VH;
    OversizeW = cw > VW;
    HandleScroll(true);
    // The scroll passes may have changed the content size, so alignment is repeated with the size
    // actually set.
    const Engine::Vector2 now = m_rectTransform->SizeDelta();
    if (now.x != cw || now.y != ch) HandleAlign(now.x, now.y);
}

void ListView::HandleAlign(float cw, float ch) {
    const Engine::Vector2 vp = ViewportSize();
    float x = 0, y = 0;
    if (vp.y > ch) {
        if (m_checkOverSize && m_scrollRect) m_scrollRect->SetIsScrollEnable(false);
        if (_verticalAlign == VertAlignType::Bottom)
            y = -(vp.y - ch);
        else if (_verticalAlign == VertAlignType::Middle)
            y = static_cast<float>(-Truncate((vp.y - ch) * 0.5f));
    } else if (m_checkOverSize && m_scrollRect) {
        m_scrollRect->SetIsScrollEnable(true);
    }
    if (vp.x > cw) {
        if (_align == AlignType::Right)
            x = vp.x - cw;
        else if (_align == AlignType::Center)
            x = static_cast<float>(Truncate((vp.x - cw) * 0.5f));
    }
    // The position is written just when the alignment offset itself changes; writing it on each
    // relayout would throw away the scroll position.
    const float dx = x - _alignOffset.x, dy = y - _alignOffset.y;
    if (dx * dx + dy * dy >= 1e-10f) {
        _alignOffset = {x, y};
        m_rectTransform->SetLocalPosition({x, y, 0});
    }
}

void ListView::SetContentSize(float w, float h) {
    const Engine::Vector2 s = m_rectTransform->SizeDelta();
    // Leaves the rect untouched when the size is practically the same.
    if (Engine::Mathf::Approximately(s.x, w) && Engine::Mathf::Approximately(s.y, h)) return;
    m_rectTransform->SetSizeDelta({w, h});
}

void ListView::SetDeltaContentSize(float dx, float dy) {
    if (Engine::Mathf::Approximately(dx, 0) && Engine::Mathf::Approximately(dy, 0)) return;
    const Engine::Vector2 s = m_rectTransform->SizeDelta();
    m_rectTransform->SetSizeDelta({s.x + dx, s.y + dy});
}

// The line layouts may need several passes, since drawing a cell can change its size. LinePass
// returns true to ask for another; one forced pass and up to 20 unforced ones are run before the
// list gives up with a log entry.
void ListView::HandleScroll(bool forceUpdate) {
    if (IsVertical() || IsHorizontal()) {
        const bool vertical = IsVertical();
        bool again = LinePass(vertical, forceUpdate);
        int runs = 1;
        while (again && runs < 21) {
            again = LinePass(vertical, false);
            ++runs;
        }
        if (again)
            Engine::Log::Info(
                "ListView: list will never be filled as the item renderer function always returns a different size.");
    } else {
        HandleScrollPagenation(forceUpdate);
    }
    // The layout is now up to date, so Update need not repeat it.
    _boundsChanged = false;
}

void ListView::ResizeItem(int32_t index, Engine::Vector2 size) {
    if (index < 0 || index >= static_cast<int32_t>(_virtualItems.size())) return;
    ItemInfo& rec = _virtualItems[static_cast<size_t>(index)];
    const float dx = rec.size.x - size.x, dy = rec.size.y - size.y;
    if (dx * dx + dy * dy < 1e-10f) return;
    // Stored before UpdateLineOf, which reads the size back through RealSize and may fall back to
    // this field.
    rec.size = size;
    // Corrects the affected line in place, so one resized record does not force a rebuild of the
    // indexes.
    UpdateLineOf(index);
    SetBoundsChangedFlag();
}

void ListView::ScreenOrientationChangeResetSizePool(const SizeMap* newItemSizeDict) {
    if (newItemSizeDict == nullptr || newItemSizeDict->empty()) return;
    if (m_ViewCells.empty() || !m_ViewCells[0]) {
        Engine::Log::Error("[Listview] Item cells not exist.");
        return;
    }
    const Engine::Ref<ListViewItem>& first = m_ViewCells[0];
    // The map is looked up by the first cell's identifier, or by its name if that is empty.
    // Without a matching entry the method returns and leaves the old sizes in force.
    std::string key = first->identifier();
    if (key.empty()) key = first->name();
    auto found = newItemSizeDict->find(key);
    if (found == newItemSizeDict->end()) return;
    const Engine::Vector2 keySize = found->second;
    itemsSizeDict = *newItemSizeDict;
    m_defaultItemTemplate = first;
    // With an ItemProvider the default size is left as it was.
    if (!ItemProvider) _itemSize = keySize;
    MarkLinesStale();
    if (scrollRectComponent) {
        StopMovement();
        if (m_isVirtual) RefreshVirtualList();
    }
}

void ListView::LockScrollPos() {
    // A second call keeps the first snapshot, so the reference size and position stay those from
    // the start of the lock.
    if (scrollLock) return;
    StopMovement();
    Engine::RectTransform* own = GetRectTransform();
    sizeBeforeLock = own ? Engine::Vector2{own->GetRect().width, own->GetRect().height} : Engine::Vector2{0, 0};
    contentPosBeforeLock = m_rectTransform ? m_rectTransform->AnchoredPosition() : Engine::Vector2{0, 0};
    scrollLock = true;
}

void ListView::Update() {
    // Changes marked since the last frame are merged into a single relayout here.
    if (_boundsChanged) {
        StopMovement();
        if (m_isVirtual) RefreshVirtualList();
        _boundsChanged = false;
    }
    if (!m_scrollRect) {
        StopRoutines();
    } else {
        const Engine::Vector2 v = m_scrollRect->velocity();
        // A scroll rect that is moving by itself takes precedence over running scroll routines, so
        // they are stopped.
        if (v.x * v.x + v.y * v.y >= 1e-10f) StopRoutines();
    }
}

void ListView::LateUpdate() {
    if (!scrollLock || !m_rectTransform) return;
    Engine::RectTransform* own = GetRectTransform();
    if (own == nullptr) return;
    const Engine::Rect r = own->GetRect();
    // Shifts the content by the change in the list's own size: y 50 with the height going from 500
    // to 400 gives 150. Working from the snapshot keeps repeated frames from adding up.
    m_rectTransform->SetAnchoredPosition({contentPosBeforeLock.x + sizeBeforeLock.x - r.width,
                                          contentPosBeforeLock.y + sizeBeforeLock.y - r.height});
}

// ---- sizes ----

const std::string& ListView::DefaultName() const {
    // The method returns a reference, so the empty name needs storage that outlives the call.
    static const std::string kNone;
    return m_defaultItemTemplate ? m_defaultItemTemplate->identifyName() : kNone;
}

std::string ListView::NameFor(int32_t index) {
    if (!ItemProvider) return DefaultName();
    std::string name = ItemProvider(GameIndex(index));
    // An empty name from the provider selects the default template.
    return name.empty() ? DefaultName() : name;
}

Engine::Vector2 ListView::RealSize(std::string_view name, int32_t index) {
    // The getter is asked when there is a real index and the cell type is flagged as flexible;
    // other sizes come from the map, and an unknown name throws.
    if (index != -1 && luaSizeGetter) {
        auto flex = itemSizeFlexibleDict.find(name);
        if (flex != itemSizeFlexibleDict.end() && flex->second) return luaSizeGetter(index);
    }
    auto found = itemsSizeDict.find(name);
    if (found == itemsSizeDict.end())
        throw Engine::KeyNotFoundException("The given key '" + std::string(name) + "' was not present in the dictionary.");
    return found->second;
}

Engine::Vector2 ListView::RealSize(int32_t record) {
    if (record < 0 || record >= static_cast<int32_t>(_virtualItems.size()))
        throw Engine::ArgumentOutOfRangeException("index");
    const ItemInfo& rec = _virtualItems[static_cast<size_t>(record)];
    const Engine::Vector2 s = RealSize(rec.identifyName, record);
    // A size of nearly zero counts as not given, and the record's last stored size is used.
    return NearZero(s) ? rec.size : s;
}

Engine::Vector2 ListView::RealSize(ListViewItem& view, int32_t index) {
    const Engine::Vector2 s = RealSize(view.identifyName(), index);
    // Same fallback as for records, but taken from the live view.
    return NearZero(s) ? view.size() : s;
}

// ---- line index ----

double ListView::LineExtent(int32_t record, bool vertical) {
    // Places past the last record count as 0, which covers the empty end of an incomplete last
    // line.
    if (record < 0 || record >= std::min(_realNumItems, static_cast<int32_t>(_virtualItems.size()))) return 0;
    const Engine::Vector2 s = RealSize(record);
    return static_cast<double>(vertical ? s.y : s.x) + (vertical ? _lineGap : _columnGap);
}

void ListView::EnsureLines() {
    const bool vertical = !IsHorizontal();
    // The indexes stay valid while neither the direction nor the cells per line has changed and
    // nothing has marked them stale.
    if (!m_linesStale && m_linesVertical == vertical && m_linesPerLine == _curLineItemCount) return;
    const int32_t p = std::max(1, _curLineItemCount);
    const int32_t n = std::min(_realNumItems, static_cast<int32_t>(_virtualItems.size()));
    const int32_t lines = n <= 0 ? 0 : static_cast<int32_t>((static_cast<int64_t>(n) + p - 1) / p);
    std::vector<double> starts(static_cast<size_t>(lines)), ends(static_cast<size_t>(lines));
    for (int32_t l = 0; l < lines; ++l) {
        const int64_t first = static_cast<int64_t>(l) * p;
        starts[static_cast<size_t>(l)] = LineExtent(static_cast<int32_t>(first), vertical);
        ends[static_cast<size_t>(l)] = LineExtent(static_cast<int32_t>(first + p - 1), vertical);
    }
    m_lineStarts.Assign(starts);
    m_lineEnds.Assign(ends);
    m_linesStale = false;
    m_linesVertical = vertical;
    m_linesPerLine = _curLineItemCount;
}

void ListView::UpdateLineOf(int32_t record) {
    // Stale indexes are rebuilt in full by EnsureLines, so patching them would be wasted.
    if (m_linesStale || record < 0) return;
    const int32_t p = std::max(1, _curLineItemCount);
    const int32_t line = record / p;
    if (line >= m_lineStarts.Count()) return;
    if (record % p == 0) m_lineStarts.Set(line, LineExtent(record, m_linesVertical));
    if (record % p == p - 1) m_lineEnds.Set(line, LineExtent(record, m_linesVertical));
}

// ---- lifecycle ----

void ListView::Awake() { Init(); }

void ListView::Init() {
    // Awake and the relayout both call this, so repeated calls return until ClearAll resets the
    // flag.
    if (_init) return;
    _init = true;
    if (m_ViewCells.empty()) throw Engine::InvalidOperationException("List Default View Cell must not be empty");
    InitData();
    CreatPool();
}

void ListView::InitData() {
    m_rectTransform = contentComponent;
    if (m_rectTransform) {
        // Pivot and anchors sit at the top left, the corner from which HandleAlign measures its
        // offsets.
        m_rectTransform->SetPivot({0, 1});
        m_rectTransform->SetAnchorMin({0, 1});
        m_rectTransform->SetAnchorMax({0, 1});
    }
    m_displayItemList.clear();
    _virtualItems.clear();
    m_scrollRect = scrollRectComponent;
    // Makes the first refresh count cells per line.
    _virtualListChanged = 2;
    _lineGap = Truncate(m_itemSpace.x);
    _columnGap = Truncate(m_itemSpace.y);
    MarkLinesStale();
    if (!m_scrollRect) {
        Engine::Log::Error("ListView can not find ScrollRect");
        return;
    }
    // The delegate is kept in a member so that OnDestroy can remove the same one it added.
    if (m_onScroll.IsEmpty()) m_onScroll = Engine::Delegate<void(Engine::Vector2)>::Bind(this, &ListView::OnScroll);
    m_scrollRect->onValueChanged().Add(m_onScroll);
}

void ListView::CreatPool() {
    if (m_ViewCells.empty()) {
        Engine::Log::Error("[Listview] Item cells not exist.");
        return;
    }
    // Sizes supplied earlier, for instance by ScreenOrientationChangeResetSizePool, are kept
    // rather than overwritten with the template sizes.
    const bool newMap = itemsSizeDict.empty();
    itemSizeFlexibleDict.clear();
    for (size_t i = 0; i < m_ViewCells.size(); ++i) {
        const Engine::Ref<ListViewItem>& cell = m_ViewCells[i];
        if (!cell) {
            Engine::Log::Error("[Listview] Item cells is null.");
            break;
        }
        Engine::RectTransform* rt = cell->RectTransform();
        const Engine::Vector2 size{rt->GetRect().width, rt->GetRect().height};
        if (i == 0) {
            // The first cell is the fallback for records without a name of their own.
            m_defaultItemTemplate = cell;
            if (newMap) _itemSize = size;
        }
        const std::string& name = cell->identifyName();
        if (name.empty()) Engine::Log::Error("[Listview] Item cells identifyName is null." + cell->name());
        if (newMap && !itemsSizeDict.emplace(name, size).second)
            throw Engine::ArgumentException("An item with the same key has already been added. Key: " + name);
        // Names must be unique, as they key the maps and the pool. This map was cleared above, so
        // it catches duplicates even when the size map was kept.
        if (!itemSizeFlexibleDict.emplace(name, cell->sizeFlexible).second)
            throw Engine::ArgumentException("An item with the same key has already been added. Key: " + name);
        pool->CreatePool(m_EnableSharePool, contentComponent, cell, name);
    }
    MarkLinesStale();
}

void ListView::OnDestroy() {
    StopMovement();
    // Unsubscribes before the records and pool are dropped, so that a scroll event does not reach
    // an emptied list.
    if (m_scrollRect && !m_onScroll.IsEmpty()) m_scrollRect->onValueChanged().Remove(m_onScroll);
    ClearAll();
}

void ListView::ClearAll() {
    // Loops over a copy, which stays valid even if returning a view alters the displayed list.
    for (const auto& view : std::vector<Engine::Ref<ListViewItem>>(m_displayItemList))
        if (view && pool) pool->Put(view->identifyName(), view);
    m_displayItemList.clear();
    _virtualItems.clear();
    if (pool) pool->Clear();
    // A cleared list may be initialised again, with a fresh pool.
    pool = std::make_unique<ListViewItemPool>();
    _init = false;
    MarkLinesStale();
}

void ListView::RemapReferences(const Engine::CloneContext& context) {
    Engine::UIBehaviour::RemapReferences(context);
    // Cells, content and scroll rect are passed through the clone context, so the clone can refer
    // to its own copies instead of the source's objects.
    for (auto& c : m_ViewCells) c = context.Remap(c);
    contentComponent = context.Remap(contentComponent);
    scrollRectComponent = context.Remap(scrollRectComponent);
}

void ListView::VisitFields(Engine::FieldVisitor& v) {
    v.Field("m_ViewCells", m_ViewCells);
    v.Field("contentComponent", contentComponent);
    v.Field("scrollRectComponent", scrollRectComponent);
    v.Field("m_EnableSharePool", m_EnableSharePool);
    v.Field("m_isVirtual", m_isVirtual);
    // The enum fields are given with their lowest and highest values, which have to be extended
    // along with the enum.
    Engine::UiFields::EnumField(v, *this, "m_selectType", m_selectType, ListSelectionMode::None,
                                ListSelectionMode::Multiple);
    v.Field("m_constraintCount", m_constraintCount);
    Engine::UiFields::FiniteField(v, *this, "m_itemSpace", m_itemSpace);
    v.Field("totalCount", totalCount);
    Engine::UiFields::EnumField(v, *this, "_layout", _layout, ListLayoutType::SingleColumn, ListLayoutType::Pagination);
    Engine::UiFields::EnumField(v, *this, "_verticalAlign", _verticalAlign, VertAlignType::Top, VertAlignType::Bottom);
    Engine::UiFields::EnumField(v, *this, "_align", _align, AlignType::Left, AlignType::Right);
    v.Field("m_checkOverSize", m_checkOverSize);
    v.Field("_loop", _loop);
    v.Field("_fakeLoopMul", _fakeLoopMul);
}

}  // namespace Travok::UI::KrGUI

ENGINE_REGISTER_TYPE(Travok::UI::KrGUI::ListView, "Travok.UI.KrGUI.ListView", "Assembly-CSharp")
    .Base<Engine::UIBehaviour>();
