#pragma once
// KrScrollRect: the abstract base of the recycling views (KrTableView, KrGridView). It shows a window of a
// possibly long list of totalCount items inside a view rectangle: only the cells covering the view plus a
// margin exist; cells leaving at one end are parked in a reuse pool by reuse identifier and come back, bound
// to another index, at the other end. The content's layout group places the cells.
//
// Sections: the window and the pool (KrScrollRect.cpp: lines added and removed, reload, refresh, incremental
// updates, bounds, life cycle), motion (KrScrollRectMotion.cpp: drags, the wheel, inertia, the elastic spring,
// snapping, scrolling to a cell, the normalised position and the scroll bar).
//
// Invariants after every frame: the visible cells are bound in order to itemTypeStart .. itemTypeEnd - 1 and
// stand in that order among the content's children; every pooled cell is free. Cells are never destroyed while
// the view lives; moving one between the visible list and the pool splices list nodes.
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Delegate.h"
#include "engine/core/Routine.h"
#include "engine/ui/core/CanvasUpdateRegistry.h"
#include "engine/ui/core/LayoutInterfaces.h"
#include "engine/ui/core/Mathf.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/core/UIBehaviour.h"
#include "engine/ui/events/EventData.h"
#include "engine/ui/events/EventInterfaces.h"
#include "ui/events/SerialEvent2.h"
#include "ui/kr/KrScrollbar.h"
#include "ui/kr/scrollrect/KrTableViewCell.h"

namespace Engine {
class FieldVisitor;
}

