#pragma once
// Raycasters: BaseRaycaster (the registry of enabled raycasters) and GraphicRaycaster, which finds the graphics of
// its canvas under a screen point.
//
// A graphic is hit when it is active, a raycast target, not culled, faces the screen (unless reversed graphics
// are allowed), contains the point and is let through by every mask and canvas group above it. Hits come
// topmost first (later in the hierarchy draws on top); each carries the object, its depth (higher is nearer),
// the canvas's sorting order, the screen position and display index 0.
// World rectangles are cached until any rect transform changes (RectTransform::ChangeEpoch); a plain transform
// above a canvas that moves is not seen until then.
#include <cstdint>
#include <vector>

#include "engine/base/MathTypes.h"
#include "engine/ui/core/UIBehaviour.h"
#include "engine/ui/events/EventData.h"

namespace Engine {

class Canvas;
class FieldVisitor;
class Graphic;

class BaseRaycaster : public UIBehaviour {
public:
    virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) = 0;
    // Orders results of different raycasters: higher first.
    virtual int32_t SortOrderPriority() const { return 0; }
    virtual int32_t RenderOrderPriority() const { return 0; }
    const Camera* EventCamera() const noexcept { return nullptr; }

    // Enabled raycasters in the order they were enabled.
    static const std::vector<BaseRaycaster*>& All() noexcept;

protected:
    BaseRaycaster() = default;
    BaseRaycaster(const BaseRaycaster&) = default;
    void OnEnable() override;
    void OnDisable() override;
};

class GraphicRaycaster : public BaseRaycaster {
public:
    GraphicRaycaster() = default;
    GraphicRaycaster(const GraphicRaycaster& other)
        : BaseRaycaster(other), m_IgnoreReversedGraphics(other.m_IgnoreReversedGraphics) {}

    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) override;
    int32_t SortOrderPriority() const override;
    int32_t RenderOrderPriority() const override;
    bool IgnoreReversedGraphics() const noexcept { return m_IgnoreReversedGraphics; }
    void SetIgnoreReversedGraphics(bool on) { m_IgnoreReversedGraphics = on; }

    void VisitFields(FieldVisitor& v);

private:
    struct Cached {
        Graphic* graphic;
        Rect bounds;   // world rectangle around the corners
        bool facing;   // faces the screen
    };
    void RefreshCache(const std::vector<Graphic*>& graphics);

    bool m_IgnoreReversedGraphics = true;
    std::vector<Cached> m_Cache;
    uint64_t m_CacheEpoch = 0;
};

// Display-relative positions: one display, so a screen point is (x, y) on display 0.
struct Display {
    static Vector3 RelativeMouseAt(Vector3 position) { return {position.x, position.y, 0}; }
};

}  // namespace Engine
