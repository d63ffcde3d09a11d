#pragma once
// The canvas update: elements queued for a layout or graphic rebuild, run once per frame.
//
// Sections: CanvasUpdate (stages), ICanvasElement, CanvasUpdateRegistry.
//
// One update (FramePhase::CanvasUpdate, after LateUpdate, or Canvas::ForceUpdateCanvases):
//   1. root canvases apply their scalers and drive their root rectangles;
//   2. the layout queue, sorted by depth (fewer ancestors first): Prelayout over all, Layout over all,
//      PostLayout over all, then LayoutComplete for each;
//   3. the graphic queue: PreRender over all, LatePreRender over all, then GraphicUpdateComplete for each.
// Registration is idempotent; destroyed elements are skipped. An element registered for a queue while that
// queue runs is kept for the next update (it is neither dropped nor run twice); graphics registered during the
// layout passes are rebuilt in the same update.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Format.h"

namespace Engine {

class Transform;
class Object;

enum class CanvasUpdate : int32_t {
    Prelayout = 0,
    Layout = 1,
    PostLayout = 2,
    PreRender = 3,
    LatePreRender = 4,
    MaxUpdateValue = 5,
};
ENGINE_ENUM_NAMES(CanvasUpdate, {CanvasUpdate::Prelayout, "Prelayout"}, {CanvasUpdate::Layout, "Layout"},
                  {CanvasUpdate::PostLayout, "PostLayout"}, {CanvasUpdate::PreRender, "PreRender"},
                  {CanvasUpdate::LatePreRender, "LatePreRender"}, {CanvasUpdate::MaxUpdateValue, "MaxUpdateValue"})

// Something the canvas update rebuilds: graphics and layout rebuilders.
class ICanvasElement {
public:
    virtual ~ICanvasElement() = default;
    virtual void Rebuild(CanvasUpdate executing) = 0;
    // The transform whose depth orders the layout queue (null counts as a root).
    virtual Transform* GetElementTransform() const = 0;
    virtual void LayoutComplete() {}
    virtual void GraphicUpdateComplete() {}
    // A destroyed element is skipped and dropped.
    virtual bool IsDestroyed() const = 0;
};

// An element that is also an engine object (a component), kept alive by its own shared owner while queued.
template <class T>
std::shared_ptr<ICanvasElement> SharedCanvasElement(T* self) {
    return std::shared_ptr<ICanvasElement>(self->shared_from_this(), static_cast<ICanvasElement*>(self));
}

class CanvasUpdateRegistry {
public:
    // True when newly queued (false when it was queued already or is destroyed).
    static bool RegisterCanvasElementForLayoutRebuild(const std::shared_ptr<ICanvasElement>& element);
    static bool TryRegisterCanvasElementForLayoutRebuild(const std::shared_ptr<ICanvasElement>& element) {
        return RegisterCanvasElementForLayoutRebuild(element);
    }
    static bool RegisterCanvasElementForGraphicRebuild(const std::shared_ptr<ICanvasElement>& element);
    static bool TryRegisterCanvasElementForGraphicRebuild(const std::shared_ptr<ICanvasElement>& element) {
        return RegisterCanvasElementForGraphicRebuild(element);
    }
    // Removes the element from both queues (a graphic being disabled).
    static void UnRegisterCanvasElementForRebuild(const ICanvasElement* element);
    static void DisableCanvasElementForRebuild(const ICanvasElement* element) { UnRegisterCanvasElementForRebuild(element); }

    static bool IsRebuildingLayout() noexcept;
    static bool IsRebuildingGraphics() noexcept;
    static bool IsQueuedForLayout(const ICanvasElement* element) noexcept;
    static bool IsQueuedForGraphics(const ICanvasElement* element) noexcept;
    static int32_t LayoutQueueCount() noexcept;
    static int32_t GraphicQueueCount() noexcept;

    // Runs one update now (see the header comment). Inside an update it warns and does nothing.
    static void PerformUpdate();
    // Adds the frame's canvas-update handler to the player (idempotent; canvases and registrations call it).
    static void EnsureInstalled();
    // Forgets every queued element (tests that restart in-process).
    static void Reset();
};

}  // namespace Engine