namespace Travok::UI::KrGUI {

class KrScrollRect : public Engine::UIBehaviour,
                     public Engine::IInitializePotentialDragHandler,
                     public Engine::IBeginDragHandler,
                     public Engine::IEndDragHandler,
                     public Engine::IDragHandler,
                     public Engine::IScrollHandler,
                     public Engine::ICanvasElement,
                     public Engine::ILayoutElement,
                     public Engine::ILayoutGroup {
public:
    enum class Direction : int32_t { Horizontal = 0, Vertical = 1 };
    enum class MovementType : int32_t { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    enum class ScrollbarVisibility : int32_t { Permanent = 0, AutoHide = 1 };

    using CellOnUseDelegate = std::function<void(KrTableViewCell& cell)>;
    using CellOnUnUseDelegate = std::function<void(KrTableViewCell& cell)>;
    // The pointer's screen position.
    class ButtonDragEvent : public KrEvents::SerialEvent2<Engine::Vector2> {};
    using ScrollRectEvent = Engine::Event<Engine::Vector2>;
    using CellList = std::list<Engine::Ref<KrTableViewCell>>;

    KrScrollRect(const KrScrollRect& other);
    ~KrScrollRect() override;

    // ---- the list (game code) ----
    Direction direction = Direction::Vertical;
    // Negative: an endless list (no end checks).
    int32_t totalCount = 0;
    // Margin beyond the view that cells may occupy before they are parked; only grows.
    float threshold = 0;
    bool reverseDirection = false;
    float rubberScale = 1;
    int32_t itemTypeStart = 0;
    int32_t itemTypeEnd = 0;
    CellOnUseDelegate cellOnUseDelegate;
    CellOnUnUseDelegate cellOnUnuseDelegate;
    bool onPassEventHandling = false;
    std::vector<Engine::RaycastResult> lastRaycastResult;
    Engine::Ref<KrTableViewCell> _storeCell;

    void ReloadData(int32_t offset, bool fillViewRect);
    void RefreshCells();
    void ClearCells();
    void MarkListRefreshIdx(int32_t startIdx);
    void MarkListInitByFrame(bool on) noexcept { m_initByFrame = on; }
    void ResetCellToBottom(int32_t resetCellIdx);
    void LoadCellInEnd();
    void LoadCellInEndNoCheck();
    void InitReusableCells() {}
    void UpdateCachedData() {}
    void StopDraging() noexcept { m_Dragging = false; }

    // ---- the reuse pool (subclasses) ----
    Engine::Ref<KrTableViewCell> GetReusableCell(std::string_view reuseIdentifier);
    void StoreCellForReuse(const Engine::Ref<KrTableViewCell>& cell);

    // ---- derived values ----
    int32_t StartLine() const;
    int32_t CurrentLines() const;
    int32_t TotalLines() const;
    int32_t VisibleCount() const noexcept { return static_cast<int32_t>(m_VirtualContent.size()); }
    const CellList& visibleCells() const noexcept { return m_VirtualContent; }
    // Parked cells of one identifier (0 for an unknown one).
    int32_t ReusableCount(std::string_view reuseIdentifier) const;

    // ---- properties ----
    Engine::RectTransform* content() const noexcept { return m_Content ? m_Content.Get() : nullptr; }
    void SetContent(const Engine::Ref<Engine::RectTransform>& c) { m_Content = c; }
    Engine::RectTransform* viewport() const noexcept { return m_Viewport ? m_Viewport.Get() : nullptr; }
    void SetViewport(const Engine::Ref<Engine::RectTransform>& v);
    KrScrollbar* scrollbar() const noexcept { return m_Scrollbar ? m_Scrollbar.Get() : nullptr; }
    void SetScrollbar(const Engine::Ref<KrScrollbar>& bar);
    ScrollbarVisibility scrollbarVisibility() const noexcept { return m_ScrollbarVisibility; }
    void SetScrollbarVisibility(ScrollbarVisibility v);
    MovementType movementType() const noexcept { return m_MovementType; }
    void SetMovementType(MovementType t) noexcept { m_MovementType = t; }
    float elasticity() const noexcept { return m_Elasticity; }
    void SetElasticity(float e) noexcept { m_Elasticity = e; }
    bool canScroll() const noexcept { return m_CanScroll; }
    void SetCanScroll(bool on) noexcept { m_CanScroll = on; }
    bool inertia() const noexcept { return m_Inertia; }
    void SetInertia(bool on) noexcept { m_Inertia = on; }
    bool snap() const noexcept { return m_Snap; }
    void SetSnap(bool on) noexcept { m_Snap = on; }
    float snapLerp() const noexcept { return m_SnapLerp; }
    void SetSnapLerp(float s) noexcept { m_SnapLerp = s; }
    float decelerationRate() const noexcept { return m_DecelerationRate; }
    void SetDecelerationRate(float r) noexcept { m_DecelerationRate = r; }
    float scrollSensitivity() const noexcept { return m_ScrollSensitivity; }
    void SetScrollSensitivity(float s) noexcept { m_ScrollSensitivity = s; }
    Engine::Vector2 velocity() const noexcept { return m_Velocity; }
    void SetVelocity(Engine::Vector2 v) noexcept { m_Velocity = v; }
    bool dragging() const noexcept { return m_Dragging; }
    ScrollRectEvent& onValueChanged() noexcept { return m_OnValueChanged; }
    ButtonDragEvent& onDrag() noexcept { return m_OnDrag; }
    ButtonDragEvent& onDragOut() noexcept { return m_OnDragOut; }
    ButtonDragEvent& onDragBegin() noexcept { return m_OnDragBegin; }
    ButtonDragEvent& onDragEnd() noexcept { return m_OnDragEnd; }
    ButtonDragEvent& onDragOutEnd() noexcept { return m_OnDragOutEnd; }
    const Engine::Bounds& viewBounds() const noexcept { return m_ViewBounds; }
    const Engine::Bounds& contentBounds() const noexcept { return m_ContentBounds; }

    // ---- motion ----
    void ScrollToCell(int32_t index, float speed);
    // Whether the scroll-to-cell routine is still moving.
    bool isScrollingToCell() const noexcept { return m_ScrollToCellActive; }
    Engine::Vector2 normalizedPosition();
    void SetNormalizedPosition(Engine::Vector2 v);
    float horizontalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, Direction::Horizontal); }
    float verticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, Direction::Vertical); }
    // On the view's own axis: the scroll bar's listener.
    void SetNormalizedPosition(float value);
    void SetNormalizedPosition(float value, Direction axis);
    bool scrollingNeeded() const;
    void StopMovement();
    static float RubberDelta(float overStretching, float viewSize);

    // ---- the platform's calls ----
    bool IsActive() const override;
    void OnRectTransformDimensionsChange() override { SetDirty(); }
    void OnInitializePotentialDrag(Engine::PointerEventData& eventData) override;
    void OnBeginDrag(Engine::PointerEventData& eventData) override;
    void OnEndDrag(Engine::PointerEventData& eventData) override;
    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnScroll(Engine::PointerEventData& eventData) override;
    void Rebuild(Engine::CanvasUpdate executing) override;
    Engine::Transform* GetElementTransform() const override;
    void LayoutComplete() override {}
    void GraphicUpdateComplete() override {}
    bool IsDestroyed() const override { return Object::IsDestroyed(); }
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float MinWidth() const override { return -1; }
    float PreferredWidth() const override { return -1; }
    float FlexibleWidth() const override { return -1; }
    float MinHeight() const override { return -1; }
    float PreferredHeight() const override { return -1; }
    float FlexibleHeight() const override { return -1; }
    int LayoutPriority() const override { return -1; }
    void SetLayoutHorizontal() override {}
    void SetLayoutVertical() override;

    void RemapReferences(const Engine::CloneContext& context) override;
    void VisitFields(Engine::FieldVisitor& v);

