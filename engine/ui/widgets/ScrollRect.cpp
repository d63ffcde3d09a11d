/*
 * Moves a content rectangle within a view and keeps the edges, scroll bars and listeners in step
 * with it. UpdateBounds measures view and content in the view's local space, and the rest works
 * from those two cached boxes: CalculateOffset derives the correction back to the edge, and the
 * normalised positions come from the same numbers. Drag and wheel handlers move the content at
 * once; LateUpdate then applies spring or inertia and notifies when something differs from the
 * last snapshot. The layout passes size the viewport around auto-hiding bars, horizontal before
 * vertical, and Rebuild afterwards takes a fresh snapshot. Bounds go stale whenever content or
 * view moves, so methods refresh them before reading.
 */
#include "engine/ui/widgets/ScrollRect.h"

#include <cmath>

#include "engine/core/Clone.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/ObjectFields.h"
#include "engine/ui/core/Canvas.h"
#include "engine/ui/core/LayoutRebuilder.h"
#include "engine/ui/core/RectTransformUtility.h"
#include "engine/ui/core/UiFields.h"
#include "engine/ui/widgets/Scrollbar.h"

namespace Engine {
namespace {

bool Same(const Bounds& a, const Bounds& b) { return a == b; }

}  // namespace

// Copies the settings only. Velocity, drag state, bounds, snapshots and the listeners of
// onValueChanged start at their defaults, so a copy never begins in mid-scroll. The copied
// references still name the source's objects until RemapReferences runs.
ScrollRect::ScrollRect(const ScrollRect& other)
    : UIBehaviour(other),
      ICanvasElement(other),
      ILayoutElement(other),
      ILayoutGroup(other),
      m_Content(other.m_Content),
      m_Horizontal(other.m_Horizontal),
      m_Vertical(other.m_Vertical),
      m_MovementType(other.m_MovementType),
      m_Elasticity(other.m_Elasticity),
      m_Inertia(other.m_Inertia),
      m_DecelerationRate(other.m_DecelerationRate),
      m_ScrollSensitivity(other.m_ScrollSensitivity),
      m_Viewport(other.m_Viewport),
      m_HorizontalScrollbar(other.m_HorizontalScrollbar),
      m_VerticalScrollbar(other.m_VerticalScrollbar),
      m_HorizontalScrollbarVisibility(other.m_HorizontalScrollbarVisibility),
      m_VerticalScrollbarVisibility(other.m_VerticalScrollbarVisibility),
      m_HorizontalScrollbarSpacing(other.m_HorizontalScrollbarSpacing),
      m_VerticalScrollbarSpacing(other.m_VerticalScrollbarSpacing),
      m_IsScrollEnable(other.m_IsScrollEnable) {}

ScrollRect::~ScrollRect() { CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this); }

Scrollbar* ScrollRect::horizontalScrollbar() const noexcept { return m_HorizontalScrollbar ? m_HorizontalScrollbar.Get() : nullptr; }
Scrollbar* ScrollRect::verticalScrollbar() const noexcept { return m_VerticalScrollbar ? m_VerticalScrollbar.Get() : nullptr; }

// Axis 0 drives the horizontal position, any other value the vertical one. Removal passes a newly
// built delegate instead of a stored one, so it relies on delegates comparing equal by object and
// method. A null bar is ignored, which lets callers pass an unset bar directly.
void ScrollRect::ListenTo(Scrollbar* bar, int axis, bool on) {
    if (bar == nullptr) return;
    const auto d = axis == 0 ? MakeDelegate(this, &ScrollRect::SetHorizontalNormalizedPosition)
                             : MakeDelegate(this, &ScrollRect::SetVerticalNormalizedPosition);
    if (on)
        bar->onValueChanged().Add(d);
    else
        bar->onValueChanged().Remove(d);
}

