/*
 * Converts between screen points and rectangles, mirrors or transposes layouts, snaps to pixels
 * and measures hierarchies. The hit test is a chain: the screen point is projected onto the
 * rectangle's plane, brought into local space and compared with the rectangle, and a failure at
 * one step makes the whole test false. The flips compute new placement values and hand them to the
 * RectTransform, which applies them at once.
 */
#include "engine/ui/core/RectTransformUtility.h"

#include <cmath>
#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/ui/core/Canvas.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/core/UiCast.h"

namespace Engine {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera*, Vector3& worldPoint) {
    if (rect == nullptr) return false;
    // Which way the normal points does not matter: its sign appears in both numerator and
    // denominator of t and cancels.
    const Vector3 normal = rect->Rotation() * Vector3::back;
    const Vector3 origin{screenPoint.x, screenPoint.y, 0.0f};
    const Vector3 direction = Vector3::forward;
    const float facing = Vector3::Dot(normal, direction);
    // The cosine between the normal and the view line. Near 0 the plane is seen edge-on, and the
    // division below would give a huge or undefined distance.
    if (std::fabs(facing) < 1e-6f) return false;
    // Distance along z from the screen plane at z = 0. An unrotated rectangle at z = 5 gives -5 /
    // -1 = 5; planes at negative z give a negative t and are hit as well.
    const float t = Vector3::Dot(normal, rect->Position() - origin) / facing;
    if (!std::isfinite(t)) return false;
    worldPoint = origin + direction * t;
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* cam, Vector2& localPoint) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, world)) return false;
    Vector3 local;
    if (!rect->TryInverseTransformPoint(world, local)) return false;
    localPoint = {local.x, local.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                                        const Camera* cam) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local)) return false;
    return rect->GetRect().Contains(local);
}

void RectTransformUtility::FlipLayoutOnAxis(RectTransform* rect, int axis, bool keepPositioning, bool recursive) {
    if (rect == nullptr || (axis != 0 && axis != 1)) return;
    if (recursive) {
        if (const SceneObject* o = rect->SceneObjectPtr()) {
            // Descendants get the full mirroring even if the caller keeps the position of the top
            // rectangle.
            for (const auto& child : o->Children())
                if (auto* rt = UiCast<RectTransform>(child->TransformPtr())) FlipLayoutOnAxis(rt, axis, false, true);
        }
    }
    Vector2 pivot = rect->Pivot();
    pivot[axis] = 1.0f - pivot[axis];
    if (keepPositioning) {
        rect->SetPivot(pivot);
        return;
    }
    Vector2 anchored = rect->AnchoredPosition();
    anchored[axis] = -anchored[axis];
    Vector2 anchorMin = rect->AnchorMin(), anchorMax = rect->AnchorMax();
    // Saved because the next line overwrites it. Minimum and maximum trade places so that they
    // stay ordered: anchors 0 and 0.25 become 0.75 and 1.
    const float oldMin = anchorMin[axis];
    anchorMin[axis] = 1.0f - anchorMax[axis];
    anchorMax[axis] = 1.0f - oldMin;
    // Writing all values in one call avoids applying, and announcing, half-flipped states in
    // between.
    rect->SetPlacement(anchorMin, anchorMax, anchored, rect->SizeDelta(), pivot);
}

void RectTransformUtility::FlipLayoutAxes(RectTransform* rect, bool keepPositioning, bool recursive) {
    if (rect == nullptr) return;
    if (recursive) {
        if (const SceneObject* o = rect->SceneObjectPtr()) {
            // Children are transposed completely, anchors and anchored position included, whatever
            // keepPositioning says for the top rectangle.
            for (const auto& child : o->Children())
                if (auto* rt = UiCast<RectTransform>(child->TransformPtr())) FlipLayoutAxes(rt, false, true);
        }
    }
    auto swap = [](Vector2 v) { return Vector2(v.y, v.x); };
    // The size turns with the axes either way: a 160 by 20 bar made vertical is 20 by 160.
    if (keepPositioning) {
        rect->SetPlacement(rect->AnchorMin(), rect->AnchorMax(), rect->AnchoredPosition(), swap(rect->SizeDelta()),
                           swap(rect->Pivot()));
        return;
    }
    rect->SetPlacement(swap(rect->AnchorMin()), swap(rect->AnchorMax()), swap(rect->AnchoredPosition()),
                       swap(rect->SizeDelta()), swap(rect->Pivot()));
}

