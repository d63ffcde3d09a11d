#pragma once
// CanvasGroup: alpha, interactivity and raycast blocking for an object and everything below it.
// Groups combine up the parent chain until one that ignores its parents; inactive or disabled groups count not.
#include "engine/ui/core/UIBehaviour.h"

namespace Engine {

class FieldVisitor;
class SceneObject;

class CanvasGroup : public UIBehaviour {
public:
    CanvasGroup() = default;
    CanvasGroup(const CanvasGroup&) = default;

    float Alpha() const noexcept { return m_Alpha; }
    void SetAlpha(float a);  // clamped to [0, 1]
    bool Interactable() const noexcept { return m_Interactable; }
    void SetInteractable(bool on);
    bool BlocksRaycasts() const noexcept { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool on);
    bool IgnoreParentGroups() const noexcept { return m_IgnoreParentGroups; }
    void SetIgnoreParentGroups(bool on);

    // Over the groups on the object and above it (the chain stops after a group that ignores its parents):
    static float CombinedAlpha(const SceneObject* object);     // product of the alphas
    static bool AllowsInteraction(const SceneObject* object);  // every group interactable
    static bool AllowsRaycasts(const SceneObject* object);     // every group blocks raycasts

    void VisitFields(FieldVisitor& v);

protected:
    void OnEnable() override { NotifyChanged(); }
    void OnDisable() override { NotifyChanged(); }
    void OnTransformParentChanged() override { NotifyChanged(); }

private:
    // Tells every UI behaviour on the object and below.
    void NotifyChanged();

    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
};

}  // namespace Engine