void ScrollRect::SetHorizontalScrollbar(const Ref<Scrollbar>& s) {
    // The old bar must be released before the reference is replaced; afterwards it can no longer
    // be reached and would go on moving this view.
    ListenTo(horizontalScrollbar(), 0, false);
    m_HorizontalScrollbar = s;
    if (IsActive()) ListenTo(horizontalScrollbar(), 0, true);
    SetDirtyCaching();
}
void ScrollRect::SetVerticalScrollbar(const Ref<Scrollbar>& s) {
    ListenTo(verticalScrollbar(), 1, false);
    m_VerticalScrollbar = s;
    if (IsActive()) ListenTo(verticalScrollbar(), 1, true);
    SetDirtyCaching();
}
void ScrollRect::SetViewport(const Ref<RectTransform>& v) {
    m_Viewport = v;
    SetDirtyCaching();
}
void ScrollRect::SetHorizontalScrollbarVisibility(ScrollbarVisibility v) {
    m_HorizontalScrollbarVisibility = v;
    SetDirtyCaching();
}
void ScrollRect::SetVerticalScrollbarVisibility(ScrollbarVisibility v) {
    m_VerticalScrollbarVisibility = v;
    SetDirtyCaching();
}
void ScrollRect::SetHorizontalScrollbarSpacing(float s) {
    m_HorizontalScrollbarSpacing = s;
    // Spacing only affects the layout passes, so this marks the layout without also queuing this
    // element's own Rebuild, as the bar, viewport and visibility setters do.
    SetDirty();
}
void ScrollRect::SetVerticalScrollbarSpacing(float s) {
    m_VerticalScrollbarSpacing = s;
    SetDirty();
}

// Handlers that dereference content() without a null test depend on this check having passed
// first.
bool ScrollRect::IsActive() const { return UIBehaviour::IsActive() && m_Content && m_IsScrollEnable; }

// Without an assigned viewport the widget's own rectangle serves as the view.
RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport()) return v;
    return GetRectTransform();
}

float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize == 0) return 0;
    const float r = (1.0f - 1.0f / ((std::fabs(overStretching) * 0.55f / viewSize) + 1.0f)) * viewSize;
    return overStretching < 0 ? -r : r;
}

