// How a KrScrollRect moves: drags with the rubber band, the wheel, inertia, the elastic spring, snapping, the
// scroll-to-cell routine (scaled time), the normalised position by whole lines and the scroll bar. Motion runs
// late in every frame on the unscaled frame time.
#include <algorithm>
#include <cmath>

#include "engine/base/Format.h"
#include "engine/base/Saturate.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/player/Application.h"
#include "engine/ui/core/RectTransformUtility.h"
#include "ui/kr/scrollrect/KrScrollRect.h"

namespace Travok::UI::KrGUI {

using Engine::Bounds;
using Engine::Vector2;
using Engine::Vector3;

// The pull shown for an overshoot: it grows ever more slowly and stays below the view size,
// keeping the sign of the input. With an overshoot of 100 in a view of 500, 100 * 0.55 / 500 =
// 0.11, and (1 - 1 / 1.11) * 500 gives about 49.5. A zero view size gives 0 instead of a division
// by zero.
float KrScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (!(viewSize != 0)) return 0;
    const float r = (1.0f - 1.0f / ((std::fabs(overStretching) * 0.55f / viewSize) + 1.0f)) * viewSize;
    return overStretching < 0 ? -r : r;
}

// Gives the correction that brings the content back to the view's edge once it has moved by delta;
// zero means the move needs none. Only the scroll axis is ever set. With a view from 0 to 300 and
// content from 0 to 900, a horizontal delta of 40 would open a gap at the left, so the result is
// -40.
Vector2 KrScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset{0, 0};
    if (m_MovementType == MovementType::Unrestricted) return offset;
    if (m_MovementType == MovementType::Clamped) {
        // An endless list has no edge to clamp against.
        if (totalCount < 0) return offset;
        // While more items exist in the direction of the move the content may go freely.
        const float along = direction == Direction::Horizontal ? -delta.x : delta.y;
        if (along < 0 && itemTypeStart > 0) return offset;
        if (along > 0 && itemTypeEnd < totalCount) return offset;
    }
    const Vector3 vmin = m_ViewBounds.Min(), vmax = m_ViewBounds.Max();
    Vector3 cmin = m_ContentBounds.Min(), cmax = m_ContentBounds.Max();
    if (direction == Direction::Horizontal) {
        cmin.x += delta.x;
        cmax.x += delta.x;
        if (cmin.x > vmin.x)
            offset.x = vmin.x - cmin.x;
        else if (cmax.x < vmax.x)
            offset.x = vmax.x - cmax.x;
    } else {
        cmin.y += delta.y;
        cmax.y += delta.y;
        if (cmax.y < vmax.y)
            offset.y = vmax.y - cmax.y;
        else if (cmin.y > vmin.y)
            offset.y = vmin.y - cmin.y;
    }
    return offset;
}

// Ends both sources of motion, inertia and the scroll-to-cell routine. ScrollToCell calls it
// before it starts a new routine, and a starting drag calls it to take over.
void KrScrollRect::StopMovement() {
    m_Velocity = {0, 0};
    StopScrollToCell();
}

void KrScrollRect::StopScrollToCell() {
    // From inside its own step the routine only learns that it is over.
    if (m_ScrollToCell.IsRunning() && !m_InScrollStep) StopCoroutine(m_ScrollToCell);
    // The routine tests this flag in its loop and again after each move, so clearing it is enough
    // to end a routine that could not be stopped from within its step.
    m_ScrollToCell = {};
    m_ScrollToCellActive = false;
}

// ---- pointer ----

void KrScrollRect::OnInitializePotentialDrag(Engine::PointerEventData& e) {
    if (e.button != Engine::PointerEventData::InputButton::Left) return;
    // A press already halts gliding content, before it is known whether a drag will follow.
    m_Velocity = {0, 0};
}

void KrScrollRect::OnBeginDrag(Engine::PointerEventData& e) {
    if (e.button != Engine::PointerEventData::InputButton::Left || !IsActive()) return;
    // Handlers run before the motion is stopped, so they still see the old velocity.
    m_OnDragBegin.Invoke(e.position);
    StopMovement();
    UpdateBounds(false);
    // The conversion's result is not checked here; clearing first keeps a previous drag's start
    // point from surviving.
    m_PointerStartLocalCursor = {0, 0};
    Engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera(),
                                                                     m_PointerStartLocalCursor);
    // OnDrag places the content from this position plus the pointer's whole travel, not from frame
    // to frame. Code that shifts the content during a drag must therefore shift this reference
    // too, as MoveContentBy does.
    m_ContentStartPosition = content()->AnchoredPosition();
    m_Dragging = true;
    m_DraggingEndScroll = false;
}

