#pragma once
// ScrollRect: a content rectangle moved inside a viewport by drags, the wheel and inertia, with an elastic or
// clamped edge and optional scroll bars.
//
// Motion (late in every frame, unscaled time): outside the edge an elastic view springs back (smooth-damp over
// the elasticity); otherwise with inertia the velocity decays by decelerationRate^dt and stops below 1. While
// dragging past an edge the elastic view gives way by the rubber band (1 - 1 / (|o| x 0.55 / v + 1)) x v.
// onValueChanged carries the normalised position whenever the view, the content bounds or the position changed
// since the last notification. With isScrollEnable off the view is not active: drags and the wheel do not move
// it, the late step still runs. A content not larger than the viewport has normalised position 0 or 1.
#include <cstdint>

#include "engine/base/Delegate.h"
#include "engine/ui/core/CanvasUpdateRegistry.h"
#include "engine/ui/core/LayoutInterfaces.h"
#include "engine/ui/core/Mathf.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/core/UIBehaviour.h"
#include "engine/ui/events/EventInterfaces.h"

namespace Engine {

class FieldVisitor;
class Scrollbar;

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IEndDragHandler,
                   public IDragHandler,
                   public IScrollHandler,
                   public ICanvasElement,
                   public ILayoutElement,
                   public ILayoutGroup {
public:
    enum class MovementType : int32_t { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    enum class ScrollbarVisibility : int32_t { Permanent = 0, AutoHide = 1, AutoHideAndExpandViewport = 2 };

    ScrollRect() = default;
    ScrollRect(const ScrollRect& other);
    ~ScrollRect() override;

    RectTransform* content() const noexcept { return m_Content ? m_Content.Get() : nullptr; }
    void SetContent(const Ref<RectTransform>& c) { m_Content = c; }
    RectTransform* viewport() const noexcept { return m_Viewport ? m_Viewport.Get() : nullptr; }
    void SetViewport(const Ref<RectTransform>& v);
    bool horizontal() const noexcept { return m_Horizontal; }
    void SetHorizontal(bool on) { m_Horizontal = on; }
    bool vertical() const noexcept { return m_Vertical; }
    void SetVertical(bool on) { m_Vertical = on; }
    MovementType movementType() const noexcept { return m_MovementType; }
    void SetMovementType(MovementType t) { m_MovementType = t; }
    float elasticity() const noexcept { return m_Elasticity; }
    void SetElasticity(float e) { m_Elasticity = e; }
    bool inertia() const noexcept { return m_Inertia; }
    void SetInertia(bool on) { m_Inertia = on; }
    float decelerationRate() const noexcept { return m_DecelerationRate; }
    void SetDecelerationRate(float r) { m_DecelerationRate = r; }
    float scrollSensitivity() const noexcept { return m_ScrollSensitivity; }
    void SetScrollSensitivity(float s) { m_ScrollSensitivity = s; }
    bool isScrollEnable() const noexcept { return m_IsScrollEnable; }
    void SetIsScrollEnable(bool on) { m_IsScrollEnable = on; }

    Scrollbar* horizontalScrollbar() const noexcept;
    void SetHorizontalScrollbar(const Ref<Scrollbar>& s);
    Scrollbar* verticalScrollbar() const noexcept;
    void SetVerticalScrollbar(const Ref<Scrollbar>& s);
    ScrollbarVisibility horizontalScrollbarVisibility() const noexcept { return m_HorizontalScrollbarVisibility; }
    void SetHorizontalScrollbarVisibility(ScrollbarVisibility v);
    ScrollbarVisibility verticalScrollbarVisibility() const noexcept { return m_VerticalScrollbarVisibility; }
    void SetVerticalScrollbarVisibility(ScrollbarVisibility v);
    float horizontalScrollbarSpacing() const noexcept { return m_HorizontalScrollbarSpacing; }
    void SetHorizontalScrollbarSpacing(float s);
    float verticalScrollbarSpacing() const noexcept { return m_VerticalScrollbarSpacing; }
    void SetVerticalScrollbarSpacing(float s);

    Event<Vector2>& onValueChanged() noexcept { return m_OnValueChanged; }
    Vector2 velocity() const noexcept { return m_Velocity; }
    void SetVelocity(Vector2 v) { m_Velocity = v; }
    void StopMovement() { m_Velocity = {0, 0}; }

    Vector2 normalizedPosition();
    void SetNormalizedPosition(Vector2 v);
    float horizontalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    float verticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }
    virtual void SetNormalizedPosition(float value, int axis);

    // The view counts as active only with content and isScrollEnable on.
    bool IsActive() const override;

    // ---- event handlers (public: controls forward drags to them) ----
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& data) override;

    // ---- canvas element and layout ----
    void Rebuild(CanvasUpdate executing) override;
    Transform* GetElementTransform() const override;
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
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    void OnRectTransformDimensionsChange() override { SetDirty(); }

    // The rubber band for an over-stretch o in a view of size v.
    static float RubberDelta(float overStretching, float viewSize);
    const Bounds& viewBounds() const noexcept { return m_ViewBounds; }
    const Bounds& contentBounds() const noexcept { return m_ContentBounds; }

    void RemapReferences(const CloneContext& context) override;
    void VisitFields(FieldVisitor& v);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    RectTransform* viewRect() const;
    void UpdateBounds();
    Vector2 CalculateOffset(Vector2 delta) const;
    virtual void SetContentAnchoredPosition(Vector2 position);
    void EnsureLayoutHasRebuilt();
    void UpdatePrevData();
    void UpdateScrollbars(Vector2 offset);
    void SetDirty();
    void SetDirtyCaching();

private:
    bool HScrollingNeeded() const;
    bool VScrollingNeeded() const;
    void UpdateScrollbarVisibility();
    void UpdateScrollbarLayout();
    void ListenTo(Scrollbar* bar, int axis, bool on);

    Ref<RectTransform> m_Content;
    bool m_Horizontal = true;
    bool m_Vertical = true;
    MovementType m_MovementType = MovementType::Elastic;
    float m_Elasticity = 0.1f;
    bool m_Inertia = true;
    float m_DecelerationRate = 0.135f;
    float m_ScrollSensitivity = 1.0f;
    Ref<RectTransform> m_Viewport;
    Ref<Scrollbar> m_HorizontalScrollbar;
    Ref<Scrollbar> m_VerticalScrollbar;
    ScrollbarVisibility m_HorizontalScrollbarVisibility = ScrollbarVisibility::Permanent;
    ScrollbarVisibility m_VerticalScrollbarVisibility = ScrollbarVisibility::Permanent;
    float m_HorizontalScrollbarSpacing = 0;
    float m_VerticalScrollbarSpacing = 0;
    bool m_IsScrollEnable = true;
    Event<Vector2> m_OnValueChanged;

    Vector2 m_PointerStartLocalCursor{};
    Vector2 m_ContentStartPosition{};
    Bounds m_ContentBounds;
    Bounds m_ViewBounds;
    Vector2 m_Velocity{};
    bool m_Dragging = false;
    Vector2 m_PrevPosition{};
    Bounds m_PrevContentBounds;
    Bounds m_PrevViewBounds;
    bool m_HasRebuiltLayout = false;
    bool m_HSliderExpand = false;
    bool m_VSliderExpand = false;
    float m_HSliderHeight = 0;
    float m_VSliderWidth = 0;
};

}  // namespace Engine
