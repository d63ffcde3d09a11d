/*
 * Answers what minimum, preferred and flexible size a rectangle has by asking the active layout
 * elements on its object. GetLayoutProperty picks the winning value by priority; the other methods
 * choose the property for an axis, 0 being width and any other value height.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

float LayoutUtility::GetLayoutProperty(const RectTransform* rect, Property property, float defaultValue) {
    if (rect == nullptr) return 0.0f;
    const SceneObject* o = rect->SceneObjectPtr();
    if (o == nullptr) return defaultValue;
    float value = defaultValue;
    int priority = -2147483647 - 1;
    bool found = false;
    for (const auto& c : o->Components()) {
        auto* e = dynamic_cast<ILayoutElement*>(c.get());
        if (e == nullptr || c->IsDestroyed() || !c->IsActiveAndEnabled()) continue;
        // One component can be both element and ignorer; while it asks to be ignored, its sizes do
        // not count.
        if (auto* ig = dynamic_cast<ILayoutIgnorer*>(c.get()); ig != nullptr && ig->IgnoreLayout()) continue;
        const float v = property(*e);
        if (!(v >= 0.0f)) continue;  // unset (and NaN)
        const int p = e->LayoutPriority();
        // The highest priority wins, and the larger value among equals: 10 at priority 0 loses to
        // 5 at priority 1, while 5 and 8 both at priority 1 give 8.
        if (!found || p > priority) {
            found = true;
            priority = p;
            value = v;
        } else if (p == priority && v > value) {
            value = v;
        }
    }
    return value;
}

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
    return axis == 0 ? GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.MinWidth(); }, 0.0f)
                     : GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.MinHeight(); }, 0.0f);
}

float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
    const float pref = axis == 0 ? GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.PreferredWidth(); }, 0.0f)
                                 : GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.PreferredHeight(); }, 0.0f);
    // Never below the minimum: minimum 50 and preferred 30 give 50.
    return std::max(GetMinSize(rect, axis), pref);
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
    return axis == 0 ? GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.FlexibleWidth(); }, 0.0f)
                     : GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.FlexibleHeight(); }, 0.0f);
}

}  // namespace Engine
