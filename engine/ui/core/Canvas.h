#pragma once
// Canvas: the root of a tree of UI objects, and the registry of live canvases.
//
// A root canvas in a screen-space mode drives its rect transform from the screen before every canvas update:
// size = screen / scale factor, centred on the screen, local scale = scale factor, so world space is screen
// pixels. There is no camera until engine/render: camera arguments are none and screen space means overlay.
// A nested canvas takes its root's scale factor; it sorts by its own order only with override sorting.
#include <cstdint>
#include <vector>

#include "engine/base/Format.h"
#include "engine/ui/core/UIBehaviour.h"

namespace Engine {

class Camera;  // engine/render; none here
class FieldVisitor;

enum class RenderMode : int32_t { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };
ENGINE_ENUM_NAMES(RenderMode, {RenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
                  {RenderMode::ScreenSpaceCamera, "ScreenSpaceCamera"}, {RenderMode::WorldSpace, "WorldSpace"})

class Canvas : public UIBehaviour {
public:
    Canvas();
    Canvas(const Canvas&) = default;

    RenderMode GetRenderMode() const;  // a nested canvas answers its root's mode
    void SetRenderMode(RenderMode mode);
    // The root's factor for nested canvases. Values below 1e-4 (and non-finite ones) are refused.
    float ScaleFactor() const;
    void SetScaleFactor(float factor);
    float ReferencePixelsPerUnit() const noexcept { return m_ReferencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float v) { m_ReferencePixelsPerUnit = v; }
    bool PixelPerfect() const;  // a nested canvas answers its root's switch
    void SetPixelPerfect(bool on) { m_PixelPerfect = on; }
    int32_t SortingOrder() const noexcept { return m_SortingOrder; }
    void SetSortingOrder(int32_t order) { m_SortingOrder = order; }
    bool OverrideSorting() const noexcept { return m_OverrideSorting; }
    void SetOverrideSorting(bool on) { m_OverrideSorting = on; }
    // The order this canvas sorts by: its own when root or overriding, else its parent canvas's.
    int32_t EffectiveSortingOrder() const;

    bool IsRootCanvas() const;
    // The outermost enabled canvas above (itself when root).
    Canvas* RootCanvas() const;
    // The nearest enabled canvas above this one (not itself), or null.
    Canvas* ParentCanvas() const;
    const Camera* WorldCamera() const noexcept { return nullptr; }
    // The screen size this canvas covers.
    Vector2 RenderingDisplaySize() const;

    // Sets the root rect transform from the screen (root screen-space canvases; nothing otherwise).
    void DriveRootRect();

    // Runs a canvas update now (see CanvasUpdateRegistry).
    static void ForceUpdateCanvases();
    // Enabled canvases in the order they were enabled.
    static const std::vector<Canvas*>& ActiveCanvases() noexcept;

    void VisitFields(FieldVisitor& v);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

private:
    RenderMode m_RenderMode = RenderMode::ScreenSpaceOverlay;
    float m_ScaleFactor = 1.0f;
    float m_ReferencePixelsPerUnit = 100.0f;
    bool m_PixelPerfect = false;
    bool m_OverrideSorting = false;
    int32_t m_SortingOrder = 0;
};

}  // namespace Engine