Vector2 RectTransformUtility::PixelAdjustPoint(Vector2 point, const Transform* elementTransform, const Canvas* canvas) {
    if (canvas == nullptr || elementTransform == nullptr || !canvas->PixelPerfect()) return point;
    const Vector3 screen = elementTransform->TransformPoint(Vector3(point.x, point.y, 0));
    // Rounds in screen space and maps back. With an unscaled, unrotated element, a point at screen
    // x 10.4 lands on 10, so its local x shrinks by 0.4. Halves round away from zero, and z is
    // kept so that only x and y snap.
    const Vector3 snapped{std::round(screen.x), std::round(screen.y), screen.z};
    const Vector3 back = elementTransform->InverseTransformPoint(snapped);
    return {back.x, back.y};
}

Rect RectTransformUtility::PixelAdjustRect(const RectTransform* rect, const Canvas* canvas) {
    if (rect == nullptr) return Rect();
    const Rect r = rect->GetRect();
    if (canvas == nullptr || !canvas->PixelPerfect()) return r;
    // Each corner snaps by itself, so the size may change: edges at 10.4 and 20.6 become 10 and
    // 21, turning a width of 10.2 into 11.
    const Vector2 lo = PixelAdjustPoint(r.Min(), rect, canvas);
    const Vector2 hi = PixelAdjustPoint(r.Max(), rect, canvas);
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

Bounds RectTransformUtility::CalculateRelativeRectTransformBounds(const Transform* root, const Transform* child) {
    const auto* rootRect = UiCast<const RectTransform>(root);
    if (root == nullptr || child == nullptr) return Bounds();
    const float inf = std::numeric_limits<float>::max();
    // Starts inverted, with the low corner at the largest float and the high corner at the
    // smallest, so the first point replaces both. The flag any tells whether that happened.
    Vector3 lo{inf, inf, inf}, hi{-inf, -inf, -inf};
    bool any = false;
    bool invertible = true;
    const SceneObject* start = child->SceneObjectPtr();
    if (start == nullptr) return Bounds();
    start->ForEachInHierarchy([&](const SceneObject& o) {
        const auto* rt = UiCast<const RectTransform>(o.TransformPtr());
        // An object without a rect transform adds no corners, but the walk goes on, so rectangles
        // beneath it still count.
        if (rt == nullptr) return true;
        for (const Vector3& corner : rt->GetWorldCorners()) {
            Vector3 local;
            if (rootRect != nullptr) {
                if (!rootRect->TryInverseTransformPoint(corner, local)) {
                    // One failure is enough to give up: the same root is used for every corner, so
                    // partial bounds would be meaningless.
                    invertible = false;
                    return false;
                }
            } else {
                // A plain transform as root has no failure result to test, so the invertible flag
                // guards only rect transform roots.
                local = root->InverseTransformPoint(corner);
            }
            lo = Vector3::Min(lo, local);
            hi = Vector3::Max(hi, local);
            any = true;
        }
        return true;
    });
    // Zero bounds also stand for a null argument or a hierarchy without rectangles, so callers
    // cannot tell these cases apart from the result.
    if (!any || !invertible) return Bounds();
    Bounds b;
    b.SetMinMax(lo, hi);
    return b;
}

Bounds RectTransformUtility::CalculateRelativeRectTransformBounds(const Transform* trans) {
    // With root and child the same, the object's own rectangle is measured along with those below
    // it.
    return CalculateRelativeRectTransformBounds(trans, trans);
}

}  // namespace Engine
