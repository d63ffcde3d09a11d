/*
 * Holds per-object alpha and input switches, and answers queries by walking from an object up
 * through its running groups. Nothing combined is stored: a changed setting notifies the UI
 * behaviours on the object and below, and each query walks the chain afresh.
 */
#include "engine/ui/core/CanvasGroup.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/reflect/Registration.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/core/UiCast.h"
#include "engine/ui/core/UiFields.h"

namespace Engine {
namespace {

// Visits the running groups from the object upwards until one ignores its parents; stops when f says so.
template <class F>
void ForEachGroup(const SceneObject* object, F&& f) {
    for (const SceneObject* o = object; o != nullptr; o = o->ParentPtr()) {
        bool stop = false;
        for (const auto& c : o->Components()) {
            auto* g = UiCast<CanvasGroup>(c.get());
            if (g == nullptr || g->IsDestroyed() || !g->IsActiveAndEnabled()) continue;
            if (!f(*g)) return;
            // Only marks the stop, so further groups on the same object still count before the
            // walk ends. A false from f ends it at once.
            if (g->IgnoreParentGroups()) stop = true;
        }
        if (stop) return;
    }
}

}  // namespace

void CanvasGroup::SetAlpha(float a) {
    // NaN and both infinities become 1, even minus infinity. Clamping comes before the comparison,
    // so setting 1.5 on a group already at 1 notifies nobody.
    const float clamped = std::isfinite(a) ? Clamp01(a) : 1.0f;
    if (clamped == m_Alpha) return;
    m_Alpha = clamped;
    NotifyChanged();
}
void CanvasGroup::SetInteractable(bool on) {
    if (on == m_Interactable) return;
    m_Interactable = on;
    NotifyChanged();
}
void CanvasGroup::SetBlocksRaycasts(bool on) {
    if (on == m_BlocksRaycasts) return;
    m_BlocksRaycasts = on;
    NotifyChanged();
}
void CanvasGroup::SetIgnoreParentGroups(bool on) {
    if (on == m_IgnoreParentGroups) return;
    m_IgnoreParentGroups = on;
    NotifyChanged();
}

// With 0.5 on the object and 0.5 on its parent the result is 0.25, or 0.5 if the object's group
// ignores its parents. No groups, or a null object, give 1.
float CanvasGroup::CombinedAlpha(const SceneObject* object) {
    float alpha = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        alpha *= g.m_Alpha;
        return true;
    });
    return alpha;
}

// The first non-interactable group settles the answer and ends the walk; without groups
// interaction is allowed.
bool CanvasGroup::AllowsInteraction(const SceneObject* object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        allowed = g.m_Interactable;
        return allowed;
    });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const SceneObject* object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        allowed = g.m_BlocksRaycasts;
        return allowed;
    });
    return allowed;
}

void CanvasGroup::NotifyChanged() {
    SceneObject* o = SceneObjectPtr();
    if (o == nullptr || !o->IsLive()) return;
    // The list is complete before any callback runs, because a callback may change the hierarchy
    // being walked.
    std::vector<UIBehaviour*> targets;
    o->ForEachInHierarchy([&](const SceneObject& at) {
        for (const auto& c : at.Components())
            if (auto* b = UiCast<UIBehaviour>(c.get()); b != nullptr && b->IsActiveAndEnabled()) targets.push_back(b);
        return true;
    });
    for (UIBehaviour* b : targets)
        if (!b->IsDestroyed()) b->OnCanvasGroupChanged();
}

void CanvasGroup::VisitFields(FieldVisitor& v) {
    UiFields::Checked(v, *this, "m_Alpha", m_Alpha, [](float a) { return std::isfinite(a); }, "is not finite");
    v.Field("m_Interactable", m_Interactable);
    v.Field("m_BlocksRaycasts", m_BlocksRaycasts);
    v.Field("m_IgnoreParentGroups", m_IgnoreParentGroups);
    // The check above tests only finiteness, so a stored alpha of 3 gets through and is clamped to
    // 1 here. This writes the field directly and notifies nobody.
    if (v.IsReading()) m_Alpha = Clamp01(m_Alpha);
}

}  // namespace Engine

ENGINE_REGISTER_TYPE(Engine::CanvasGroup, "Engine.CanvasGroup", "Engine.UI").Base<Engine::UIBehaviour>();
