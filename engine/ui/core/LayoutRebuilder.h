#pragma once
// LayoutRebuilder: rebuilds the layout of a subtree, queued in the canvas update's layout pass.
//
// Marking a rectangle walks up while the parent carries an active layout group and queues the outermost of
// those once; a rectangle without an active controller (and no group above) queues nothing.
// A rebuild: horizontal inputs bottom-up, horizontal sizes top-down (self controllers before groups on one
// object), then the same vertically.
#include <memory>

#include "engine/ui/core/CanvasUpdateRegistry.h"

namespace Engine {

class RectTransform;
class Component;

class LayoutRebuilder final : public ICanvasElement, public std::enable_shared_from_this<LayoutRebuilder> {
public:
    explicit LayoutRebuilder(RectTransform* root);

    static void MarkLayoutForRebuild(RectTransform* rect);
    // Rebuilds the subtree under `root` now.
    static void ForceRebuildLayoutImmediate(RectTransform* root);
    // Whether a rebuild of this root is queued.
    static bool IsQueued(const RectTransform* root);

    void Rebuild(CanvasUpdate executing) override;
    Transform* GetElementTransform() const override;
    void LayoutComplete() override;
    bool IsDestroyed() const override;
    RectTransform* Root() const;

    // True for an enabled layout group on an active object.
    static bool HasActiveLayoutGroup(const RectTransform* rect);
    static bool HasActiveLayoutController(const RectTransform* rect);

private:
    // Points the rebuilder at another root (rebuilders are pooled between marks).
    void SetRoot(RectTransform* root);

    std::weak_ptr<Component> m_Root;
    RectTransform* m_RootRaw = nullptr;
};

}  // namespace Engine
