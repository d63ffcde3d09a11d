// Scrolling of ListView: to an index (at once or animated), step scrolling and the normalised positions.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Exceptions.h"
#include "engine/base/Saturate.h"
#include "engine/core/Time.h"
#include "ui/kr/listview/ListView.h"

namespace Travok::UI::KrGUI {

// Both handles are reset after stopping, so a later IsRunning check never looks at a routine that
// has already been ended.
void ListView::StopRoutines() {
    if (m_scrollToRoutine.IsRunning()) StopCoroutine(m_scrollToRoutine);
    if (m_stepRoutine.IsRunning()) StopCoroutine(m_stepRoutine);
    m_scrollToRoutine = {};
    m_stepRoutine = {};
    // A stopped step animation must not keep the step operations locked.
    m_isScrolling = false;
}

// Ends the scroll rect's own movement as well as both routines. ScrollToView calls this first, so
// a new target replaces a running scroll instead of competing with it.
void ListView::StopMovement() {
    if (m_scrollRect) m_scrollRect->StopMovement();
    StopRoutines();
}

void ListView::SetScrollRectVPos(float pos) {
    if (m_scrollRect) m_scrollRect->SetVerticalNormalizedPosition(std::clamp(pos, 0.0f, 1.0f));
}

void ListView::SetScrollRectHPos(float pos) {
    if (m_scrollRect) m_scrollRect->SetHorizontalNormalizedPosition(std::clamp(pos, 0.0f, 1.0f));
}

// Without a scroll rect the answer is 0, which a caller cannot tell apart from a real position of
// 0.
float ListView::GetScrollRectVPos() { return m_scrollRect ? m_scrollRect->verticalNormalizedPosition() : 0; }
float ListView::GetScrollRectHPos() { return m_scrollRect ? m_scrollRect->horizontalNormalizedPosition() : 0; }

// A non-virtual list reads the position of child 0, so it needs at least one child. A virtual list
// may be empty, because ScrollToView returns early then.
void ListView::ResetContentPos() {
    if (m_isVirtual || !m_displayItemList.empty()) ScrollToView(0, false, false, 0);
}

// Works out the target as positive distances from the content's start, limits them to the
// scrollable range, then jumps or starts ScrollToWithAni. The unnamed bool has no effect.
void ListView::ScrollToView(int32_t index, bool ani, bool, Engine::Vector2 offset, bool ignoreLoop, int32_t loopOver) {
    StopMovement();
    if (!m_scrollRect || !m_rectTransform) return;
    float tx = 0, ty = 0;
    if (m_isVirtual) {
        if (totalCount <= 0 || _virtualItems.empty()) return;
        // A pending change is applied before the record count and line ends are read, so the
        // target matches the current data.
        if (_virtualListChanged != 0) RefreshVirtualList(nullptr);
        const int32_t records = static_cast<int32_t>(_virtualItems.size());
        // The limit is the number of records, not totalCount, so a looping list also accepts
        // indices of later periods.
        if (index < 0 || index >= records)
            throw Engine::ArgumentException("Invalid child index: " + std::to_string(index) + ">" +
                                            std::to_string(records));
        const int64_t mul = LoopMul();
        int64_t target = index;
        // Aims at the middle period. With 4 periods of 10 items, index 0 becomes (4 / 2) * 10 =
        // 20, while loopOver 3 leaves it at 0.
        if (ignoreLoop) {
            if (_loop && loopOver != 3) target += (mul / 2) * totalCount;
        } else if (_loop) {
            // The period now shown decides the target. With 10 items, 4 periods and first index
            // 25, t is 2; index 0 then becomes 10 for loopOver 1, 30 for loopOver 2 and 20
            // otherwise. The modulo wraps at both ends.
            const int64_t t = _firstIndex / totalCount;
            if (loopOver == 1)
                target += ((t + mul - 1) % mul) * totalCount;
            else if (loopOver == 2)
                target += ((t + 1) % mul) * totalCount;
            else
                target += t * totalCount;
        }
        // Adding a period can push an index that passed the first check beyond the records. The
        // 64-bit sum is tested before it is narrowed.
        if (target >= records)
            throw Engine::ArgumentException("Invalid child index: " + std::to_string(target) + ">" +
                                            std::to_string(records));
        index = static_cast<int32_t>(target);
        const int32_t p = std::max(1, _curLineItemCount);
        // Pages lie side by side, each filled row by row. With 3 by 2 cells of 100 in a viewport
        // 300 wide, index 16 is on page 2, column 1, row 1, which gives (700, 100).
        if (_layout == ListLayoutType::Pagination) {
            const int64_t P = static_cast<int64_t>(p) * std::max(1, _curLineItemCount2);
            const Engine::Vector2 rs = RealSize(index);
            const float VW = ViewportSize().x;
            tx = VW * static_cast<float>(index / P) + (rs.x + static_cast<float>(_columnGap)) * static_cast<float>(index % p);
            ty = (rs.y + static_cast<float>(_lineGap)) * static_cast<float>((index / p) % std::max(1, _curLineItemCount2));
        } else {
            // The line ends must be current before they are summed. The target is the total of the
            // lines before the index's own, so lines of 50 put index 5 of a single column at 250.
            EnsureLines();
            const int32_t lines = std::min(index / p, m_lineEnds.Count());
            const float sum = static_cast<float>(m_lineEnds.PrefixSum(lines));
            if (IsHorizontal())
                tx = sum;
            else
                ty = sum;
        }
    } else {
        const Engine::Vector3 at = GetChildAt(index)->Position();
        tx = at.x;
        ty = at.y;
    }
    if (!scrollRectComponent) return;
    const Engine::Vector2 vp = ViewportSize();
    const Engine::Vector2 cs = m_rectTransform->SizeDelta();
    // A coordinate of 0 takes neither limit nor offset. Otherwise the content's end is applied
    // first, then the offset, then the floor of 0, which also catches content smaller than the
    // viewport.
    if (tx != 0) {
        tx = std::min(tx, cs.x - vp.x);
        tx = std::max(0.0f, offset.x + tx);
    }
    if (ty != 0) {
        ty = std::min(ty, cs.y - vp.y);
        ty = std::max(0.0f, offset.y + ty);
    }
    if (ani) {
        m_scrollToRoutine = StartCoroutine(ScrollToWithAni({tx, ty}));
    } else {
        // Content moves left to show later columns but up to show later rows, hence the minus on x
        // only.
        m_rectTransform->SetAnchoredPosition({-tx, ty});
    }
}

// The sign tells which side of the target the content is on. GetDirection returns the opposite
// sign, and ScrollToWithAni relies on that pairing to detect arrival.
float ListView::GetDistance(Engine::Vector2 dest) const {
    const Engine::Vector2 ap = m_rectTransform->AnchoredPosition();
    return IsHorizontal() ? dest.x + ap.x : ap.y - dest.y;
}

int32_t ListView::GetDirection(Engine::Vector2 dest) const {
    const Engine::Vector2 ap = m_rectTransform->AnchoredPosition();
    if (IsHorizontal()) return ap.x < -dest.x ? 1 : -1;
    return dest.y > ap.y ? 1 : -1;
}

// The axis that does not scroll is set to 0.
void ListView::SetFinalPos(Engine::Vector2 dest) {
    m_rectTransform->SetAnchoredPosition(IsHorizontal() ? Engine::Vector2{-dest.x, 0} : Engine::Vector2{0, dest.y});
}

Engine::Vector2 ListView::GetVector(float value) const {
    return IsHorizontal() ? Engine::Vector2{value, 0} : Engine::Vector2{0, value};
}

Engine::Routine ListView::ScrollToWithAni(Engine::Vector2 dest) {
    const float d0 = GetDistance(dest);
    // The step is computed once, as this frame's share of m_scrollAniTime. At 60 frames a second
    // and 0.75 seconds, a distance of 500 moves about 11.1 per frame.
    float step = std::fabs(d0) * (Engine::Time::DeltaTime() / m_scrollAniTime);
    const int32_t direction = GetDirection(dest);
    if (direction < 0) step = -step;
    // A step that cannot reach the target ends on it at once.
    if (!(m_scrollAniTime > 0) || !std::isfinite(step) || step == 0) {
        SetFinalPos(dest);
        if (m_scrollRect) m_scrollRect->StopMovement();
        co_return;
    }
    co_await Engine::NextFrame();
    for (;;) {
        Engine::Vector2 ap = m_rectTransform->AnchoredPosition();
        if (IsHorizontal())
            ap.x += step;
        else
            ap.y += step;
        m_rectTransform->SetAnchoredPosition(ap);
        const float d = GetDistance(dest);
        // The last step may pass the target, so arrival is a change of sign, and SetFinalPos then
        // puts the content exactly on it.
        if ((direction < 0 && d <= 0) || (direction > 0 && d >= 0)) {
            SetFinalPos(dest);
            if (m_scrollRect) m_scrollRect->StopMovement();
            // A step routine stopped here never reaches its own finish, so its lock has to be
            // released for it.
            if (m_stepRoutine.IsRunning()) StopCoroutine(m_stepRoutine);
            m_isScrolling = false;
            co_return;
        }
        co_await Engine::NextFrame();
    }
}

// Moves a single row towards its start. RealSize(1) needs a second record, hence the size check.
void ListView::ScrollForward() {
    if (m_isScrolling || _layout != ListLayoutType::SingleRow || _virtualItems.size() < 2) return;
    const float a = m_rectTransform->AnchoredPosition().x;
    const float w1 = RealSize(1).x;
    const float u = w1 + static_cast<float>(_columnGap);
    const float x = std::fabs(a / u);
    const float whole = std::floor(x);
    const float f = x - whole;
    float sum = 0;
    if (std::fabs(a) >= w1 && std::isfinite(whole)) {
        const int32_t n = Engine::SaturateCast<int32_t>(whole);
        // With width 100 and gap 10, offset 225.5 is 2.05 lines, so k is 1 and the target 110 - 10
        // = 100. Offset 275 is 2.5 lines, so k is 2 and the target 210.
        const int32_t k = (f < 0.1f || (0.1f < f && f < 0.25f)) ? n - 1 : n;
        if (k >= 1) {
            EnsureLines();
            sum = static_cast<float>(m_lineEnds.PrefixSum(std::min(k, m_lineEnds.Count()))) -
                  static_cast<float>(_columnGap);
        }
    }
    // The row's position is negative, so sum + a is the signed way left, for example 100 - 225.5 =
    // -125.5.
    m_stepRoutine = StartCoroutine(ScrollForwardOrBackWithAnim(sum + a));
}

// Moves towards the end, and does nothing when less than one whole unit is left beyond the
// viewport.
void ListView::ScrollBack() {
    if (m_isScrolling || _virtualItems.size() < 2) return;
    const Engine::Vector2 vp = ViewportSize();
    const Engine::Rect cr = m_rectTransform->GetRect();
    const Engine::Vector2 ap = m_rectTransform->AnchoredPosition();
    if (_layout == ListLayoutType::SingleColumn) {
        const float rest = cr.height - std::fabs(ap.y) - vp.y;
        if (!std::isfinite(rest) || Engine::SaturateCast<int32_t>(std::trunc(rest)) < 1) return;
        m_stepRoutine = StartCoroutine(ScrollForwardOrBackWithAnim(RealSize(1).y + static_cast<float>(_lineGap)));
    } else if (_layout == ListLayoutType::SingleRow) {
        const float rest = cr.width - std::fabs(ap.x) - vp.x;
        if (!std::isfinite(rest) || Engine::SaturateCast<int32_t>(std::trunc(rest)) < 1) return;
        const float x = std::fabs(ap.x / (RealSize(1).x + static_cast<float>(_columnGap)));
        const float whole = std::floor(x), f = x - whole, up = std::ceil(x);
        float sum = 0;
        if (std::isfinite(up)) {
            const int32_t n = Engine::SaturateCast<int32_t>(whole);
            const int32_t c = Engine::SaturateCast<int32_t>(up);
            // With lines of 110, 2.05 lines gives k = 3 and target 330, and 2.5 lines gives k = 4
            // and target 440.
            const int32_t k = f < 0.1f ? n + 1 : (0.1f < f && f < 0.25f) ? c : c + 1;
            EnsureLines();
            sum = static_cast<float>(m_lineEnds.PrefixSum(std::clamp(k, 0, m_lineEnds.Count())));
        }
        m_stepRoutine = StartCoroutine(ScrollForwardOrBackWithAnim(sum + ap.x));
    }
}

Engine::Routine ListView::ScrollForwardOrBackWithAnim(float amount) {
    const bool column = _layout == ListLayoutType::SingleColumn;
    if (!column && _layout != ListLayoutType::SingleRow) {
        StopMovement();
        co_return;
    }
    const Engine::Vector2 start = m_rectTransform->AnchoredPosition();
    // Ends on start plus amount, not on the summed steps, so rounding leaves no drift. The
    // captured locals live as long as the coroutine, which is the lambda's only caller.
    auto finish = [&]() {
        m_isScrolling = false;
        m_rectTransform->SetAnchoredPosition(column ? Engine::Vector2{start.x, start.y + amount}
                                                    : Engine::Vector2{start.x - amount, start.y});
        if (m_scrollRect) m_scrollRect->StopMovement();
        if (m_scrollToRoutine.IsRunning()) StopCoroutine(m_scrollToRoutine);
    };
    // Set before the first wait, so a second step request made in the same frame is already
    // refused.
    m_isScrolling = true;
    const float step = amount * (Engine::Time::DeltaTime() / m_scrollAniTime);
    // A zero or unusable step never reaches the target: end on it at once.
    if (!(m_scrollAniTime > 0) || !std::isfinite(step) || step == 0) {
        finish();
        co_return;
    }
    const Engine::Vector2 vector = column ? Engine::Vector2{0, step} : Engine::Vector2{step, 0};
    Engine::Vector2 ap = start;
    // Progress is counted in steps taken, not read from the position, so other changes to the
    // position do not alter the number of frames.
    float remaining = amount;
    co_await Engine::NextFrame();
    for (;;) {
        ap = m_rectTransform->AnchoredPosition();
        ap = column ? Engine::Vector2{ap.x + vector.x, ap.y + vector.y}
                    : Engine::Vector2{ap.x - vector.x, ap.y - vector.y};
        m_rectTransform->SetAnchoredPosition(ap);
        remaining -= step;
        if ((step < 0 && remaining >= 0) || (step > 0 && remaining <= 0)) {
            finish();
            co_return;
        }
        co_await Engine::NextFrame();
    }
}

}  // namespace Travok::UI::KrGUI
