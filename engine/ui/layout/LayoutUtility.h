#pragma once
// LayoutUtility: a rectangle's layout sizes from the layout elements on its object.
// The element with the highest priority that sets a value (0 or more) decides; equal priorities take the
// largest value. Elements that are disabled or ignore layout count not. Defaults: 0.
#include "engine/ui/core/LayoutInterfaces.h"

namespace Engine {

class RectTransform;

class LayoutUtility {
public:
    static float GetMinSize(const RectTransform* rect, int axis);
    // Never below the minimum.
    static float GetPreferredSize(const RectTransform* rect, int axis);
    static float GetFlexibleSize(const RectTransform* rect, int axis);
    static float GetMinWidth(const RectTransform* rect) { return GetMinSize(rect, 0); }
    static float GetPreferredWidth(const RectTransform* rect) { return GetPreferredSize(rect, 0); }
    static float GetFlexibleWidth(const RectTransform* rect) { return GetFlexibleSize(rect, 0); }
    static float GetMinHeight(const RectTransform* rect) { return GetMinSize(rect, 1); }
    static float GetPreferredHeight(const RectTransform* rect) { return GetPreferredSize(rect, 1); }
    static float GetFlexibleHeight(const RectTransform* rect) { return GetFlexibleSize(rect, 1); }
    // Minimum, preferred (never below the minimum) and flexible size in one pass over the components.
    static void GetSizes(const RectTransform* rect, int axis, float& min, float& preferred, float& flexible);
    using Property = float (*)(const ILayoutElement&);
    static float GetLayoutProperty(const RectTransform* rect, Property property, float defaultValue);
};

}  // namespace Engine