// Unlike the begin and drag handlers this one does not ask IsActive, so a drag also ends on a view
// that was disabled meanwhile.
void KrScrollRect::OnEndDrag(Engine::PointerEventData& e) {
    if (e.button != Engine::PointerEventData::InputButton::Left) return;
    m_OnDragEnd.Invoke(e.position);
    m_Dragging = false;
    // Tells LateUpdate that the glide follows a release: an elastic view may then run past the
    // edge and be pulled back by the spring.
    m_DraggingEndScroll = true;
}

void KrScrollRect::OnDrag(Engine::PointerEventData& e) {
    if (e.button != Engine::PointerEventData::InputButton::Left || !IsActive()) return;
    m_OnDrag.Invoke(e.position);
    // The drag event above is raised even when the content may not move, for instance after
    // StopDraging or with scrolling switched off.
    if (!m_Dragging || !m_CanScroll) return;
    Vector2 local;
    if (!Engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera(),
                                                                          local))
        return;
    UpdateBounds(false);
    Vector2 position = m_ContentStartPosition + (local - m_PointerStartLocalCursor);
    // The offset is measured from where the content stands now, because the bounds describe that
    // position and not the drag's start.
    const Vector2 offset = CalculateOffset(position - content()->AnchoredPosition());
    position += offset;
    if (m_MovementType == MovementType::Elastic) {
        // Adding the offset has put the content exactly on the edge; this lets it out again by the
        // damped amount. Dragged 100 past the left edge of a 500 wide view, the offset is -100 and
        // the content ends about 49.5 past the edge when rubberScale is 1.
        if (offset.x != 0) position.x -= rubberScale * RubberDelta(offset.x, m_ViewBounds.Size().x);
        if (offset.y != 0) position.y -= rubberScale * RubberDelta(offset.y, m_ViewBounds.Size().y);
    }
    SetContentAnchoredPosition(position);
}