protected:
    KrScrollRect();

    // ---- what the subclasses provide ----
    // The cell's extent on the scroll axis including spacing.
    virtual float GetSize(KrTableViewCell& item) = 0;
    virtual float contentSpacing() const { return 0; }
    virtual int32_t contentConstraintCount() const { return 1; }
    virtual void CheckLayout() = 0;
    // A bound cell for the index, or null.
    virtual Engine::Ref<KrTableViewCell> InstantiateNextItem(int32_t itemIdx) = 0;

    virtual bool UpdateItems(const Engine::Bounds& viewBounds, const Engine::Bounds& contentBounds);
    virtual void SetContentAnchoredPosition(Engine::Vector2 position);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // A cell the subclass made or took from the pool could not be bound: it goes back to the pool, free.
    void ReturnUnboundCell(const Engine::Ref<KrTableViewCell>& cell);
    // The constraint count as a divisor (values below 1 count as 1).
    int32_t LineSize() const;
    int Axis() const noexcept { return direction == Direction::Horizontal ? 0 : 1; }
    Engine::RectTransform* viewRect() const;
    void UpdateBounds(bool updateItems);
    Engine::Bounds GetBounds() const;
    Engine::Bounds GetBounds4Item(int32_t index) const;
    Engine::Vector2 CalculateOffset(Engine::Vector2 delta) const;
    void EnsureLayoutHasRebuilt();
    void UpdatePrevData();
    void UpdateScrollbar(Engine::Vector2 offset);
    void UpdateScrollbarVisibility();
    void SetDirty();
    void SetDirtyCaching();

    Engine::Ref<Engine::RectTransform> m_Content;
    Engine::Ref<Engine::RectTransform> m_Viewport;
    Engine::Ref<KrScrollbar> m_Scrollbar;

private:
    float NewItemAtEnd();
    float NewItemAtStart();
    float DeleteItemAtEnd();
    float DeleteItemAtStart();
    float AddInOrder() { return reverseDirection ? NewItemAtStart() : NewItemAtEnd(); }
    float AddAgainstOrder() { return reverseDirection ? NewItemAtEnd() : NewItemAtStart(); }
    // Moves the content by s along the list (and the drag's reference points with it).
    void MoveContentBy(float s);
    // Parks a visible cell; it leaves the visible list whatever the game code's handlers do.
    void ParkCell(CellList::iterator it);
    void ParkAllCells();
    // Moves a cell the subclass returned into the visible list (its node, when it came from the pool).
    void AdoptCell(const Engine::Ref<KrTableViewCell>& cell, bool atEnd);
    void SettleTaken();
    CellList& PoolOf(const std::string& id);
    void RefreshCellByIdx();
    void ClampStartIndex();
    void WarnFirstLine(int32_t first) const;
    float ViewSizeOnAxis();
    float ContentSizeOnAxis() const;
    void SetContentAxisPosition(float value);
    float NormalizedOnAxis(int axis);
    void ListenToScrollbar(bool on);
    bool VelocityNonZero() const noexcept { return m_Velocity.SqrMagnitude() >= 1e-10f; }
    void SnapToCell();
    Engine::Routine ScrollToCellRoutine(int32_t index, float speed);
    void StopScrollToCell();

    ButtonDragEvent m_OnDrag, m_OnDragOut, m_OnDragBegin, m_OnDragEnd, m_OnDragOutEnd;
    bool m_NeedReload = false;
    bool m_NeedRefresh = false;
    int32_t m_startRefreshIdx = -1;
    bool m_initByFrame = false;

    MovementType m_MovementType = MovementType::Elastic;
    float m_Elasticity = 0.1f;
    bool m_CanScroll = true;
    bool m_Inertia = true;
    bool m_Snap = false;
    float m_SnapLerp = 200;
    float m_DecelerationRate = 0.135f;
    float m_ScrollSensitivity = 1;
    ScrollbarVisibility m_ScrollbarVisibility = ScrollbarVisibility::Permanent;
    ScrollRectEvent m_OnValueChanged;

    Engine::Vector2 m_PointerStartLocalCursor{};
    Engine::Vector2 m_ContentStartPosition{};
    Engine::Bounds m_ContentBounds;
    Engine::Bounds m_ViewBounds;
    Engine::Vector2 m_Velocity{};
    bool m_Dragging = false;
    bool m_DraggingEndScroll = false;
    Engine::Vector2 m_PrevPosition{};
    Engine::Bounds m_PrevContentBounds;
    Engine::Bounds m_PrevViewBounds;
    bool m_HasRebuiltLayout = false;

    // Identifiers compare with string views: no temporary strings on look-up.
    std::map<std::string, CellList, std::less<>> m_reusableCells;
    CellList m_VirtualContent;
    // Cells taken from the pool and not yet placed (their nodes wait here).
    CellList m_Taken;
    std::vector<Engine::Vector3> m_Corners = std::vector<Engine::Vector3>(4);

    Engine::RoutineHandle m_ScrollToCell;
    bool m_ScrollToCellActive = false;
    bool m_InScrollStep = false;
};

}  // namespace Travok::UI::KrGUI
