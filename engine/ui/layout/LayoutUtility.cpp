/*
 * Answers size queries by walking the object's components anew on each call and keeping nothing
 * between calls. GetLayoutProperty picks one value through a getter passed in, and the min,
 * preferred and flexible queries are thin wrappers that choose the getter by axis. GetSizes runs
 * the same contest for three values side by side, so its filters and tie rules must stay in step
 * with GetLayoutProperty.
 */
#include "engine/ui/layout/LayoutUtility.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/core/RectTransform.h"
#include "engine/ui/core/UiCast.h"

namespace Engine {

// The default only stands in when no element sets a value; it does not compete. With a default of
// 100 and one element offering 20, the result is 20. With offers of 50 and 80 at priority 1 and 30
// at priority 2, the result is 30.
float LayoutUtility::GetLayoutProperty(const RectTransform* rect, Property property, float defaultValue) {
    if (rect == nullptr) return 0.0f;
    const SceneObject* o = rect->SceneObjectPtr();
    if (o == nullptr) return defaultValue;
    float value = defaultValue;
    // The lowest int. The found flag, not this number, lets the first valid value in, so an
    // element with this very priority still counts.
    int priority = -2147483647 - 1;
    bool found = false;
    for (const auto& c : o->Components()) {
        auto* e = UiCast<ILayoutElement>(c.get());
        if (e == nullptr || c->IsDestroyed() || !c->IsActiveAndEnabled()) continue;
        // The question goes to the same component that is the layout element, so one ignoring
        // element leaves its siblings in the contest.
        if (auto* ig = UiCast<ILayoutIgnorer>(c.get()); ig != nullptr && ig->IgnoreLayout()) continue;
        const float v = property(*e);
        if (!(v >= 0.0f)) continue;  // unset (and NaN)
        const int p = e->LayoutPriority();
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

void LayoutUtility::GetSizes(const RectTransform* rect, int axis, float& min, float& preferred, float& flexible) {
    min = preferred = flexible = 0.0f;
    const SceneObject* o = rect ? rect->SceneObjectPtr() : nullptr;
    if (o == nullptr) return;
    // One running choice per value, by the same rule as GetLayoutProperty.
    struct Choice {
        float value = 0.0f;
        int priority = 0;
        bool found = false;
        void Offer(float v, int p) {
            // A negative or NaN offer leaves this choice alone, so one element may decide the
            // minimum while another decides the preferred size.
            if (!(v >= 0.0f)) return;
            if (!found || p > priority) {
                found = true;
                priority = p;
                value = v;
            } else if (p == priority && v > value) {
                value = v;
            }
        }
    } mn, pr, fl;
    const auto& comps = o->Components();
    // [0] is the transform, never a layout element.
    for (size_t i = 1; i < comps.size(); ++i) {
        const auto& c = comps[i];
        auto* e = UiCast<ILayoutElement>(c.get());
        if (e == nullptr || c->IsDestroyed() || !c->IsActiveAndEnabled()) continue;
        if (auto* ig = UiCast<ILayoutIgnorer>(c.get()); ig != nullptr && ig->IgnoreLayout()) continue;
        const int p = e->LayoutPriority();
        if (axis == 0) {
            mn.Offer(e->MinWidth(), p);
            pr.Offer(e->PreferredWidth(), p);
            fl.Offer(e->FlexibleWidth(), p);
        } else {
            mn.Offer(e->MinHeight(), p);
            pr.Offer(e->PreferredHeight(), p);
            fl.Offer(e->FlexibleHeight(), p);
        }
    }
    min = mn.value;
    // Raised only after the loop, since the two winners can be different elements: minimum 120 and
    // preferred 80 give 120.
    preferred = std::max(mn.value, pr.value);
    flexible = fl.value;
}

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
    // The lambdas capture nothing, which lets them convert to the plain function pointer Property;
    // a capture would not compile.
    return axis == 0 ? GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.MinWidth(); }, 0.0f)
                     : GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.MinHeight(); }, 0.0f);
}

float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
    const float pref = axis == 0 ? GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.PreferredWidth(); }, 0.0f)
                                 : GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.PreferredHeight(); }, 0.0f);
    // Walks the components twice; GetSizes gives the same answer in one walk.
    return std::max(GetMinSize(rect, axis), pref);
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
    return axis == 0 ? GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.FlexibleWidth(); }, 0.0f)
                     : GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.FlexibleHeight(); }, 0.0f);
}

}  // namespace Engine