// Refreshes both cached boxes in the view's local space. With no view the old values stay; with no
// content the content box is reset to the default.
void ScrollRect::UpdateBounds() {
    RectTransform* view = viewRect();
    RectTransform* c = content();
    if (view == nullptr) return;
    const Rect vr = view->GetRect();
    m_ViewBounds = Bounds(Vector3(vr.Center().x, vr.Center().y, 0), Vector3(vr.width, vr.height, 0));
    if (c == nullptr) {
        m_ContentBounds = Bounds();
        return;
    }
    // The content's own rectangle in the view's space (its children do not count: the layout sizes it).
    {
        Vector3 lo{0, 0, 0}, hi{0, 0, 0};
        bool first = true, ok = true;
        // Taking the minimum and maximum over all corners gives an axis-aligned box even when the
        // content is rotated relative to the view.
        for (const Vector3& corner : c->GetWorldCorners()) {
            Vector3 local;
            // If the view's transform cannot be inverted, the partial result is dropped and the
            // default box is used instead.
            if (!view->TryInverseTransformPoint(corner, local)) {
                ok = false;
                break;
            }
            lo = first ? local : Vector3::Min(lo, local);
            hi = first ? local : Vector3::Max(hi, local);
            first = false;
        }
        m_ContentBounds = Bounds();
        if (ok) m_ContentBounds.SetMinMax(lo, hi);
    }
    // A content smaller than the view counts as the view's size, placed by its pivot.
    Vector3 size = m_ContentBounds.Size();
    Vector3 centre = m_ContentBounds.center;
    const Vector2 pivot = c->Pivot();
    // Growing the box about the pivot keeps a small content resting where its pivot says. With a
    // view from -50 to 50 and a content 60 wide, pivot x 0, centred at -20: the excess is 40, the
    // centre moves by 40 x 0.5 to 0, and the box becomes -50 to 50. The left edge has not moved,
    // so CalculateOffset sees no gap.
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

// Returns the correction that brings the content back to the edge after a move by delta, or zero
// if no gap opens. It reads the cached bounds, so UpdateBounds must have run first. With a view
// from 0 to 100 and a content from -20 to 180, a delta of 50 puts the left edge at 30 and gives
// -30; a delta of -100 puts the right edge at 80 and gives 20. Disabled axes stay at zero.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset{0, 0};
    if (m_MovementType == MovementType::Unrestricted) return offset;
    Vector2 min{m_ContentBounds.Min().x, m_ContentBounds.Min().y};
    Vector2 max{m_ContentBounds.Max().x, m_ContentBounds.Max().y};
    if (m_Horizontal) {
        min.x += delta.x;
        max.x += delta.x;
        const float maxOffset = m_ViewBounds.Max().x - max.x;
        const float minOffset = m_ViewBounds.Min().x - min.x;
        // At most one side can show a gap, because UpdateBounds has widened the content to at
        // least the view's size. The 0.001 margin keeps rounding noise from counting as a gap.
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (m_Vertical) {
        min.y += delta.y;
        max.y += delta.y;
        const float maxOffset = m_ViewBounds.Max().y - max.y;
        const float minOffset = m_ViewBounds.Min().y - min.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content();
    if (c == nullptr) return;
    const Vector2 current = c->AnchoredPosition();
    // A disabled axis keeps its current coordinate, so callers may compute both axes without
    // checking which are enabled.
    if (!m_Horizontal) position.x = current.x;
    if (!m_Vertical) position.y = current.y;
    if (!(position == current)) {
        c->SetAnchoredPosition(position);
        UpdateBounds();
    }
}

// Forces a canvas update if no layout has finished since the widget was enabled, so positions are
// not computed from unsized rectangles. The registry tests prevent starting an update from within
// a running one.
void ScrollRect::EnsureLayoutHasRebuilt() {
    if (!m_HasRebuiltLayout && !CanvasUpdateRegistry::IsRebuildingLayout() && !CanvasUpdateRegistry::IsRebuildingGraphics())
        Canvas::ForceUpdateCanvases();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    // Dropping the velocity here stops coasting content as soon as a potential drag is announced,
    // before any movement.
    m_Velocity = {0, 0};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !IsActive()) return;
    UpdateBounds();
    m_PointerStartLocalCursor = {0, 0};
    RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, nullptr, m_PointerStartLocalCursor);
    // Cursor and content origins are stored together; OnDrag adds the whole cursor travel to this
    // position each time, so rounding and edge corrections do not build up over a drag.
    m_ContentStartPosition = content()->AnchoredPosition();
    m_Dragging = true;
}

