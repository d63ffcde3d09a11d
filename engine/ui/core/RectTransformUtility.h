#pragma once
// RectTransformUtility: screen points against rectangles, flipping layouts, pixel snapping, relative bounds.
// The camera argument is none (there are no cameras yet): screen space is the world space of screen-space
// canvases, and a screen point is the line through (x, y) along the world z axis.
#include "engine/base/MathTypes.h"
#include "engine/ui/core/Mathf.h"

namespace Engine {

class Camera;
class Canvas;
class RectTransform;
class Transform;

class RectTransformUtility {
public:
    // The point in the rectangle's plane under the screen point, in the rectangle's local space; false (and
    // localPoint untouched) when the plane is edge-on or the transform cannot be inverted (a scale of zero).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* cam,
                                                   Vector2& localPoint);
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* cam,
                                                   Vector3& worldPoint);
    // Min edges inclusive, max edges exclusive.
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint, const Camera* cam = nullptr);
    static Vector2 WorldToScreenPoint(const Camera* /*cam*/, Vector3 worldPoint) { return {worldPoint.x, worldPoint.y}; }

    // Mirrors the pivot on an axis; unless keepPositioning, also the anchors and anchored position, so that the
    // rectangle lands on the other side of its parent. Recursive: the children too (never keeping positions).
    static void FlipLayoutOnAxis(RectTransform* rect, int axis, bool keepPositioning, bool recursive);
    // Swaps x and y of the pivot (and, unless keepPositioning, of anchors, anchored position and size).
    static void FlipLayoutAxes(RectTransform* rect, bool keepPositioning, bool recursive);

    // Snapped to whole screen pixels on a pixel-perfect canvas; unchanged otherwise.
    static Vector2 PixelAdjustPoint(Vector2 point, const Transform* elementTransform, const Canvas* canvas);
    static Rect PixelAdjustRect(const RectTransform* rect, const Canvas* canvas);

    // The child's rectangle and those below it, in the local space of root (zero bounds when root cannot be
    // inverted).
    static Bounds CalculateRelativeRectTransformBounds(const Transform* root, const Transform* child);
    static Bounds CalculateRelativeRectTransformBounds(const Transform* trans);
};

}  // namespace Engine