void KrScrollRect::OnScroll(Engine::PointerEventData& data) {
    if (!IsActive() || !m_CanScroll) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds(false);
    Vector2 delta = data.scrollDelta;
    delta.y *= -1;
    if (direction == Direction::Horizontal) {
        // The stronger axis wins, so a plain vertical wheel also moves a horizontal list. A
        // scrollDelta of (0, -1) becomes (0, 1) after the flip and then (1, 0); with a sensitivity
        // of 20 the content moves by 20.
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    } else {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    const Vector2 current = content()->AnchoredPosition();
    Vector2 position = current + delta * m_ScrollSensitivity;
    // Only clamped views are corrected at once. An elastic view may overshoot here, and the spring
    // in LateUpdate brings it back.
    if (m_MovementType == MovementType::Clamped) position += CalculateOffset(position - current);
    SetContentAnchoredPosition(position);
    UpdateBounds(false);
}

// ---- the late-frame step ----

void KrScrollRect::LateUpdate() {
    Engine::RectTransform* c = content();
    if (c == nullptr) return;
    const float dt = Engine::Time::UnscaledDeltaTime();
    EnsureLayoutHasRebuilt();
    UpdateScrollbarVisibility();
    UpdateBounds(false);
    Vector2 offset = CalculateOffset({0, 0});
    // Without an overshoot or a speed worth showing the motion step is skipped, which also keeps a
    // resting view from snapping again every frame.
    const bool atRest = std::fabs(offset.x) < 0.001f && std::fabs(offset.y) < 0.001f &&
                        std::fabs(m_Velocity.x) < 0.001f && std::fabs(m_Velocity.y) < 0.001f;
    if (m_CanScroll && !m_Dragging && !atRest) {
        const Vector2 current = c->AnchoredPosition();
        Vector2 position = current;
        for (int axis = 0; axis < 2; ++axis) {
            if (m_MovementType == MovementType::Elastic && offset[axis] != 0) {
                float speed = m_Velocity[axis];
                // The spring aims at the edge, current plus offset, and updates the speed it is
                // given. That speed is stored back so that the next frame continues the same
                // curve.
                position[axis] = Engine::Mathf::SmoothDamp(current[axis], current[axis] + offset[axis], speed,
                                                           m_Elasticity, Engine::Mathf::Infinity, dt);
                m_Velocity[axis] = speed;
            } else if (m_Inertia) {
                // Raising the rate to the frame time makes the decay independent of the frame
                // rate: at 0.135 a speed of 1000 is down to 135 after one second. Below 1 it is
                // cut to zero, since the decay alone would never end.
                m_Velocity[axis] *= std::pow(m_DecelerationRate, dt);
                if (std::fabs(m_Velocity[axis]) < 1) m_Velocity[axis] = 0;
                position[axis] += m_Velocity[axis] * dt;
            } else {
                m_Velocity[axis] = 0;
            }
        }
        // Once the glide is slow the snap takes over. When ScrollToCell accepts the cell it clears
        // the velocity, so the position worked out above is dropped and the routine moves the
        // content instead.
        if (m_Snap && std::fabs(m_Velocity[Axis()]) < 10) SnapToCell();
        if (VelocityNonZero()) {
            if (m_MovementType == MovementType::Clamped || !m_DraggingEndScroll) {
                // The new offset also reaches UpdateScrollbar below, which shortens the handle by
                // it.
                offset = CalculateOffset(position - current);
                position += offset;
            }
            SetContentAnchoredPosition(position);
        }
    }
    // A frame without time gives no speed (the drag's velocity would become NaN).
    if (m_Dragging && m_Inertia && dt > 0) {
        // Smooths the drag's speed so that one jerky frame does not decide the glide after
        // release. At 60 frames a second the weight is about 1/6, so each frame closes a sixth of
        // the gap to the fresh speed; from 0.1 s per frame on, the fresh speed is taken whole.
        const Vector2 fresh = (c->AnchoredPosition() - m_PrevPosition) / dt;
        m_Velocity += (fresh - m_Velocity) * Engine::Mathf::Clamp(dt * 10, 0.0f, 1.0f);
    }
    // The bar and the listeners hear only of changes. UpdatePrevData comes last because the drag
    // speed and this test both need last frame's values.
    if (!(m_ViewBounds == m_PrevViewBounds) || !(m_ContentBounds == m_PrevContentBounds) ||
        !(c->AnchoredPosition() == m_PrevPosition)) {
        UpdateScrollbar(offset);
        m_OnValueChanged.Invoke(Vector2(horizontalNormalizedPosition(), verticalNormalizedPosition()));
        UpdatePrevData();
    }
}

void KrScrollRect::UpdatePrevData() {
    m_PrevPosition = content() ? content()->AnchoredPosition() : Vector2(0, 0);
    m_PrevViewBounds = m_ViewBounds;
    m_PrevContentBounds = m_ContentBounds;
}

// ---- snapping and scrolling to a cell ----

void KrScrollRect::SnapToCell() {
    // Picks the visible cell whose leading edge is nearest the view's: top or left, or bottom or
    // right when reversed. The distances are expected to fall and then rise along the list, so the
    // first one that is not smaller ends the search; 40, 10, 60 choose the second cell.
    SetLayoutVertical();
    int32_t chosen = itemTypeStart;
    float previous = 0;
    bool first = true;
    for (int32_t index = itemTypeStart; index < itemTypeEnd; ++index) {
        const Bounds b = GetBounds4Item(index);
        float d;
        if (direction == Direction::Vertical)
            d = reverseDirection ? std::fabs(m_ViewBounds.Min().y - b.Min().y)
                                 : std::fabs(m_ViewBounds.Max().y - b.Max().y);
        else
            d = reverseDirection ? std::fabs(m_ViewBounds.Max().x - b.Max().x)
                                 : std::fabs(m_ViewBounds.Min().x - b.Min().x);
        if (!first && !(d < previous)) {
            chosen = index - 1;
            break;
        }
        chosen = index;
        previous = d;
        first = false;
    }
    ScrollToCell(chosen, m_SnapLerp);
}

void KrScrollRect::ScrollToCell(int32_t index, float speed) {
    // An endless list accepts any index, negative ones included.
    if (totalCount >= 0 && (index < 0 || index >= totalCount)) return;
    // Written as a negation so that NaN is refused along with zero and negative speeds.
    if (!(speed > 0)) {
        if (Engine::Log::IsDebugBuild())
            Engine::Log::Warning(Engine::Format("invalid speed {0} current Name = {1}", speed, Name()), this);
        return;
    }
    StopMovement();
    if (IsActive()) {
        // Must be set before the routine runs, as its loop only continues while the flag is true.
        m_ScrollToCellActive = true;
        m_ScrollToCell = StartCoroutine(ScrollToCellRoutine(index, speed));
    } else if (Engine::Log::IsDebugBuild()) {
        Engine::Log::Error(Engine::Format("{0} is deActive ", Name()), this);
    }
}

// Moves the content by at most speed * dt per frame until the cell's leading edge meets the
// view's. A target outside the window is approached at full speed until it is bound; from then on
// its measured distance decides. Started during a drag, it waits for the drag to end.
Engine::Routine KrScrollRect::ScrollToCellRoutine(int32_t index, float speed) {
    co_await Engine::NextFrame();
    while (m_ScrollToCellActive) {
        if (!m_Dragging) {
            // Marks the time in which the routine itself is executing, so that StopScrollToCell
            // does not stop it from inside. The destructor clears the mark on every way out of
            // this block, the co_return included, and before the next suspension.
            struct Step {
                bool& flag;
                explicit Step(bool& f) : flag(f) { flag = true; }
                ~Step() { flag = false; }
            } step(m_InScrollStep);
            // Scaled time: with a time scale of 0 the routine stands still and resumes later.
            const float dt = Engine::Time::DeltaTime();
            float move = 0;
            if (index < itemTypeStart)
                move = -dt * speed;
            else if (index >= itemTypeEnd)
                move = dt * speed;
            if (index >= itemTypeStart && index < itemTypeEnd) {
                SetLayoutVertical();
                const Bounds cell = GetBounds4Item(index);
                const Vector3 vmin = m_ViewBounds.Min(), vmax = m_ViewBounds.Max();
                // Signed distance still to go, positive when the content must advance towards
                // higher indices in a list that is not reversed.
                float d;
                if (direction == Direction::Vertical)
                    d = reverseDirection ? vmin.y - cell.Min().y : vmax.y - cell.Max().y;
                else
                    d = reverseDirection ? cell.Max().x - vmax.x : cell.Min().x - vmin.x;
                bool done = false;
                if (totalCount >= 0) {
                    // Near the end of the list the target may never reach the leading edge. If the
                    // last cell is bound and its far edge already lies inside the view, going on
                    // would only open a gap, so the routine stops. The reversed case mirrors this
                    // with the first cell.
                    if (!reverseDirection && d > 0 && itemTypeEnd == totalCount) {
                        const Bounds lastCell = GetBounds4Item(totalCount - 1);
                        done = direction == Direction::Vertical ? lastCell.Min().y > vmin.y : lastCell.Max().x < vmax.x;
                    } else if (reverseDirection && d < 0 && itemTypeStart == 0) {
                        const Bounds firstCell = GetBounds4Item(0);
                        done =
                            direction == Direction::Vertical ? firstCell.Max().y < vmax.y : firstCell.Min().x > vmin.x;
                    }
                }
                if (done) {
                    move = 0;
                    m_ScrollToCellActive = false;
                } else if (std::fabs(d) < dt * speed) {
                    move = d;
                    m_ScrollToCellActive = false;
                } else {
                    move = d < 0 ? -dt * speed : dt * speed;
                }
            }
            if (move != 0) {
                MoveContentBy(move);
                // The window follows the content, as it does under a drag.
                UpdateBounds(true);
            }
            // Reached on arrival and also when the scroll was stopped while the content moved. The
            // final state becomes the baseline LateUpdate compares with.
            if (!m_ScrollToCellActive) {
                m_Velocity = {0, 0};
                UpdatePrevData();
                co_return;
            }
        }
        co_await Engine::NextFrame();
    }
}

// ---- the normalised position ----

float KrScrollRect::NormalizedOnAxis(int axis) {
    UpdateBounds(false);
    const int32_t lines = CurrentLines();
    if (totalCount <= 0 || m_VirtualContent.empty() || lines <= 0) return 0.5f;
    const float e = m_ContentBounds.Size()[axis] / static_cast<float>(lines);
    const float total = e * static_cast<float>(TotalLines());
    const float start = e * static_cast<float>(StartLine());
    const float viewSize = m_ViewBounds.Size()[axis];
    if (axis == 0) {
        const float o = m_ContentBounds.Min().x - start;
        // A list that fits has no range to divide by, so only the two end values are possible.
        if (total <= viewSize) return m_ViewBounds.Min().x > o ? 1.0f : 0.0f;
        return (m_ViewBounds.Min().x - o) / (total - viewSize);
    }
    const float o = m_ContentBounds.Max().y + start;
    if (total <= viewSize) return o > m_ViewBounds.Max().y ? 1.0f : 0.0f;
    return (o - m_ViewBounds.Max().y) / (total - viewSize);
}

float KrScrollRect::horizontalNormalizedPosition() { return NormalizedOnAxis(0); }
float KrScrollRect::verticalNormalizedPosition() { return NormalizedOnAxis(1); }
Vector2 KrScrollRect::normalizedPosition() { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }

// The call for the axis the view does not scroll on returns at once, so only one of the two has an
// effect.
void KrScrollRect::SetNormalizedPosition(Vector2 v) {
    SetNormalizedPosition(v.x, Direction::Horizontal);
    SetNormalizedPosition(v.y, Direction::Vertical);
}

void KrScrollRect::SetNormalizedPosition(float value) { SetNormalizedPosition(value, direction); }

void KrScrollRect::SetNormalizedPosition(float value, Direction axis) {
    if (axis != direction) return;
    const int a = Axis();
    if (m_ContentBounds.Size()[a] == 0) UpdateBounds(false);
    const int32_t lines = CurrentLines();
    if (totalCount <= 0 || m_VirtualContent.empty() || lines <= 0) return;
    const float e = m_ContentBounds.Size()[a] / static_cast<float>(lines);
    if (!(e > 0) || !std::isfinite(e)) return;
    const int32_t fit = Engine::FloorToInt(m_ViewBounds.Size()[a] / e);
    const float span = static_cast<float>(int64_t{TotalLines()} - fit);
    const int32_t line = Engine::FloorToInt((reverseDirection ? 1 - value : value) * span);
    // Multiplied in 64 bits and then saturated, as line times cells per line can exceed the 32-bit
    // range.
    ReloadData(Engine::SaturateToInt32(int64_t{line} * LineSize()), true);
}

// ---- the scroll bar ----

void KrScrollRect::ListenToScrollbar(bool on) {
    KrScrollbar* bar = scrollbar();
    if (bar == nullptr) return;
    // The cast selects the one-argument float overload. Binding the same object and method again
    // gives a delegate that Contains and Remove can match, so none has to be stored.
    const auto d = Engine::Delegate<void(float)>::Bind(
        this, static_cast<void (KrScrollRect::*)(float)>(&KrScrollRect::SetNormalizedPosition));
    if (on) {
        if (!bar->onValueChanged().Contains(d)) bar->onValueChanged().Add(d);
    } else {
        bar->onValueChanged().Remove(d);
    }
}

void KrScrollRect::SetScrollbar(const Engine::Ref<KrScrollbar>& bar) {
    // The old bar must be released before the reference changes, or it would keep driving this
    // view. Either bar may be null.
    ListenToScrollbar(false);
    m_Scrollbar = bar;
    ListenToScrollbar(true);
    SetDirtyCaching();
}

void KrScrollRect::UpdateScrollbar(Vector2 offset) {
    KrScrollbar* bar = scrollbar();
    if (bar == nullptr) return;
    // Detached while the bar is written, so that a change notice from it cannot come back as
    // SetNormalizedPosition and reload the list.
    ListenToScrollbar(false);
    const int a = Axis();
    const float contentSize = m_ContentBounds.Size()[a];
    float size = 1;
    if (contentSize != 0 && totalCount > 0 && TotalLines() > 0) {
        // The share of the estimated whole list that is in view. A view of 300 over content of 400
        // holding 8 of 100 lines gives 300 / 400 * 8 / 100 = 0.06; an overshoot of 50 shrinks it
        // to 0.05.
        size = (m_ViewBounds.Size()[a] - std::fabs(offset[a])) / contentSize * static_cast<float>(CurrentLines()) /
               static_cast<float>(TotalLines());
        size = std::isfinite(size) ? Engine::Mathf::Clamp(size, 0.0f, 1.0f) : 1;
    }
    bar->SetSize(size);
    bar->SetValue(NormalizedOnAxis(a));
    ListenToScrollbar(true);
}

bool KrScrollRect::scrollingNeeded() const {
    if (!Engine::Application::IsPlaying()) return true;
    if (CurrentLines() < TotalLines()) return true;
    // All lines are in the window here, so the sizes decide; the small margin keeps rounding from
    // showing the bar.
    return m_ContentBounds.Size()[Axis()] > m_ViewBounds.Size()[Axis()] + 0.01f;
}

void KrScrollRect::UpdateScrollbarVisibility() {
    KrScrollbar* bar = scrollbar();
    if (bar == nullptr || m_ScrollbarVisibility != ScrollbarVisibility::AutoHide) return;
    Engine::SceneObject* o = bar->SceneObjectPtr();
    const bool needed = scrollingNeeded();
    // Switched only on a real change, as this runs every frame.
    if (o != nullptr && o->ActiveSelf() != needed) o->SetActive(needed);
}

}  // namespace Travok::UI::KrGUI
