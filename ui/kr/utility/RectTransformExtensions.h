#pragma once
// RectTransformExtensions: places a rectangle by a named anchor or pivot preset.
#include <cstdint>

namespace Engine {
class RectTransform;
}

namespace Travok::UI::KrGUI::Utility {

enum class AnchorPresets : int32_t {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    BottomLeft = 6,
    BottonCenter = 7,
    BottomRight = 8,
    BottomStretch = 9,
    VertStretchLeft = 10,
    VertStretchRight = 11,
    VertStretchCenter = 12,
    HorStretchTop = 13,
    HorStretchMiddle = 14,
    HorStretchBottom = 15,
    StretchAll = 16,
};

enum class PivotPresets : int32_t {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
};

class RectTransformExtensions {
public:
    // The anchored position becomes (offsetX, offsetY), then the anchors follow the preset; BottomStretch and
    // values outside the table only move the rectangle.
    static void SetAnchor(Engine::RectTransform* source, AnchorPresets allign, int32_t offsetX = 0, int32_t offsetY = 0);
    // Values outside the table change nothing.
    static void SetPivot(Engine::RectTransform* source, PivotPresets preset);
};

}  // namespace Travok::UI::KrGUI::Utility