// Activity is not checked, so a drag also ends when scrolling was switched off in the middle of
// it. The velocity is kept, and LateUpdate carries it on as inertia.
void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    m_Dragging = false;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!m_Dragging || e.button != PointerEventData::InputButton::Left || !IsActive()) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, nullptr, local)) return;
    UpdateBounds();
    Vector2 position = m_ContentStartPosition + (local - m_PointerStartLocalCursor);
    const Vector2 offset = CalculateOffset(position - content()->AnchoredPosition());
    // The position now sits exactly at the edge if it had gone past it. Clamped movement stops
    // there; an elastic view gives back part of the stretch. In a view 200 wide, pulling 100 past
    // the left edge gives an offset of -100, and subtracting RubberDelta's -43 leaves the content
    // about 43 past the edge.
    position += offset;
    if (m_MovementType == MovementType::Elastic) {
        if (offset.x != 0) position.x -= RubberDelta(offset.x, m_ViewBounds.Size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, m_ViewBounds.Size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnScroll(PointerEventData& data) {
    if (!IsActive()) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    Vector2 delta = data.scrollDelta;
    delta.y *= -1;
    // A view that scrolls on one axis accepts the wheel from either, using the component of larger
    // magnitude. For a vertical view, a delta of (3, -1) after the sign flip becomes (0, 3).
    if (m_Vertical && !m_Horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (m_Horizontal && !m_Vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = content()->AnchoredPosition() + delta * m_ScrollSensitivity;
    // Only clamped movement is corrected here. An elastic view may be scrolled past its edge, and
    // LateUpdate springs it back.
    if (m_MovementType == MovementType::Clamped) position += CalculateOffset(position - content()->AnchoredPosition());
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

// Runs the per-frame motion, then updates bars and listeners if anything changed. It tests for
// content but not IsActive, so the spring and inertia still finish after isScrollEnable is turned
// off.
void ScrollRect::LateUpdate() {
    RectTransform* c = content();
    if (c == nullptr) return;
    EnsureLayoutHasRebuilt();
    UpdateScrollbarVisibility();
    UpdateBounds();
    const float dt = Time::UnscaledDeltaTime();
    Vector2 offset = CalculateOffset({0, 0});
    // Skipping the motion when there is neither gap nor speed avoids needless writes to the
    // content's position.
    const bool atRest = std::fabs(offset.x) < 0.001f && std::fabs(offset.y) < 0.001f &&
                        std::fabs(m_Velocity.x) < 0.001f && std::fabs(m_Velocity.y) < 0.001f;
    if (!m_Dragging && !atRest && dt > 0) {
        Vector2 position = c->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            // The choice is made per axis: one axis can spring back while the other still coasts.
            // SmoothDamp reads and updates the speed, so an incoming fling flows into the spring.
            if (m_MovementType == MovementType::Elastic && offset[axis] != 0) {
                float speed = m_Velocity[axis];
                position[axis] = Mathf::SmoothDamp(c->AnchoredPosition()[axis], c->AnchoredPosition()[axis] + offset[axis],
                                                   speed, m_Elasticity, Mathf::Infinity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                m_Velocity[axis] = speed;
            } else if (m_Inertia) {
                // Raising the rate to the power dt makes the decay independent of frame rate. At a
                // rate of 0.135, a speed of 1000 falls to about 367 after half a second and 135
                // after a full one, whatever the number of frames.
                m_Velocity[axis] *= std::pow(m_DecelerationRate, dt);
                if (std::fabs(m_Velocity[axis]) < 1) m_Velocity[axis] = 0;
                position[axis] += m_Velocity[axis] * dt;
            } else {
                m_Velocity[axis] = 0;
            }
        }
        // Inertia may have stepped over the edge in this frame, so the new position is corrected
        // before it is applied.
        if (m_MovementType == MovementType::Clamped) {
            offset = CalculateOffset(position - c->AnchoredPosition());
            position += offset;
        }
        SetContentAnchoredPosition(position);
    }
    if (m_Dragging && m_Inertia && dt > 0) {
        // m_PrevPosition still holds the last snapshot, so the difference is the drag movement
        // since then. Blending by dt x 10, a weight of 0.2 at 0.02 s, smooths out uneven pointer
        // input, so the release speed does not hang on a single frame.
        const Vector2 fresh = (c->AnchoredPosition() - m_PrevPosition) / dt;
        m_Velocity = Vector2::Lerp(m_Velocity, fresh, dt * 10);
    }
    if (!Same(m_ViewBounds, m_PrevViewBounds) || !Same(m_ContentBounds, m_PrevContentBounds) ||
        !(c->AnchoredPosition() == m_PrevPosition)) {
        // The snapshot comes after the listeners, so a move they make through
        // SetNormalizedPosition is included in it and is not reported again in the next frame.
        UpdateScrollbars(offset);
        m_OnValueChanged.Invoke(normalizedPosition());
        UpdatePrevData();
    }
    UpdateScrollbarVisibility();
}

void ScrollRect::UpdatePrevData() {
    m_PrevPosition = content() ? content()->AnchoredPosition() : Vector2(0, 0);
    m_PrevViewBounds = m_ViewBounds;
    m_PrevContentBounds = m_ContentBounds;
}

// The handle size is the visible share of the content, less any overstretch: a view of 100 over a
// content of 400 gives 0.25, and with an offset of 20 it shrinks to 80 / 400 = 0.2. An empty
// content gives a full bar.
void ScrollRect::UpdateScrollbars(Vector2 offset) {
    if (Scrollbar* h = horizontalScrollbar()) {
        const float cs = m_ContentBounds.Size().x;
        h->SetSize(cs > 0 ? Clamp01((m_ViewBounds.Size().x - std::fabs(offset.x)) / cs) : 1.0f);
        // The view stops listening while it writes the value. Otherwise the bar's change would
        // return through SetNormalizedPosition, which can move the content and clear its velocity.
        ListenTo(h, 0, false);
        h->SetValue(horizontalNormalizedPosition());
        ListenTo(h, 0, true);
    }
    if (Scrollbar* v = verticalScrollbar()) {
        const float cs = m_ContentBounds.Size().y;
        v->SetSize(cs > 0 ? Clamp01((m_ViewBounds.Size().y - std::fabs(offset.y)) / cs) : 1.0f);
        ListenTo(v, 1, false);
        v->SetValue(verticalNormalizedPosition());
        ListenTo(v, 1, true);
    }
}

Vector2 ScrollRect::normalizedPosition() { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
void ScrollRect::SetNormalizedPosition(Vector2 v) {
    SetNormalizedPosition(v.x, 0);
    SetNormalizedPosition(v.y, 1);
}

// Refreshes the bounds first, so the result matches the content's present place. With a view from
// 0 to 100 and a content from -50 to 250, it is 50 / (300 - 100) = 0.25. The value is not clamped
// and leaves 0 to 1 while the content is past an edge.
float ScrollRect::horizontalNormalizedPosition() {
    UpdateBounds();
    // Nothing hidden: there is nothing to divide; the side the content stands on decides.
    if (m_ContentBounds.Size().x <= m_ViewBounds.Size().x || std::fabs(m_ContentBounds.Size().x - m_ViewBounds.Size().x) < 1e-6f)
        return m_ViewBounds.Min().x > m_ContentBounds.Min().x ? 1.0f : 0.0f;
    return (m_ViewBounds.Min().x - m_ContentBounds.Min().x) / (m_ContentBounds.Size().x - m_ViewBounds.Size().x);
}

// Same calculation on y: 0 means the lower edges meet, 1 the upper ones.
float ScrollRect::verticalNormalizedPosition() {
    UpdateBounds();
    if (m_ContentBounds.Size().y <= m_ViewBounds.Size().y || std::fabs(m_ContentBounds.Size().y - m_ViewBounds.Size().y) < 1e-6f)
        return m_ViewBounds.Min().y > m_ContentBounds.Min().y ? 1.0f : 0.0f;
    return (m_ViewBounds.Min().y - m_ContentBounds.Min().y) / (m_ContentBounds.Size().y - m_ViewBounds.Size().y);
}

// Inverse of the two getters for one axis; a non-finite value or an unknown axis is ignored, but
// finite values outside 0 to 1 are accepted. For value 0.25, a view starting at 0 and 200 hidden,
// the content should start at -50; if it now starts at -100, its local position rises by 50.
void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* c = content();
    if (c == nullptr || (axis != 0 && axis != 1) || !std::isfinite(value)) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    const float hidden = m_ContentBounds.Size()[axis] - m_ViewBounds.Size()[axis];
    const float contentMin = m_ViewBounds.Min()[axis] - value * hidden;
    const float fresh = c->LocalPosition()[axis] + contentMin - m_ContentBounds.Min()[axis];
    Vector3 local = c->LocalPosition();
    // Differences up to 0.01 are left alone. On a real move the axis loses its velocity, so
    // inertia does not carry the content away from the requested place.
    if (std::fabs(local[axis] - fresh) > 0.01f) {
        local[axis] = fresh;
        c->SetLocalPosition(local);
        m_Velocity[axis] = 0;
        UpdateBounds();
    }
}

// UpdateBounds pads small content to exactly the view's size, so the 0.01 margin keeps rounding
// from showing a bar that has nothing to scroll.
bool ScrollRect::HScrollingNeeded() const { return m_ContentBounds.Size().x > m_ViewBounds.Size().x + 0.01f; }
bool ScrollRect::VScrollingNeeded() const { return m_ContentBounds.Size().y > m_ViewBounds.Size().y + 0.01f; }

void ScrollRect::UpdateScrollbarVisibility() {
    auto apply = [](Scrollbar* bar, ScrollbarVisibility vis, bool needed) {
        // Permanent bars are never switched, so their active state stays with whoever set it.
        if (bar == nullptr || vis == ScrollbarVisibility::Permanent) return;
        SceneObject* o = bar->SceneObjectPtr();
        if (o != nullptr && o->ActiveSelf() != needed) o->SetActive(needed);
    };
    apply(verticalScrollbar(), m_VerticalScrollbarVisibility, VScrollingNeeded());
    apply(horizontalScrollbar(), m_HorizontalScrollbarVisibility, HScrollingNeeded());
}

// Stores the expand flags and bar sizes that SetLayoutVertical and UpdateScrollbarLayout read, so
// this pass must run first. The viewport is resized only if it is a separate rectangle; the
// widget's own one is never changed here.
void ScrollRect::SetLayoutHorizontal() {
    m_HSliderExpand = horizontalScrollbar() && m_HorizontalScrollbarVisibility == ScrollbarVisibility::AutoHideAndExpandViewport;
    m_VSliderExpand = verticalScrollbar() && m_VerticalScrollbarVisibility == ScrollbarVisibility::AutoHideAndExpandViewport;
    m_HSliderHeight = horizontalScrollbar() && horizontalScrollbar()->GetRectTransform()
                          ? horizontalScrollbar()->GetRectTransform()->GetRect().height : 0;
    m_VSliderWidth = verticalScrollbar() && verticalScrollbar()->GetRectTransform()
                         ? verticalScrollbar()->GetRectTransform()->GetRect().width : 0;
    RectTransform* view = viewport();
    if ((m_HSliderExpand || m_VSliderExpand) && view != nullptr && view != GetRectTransform()) {
        // The viewport fills the view, less the bars that are shown.
        view->SetPlacement({0, 0}, {1, 1}, {0, 0}, {0, 0}, view->Pivot());
        UpdateBounds();
        if (m_VSliderExpand && VScrollingNeeded()) {
            // With the anchors stretched, a negative size delta is the amount removed from the
            // parent's width: a bar 20 wide with spacing -3 narrows the viewport by 17.
            view->SetSizeDelta({-(m_VSliderWidth + m_VerticalScrollbarSpacing), view->SizeDelta().y});
            UpdateBounds();
        }
    }
}

void ScrollRect::SetLayoutVertical() {
    UpdateScrollbarLayout();
    RectTransform* view = viewport();
    if ((m_HSliderExpand || m_VSliderExpand) && view != nullptr && view != GetRectTransform()) {
        // Tested after the horizontal pass has narrowed the viewport, since the vertical bar's
        // strip can itself make the content too wide.
        if (m_HSliderExpand && HScrollingNeeded()) {
            view->SetSizeDelta({view->SizeDelta().x, -(m_HSliderHeight + m_HorizontalScrollbarSpacing)});
            UpdateBounds();
        }
    }
    UpdateBounds();
}

void ScrollRect::UpdateScrollbarLayout() {
    // A vertical bar stops short of a shown horizontal bar.
    if (m_VSliderExpand && horizontalScrollbar() && verticalScrollbar()) {
        RectTransform* vr = verticalScrollbar()->GetRectTransform();
        if (vr != nullptr) {
            // With a horizontal bar 20 high and spacing -3, h is 17: the bar becomes 17 shorter
            // and moves up 8.5, which for a centred pivot lifts the lower end by 17 and leaves the
            // upper end in place.
            const float h = HScrollingNeeded() ? m_HSliderHeight + m_HorizontalScrollbarSpacing : 0;
            vr->SetPlacement({vr->AnchorMin().x, 0}, {vr->AnchorMax().x, 1}, {vr->AnchoredPosition().x, h * 0.5f},
                             {vr->SizeDelta().x, -h}, vr->Pivot());
        }
    }
}

void ScrollRect::Rebuild(CanvasUpdate executing) {
    // Sizes are final only after layout, so other stages are ignored. Taking the snapshot here
    // means the layout change itself does not make LateUpdate notify listeners.
    if (executing == CanvasUpdate::PostLayout) {
        UpdateBounds();
        UpdateScrollbars({0, 0});
        UpdatePrevData();
        m_HasRebuiltLayout = true;
    }
}

Transform* ScrollRect::GetElementTransform() const { return SceneObjectPtr() ? SceneObjectPtr()->TransformPtr() : nullptr; }

void ScrollRect::SetDirty() {
    // Asks the base class rather than this class's IsActive, so a view with no content or with
    // scrolling switched off still gets its layout updated.
    if (!UIBehaviour::IsActive()) return;
    LayoutRebuilder::MarkLayoutForRebuild(GetRectTransform());
}

void ScrollRect::SetDirtyCaching() {
    if (!UIBehaviour::IsActive()) return;
    // Registering this element as well brings a call to Rebuild, which refreshes bounds, bars and
    // snapshot after the layout.
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(SharedCanvasElement(this));
    LayoutRebuilder::MarkLayoutForRebuild(GetRectTransform());
}

void ScrollRect::OnEnable() {
    ListenTo(horizontalScrollbar(), 0, true);
    ListenTo(verticalScrollbar(), 1, true);
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(SharedCanvasElement(this));
    SetDirty();
}

void ScrollRect::OnDisable() {
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    ListenTo(horizontalScrollbar(), 0, false);
    ListenTo(verticalScrollbar(), 1, false);
    m_Dragging = false;
    // Makes EnsureLayoutHasRebuilt wait for a new layout after the next enable instead of relying
    // on sizes from before.
    m_HasRebuiltLayout = false;
    m_Velocity = {0, 0};
    // Marks the layout directly, because SetDirty returns early once the base class reports the
    // widget as inactive.
    if (SceneObjectPtr() != nullptr) LayoutRebuilder::MarkLayoutForRebuild(GetRectTransform());
}

// The copy constructor takes over the source's references; this swaps each for its counterpart in
// the clone context, so that a cloned view can drive its own content and bars.
void ScrollRect::RemapReferences(const CloneContext& context) {
    UIBehaviour::RemapReferences(context);
    m_Content = context.Remap(m_Content);
    m_Viewport = context.Remap(m_Viewport);
    m_HorizontalScrollbar = context.Remap(m_HorizontalScrollbar);
    m_VerticalScrollbar = context.Remap(m_VerticalScrollbar);
}

// The strings are the stored field names and stay independent of the members; note that
// isScrollEnable has no m_ prefix. Enum fields pass their first and last enumerators as limits, so
// a new enumerator outside that span needs these calls changed too. Motion and layout state is not
// visited.
void ScrollRect::VisitFields(FieldVisitor& v) {
    v.Field("m_Content", m_Content);
    v.Field("m_Horizontal", m_Horizontal);
    v.Field("m_Vertical", m_Vertical);
    UiFields::EnumField(v, *this, "m_MovementType", m_MovementType, MovementType::Unrestricted, MovementType::Clamped);
    UiFields::FiniteField(v, *this, "m_Elasticity", m_Elasticity);
    v.Field("m_Inertia", m_Inertia);
    UiFields::FiniteField(v, *this, "m_DecelerationRate", m_DecelerationRate);
    UiFields::FiniteField(v, *this, "m_ScrollSensitivity", m_ScrollSensitivity);
    v.Field("m_Viewport", m_Viewport);
    v.Field("m_HorizontalScrollbar", m_HorizontalScrollbar);
    v.Field("m_VerticalScrollbar", m_VerticalScrollbar);
    UiFields::EnumField(v, *this, "m_HorizontalScrollbarVisibility", m_HorizontalScrollbarVisibility,
                        ScrollbarVisibility::Permanent, ScrollbarVisibility::AutoHideAndExpandViewport);
    UiFields::EnumField(v, *this, "m_VerticalScrollbarVisibility", m_VerticalScrollbarVisibility,
                        ScrollbarVisibility::Permanent, ScrollbarVisibility::AutoHideAndExpandViewport);
    UiFields::FiniteField(v, *this, "m_HorizontalScrollbarSpacing", m_HorizontalScrollbarSpacing);
    UiFields::FiniteField(v, *this, "m_VerticalScrollbarSpacing", m_VerticalScrollbarSpacing);
    v.Field("isScrollEnable", m_IsScrollEnable);
}

}  // namespace Engine

ENGINE_REGISTER_TYPE(Engine::ScrollRect, "Engine.UI.ScrollRect", "Engine.UI").Base<Engine::UIBehaviour>();
