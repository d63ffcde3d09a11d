#pragma once
// CanvasScaler: sets the scale factor of the root canvas on its object from the screen size.
//
//   ConstantPixelSize    the factor is ScaleFactor()
//   ScaleWithScreenSize  from the reference resolution: MatchWidthOrHeight blends log2(screen/ref) of width and
//                        height by the match value; Expand takes the smaller ratio, Shrink the larger one
// Applied before every canvas update (and at once when enabled or changed).
#include <cstdint>

#include "engine/base/Format.h"
#include "engine/base/MathTypes.h"
#include "engine/ui/core/UIBehaviour.h"

namespace Engine {

class Canvas;
class FieldVisitor;

class CanvasScaler : public UIBehaviour {
public:
    enum class ScaleMode : int32_t { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    enum class ScreenMatchMode : int32_t { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    CanvasScaler() = default;
    CanvasScaler(const CanvasScaler&) = default;

    ScaleMode UiScaleMode() const noexcept { return m_UiScaleMode; }
    void SetUiScaleMode(ScaleMode mode);
    float ScaleFactor() const noexcept { return m_ScaleFactor; }
    void SetScaleFactor(float f);
    float ReferencePixelsPerUnit() const noexcept { return m_ReferencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float v);
    Vector2 ReferenceResolution() const noexcept { return m_ReferenceResolution; }
    void SetReferenceResolution(Vector2 r);
    ScreenMatchMode GetScreenMatchMode() const noexcept { return m_ScreenMatchMode; }
    void SetScreenMatchMode(ScreenMatchMode mode);
    float MatchWidthOrHeight() const noexcept { return m_MatchWidthOrHeight; }
    void SetMatchWidthOrHeight(float v);

    // The factor for a screen of this size.
    float ComputeScaleFactor(Vector2 screenSize) const;
    // Applies the factor and the reference pixels per unit to the canvas on this object (root canvases only).
    void Handle();

    void VisitFields(FieldVisitor& v);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ScaleMode m_UiScaleMode = ScaleMode::ConstantPixelSize;
    float m_ReferencePixelsPerUnit = 100.0f;
    float m_ScaleFactor = 1.0f;
    Vector2 m_ReferenceResolution{800, 600};
    ScreenMatchMode m_ScreenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float m_MatchWidthOrHeight = 0.0f;
};

}  // namespace Engine
